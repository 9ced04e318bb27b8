#include "journal/JournalDays.h"

#include "store/Database.h"
#include "store/Transaction.h"

#include <QSet>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace corvella {

int AddJournalDays(Database& db, const XDate& first, const XDate& last)
{
    const XDate from(first.Year(), first.Month(), first.Day());
    const XDate to(last.Year(), last.Month(), last.Day());
    const qint64 count = XDate::daysBetween(from, to) + 1;
    if (count <= 0)
        return 0;

    // The days of the run that the journal already holds.
    QSet<QString> present;
    RecordSet rs = db.SQLSelect(QStringLiteral("Select Date from Journal where Date Between ? and ?"),
                                {from.SQLDate(), to.SQLDate()});
    if (!rs)
        throw std::runtime_error(db.ErrorMessage().toStdString());
    for (; !rs.AtEnd(); rs.MoveNext())
        present.insert(rs.Field(QStringLiteral("Date")).StringValue());

    QStringList missing;
    XDate day = from;
    for (qint64 i = 0; i < count; ++i) {
        const QString text = day.SQLDate();
        if (!present.contains(text))
            missing << text;
        day.setDay(day.Day() + 1);
    }

    // Many days go in a few statements, all in one transaction: every day is added, or,
    // when the database refuses one, none.
    constexpr int kPerStatement = 500;
    std::vector<Statement> statements;
    for (int start = 0; start < missing.size(); start += kPerStatement) {
        const int n = std::min<int>(kPerStatement, int(missing.size()) - start);
        QStringList values;
        QVariantList params;
        for (int i = 0; i < n; ++i) {
            values << QStringLiteral("(?)");
            params << missing.at(start + i);
        }
        statements.push_back({QStringLiteral("Insert into Journal (Date) values ") + values.join(u','), params});
    }
    if (!statements.empty() && !ExecuteAll(db, statements))
        return -1;
    return int(missing.size());
}

} // namespace corvella
