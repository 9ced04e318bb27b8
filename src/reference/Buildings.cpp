/*
 * Fills in the RecordEditor hooks for the Building table: a name, an address and multi-line notes,
 * listed by name in two columns. Deleting is refused while any delivery refers to the building.
 * The window can grow from 500×329 in both directions. The notes never appear in the list, so only
 * name and address are copied into a list row.
 */
#include "reference/Buildings.h"

#include "platform/Controls.h"
#include "platform/ListBox.h"

#include <QPushButton>

namespace corvella {

Buildings::Buildings()
{
    setTitle(QStringLiteral("Buildings"));
    setMinimumSize(500, 329);
    // Both width and height may grow well beyond the design size.
    setMaximumSize(32000, 32000);
    resize(640, 329);
    setDesignSize(640, 329);

    place(theList, "theList", 0, 0, 347, 329);
    lbName = fieldLabel("lbName", QStringLiteral("Name:"), 355, 14, 70);
    tfName = place(new TextField(this), "tfName", 430, 14, 200, 22);
    lbAddress = fieldLabel("lbAddress", QStringLiteral("Address:"), 355, 46, 70);
    tfAddress = place(new TextField(this), "tfAddress", 430, 46, 200, 22);
    lbNotes = fieldLabel("lbNotes", QStringLiteral("Notes:"), 355, 78, 70);
    taNotes = place(new TextArea(this), "taNotes", 430, 78, 199, 143);
    // Tab moves to the next control instead of being typed into the notes.
    taNotes->setTabChangesFocus(true);
    placeButtons(629, 240);
    pbDelete->setToolTip(QStringLiteral("Delete the selected building."));

    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    // The notes area is anchored only to the top and right, so it moves with the right edge and
    // keeps its 199×143 size.
    for (QWidget* w : QList<QWidget*>{lbName, tfName, lbAddress, tfAddress, lbNotes, taNotes,
                                      pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave})
        anchor(w, Qt::TopEdge | Qt::RightEdge);
}

const RecordEditor::Texts& Buildings::texts() const
{
    static const Texts t = [] {
        Texts t = standardTexts(QStringLiteral("Buildings"));
        t.recordNotFound = QStringLiteral("Can't save building record. Something went wrong in Buildings.pbSave.Action().");
        t.emptyList = QStringLiteral("There are no buildings to delete.");
        t.confirmDelete = QStringLiteral("Are you sure that you want to delete this building?");
        return t;
    }();
    return t;
}

QList<RecordEditor::InUseGuard> Buildings::inUseGuards() const
{
    // A single guard: the building's id in Delivery.Building_ID.
    return {{QStringLiteral("Select count(*) as count from Delivery where Building_ID=?"),
             QStringLiteral("This building is still in use by a delivery, so you can't delete it.")}};
}

void Buildings::setUpList()
{
    theList->setHeadings(QStringLiteral("Name\tAddress"));
    theList->setColumnAlignment(0, ListBox::AlignLeft);
    theList->setColumnAlignment(1, ListBox::AlignLeft);
}

void Buildings::addListRow(const RecordSet& rs)
{
    // The notes are left out of the list, which shows only name and address.
    theList->AddRow({rs.Field("Name").StringValue(), rs.Field("Address").StringValue()});
}

QList<QWidget*> Buildings::fieldControls() const
{
    return {tfName, tfAddress, taNotes};
}

QWidget* Buildings::firstField() const
{
    return tfName;
}

void Buildings::clearFields()
{
    tfName->setText(QString());
    tfAddress->setText(QString());
    taNotes->setText(QString());
}

void Buildings::fillFields(const RecordSet& rs)
{
    tfName->setText(rs.Field("Name").StringValue());
    tfAddress->setText(rs.Field("Address").StringValue());
    taNotes->setText(rs.Field("Notes").StringValue());
}

DatabaseRecord Buildings::newRecord() const
{
    DatabaseRecord r;
    r.Column(QStringLiteral("Name"), QStringLiteral("New building"));
    r.Column(QStringLiteral("Address"), QString(""));
    // A new building starts with an empty address and empty notes.
    r.Column(QStringLiteral("Notes"), QString(""));
    return r;
}

QStringList Buildings::newListRow() const
{
    return {QStringLiteral("New building")};
}

bool Buildings::checkFields()
{
    // Only the name is required; address and notes may stay empty.
    if (tfName->text().isEmpty()) {
        refuse(QStringLiteral("Please enter a name."));
        return false;
    }
    return true;
}

void Buildings::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Name"), tfName->text());
    rs.SetText(QStringLiteral("Address"), tfAddress->text());
    rs.SetText(QStringLiteral("Notes"), taNotes->Text());
}

void Buildings::rewriteListRow(int row)
{
    // Only the two listed columns are rewritten, since the notes have no cell.
    theList->setCell(row, 0, tfName->text());
    theList->setCell(row, 1, tfAddress->text());
}

} // namespace corvella
