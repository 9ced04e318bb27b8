#pragma once
// The period revenue windows (Daily, Weekly, Monthly, Quarterly, Yearly): a list of
// periods with their deliveries and revenue, an app filter, the "Include Bonuses" box,
// the bonus merge and the drill-down. Each window supplies its queries, its row key,
// its columns and texts; everything else is here once.
#include "platform/Controls.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Window.h"
#include "store/Database.h"
#include "store/WindowState.h"

#include <QCheckBox>
#include <QHash>
#include <QRect>
#include <functional>
#include <vector>

namespace corvella {

class PeriodRevenue : public Window {
    Q_OBJECT
public:
    // What sets one period window apart from the others.
    struct Design {
        QString className;        // "Daily": the prefix of the catch-all messages
        QString title;            // also the window state row's name
        int width = 0, height = 0;
        QRect list, label, popup, box;
        bool boxFirst = false;    // the check box is created before the label and popup
        QStringList headings;
        std::vector<ListBox::Align> align;
        QString defaultWidths;
        int noRowWidth = 0;       // the width without a saved row; 0: the minimum
        int revenueColumn = 0;
        QString openMessage, loadMessage, addMessage, doubleClickMessage; // empty: no message
    };

    Database db;
    bool DoneLoading = false;

    ListBox* theList = nullptr;
    Label* lbMonthlyApp = nullptr;
    PopupMenu* pmApp = nullptr;
    QCheckBox* boxBonus = nullptr;

    // Adds a bonus amount into the Revenue cell of the first row that holds the key;
    // false when no row does. The cell shows the row's revenue and bonuses added unrounded
    // and rounded once, never a sum of rounded parts.
    bool AddToList(const QString& key, double amount);
    void RestoreSize();
    void SaveSize();

    // What a double click on a row opens: a Drill Down window titled
    // "Drill Down - <titleKey> - <app>", loaded with kind, key and toDate.
    struct DrillDownRequest {
        QString titleKey, kind, key, toDate;
    };
    virtual DrillDownRequest DrillDownOf(int row) const = 0;

protected:
    explicit PeriodRevenue(const Design& design);

    void Event_Open() override;
    void Event_Close() override;

    // The window's own load, run under its load message.
    virtual void LoadRows() = 0;
    // The comparison of the list: true when the column compares as a number, with the
    // column whose numbers decide in *source.
    virtual bool NumericColumn(int column, int* source) const = 0;
    // The bonus merge's lookup of the first list row that holds a bonus key (default: the
    // first row whose cell 0 equals the key, case aside). IndexRows learns the list as it
    // stands, RowAdded one row appended after it, and FindRow answers from what they learnt
    // (-1: no row), so that a merge costs one pass over the list, not one per bonus.
    virtual void IndexRows();
    virtual void RowAdded(int row);
    virtual int FindRow(const QString& key) const;

    // Runs the window's load under its message.
    void Load();
    // The app filter: the popup's text is "All" (whatever its tag), and its tag.
    bool AllApps() const;
    QString AppTag() const;
    // Runs the bonus query and merges every result row; a row that finds no list row is
    // appended as bonusOnly(key, amount text) gives it.
    void IncludeBonuses(const QString& sql, const QVariantList& params, const QString& keyField,
                        const std::function<QStringList(const QString&, const QString&)>& bonusOnly);
    // The bonuses per date (Daily, Weekly) merged through IncludeBonuses.
    void IncludeDateBonuses(const std::function<QStringList(const QString&, const QString&)>& bonusOnly);
    void SelectLast();
    // Appends a period row: `cells` without the Revenue cell, which shows `revenue` (the
    // exact sum of the period's stored revenues, decimalsum), kept unrounded for the bonuses
    // added to it.
    void AddPeriodRow(QStringList cells, double revenue);
    // The load of the windows whose period is the first `length` characters of the date
    // (month, year): rows of key, deliveries, revenue; an empty result beeps and ends it.
    void LoadDatePrefixPeriods(int length, const QString& keyName);

    static const QString kMoneyMask;

private:
    WindowLayout layout() const;
    void DoubleClicked();
    Design m_design;
    QHash<QString, int> m_firstRowOfKey; // case-folded cell 0 -> first row holding it
    QHash<int, DecimalSum> m_revenue;    // during a load: row -> its revenue and bonuses, unrounded
    bool m_merging = false;              // the index is current while a merge runs
};

} // namespace corvella
