/*
 * Fills in the RecordEditor hooks for the Cuisine table, where the only field is the name. A
 * cuisine is listed in a single left-aligned column, and deleting is refused while any restaurant
 * refers to it. The window is 500 to 640 wide and can grow tall. Unlike the other editors here, it
 * also replaces the load and enable messages, and its layout drops the base class's list1 entry.
 */
#include "reference/Cuisines.h"

#include "platform/Controls.h"
#include "platform/ListBox.h"

#include <QPushButton>

namespace corvella {

Cuisines::Cuisines()
{
    setTitle(QStringLiteral("Cuisines"));
    setMinimumSize(500, 150);
    // The width stays between 500 and 640, while the height may grow up to 10000.
    setMaximumSize(640, 10000);
    resize(500, 150);
    setDesignSize(500, 150);

    place(theList, "theList", 0, 0, 207, 150);
    lbName = fieldLabel("lbName", QStringLiteral("Name:"), 215, 14, 80);
    tfName = place(new TextField(this), "tfName", 300, 14, 192, 22);
    // The controls and buttons fit within a 150-high window: the list on the left, the name field
    // to its right.
    placeButtons(492, 50);

    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    for (QWidget* w : QList<QWidget*>{lbName, tfName, pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave})
        anchor(w, Qt::TopEdge | Qt::RightEdge);
}

const RecordEditor::Texts& Cuisines::texts() const
{
    static const Texts t = [] {
        Texts t = standardTexts(QStringLiteral("Cuisines"));
        // Unlike Apps and Buildings, the load and enable-fields messages are replaced as well as
        // the save and delete ones.
        t.loadRecord = QStringLiteral("Something went wrong in Cuisines.LoadRecords().");
        t.enableFields = QStringLiteral("Something went wrong in EnableFields.Open().");
        t.recordNotFound = QStringLiteral("Can't save cuisine record. Something went wrong in Cuisine.SaveRecord().");
        t.emptyList = QStringLiteral("There are no cuisines to delete.");
        t.confirmDelete = QStringLiteral("Are you sure that you want to delete this cuisine?");
        return t;
    }();
    return t;
}

QList<RecordEditor::InUseGuard> Cuisines::inUseGuards() const
{
    // The cuisine's id is checked in Restaurant.Cuisine_ID.
    return {{QStringLiteral("Select count(*) as count from Restaurant where Cuisine_ID=?"),
             QStringLiteral("This cuisine is still in use by a restaurant, so you can't delete it.")}};
}

void Cuisines::setUpList()
{
    theList->setHeadings(QStringLiteral("Name"));
    theList->setColumnAlignment(0, ListBox::AlignLeft);
    // The one column always fills the list; its width is never stored.
    theList->setColumnWidths(QStringLiteral("*"));
}

WindowLayout Cuisines::layout()
{
    // Starts from the base class's layout and changes only list1.
    WindowLayout l = RecordEditor::layout();
    l.list1 = nullptr;
    return l;
}

void Cuisines::addListRow(const RecordSet& rs)
{
    theList->AddRow(QStringList{rs.Field("Name").StringValue()});
}

QList<QWidget*> Cuisines::fieldControls() const
{
    return {tfName};
}

QWidget* Cuisines::firstField() const
{
    return tfName;
}

void Cuisines::clearFields()
{
    tfName->setText(QString());
}

void Cuisines::fillFields(const RecordSet& rs)
{
    tfName->setText(rs.Field("Name").StringValue());
}

DatabaseRecord Cuisines::newRecord() const
{
    DatabaseRecord r;
    // A new cuisine has only a name; newListRow shows the same text.
    r.Column(QStringLiteral("Name"), QStringLiteral("New cuisine"));
    return r;
}

QStringList Cuisines::newListRow() const
{
    return {QStringLiteral("New cuisine")};
}

bool Cuisines::checkFields()
{
    // An empty name is refused. A name of spaces passes, since the test is isEmpty.
    if (tfName->text().isEmpty()) {
        refuse(QStringLiteral("Please enter a name."));
        return false;
    }
    return true;
}

void Cuisines::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Name"), tfName->text());
}

void Cuisines::rewriteListRow(int row)
{
    // Column 0 is the list's only cell.
    theList->setCell(row, 0, tfName->text());
}

} // namespace corvella
