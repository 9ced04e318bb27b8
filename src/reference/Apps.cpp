/*
 * Fills in the RecordEditor hooks for the App table. The constructor lays out the list with the
 * name, abbreviation and order fields on a 640×225 design and anchors them. The overrides give the
 * base class its messages, its delete guards, the list columns, a blank new record, and the
 * copying between stored record, fields and list row. The order is optional: checkFields accepts a
 * blank Order, or one that AcceptNumber takes under kOrderField. writeFields stores a blank as
 * empty text and otherwise the number, and rewriteListRow shows the same value. Active travels
 * through a hidden check box, so saving writes back the value that was loaded.
 */
#include "reference/Apps.h"

#include "platform/Controls.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Typed.h"

#include <QCheckBox>
#include <QPushButton>

namespace corvella {

namespace {
// An app's place in every app list: a whole number (one below 0 comes before 0), or none.
const NumberField kOrderField{QStringLiteral("order"), true, QStringLiteral("3"), true};
} // namespace

Apps::Apps()
{
    setTitle(QStringLiteral("Apps"));
    setMinimumSize(500, 225);
    // The maximum height equals the minimum, so the window only resizes in width, between 500 and
    // 640.
    setMaximumSize(640, 225);
    resize(640, 225);
    // The design size matches the starting size, so the anchors keep each control's distances as
    // laid out here.
    setDesignSize(640, 225);

    place(theList, "theList", 0, 0, 347, 225);
    lbName = fieldLabel("lbName", QStringLiteral("Name:"), 357, 14, 90);
    tfName = place(new TextField(this), "tfName", 452, 14, 152, 22);
    lbAbbreviation = fieldLabel("lbAbbreviation", QStringLiteral("Abbreviation:"), 357, 46, 90);
    tfAbbreviation = place(new TextField(this), "tfAbbreviation", 452, 46, 152, 22);
    lbOrder = fieldLabel("lbOrder", QStringLiteral("Order:"), 357, 78, 90);
    tfOrder = place(new TextField(this), "tfOrder", 452, 78, 41, 22);
    // Carries Active from LoadRecord to SaveRecord; the user never sees it.
    cbActive = place(new QCheckBox(QStringLiteral("Active"), this), "cbActive", 452, 260, 100, 20);
    // The box sits at y 260, below the 225-pixel window, and is hidden as well.
    cbActive->setVisible(false);
    placeButtons(604, 150);
    pbNew->setToolTip(QStringLiteral("Make a new App."));
    pbDelete->setToolTip(QStringLiteral("Delete the selected app."));

    // The list stretches both ways. The fields and buttons keep their distance from the top and
    // right edges, so they follow the right edge as the width changes.
    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    for (QWidget* w : QList<QWidget*>{lbName, tfName, lbAbbreviation, tfAbbreviation, lbOrder, tfOrder,
                                      pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave})
        anchor(w, Qt::TopEdge | Qt::RightEdge);
}

const RecordEditor::Texts& Apps::texts() const
{
    // Built on the first call and then shared by every Apps window: the standard texts with three
    // messages about apps.
    static const Texts t = [] {
        Texts t = standardTexts(QStringLiteral("Apps"));
        t.recordNotFound = QStringLiteral("Can't save app record. Something went wrong in Apps.pbSave.Action().");
        t.emptyList = QStringLiteral("There are no apps to delete.");
        t.confirmDelete = QStringLiteral("Are you sure that you want to delete this app?");
        return t;
    }();
    return t;
}

QList<RecordEditor::InUseGuard> Apps::inUseGuards() const
{
    // Three tables refer to an app through App_ID (deposits, bonuses and deliveries), and each has
    // its own refusal message.
    return {
        {QStringLiteral("Select count(*) as count from Deposit where App_ID=?"),
         QStringLiteral("This app is still in use by a deposit, so you can't delete it.")},
        {QStringLiteral("Select count(*) as count from Bonus where App_ID=?"),
         QStringLiteral("This app is still in use by a bonus, so you can't delete it.")},
        {QStringLiteral("Select count(*) as count from Delivery where App_ID=?"),
         QStringLiteral("This app is still in use by a delivery, so you can't delete it.")},
    };
}

void Apps::setUpList()
{
    theList->setHeadings(QStringLiteral("Name\tAbbreviation\tActive\tOrder"));
    // All four columns are centred. The count matches columnCount and the four headings.
    for (int c = 0; c < 4; ++c)
        theList->setColumnAlignment(c, ListBox::AlignCenter);
}

void Apps::addListRow(const RecordSet& rs)
{
    // The cells follow the order of the headings. ListOrder shows as its stored text, so an app
    // with no order has an empty cell.
    theList->AddRow({rs.Field("Name").StringValue(), rs.Field("Abbreviation").StringValue(),
                     rs.Field("Active").StringValue(), rs.Field("ListOrder").StringValue()});
}

QList<QWidget*> Apps::fieldControls() const
{
    return {tfName, tfAbbreviation, tfOrder, cbActive};
}

QWidget* Apps::firstField() const
{
    return tfName;
}

void Apps::clearFields()
{
    tfName->setText(QString());
    tfAbbreviation->setText(QString());
    tfOrder->setText(QString());
    cbActive->setChecked(false);
}

void Apps::fillFields(const RecordSet& rs)
{
    tfName->setText(rs.Field("Name").StringValue());
    tfAbbreviation->setText(rs.Field("Abbreviation").StringValue());
    tfOrder->ShowNumber(rs.Field("ListOrder").toVariant());
    // isTrueText reads the text that boolText writes in writeFields, and the "true" that newRecord
    // stores.
    cbActive->setChecked(isTrueText(rs.Field("Active").StringValue()));
}

DatabaseRecord Apps::newRecord() const
{
    DatabaseRecord r;
    // A new app is active, has order 0 and an empty abbreviation. Its new list row (newListRow)
    // holds only the name.
    r.Column(QStringLiteral("Name"), QStringLiteral("New app"));
    r.Column(QStringLiteral("Abbreviation"), QString(""));
    r.IntegerColumn(QStringLiteral("ListOrder"), 0);
    r.Column(QStringLiteral("Active"), QStringLiteral("true"));
    return r;
}

QStringList Apps::newListRow() const
{
    return {QStringLiteral("New app")};
}

bool Apps::checkFields()
{
    // These two tests use isEmpty, so text made only of spaces passes them. The order test below
    // uses IsBlank instead.
    if (tfName->text().isEmpty()) {
        refuse(QStringLiteral("Please enter a name."));
        return false;
    }
    if (tfAbbreviation->text().isEmpty()) {
        refuse(QStringLiteral("Please enter an abbreviation."));
        return false;
    }
    // A blank order is accepted without being parsed. Otherwise the result is whether AcceptNumber
    // returns a value.
    return IsBlank(tfOrder->text()) || AcceptNumber(tfOrder, kOrderField).has_value();
}

void Apps::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Name"), tfName->text());
    rs.SetText(QStringLiteral("Abbreviation"), tfAbbreviation->text());
    // No order is stored as the empty text, which lists the app after every number.
    if (IsBlank(tfOrder->text()))
        rs.SetText(QStringLiteral("ListOrder"), QString(""));
    else
        rs.SetDouble(QStringLiteral("ListOrder"), tfOrder->Number(kOrderField).value_or(0.0));
    // boolText gives the form that isTrueText reads back in fillFields.
    rs.SetText(QStringLiteral("Active"), boolText(cbActive->isChecked()));
}

void Apps::rewriteListRow(int row)
{
    // The row is rebuilt from the field texts, the same values writeFields stored, without reading
    // the table again.
    theList->setCell(row, 0, tfName->text());
    theList->setCell(row, 1, tfAbbreviation->text());
    theList->setCell(row, 2, boolText(cbActive->isChecked()));
    // The order as stored ("1,250" is 1250).
    const std::optional<double> order = IsBlank(tfOrder->text()) ? std::nullopt : tfOrder->Number(kOrderField);
    // The cell shows the parsed number through PlainNumber, so it matches what was stored rather
    // than what was typed.
    theList->setCell(row, 3, order ? PlainNumber(*order) : QString());
}

} // namespace corvella
