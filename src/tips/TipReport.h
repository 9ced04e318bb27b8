#pragma once
// What the Aces and Stiffs windows have in common: a list of tip summary rows, one per
// customer, above two radio buttons and the app filter; the opening steps, the window
// state row, the filter handlers and the Drill Down of a double-clicked customer.
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"
#include "tips/CustomerTally.h"

#include <QRadioButton>

namespace corvella {

class TipReport : public Window {
    Q_OBJECT
public:
    Database db;
    // False until Open has restored the choices and loaded once; the filters reload only after.
    bool DoneLoading = false;

    ListBox* theList = nullptr;
    PopupMenu* pmApp = nullptr;
    Label* lbApp = nullptr;

protected:
    // The catch-all texts of the window's own methods.
    struct Messages {
        QString open, restoreSize, saveSize;
    };
    TipReport(const QString& title, const QString& drillDownKind, const Messages& messages);

    // The window's load (LoadAces, LoadStiffs).
    virtual void Reload() = 0;
    // The window's state row and what it keeps.
    virtual WindowLayout layout() const = 0;

    void Event_Open() override;
    void Event_Close() override;
    void RestoreSize();
    void SaveSize();

    // The handler of every filter control: reloads once the window has opened.
    void filterChanged();
    // Connects a radio button's choice to filterChanged.
    void reloadOnChoice(QRadioButton* rb);

    // The app condition of the window's query: empty for "All" (and for an app whose
    // abbreviation reads the same), else " and App_ID=?" with the app's ID in params.
    QString appCondition(QVariantList& params) const;

    // Empties the list, adds a row for each tally that `keep` accepts, sorts the rows on
    // `sortColumn` (the largest value first) and numbers them from 1.
    template <class Keep>
    void showTallies(const std::vector<CustomerTally>& tallies, int sortColumn, Keep keep)
    {
        theList->DeleteAllRows();
        for (const CustomerTally& t : tallies) {
            const QStringList cells = TipSummaryCells(t);
            if (keep(cells))
                theList->AddRow(cells);
        }
        sortAndRank(sortColumn);
    }

    // A new radio button laid out at its designed place, anchored to the given edges.
    QRadioButton* radio(const char* name, const QString& caption, const QRect& design, Qt::Edges edges);

private:
    void theList_DoubleClick();
    void sortAndRank(int sortColumn);

    QString m_kind;
    Messages m_messages;
};

} // namespace corvella
