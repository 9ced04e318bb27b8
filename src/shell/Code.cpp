#include "shell/Code.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Window.h"
#include "platform/XDate.h"
#include "shell/MainMenuBar.h"
#include "shell/QuickStart.h"
#include "store/Transaction.h"
#include "store/Connection.h"
#include "store/Integrity.h"

#include <QApplication>

#include <algorithm>
#include <vector>

namespace corvella::code {

void SaveConfiguration()
{
    Try(QStringLiteral("Something went wrong in code.SaveConfiguration()."), [] {
        // A connection that fails has said why, unless it found the file damaged: then the
        // refusal of the writes says it.
        Database db;
        if (!OpenRoutineDatabase(db) && !SavingStopped(db.DatabaseFile))
            return;
        if (SaveRefusedByStop(db))
            return;
        // The whole set is written at once; titles go in as values, so a title with a
        // quote in it marks nothing and breaks nothing.
        std::vector<Statement> statements{{QStringLiteral("Update WindowPositions Set Open='no'")}};
        for (Window* w : Window::openWindows())
            statements.push_back({QStringLiteral("Update WindowPositions Set Open='yes' where Name=?"), {w->Title()}});
        if (!ExecuteAll(db, statements))
            Ui::MsgBox(WithReason(QStringLiteral("The configuration could not be saved"), db));
    });
}

bool SampleDataPresent()
{
    return Try(QStringLiteral("Something went wrong in code.SampleDataPresent()."), [] {
        Database db;
        OpenRoutineDatabase(db);
        // The marker revenues are ordinary amounts that a few years of real deliveries can
        // hold as well: only a database still flagged as the supplied sample is looked at.
        RecordSet mode = db.SQLSelect(QStringLiteral("Select SampleMode from Settings"));
        if (!mode || mode.AtEnd() || mode.Field(QStringLiteral("SampleMode")).IntegerValue() != 1)
            return false;
        int found = 0;
        for (double revenue : {42.21, 15.75, 20.34, 19.31, 18.47}) {
            RecordSet rs = db.SQLSelect(QStringLiteral("Select ID from Delivery where Revenue=? Limit 1"), {revenue});
            if (rs && !rs.AtEnd())
                ++found;
        }
        return found == 5;
    });
}

void RemoveSampleData()
{
    Try(QStringLiteral("Something went wrong in code.RemoveSampleData()."), [] {
        if (AppMode.compare(QLatin1String("Sample"), Qt::CaseInsensitive) != 0) {
            Ui::MsgBox(QStringLiteral("Something has gone wrong. Can't remove sample data."));
            return;
        }
        // As in SaveConfiguration, the refusal of the writes tells a damaged file.
        Database db;
        if (!OpenRoutineDatabase(db) && !SavingStopped(db.DatabaseFile))
            return;
        if (SaveRefusedByStop(db))
            return;

        // An edit in progress ends first, while its record is still there to take it.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();

        // All of the sample data goes, or none of it; the windows stay as they are until it
        // has gone.
        const bool removed = ExecuteAll(db, {
            {QStringLiteral("Delete from Bonus")},
            {QStringLiteral("Delete from Building")},
            {QStringLiteral("Delete from Delivery")},
            {QStringLiteral("Delete from Deposit")},
            {QStringLiteral("Delete from Expense")},
            {QStringLiteral("Delete from Journal")},
            {QStringLiteral("Delete from Restaurant")},
            {QStringLiteral("Update Settings Set SampleMode=0")},
            {QStringLiteral("Update Settings Set ShowQuickStart=1")},
            {QStringLiteral("Update Settings Set PostmatesHistoricalDeliveries=0")},
            {QStringLiteral("Update Settings Set PostmatesHistoricalDeposits=0.00")},
            {QStringLiteral("Update WindowPositions Set Open='no'")},
        });
        if (!removed) {
            Ui::MsgBox(WithReason(QStringLiteral("The sample data could not be removed"), db));
            return;
        }

        // Every window closes, the front one last, each saving its own layout row.
        const QList<Window*> windows = Window::openWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            (*it)->Close();

        PostmatesHistoricalDeliveries = 0;
        PostmatesHistoricalDeposits = 0;
        if (MainMenuBar* menu = MainMenuBar::instance()) {
            menu->removeItem(QStringLiteral("mRemoveSampleData"));
            menu->removeItem(QStringLiteral("mSepRemove"));
        }
        AppMode = QStringLiteral("AppModeStart");
        Window::instance<QuickStart>()->Show();
    });
}

} // namespace corvella::code
