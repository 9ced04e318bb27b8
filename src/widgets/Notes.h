#pragma once
// The Notes viewer: shows one delivery's note text; a new window for each opening.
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

protected:
    void Event_Open() override;
    void Event_Close() override;
};

} // namespace corvella
