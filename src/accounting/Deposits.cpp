#include "accounting/Deposits.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "shell/Code.h"

#include <QCheckBox>
#include <QPushButton>

namespace corvella {

namespace {
const QString kAmountMask = QStringLiteral("-###,##0.00");
const QString kFeeMask = QStringLiteral("##0.00");
// The fee proposed when the app named Postmates is chosen.
const QString kPostmatesFee = QStringLiteral("0.15");
} // namespace

Deposits::Deposits()
{
    setTitle(QStringLiteral("Deposits"));
    setMinimumSize(660, 329);
    setMaximumSize(32000, 32000);
    resize(660, 329);
    setDesignSize(660, 329);

    place(theList, "theList", 0, 0, 357, 329);
    lbDate = designLabel("lbDate", QStringLiteral("Date:"), 360, 20, 63, 20);
    tfDate = place(new TextField(this), "tfDate", 432, 20, 200, 22);
    lbMonthlyApp = designLabel("lbMonthlyApp", QStringLiteral("App:"), 386, 55, 34, 20);
    pmApp = place(new PopupMenu(this), "pmApp", 432, 54, 200, 22);
    lbAmount = designLabel("lbAmount", QStringLiteral("Amount:"), 360, 88, 63, 20);
    tfAmount = place(new TextField(this), "tfAmount", 432, 89, 200, 22);
    cbRecon = place(new QCheckBox(QStringLiteral("Reconciled"), this), "cbRecon", 432, 120, 100, 20);
    lbFee = designLabel("lbFee", QStringLiteral("Fee:"), 541, 120, 37, 20);
    tfFee = place(new TextField(this), "tfFee", 585, 119, 47, 22);
    lbNotes1 = designLabel("lbNotes1", QStringLiteral("Notes:"), 361, 144, 63, 20);
    taNotes = place(new TextArea(this), "taNotes", 433, 152, 205, 88);
    place(pbNew, "pbNew", 432, 256, 55, 22);
    place(pbEdit, "pbEdit", 509, 255, 55, 22);
    place(pbDelete, "pbDelete", 585, 256, 55, 22);
    place(pbHelp, "pbHelp", 432, 287, 55, 22);
    place(pbCancel, "pbCancel", 509, 287, 55, 22);
    place(pbSave, "pbSave", 585, 287, 55, 22);
    pbNew->setToolTip(QStringLiteral("Make a new deposit."));
    pbDelete->setToolTip(QStringLiteral("Delete the selected deposit."));

    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    for (QWidget* w : QList<QWidget*>{lbDate, tfDate, lbMonthlyApp, pmApp, lbAmount, tfAmount, cbRecon, lbFee,
                                      tfFee, lbNotes1})
        anchor(w, Qt::TopEdge | Qt::RightEdge);
    anchor(taNotes, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    for (QWidget* w : QList<QWidget*>{pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave})
        anchor(w, Qt::RightEdge | Qt::BottomEdge);

    on(pmApp, &PopupMenu::Change, this, [this] { pmApp_Change(); });
}

const RecordEditor::Texts& Deposits::texts() const
{
    static const Texts t = [] {
        Texts t = standardTexts(QStringLiteral("Deposits"));
        t.recordNotFound = QStringLiteral("Can't save deposit record. Something went wrong in Deposits.SaveRecord().");
        t.notSaved = QStringLiteral("Deposit not saved. Something went wrong in Deposits.SaveRecord().");
        t.emptyList = QStringLiteral("There are no deposits to delete.");
        t.confirmDelete = QStringLiteral("Are you sure that you want to delete this deposit?");
        return t;
    }();
    return t;
}

// The app's name comes with each deposit; a deposit whose app is missing gets none.
QString Deposits::listQuery() const
{
    return QStringLiteral("Select Deposit.*, App.Name as AppName from Deposit left join App on App.ID=Deposit.App_ID "
                          "Order by Deposit.Date, Deposit.ID");
}

void Deposits::setUpList()
{
    theList->setHeadings(QStringLiteral("Date\tApp\tAmount\tRecon.\tFee"));
    theList->setColumnAlignment(0, ListBox::AlignCenter);
    theList->setColumnAlignment(1, ListBox::AlignCenter);
    theList->setColumnAlignment(2, ListBox::AlignRight);
    theList->setColumnAlignment(3, ListBox::AlignCenter);
}

// Without apps (or without a connection) the popup stays empty and Open goes on.
void Deposits::prepare()
{
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * From App Order by ListOrder"));
    if (rs && !rs.AtEnd())
        fillPopup(pmApp, rs);
}

void Deposits::addListRow(const RecordSet& rs)
{
    theList->AddRow({rs.Field("Date").StringValue(), rs.Field("AppName").StringValue(),
                     Format(rs.Field("Amount").DoubleValue(), kAmountMask), rs.Field("Recon").StringValue(),
                     Format(rs.Field("PostmatesFee").DoubleValue(), kFeeMask)});
}

// The app popup is not among them: it stays usable while browsing.
QList<QWidget*> Deposits::fieldControls() const
{
    return {cbRecon, taNotes, tfAmount, tfDate, tfFee};
}

QList<QWidget*> Deposits::tabFields() const
{
    return {tfDate, pmApp, tfAmount, cbRecon, tfFee, taNotes};
}

QWidget* Deposits::firstField() const
{
    return tfDate;
}

// No row selected: today's date, no amount or notes; the app, flag and fee stay.
void Deposits::clearFields()
{
    tfDate->setText(code::SetDate());
    tfAmount->setText(QString());
    taNotes->setText(QString());
}

// The fee and the flag keep the deleted deposit's values.
void Deposits::clearAfterLastDelete()
{
    tfDate->setText(QString());
    tfAmount->setText(QString());
    taNotes->setText(QString());
    pmApp->setListIndex(-1);
}

// The fee is filled after the app, so the stored fee replaces the one a Postmates
// entry proposes.
void Deposits::fillFields(const RecordSet& rs)
{
    tfDate->setText(rs.Field("Date").StringValue());
    // A deposit without a known app shows none, so that a save asks for one rather than
    // writing the app of the record shown before.
    if (!selectByTag(pmApp, rs.Field("App_ID").StringValue()))
        pmApp->setListIndex(-1);
    tfAmount->setText(rs.Field("Amount").StringValue());
    cbRecon->setChecked(rs.Field("Recon").BooleanValue());
    tfFee->setText(rs.Field("PostmatesFee").StringValue());
    taNotes->setText(rs.Field("Notes").StringValue());
}

// A row deleted elsewhere shows nothing, not even what the row before it showed.
void Deposits::clearMissingRecord()
{
    tfDate->setText(QString());
    pmApp->setListIndex(-1);
    tfAmount->setText(QString());
    cbRecon->setChecked(false);
    tfFee->setText(QString());
    taNotes->setText(QString());
}

DatabaseRecord Deposits::newRecord()
{
    DatabaseRecord r;
    r.Column(QStringLiteral("Date"), code::SetDate());
    pmApp->setListIndex(-1);
    r.Column(QStringLiteral("Amount"), QString(""));
    r.Column(QStringLiteral("Notes"), QString(""));
    return r;
}

QStringList Deposits::newListRow() const
{
    return {code::SetDate()};
}

bool Deposits::checkFields()
{
    if (pmApp->ListIndex() < 0) {
        refuse(QStringLiteral("Please select an App."));
        return false;
    }
    if (tfDate->text().isEmpty()) {
        refuse(QStringLiteral("Please enter a date."));
        return false;
    }
    if (tfAmount->text().isEmpty()) {
        refuse(QStringLiteral("Please enter an amount."));
        return false;
    }
    return true;
}

void Deposits::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Date"), tfDate->text());
    rs.SetText(QStringLiteral("App_ID"), pmApp->RowTag(pmApp->ListIndex()).toString());
    rs.SetDouble(QStringLiteral("Amount"), Val(tfAmount->text()));
    rs.SetBoolean(QStringLiteral("Recon"), cbRecon->isChecked());
    rs.SetDouble(QStringLiteral("PostmatesFee"), Val(tfFee->text()));
    rs.SetText(QStringLiteral("Notes"), taNotes->Text());
}

// The amount and fee cells show the typed text until the window is opened again.
void Deposits::rewriteListRow(int row)
{
    theList->setCell(row, 0, tfDate->text());
    theList->setCell(row, 1, pmApp->Text());
    theList->setCell(row, 2, tfAmount->text());
    theList->setCell(row, 3, boolText(cbRecon->isChecked()).toLower());
    theList->setCell(row, 4, tfFee->text());
}

// Choosing Postmates, in either mode, proposes its usual fee; nothing is written until Save.
void Deposits::pmApp_Change()
{
    if (pmApp->Text().compare(QLatin1String("Postmates"), Qt::CaseInsensitive) == 0)
        tfFee->setText(kPostmatesFee);
}

} // namespace corvella
