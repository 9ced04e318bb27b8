// Fills the list box with 100,000 rows of 16 columns and sorts a money column both ways,
// beside a QTableWidget doing the same in the same run. Prints both times, the memory
// the list's rows take, and as its last line "ratio N" (QTableWidget time / ours).
#include "BenchSupport.h"
#include "platform/ListBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>

using namespace corvella;

namespace {
constexpr int kRows = 100000;
constexpr int kColumns = 16;
constexpr int kSortColumn = 8;

long rssKiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Deterministic cell texts: dates, names and money values such as "1,234.56" and "42.21".
QString cellText(int row, int column)
{
    const unsigned h = unsigned(row) * 2654435761u + unsigned(column) * 40503u;
    if (column == 0)
        return QString::asprintf("2024-%02u-%02u", 1 + h % 12, 1 + (h >> 8) % 28);
    if (column == 1)
        return QStringLiteral("Customer %1").arg(h % 5000);
    const double money = double(h % 200000) / 100.0;
    return QString::number(money, 'f', 2);
}

void settle()
{
    QCoreApplication::processEvents();
}

// A table cell that sorts by its number.
class NumberItem : public QTableWidgetItem {
public:
    explicit NumberItem(const QString& text, double value) : QTableWidgetItem(text), m_value(value) {}
    bool operator<(const QTableWidgetItem& other) const override
    {
        return m_value < static_cast<const NumberItem&>(other).m_value;
    }

private:
    double m_value;
};
} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);

    // The texts are made once, so both lists are timed on the same work.
    std::vector<QStringList> rows(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            rows[r] << cellText(r, c);

    // ---- ours ----
    ListBox list;
    list.resize(1000, 600);
    list.setColumnCount(kColumns);
    list.show();
    settle();
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < kRows; ++r) {
        list.AddRow(rows[r]);
        list.setCell(list.LastIndex(), 99, QString::number(r + 1));
    }
    const qint64 oursAdd = t.nsecsElapsed();
    settle();
    const qint64 oursFill = t.nsecsElapsed();
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::printf("detail: AddRow loop %.1f ms, publish %.1f ms\n", oursAdd / 1e6, (oursFill - oursAdd) / 1e6);
    list.setNumericColumns([](int column, int*) { return column >= 2; });
    list.setSortedColumn(kSortColumn);
    list.setColumnSortDirection(ListBox::Ascending);
    list.Sort();
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::printf("detail: first sort %.1f ms\n", (t.nsecsElapsed() - oursFill) / 1e6);
    list.setColumnSortDirection(ListBox::Descending);
    list.Sort();
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        std::printf("detail: both sorts %.1f ms\n", (t.nsecsElapsed() - oursFill) / 1e6);
    settle();
    const qint64 oursTotal = t.nsecsElapsed();
    // The order must be right: smaller values first after the descending sort.
    for (int r = 1; r < list.ListCount(); ++r)
        if (list.Cell(r - 1, kSortColumn).toDouble() > list.Cell(r, kSortColumn).toDouble()) {
            std::fprintf(stderr, "wrong order at row %d\n", r);
            return 1;
        }

    // ---- QTableWidget ----
    QTableWidget table;
    table.resize(1000, 600);
    table.show();
    settle();
    t.restart();
    table.setRowCount(kRows);
    table.setColumnCount(kColumns);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const QString& text = rows[r][c];
            if (c == kSortColumn)
                table.setItem(r, c, new NumberItem(text, text.toDouble()));
            else
                table.setItem(r, c, new QTableWidgetItem(text));
        }
    settle();
    const qint64 tableFill = t.nsecsElapsed();
    table.sortItems(kSortColumn, Qt::DescendingOrder);
    table.sortItems(kSortColumn, Qt::AscendingOrder);
    settle();
    const qint64 tableTotal = t.nsecsElapsed();

    // Memory: a second list filled with texts of its own (none shared with the others).
    const long rssBefore = rssKiB();
    {
        ListBox* second = new ListBox;
        second->setColumnCount(kColumns);
        for (int r = 0; r < kRows; ++r) {
            QStringList cells;
            for (int c = 0; c < kColumns; ++c)
                cells << cellText(r, c);
            second->AddRow(cells);
            second->setCell(second->LastIndex(), 99, QString::number(r + 1));
        }
        settle();
        const long rssAfter = rssKiB();
        std::printf("ListBox memory: %.1f MiB for %d rows of %d cells (%.0f bytes a row)\n",
                    (rssAfter - rssBefore) / 1024.0, kRows, kColumns, (rssAfter - rssBefore) * 1024.0 / kRows);
        delete second;
    }

    std::printf("rows %d, columns %d, sorted column %d\n", kRows, kColumns, kSortColumn);
    std::printf("ListBox:      fill %.1f ms, two sorts %.1f ms, total %.1f ms\n", oursFill / 1e6,
                (oursTotal - oursFill) / 1e6, oursTotal / 1e6);
    std::printf("QTableWidget: fill %.1f ms, two sorts %.1f ms, total %.1f ms\n", tableFill / 1e6,
                (tableTotal - tableFill) / 1e6, tableTotal / 1e6);
    std::printf("ratio %.1f\n", double(tableTotal) / double(oursTotal));
    return 0;
}
