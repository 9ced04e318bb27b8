#pragma once
// The Stiffs window: the customers whose deliveries carry a tip at or below the user's
// stiff threshold, those with one such delivery or those with several, for all apps or one.
#include "tips/TipReport.h"

#include <QPushButton>

namespace corvella {

class Stiffs : public TipReport {
    Q_OBJECT
public:
    Stiffs();
    QString className() const override { return QStringLiteral("Stiffs"); }

    // Rebuilds the list for the threshold, the app and the single or multi choice.
    void LoadStiffs();

    QRadioButton* rbSingleStiffs = nullptr;
    QRadioButton* rbMultiStiffs = nullptr;
    QPushButton* pbHelp = nullptr;

protected:
    void Reload() override { LoadStiffs(); }
    WindowLayout layout() const override;

private:
    void pbHelp_Action();
};

} // namespace corvella
