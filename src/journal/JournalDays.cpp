#include "journal/JournalDays.h"

#include "store/Database.h"
#include "store/Transaction.h"

#include <QSet>
#include <QStringList>
#include <stdexcept>

namespace corvella {

int AddJournalDays(Database& db, const XDate& first, const XDate& last)
{
    const XDate from(first.Year(), first.Month(), first.Day());
    const XDate to(last.Year(), last.Month(), last.Day());
    const qint64 count = XDate::daysBetween(from, to) + 1;
    if (count <= 0)
        return 0;

    // Which days are missing is read under the write lock, and they are added before it is
    // let go: two instances catching up on one file at once never add a day twice.
    QStringList missing;
    const bool added = InWriteTransaction(db, [&] {
        QSet<QString> present;
        RecordSet rs = db.SQLSelect(QStringLiteral("Select Date from Journal where Date Between ? and ?"),
                                    {from.SQLDate(), to.SQLDate()});
        if (!rs)
            throw std::runtime_error(db.ErrorMessage().toStdString());
        for (; !rs.AtEnd(); rs.MoveNext())
            present.insert(rs.Field(QStringLiteral("Date")).StringValue());

        XDate day = from;
        for (qint64 i = 0; i < count; ++i) {
            const QString text = day.SQLDate();
            if (!present.contains(text))
                missing << text;
            day.setDay(day.Day() + 1);
        }

        // Many days go in a few statements: every day is added, or, when the database
        // refuses one, none.
        constexpr int kPerStatement = 500;
        for (int start = 0; start < missing.size(); start += kPerStatement) {
            const int n = std::min<int>(kPerStatement, int(missing.size()) - start);
            QStringList values;
            QVariantList params;
            for (int i = 0; i < n; ++i) {
                values << QStringLiteral("(?)");
                params << missing.at(start + i);
            }
            db.SQLExecute(QStringLiteral("Insert into Journal (Date) values ") + values.join(u','), params);
            if (db.Error())
                return false;
        }
        return true;
    });
    if (!added)
        return -1;
    return int(missing.size());
}

} // namespace corvella
