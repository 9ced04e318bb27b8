#pragma once
// The Notes viewer: shows one delivery's note text; a new window for each opening.
//
//     auto* viewer = static_cast<Notes*>(Window::open(new Notes));
//     viewer->taNotes->setText(noteText);
//     viewer->Show();
// What is changed in the viewer is never stored.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

namespace corvella {

class Notes : public Window {
    Q_OBJECT
public:
    Notes();
    QString className() const override { return QStringLiteral("Notes"); }
    TextArea* taNotes = nullptr;
    Database db;

    void RestoreSize();
    void SaveSize();

protected:
    void Event_Open() override;
    void Event_Close() override;
};

} // namespace corvella
