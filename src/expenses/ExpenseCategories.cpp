/*
 * Supplies the Expense Categories editor as overrides of RecordEditor hooks. The constructor lays
 * out the list and the Name and Notes fields, texts() gives the messages, and inUseGuards() blocks
 * deleting a category that expenses still point at. The other hooks move values between a record,
 * the fields and the one-column list. The Notes field is read from and written to the Description
 * column. A new record starts named "New Category" with an empty description, and its list row
 * shows the same name.
 */
#include "expenses/ExpenseCategories.h"

#include "platform/Controls.h"
#include "platform/ListBox.h"

#include <QHeaderView>
#include <QPushButton>

namespace corvella {

ExpenseCategories::ExpenseCategories()
{
    designWindow(QStringLiteral("Expense Categories"), 450, 300, 450, 300);

    place(theList, "theList", 0, 0, 140, 300);
    lbName = designLabel("lbName", QStringLiteral("Name:"), 152, 17, 63, 20);
    tfName = place(new TextField(this), "tfName", 224, 18, 199, 22);
    lbNotes = designLabel("lbNotes", QStringLiteral("Notes:"), 152, 50, 63, 20);
    taNotes = place(new TextArea(this), "taNotes", 224, 53, 199, 160);
    setCaptionSize({pbNew, pbEdit, pbDelete, pbHelp, pbCancel}, 12);   // Save keeps the system size

    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    anchorAll({lbName, tfName, lbNotes}, Qt::LeftEdge | Qt::TopEdge);
    anchor(taNotes, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // Six button spots in two rows of three (y 227 and 263), held to the left and bottom edges so
    // the buttons follow the window's lower edge as it grows.
    placeButtons({{218, 227}, {291, 227}, {361, 227}, {218, 263}, {291, 263}, {361, 263}},
                 Qt::LeftEdge | Qt::BottomEdge);
}

const RecordEditor::Texts& ExpenseCategories::texts() const
{
    // Built once, on the first call; later calls return the same object. The lambda lets loader
    // and newAction be set after editorTexts fills in the shared messages.
    static const Texts t = [] {
        Texts t = editorTexts(
            QStringLiteral("ExpenseCategories"),
            QStringLiteral(
                "Can't save expense-category record. Something went wrong in EnterExpenseCategory.pbSave.Action()."),
            QStringLiteral("There are no expense categories to delete."),
            QStringLiteral("Are you sure that you want to delete this expense category?"));
        t.loader = QStringLiteral("Something went wrong in ExpenseCategories.LoadCategories().");
        t.newAction = QStringLiteral("Something went wrong in ExpenseCategories.pbNewAction().");
        return t;
    }();
    return t;
}

// A category that expenses are still filed under is not deleted, and no question is asked.
QList<RecordEditor::InUseGuard> ExpenseCategories::inUseGuards() const
{
    // Any count above zero for this category's expenses stops the delete with the message below.
    return {{QStringLiteral("Select count(*) as count from Expense where Expense_Category_ID=?"),
             QStringLiteral("This category still has expenses attached, so you can't delete it.")}};
}

void ExpenseCategories::setUpList()
{
    theList->setHeadings(QStringLiteral("Name\t"));
    theList->setColumnAlignment(0, ListBox::AlignLeft);
    // The user cannot resize the one column.
    theList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void ExpenseCategories::addListRow(const RecordSet& rs)
{
    theList->AddRow({rs.Field("Name").StringValue()});
}

QList<QWidget*> ExpenseCategories::fieldControls() const
{
    return {tfName, taNotes};
}

QWidget* ExpenseCategories::firstField() const
{
    return tfName;
}

void ExpenseCategories::clearFields()
{
    tfName->setText(QString());
    taNotes->setText(QString());
}

void ExpenseCategories::fillFields(const RecordSet& rs)
{
    tfName->setText(rs.Field("Name").StringValue());
    taNotes->setText(rs.Field("Description").StringValue());
}

DatabaseRecord ExpenseCategories::newRecord() const
{
    DatabaseRecord r;
    r.Column(QStringLiteral("Name"), QStringLiteral("New Category"));
    r.Column(QStringLiteral("Description"), QString(""));
    return r;
}

QStringList ExpenseCategories::newListRow() const
{
    return {QStringLiteral("New Category")};
}

// Only the name is required; Notes may be left empty and is stored as empty text.
bool ExpenseCategories::checkFields()
{
    return filled(tfName, QStringLiteral("Please enter a name."));
}

void ExpenseCategories::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Name"), tfName->text());
    rs.SetText(QStringLiteral("Description"), taNotes->Text());
}

// Only the name cell changes. The row stays where it is, and listQuery's Order by Name is not
// applied again here.
void ExpenseCategories::rewriteListRow(int row)
{
    theList->setCell(row, 0, tfName->text());
}

} // namespace corvella
