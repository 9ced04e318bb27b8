#pragma once
// The Aces window: the customers whose tips reach the user's threshold, by total or by
// average, over all tips or over cash tips only, for all apps or one.
#include "tips/TipReport.h"

namespace corvella {

class Aces : public TipReport {
    Q_OBJECT
public:
    Aces();
    QString className() const override { return QStringLiteral("Aces"); }

    // Rebuilds the list for the tip mode, the app and the current settings.
    void LoadAces();

    QRadioButton* rbAll = nullptr;
    QRadioButton* rbCash = nullptr;

protected:
    void Reload() override { LoadAces(); }
    WindowLayout layout() const override;
};

} // namespace corvella
