#pragma once
// Quick Start: a guided introduction in nine tabs, and the choice of showing it at start.
#include "platform/Controls.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QTabWidget>

namespace corvella {

class QuickStart : public Window {
    Q_OBJECT
public:
    QuickStart();
    QString className() const override { return QStringLiteral("QuickStart"); }

    Database db;
    bool DoneLoading = false;

    QTabWidget* TabPanel1 = nullptr;
    QCheckBox* boxDontShow = nullptr;

    void boxDontShow_Action();

protected:
    void Event_Open() override;
};

} // namespace corvella
