/*
 * Holds what the app-owned editors share: the list query that joins each row to its app's name,
 * the field checks, and the app popup, which is filled from the App table and read back by row
 * tag.
 */
#include "accounting/AppRecordEditor.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Typed.h"
#include "store/Shared.h"

namespace corvella {

// One field description serves both the check and the read, so checkFields and amount agree on
// what the typed amount text means.
const NumberField AppRecordEditor::kAmountField{QStringLiteral("amount")};

QString AppRecordEditor::listQuery() const
{
    const QString t = tableName();
    // Ordering by ID after Date gives rows of the same day a fixed order from one load to the
    // next.
    return "Select " + t + ".*, App.Name as AppName from " + t + " left join App on App.ID=" + t
        + ".App_ID Order by " + t + ".Date, " + t + ".ID";
}

void AppRecordEditor::clearFields()
{
    tfDate->setText(code::SetDate());
    tfAmount->setText(QString());
    taNotes->setText(QString());
}

void AppRecordEditor::clearAppFields()
{
    tfDate->setText(QString());
    tfAmount->setText(QString());
    taNotes->setText(QString());
    pmApp->setListIndex(-1);
}

bool AppRecordEditor::checkFields()
{
    // The checks short-circuit, so only the first missing or unreadable field is refused, in the
    // order popup, date, amount.
    return chosen(pmApp, QStringLiteral("Please select an App."))
        && entered(tfDate, QStringLiteral("Please enter a date.")) && AcceptRecordDate(tfDate, tfDate->text())
        && entered(tfAmount, QStringLiteral("Please enter an amount."))
        && AcceptNumber(tfAmount, kAmountField).has_value();
}

double AppRecordEditor::amount() const
{
    // Yields 0.0 when the text does not read as a number.
    return tfAmount->Number(kAmountField).value_or(0.0);
}

void AppRecordEditor::fillApps(bool appsRequired)
{
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * From App Order by ListOrder"));
    if (!rs) {
        if (appsRequired)
            throw NilObjectException("no apps");
        return;
    }
    // An App table with no rows leaves the popup as it was.
    if (!rs.AtEnd())
        fillPopup(pmApp, rs);
}

void AppRecordEditor::showApp(const RecordSet& rs)
{
    if (!selectByTag(pmApp, rs.Field("App_ID").StringValue()))
        pmApp->setListIndex(-1);
}

QString AppRecordEditor::appTag() const
{
    return pmApp->RowTag(pmApp->ListIndex()).toString();
}

} // namespace corvella
