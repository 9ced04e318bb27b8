/*
 * Builds the Bonuses window's controls and fills in the editor hooks for Bonus rows: how a row is
 * listed, loaded into the fields, written back and cleared. fillFields reads every column into its
 * control, and showApp may leave the popup with no choice. writeFields and rewriteListRow read the
 * same controls, taking the date from dateOf and the amount from amount(), so the stored row and
 * the list row agree. The popup's change handler only makes Save usable.
 */
#include "accounting/Bonuses.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "store/Shared.h"

#include <QCheckBox>
#include <QPushButton>

namespace corvella {

namespace {
// Used both when rows load and when an edited row is rewritten, so an amount lists the same way
// either way.
const QString kAmountMask = QStringLiteral("-###,##0.00");
} // namespace

Bonuses::Bonuses()
{
    designWindow(QStringLiteral("Bonuses"), 750, 391, 750, 350);

    place(theList, "theList", 0, 0, 446, 391);
    lbDate = designLabel("lbDate", QStringLiteral("Date:"), 451, 20, 63, 20);
    tfDate = place(new TextField(this), "tfDate", 523, 20, 200, 22);
    lbName = designLabel("lbName", QStringLiteral("Name:"), 451, 49, 63, 20);
    tfName = place(new TextField(this), "tfName", 523, 49, 200, 22);
    lbMonthlyApp = designLabel("lbMonthlyApp", QStringLiteral("App:"), 477, 83, 34, 20);
    pmApp = place(new PopupMenu(this), "pmApp", 523, 82, 200, 22);
    lbAmount = designLabel("lbAmount", QStringLiteral("Amount:"), 451, 116, 63, 20);
    tfAmount = place(new TextField(this), "tfAmount", 523, 117, 200, 22);
    boxRecon = place(new QCheckBox(QStringLiteral("Reconciled"), this), "boxRecon", 523, 148, 100, 20);
    lbNotes = designLabel("lbNotes", QStringLiteral("Notes:"), 451, 172, 63, 20);
    taNotes = place(new TextArea(this), "taNotes", 523, 180, 199, 130);
    pbDelete->setToolTip(QStringLiteral("Delete the selected bonus."));

    // The list stretches with the window, the fields ride its right edge, and the notes area also
    // grows downward.
    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    anchorAll({lbDate, tfDate, lbName, tfName, lbMonthlyApp, pmApp, lbAmount, tfAmount, boxRecon, lbNotes},
              Qt::TopEdge | Qt::RightEdge);
    anchor(taNotes, Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // Six button places in two rows of three, kept at the bottom-right corner as the window is
    // resized.
    placeButtons({{523, 326}, {595, 326}, {668, 326}, {523, 357}, {595, 357}, {668, 357}},
                 Qt::RightEdge | Qt::BottomEdge);

    on(pmApp, &PopupMenu::Change, this, [this] { pmApp_Change(); });
}

const RecordEditor::Texts& Bonuses::texts() const
{
    // Built once, on the first call, and shared by every later call.
    static const Texts t =
        editorTexts(QStringLiteral("Bonuses"),
                    QStringLiteral("Can't save bonus record. Something went wrong in Bonuses.SaveRecord()."),
                    QStringLiteral("There are no bonuses to delete."),
                    QStringLiteral("Are you sure that you want to delete this bonus?"));
    return t;
}

void Bonuses::setUpList()
{
    // Five headings, matching columnCount and the order of the cells that addListRow adds.
    theList->setHeadings(QStringLiteral("Date\tName\tApp\tAmount\tRecon."));
    theList->setColumnAlignment(0, ListBox::AlignCenter);
    theList->setColumnAlignment(1, ListBox::AlignLeft);
    theList->setColumnAlignment(2, ListBox::AlignLeft);
    theList->setColumnAlignment(3, ListBox::AlignRight);
    theList->setColumnAlignment(4, ListBox::AlignCenter);
}

// Without a result there are no apps to choose from, and Open ends in its catch-all.
void Bonuses::prepare()
{
    fillApps(true);
}

void Bonuses::addListRow(const RecordSet& rs)
{
    // AppName comes from listQuery's left join, so a bonus whose app is gone lists with an empty
    // App cell.
    theList->AddRow({rs.Field("Date").StringValue(), rs.Field("Name").StringValue(),
                     rs.Field("AppName").StringValue(), Format(rs.Field("Amount").DoubleValue(), kAmountMask),
                     boolText(rs.Field("Recon").BooleanValue())});
}

QList<QWidget*> Bonuses::fieldControls() const
{
    return {boxRecon, pmApp, tfAmount, tfName, tfDate, taNotes};
}

QList<QWidget*> Bonuses::tabFields() const
{
    // Tab order follows the layout from top to bottom, unlike the order of fieldControls.
    return {tfDate, tfName, pmApp, tfAmount, boxRecon, taNotes};
}

QWidget* Bonuses::firstField() const
{
    // Focus goes to the name rather than the date.
    return tfName;
}

// Extends the shared clearing with the name; the reconciled box keeps its state.
void Bonuses::clearAfterLastDelete()
{
    tfName->setText(QString());
    clearAppFields();
}

void Bonuses::fillFields(const RecordSet& rs)
{
    tfDate->setText(rs.Field("Date").StringValue());
    tfName->setText(rs.Field("Name").StringValue());
    // Runs before the amount, so a row with an unknown app still loads its amount, flag and notes.
    showApp(rs);
    tfAmount->ShowNumber(rs.Field("Amount").toVariant());
    boxRecon->setChecked(rs.Field("Recon").BooleanValue());
    taNotes->setText(rs.Field("Notes").StringValue());
}

// A row deleted elsewhere shows nothing, not even what the row before it showed.
void Bonuses::clearMissingRecord()
{
    tfName->setText(QString());
    boxRecon->setChecked(false);
    clearAppFields();
}

DatabaseRecord Bonuses::newRecord() const
{
    DatabaseRecord r;
    // App_ID and Recon are not set here, so a new bonus has no app until one is chosen and saved.
    r.Column(QStringLiteral("Date"), code::SetDate());
    r.Column(QStringLiteral("Name"), QStringLiteral("New bonus"));
    r.Column(QStringLiteral("Amount"), QStringLiteral("0.00"));
    r.Column(QStringLiteral("Notes"), QString(""));
    return r;
}

QStringList Bonuses::newListRow() const
{
    // Mirrors newRecord: the App cell is empty because no app is set yet, and only four of the
    // five cells are given.
    return {code::SetDate(), QStringLiteral("New bonus"), QString(), QStringLiteral("0.00")};
}

void Bonuses::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Date"), dateOf(tfDate));
    rs.SetText(QStringLiteral("Name"), tfName->text());
    // The popup row's tag, the app's ID, is stored, while the list cell below shows the popup's
    // text.
    rs.SetText(QStringLiteral("App_ID"), appTag());
    rs.SetDouble(QStringLiteral("Amount"), amount());
    rs.SetBoolean(QStringLiteral("Recon"), boxRecon->isChecked());
    rs.SetText(QStringLiteral("Notes"), taNotes->Text());
}

void Bonuses::rewriteListRow(int row)
{
    theList->setCell(row, 0, dateOf(tfDate));
    theList->setCell(row, 1, tfName->text());
    // Shows the app's name as the popup lists it, matching the AppName cell a reload would give.
    theList->setCell(row, 2, pmApp->Text());
    // amount() falls back to 0.0, so a cell written before the amount reads still shows a
    // formatted zero.
    theList->setCell(row, 3, Format(amount(), kAmountMask));
    theList->setCell(row, 4, boolText(boxRecon->isChecked()).toLower());
}

// A change of app while a row is edited makes Save usable.
void Bonuses::pmApp_Change()
{
    popupChangeEnablesSave();
}

} // namespace corvella
