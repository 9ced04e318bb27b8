#include "accounting/Deposits.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Typed.h"
#include "store/Shared.h"

#include <QCheckBox>
#include <QPushButton>

namespace corvella {

namespace {
const QString kAmountMask = QStringLiteral("-###,##0.00");
const QString kFeeMask = QStringLiteral("##0.00");
// The fee proposed when the app named Postmates is chosen.
const QString kPostmatesFee = QStringLiteral("0.15");
// The fee is what the service withheld: never negative; an empty field is 0.
const NumberField kFeeField{QStringLiteral("fee"), false, QStringLiteral("1.50")};
} // namespace

Deposits::Deposits()
{
    designWindow(QStringLiteral("Deposits"), 660, 329, 660, 329);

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
    pbNew->setToolTip(QStringLiteral("Make a new deposit."));
    pbDelete->setToolTip(QStringLiteral("Delete the selected deposit."));

    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchorAll({lbDate, tfDate, lbMonthlyApp, pmApp, lbAmount, tfAmount, cbRecon, lbFee, tfFee, lbNotes1},
              Qt::TopEdge | Qt::RightEdge);
    anchor(taNotes, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    placeButtons({{432, 256}, {509, 255}, {585, 256}, {432, 287}, {509, 287}, {585, 287}},
                 Qt::RightEdge | Qt::BottomEdge);

    on(pmApp, &PopupMenu::Change, this, [this] { pmApp_Change(); });
}

const RecordEditor::Texts& Deposits::texts() const
{
    static const Texts t =
        editorTexts(QStringLiteral("Deposits"),
                    QStringLiteral("Can't save deposit record. Something went wrong in Deposits.SaveRecord()."),
                    QStringLiteral("There are no deposits to delete."),
                    QStringLiteral("Are you sure that you want to delete this deposit?"));
    return t;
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
    fillApps(false);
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

// The fee is filled after the app, so the stored fee replaces the one a Postmates
// entry proposes.
void Deposits::fillFields(const RecordSet& rs)
{
    tfDate->setText(rs.Field("Date").StringValue());
    showApp(rs);
    tfAmount->ShowNumber(rs.Field("Amount").toVariant());
    cbRecon->setChecked(rs.Field("Recon").BooleanValue());
    tfFee->ShowNumber(rs.Field("PostmatesFee").toVariant());
    taNotes->setText(rs.Field("Notes").StringValue());
}

// A row deleted elsewhere shows nothing, not even what the row before it showed. (After
// the last row is deleted here, the fee and the flag keep the deleted deposit's values.)
void Deposits::clearMissingRecord()
{
    cbRecon->setChecked(false);
    tfFee->setText(QString());
    clearAppFields();
}

DatabaseRecord Deposits::newRecord() const
{
    DatabaseRecord r;
    r.Column(QStringLiteral("Date"), code::SetDate());
    r.Column(QStringLiteral("Amount"), QString(""));
    r.Column(QStringLiteral("Notes"), QString(""));
    return r;
}

QStringList Deposits::newListRow() const
{
    return {code::SetDate()};
}

void Deposits::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Date"), dateOf(tfDate));
    rs.SetText(QStringLiteral("App_ID"), appTag());
    rs.SetDouble(QStringLiteral("Amount"), amount());
    rs.SetBoolean(QStringLiteral("Recon"), cbRecon->isChecked());
    rs.SetDouble(QStringLiteral("PostmatesFee"), tfFee->Number(kFeeField).value_or(0.0));
    rs.SetText(QStringLiteral("Notes"), taNotes->Text());
}

bool Deposits::checkFields()
{
    return AppRecordEditor::checkFields() && AcceptNumber(tfFee, kFeeField).has_value();
}

// The amount and fee cells show the typed text until the window is opened again.
void Deposits::rewriteListRow(int row)
{
    theList->setCell(row, 0, dateOf(tfDate));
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
