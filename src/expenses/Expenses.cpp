#include "expenses/Expenses.h"

#include "platform/Controls.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "store/Shared.h"

#include <QPushButton>

namespace corvella {

namespace {
const QString kAmountMask = QStringLiteral("-###,##0.00");
// An expense may be negative (a refund).
const NumberField kAmountField{QStringLiteral("amount")};
} // namespace

Expenses::Expenses()
{
    designWindow(QStringLiteral("Expenses"), 650, 377, 650, 329);

    place(theList, "theList", 0, 0, 353, 377);
    lbDate = designLabel("lbDate", QStringLiteral("Date:"), 351, 20, 63, 20);
    tfDate = place(new TextField(this), "tfDate", 423, 20, 200, 22);
    lbName = designLabel("lbName", QStringLiteral("Name:"), 351, 53, 63, 20);
    tfName = place(new TextField(this), "tfName", 423, 54, 200, 22);
    lbAmount = designLabel("lbAmount", QStringLiteral("Amount:"), 351, 88, 63, 20);
    tfAmount = place(new TextField(this), "tfAmount", 423, 89, 200, 22);
    lbCategory = designLabel("lbCategory", QStringLiteral("Category:"), 358, 124, 56, 20);
    pmCategory = place(new PopupMenu(this), "pmCategory", 423, 123, 198, 22);
    lbNotes = designLabel("lbNotes", QStringLiteral("Notes:"), 351, 156, 63, 20);
    taNotes = place(new TextArea(this), "taNotes", 423, 160, 198, 128);
    pbNew->setToolTip(QStringLiteral("Make a new expense."));
    pbDelete->setToolTip(QStringLiteral("Delete the selected expense."));
    setCaptionSize({pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave}, 12);

    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    anchorAll({lbDate, tfDate, lbName, tfName, lbAmount, tfAmount, lbCategory, pmCategory, lbNotes},
              Qt::LeftEdge | Qt::TopEdge);
    anchor(taNotes, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    placeButtons({{423, 308}, {495, 308}, {568, 308}, {423, 340}, {495, 340}, {568, 340}},
                 Qt::LeftEdge | Qt::BottomEdge);

    on(pmCategory, &PopupMenu::Change, this, [this] { pmCategory_Change(); });
}

const RecordEditor::Texts& Expenses::texts() const
{
    static const Texts t = editorTexts(
        QStringLiteral("Expenses"),
        QStringLiteral("Can't save expense record. Something went wrong in EnterExpense.pbSave.Action()."),
        QStringLiteral("There are no expenses to delete."),
        QStringLiteral("Are you sure that you want to delete this expense?"));
    return t;
}

// The category's name comes with each expense; an expense without one, or whose
// category is gone, gets none.
QString Expenses::listQuery() const
{
    return QStringLiteral("Select Expense.*, Expense_Category.Name as CategoryName from Expense "
                          "left join Expense_Category on Expense_Category.ID=Expense.Expense_Category_ID "
                          "Order by Expense.Date, Expense.ID");
}

void Expenses::setUpList()
{
    theList->setHeadings(QStringLiteral("Date\tName\tCategory\tAmount"));
    theList->setColumnAlignment(0, ListBox::AlignCenter);
    theList->setColumnAlignment(1, ListBox::AlignLeft);
    theList->setColumnAlignment(2, ListBox::AlignLeft);
    theList->setColumnAlignment(3, ListBox::AlignRight);
}

// The categories, filled once per opening; the first is shown. Categories that cannot be
// read (no connection, a damaged file) leave the popup empty without a word: what failed is
// told by its own message, never as categories missing.
void Expenses::prepare()
{
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Expense_Category Order By Name"));
    if (!rs)
        return;
    if (rs.AtEnd()) {
        Ui::MsgBox(QStringLiteral("Please enter some expense categories."));
        return;
    }
    fillPopup(pmCategory, rs);
    pmCategory->setListIndex(0);
}

void Expenses::addListRow(const RecordSet& rs)
{
    theList->AddRow({rs.Field("Date").StringValue(), rs.Field("Name").StringValue(),
                     rs.Field("CategoryName").StringValue(), Format(rs.Field("Amount").DoubleValue(), kAmountMask)});
}

QList<QWidget*> Expenses::fieldControls() const
{
    return {tfDate, tfName, tfAmount, pmCategory, taNotes};
}

QWidget* Expenses::firstField() const
{
    return tfName;
}

void Expenses::clearFields()
{
    pmCategory->setListIndex(-1);
    tfDate->setText(code::SetDate());
    tfName->setText(QString());
    tfAmount->setText(QString());
    taNotes->setText(QString());
}

// The category popup keeps its entry.
void Expenses::clearAfterLastDelete()
{
    tfDate->setText(QString());
    tfName->setText(QString());
    tfAmount->setText(QString());
    taNotes->setText(QString());
}

// An expense whose category is not in the popup loads with no category chosen.
void Expenses::fillFields(const RecordSet& rs)
{
    pmCategory->setListIndex(-1);
    tfDate->setText(rs.Field("Date").StringValue());
    tfName->setText(rs.Field("Name").StringValue());
    tfAmount->ShowNumber(rs.Field("Amount").toVariant());
    taNotes->setText(rs.Field("Notes").StringValue());
    selectByTag(pmCategory, rs.Field("Expense_Category_ID").StringValue());
}

DatabaseRecord Expenses::newRecord() const
{
    DatabaseRecord r;
    r.Column(QStringLiteral("Date"), code::SetDate());
    r.Column(QStringLiteral("Name"), QString(""));
    r.Column(QStringLiteral("Amount"), QString(""));
    r.Column(QStringLiteral("Notes"), QString(""));
    return r;
}

QStringList Expenses::newListRow() const
{
    return {code::SetDate()};
}

void Expenses::afterNewSelected()
{
    pbSave->setEnabled(false);
}

// The category check alone shows its message without a beep. A date or amount that does
// not read is refused with a message naming the field.
bool Expenses::checkFields()
{
    return filled(tfName, QStringLiteral("Please enter a name."))
        && entered(tfDate, QStringLiteral("Please enter a date.")) && AcceptRecordDate(tfDate, tfDate->text())
        && entered(tfAmount, QStringLiteral("Please enter an amount."))
        && AcceptNumber(tfAmount, kAmountField).has_value()
        && chosen(pmCategory, QStringLiteral("Please select a category."), false);
}

void Expenses::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Date"), dateOf(tfDate));
    rs.SetText(QStringLiteral("Name"), tfName->text());
    rs.SetDouble(QStringLiteral("Amount"), tfAmount->Number(kAmountField).value_or(0.0));
    rs.SetText(QStringLiteral("Expense_Category_ID"), pmCategory->RowTag(pmCategory->ListIndex()).toString());
    rs.SetText(QStringLiteral("Notes"), taNotes->Text());
}

// The amount cell shows the typed text until the window is opened again.
void Expenses::rewriteListRow(int row)
{
    theList->setCell(row, 0, dateOf(tfDate));
    theList->setCell(row, 1, tfName->text());
    theList->setCell(row, 2, pmCategory->Text());
    theList->setCell(row, 3, tfAmount->text());
}

// A change of category while a row is edited makes Save usable.
void Expenses::pmCategory_Change()
{
    popupChangeEnablesSave();
}

} // namespace corvella
