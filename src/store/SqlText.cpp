#include "store/SqlText.h"

#include <QRegularExpression>

namespace corvella {

QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

namespace {

// True when an ORDER BY or GROUP BY clause names a result column by its position
// ("order by 1", "Order By Date, 2"), which a column put in front would shift.
bool hasPositionalTerm(const QString& sql)
{
    static const QRegularExpression clause(
        QStringLiteral("\\b(?:order|group)\\s+by\\s+(.*?)(?=\\blimit\\b|\\bhaving\\b|\\bwindow\\b|\\)|;|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?\\d+\\s*(?:collate\\s+\\w+\\s*)?(?:asc|desc)?\\s*(?:nulls\\s+(?:first|last))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = clause.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        for (const QString& term : m.captured(1).split(','))
            if (number.match(term).hasMatch())
                return true;
    }
    return false;
}

} // namespace

// A plain single-table SELECT can be made editable by reading each row's rowid with it.
QString withRowid(const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+(?!distinct\\b|all\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch() || hasPositionalTerm(sql))
        return QString();
    return sql.left(m.capturedEnd()) + QStringLiteral("rowid AS \"__rowid__\", ") + sql.mid(m.capturedEnd());
}

} // namespace corvella
