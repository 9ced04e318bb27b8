#include "reference/Restaurants.h"

#include "platform/Controls.h"
#include "platform/ListBox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <stdexcept>

namespace corvella {

namespace {
// The list shows its three columns at their widths of 150, 100 and 70, Active and its heading
// included, beside the list's scroll bar: 65 pixels more than the designed 271. The fields
// and buttons keep their places to the right of it, and the window is as much wider.
constexpr int kListWidth = 336;
constexpr int kShift = kListWidth - 271;
constexpr int kWidth = 582 + kShift;
constexpr int kHeight = 329;
} // namespace

Restaurants::Restaurants()
{
    setTitle(QStringLiteral("Restaurants"));
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    setDesignSize(kWidth, kHeight);

    place(theList, "theList", 0, 0, kListWidth, kHeight);
    lbName = fieldLabel("lbName", QStringLiteral("Name:"), 280 + kShift, 14, 70);
    tfName = place(new TextField(this), "tfName", 355 + kShift, 14, 200, 22);
    lbCuisine = fieldLabel("lbCuisine", QStringLiteral("Cuisine:"), 280 + kShift, 46, 70);
    pmCuisine = place(new PopupMenu(this), "pmCuisine", 355 + kShift, 46, 200, 22);
    // Carries Active from LoadRecord to SaveRecord; the user never sees it.
    cbActive = place(new QCheckBox(QStringLiteral("Active"), this), "cbActive", 355 + kShift, 360, 100, 20);
    cbActive->setVisible(false);
    cbActive->setEnabled(false);
    lbNotes = fieldLabel("lbNotes", QStringLiteral("Notes:"), 280 + kShift, 78, 70);
    taNotes = place(new TextArea(this), "taNotes", 355 + kShift, 78, 199, 145);
    taNotes->setTabChangesFocus(true);
    placeButtons(554 + kShift, 262);
    pbNew->setToolTip(QStringLiteral("Make a new restaurant."));
    pbDelete->setToolTip(QStringLiteral("Delete the selected restaurant."));

    anchor(theList, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    anchor(taNotes, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    for (QWidget* w : QList<QWidget*>{pbNew, pbEdit, pbDelete, pbHelp, pbCancel, pbSave})
        anchor(w, Qt::LeftEdge | Qt::BottomEdge);
}

const RecordEditor::Texts& Restaurants::texts() const
{
    static const Texts t = [] {
        Texts t = standardTexts(QStringLiteral("Restaurants"), false);
        t.recordNotFound = QStringLiteral("Can't save restaurant record. Something went wrong in Restaurants.SaveRecord().");
        t.emptyList = QStringLiteral("There are no restaurants to delete.");
        t.confirmDelete = QStringLiteral("Are you sure that you want to delete this restaurant?");
        return t;
    }();
    return t;
}

QList<RecordEditor::InUseGuard> Restaurants::inUseGuards() const
{
    return {{QStringLiteral("Select count(*) as count from Delivery where Restaurant_ID=?"),
             QStringLiteral("This restaurant is still in use by a delivery, so you can't delete it.")}};
}

void Restaurants::setUpList()
{
    theList->setHeadings(QStringLiteral("Name\tCuisine\tActive"));
    theList->setColumnAlignment(0, ListBox::AlignLeft);
    theList->setColumnAlignment(1, ListBox::AlignLeft);
    theList->setColumnAlignment(2, ListBox::AlignRight);
    // The user cannot resize the columns; a heading click sorts as in every list.
    theList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void Restaurants::prepare()
{
    RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Cuisine Order by Name"));
    if (!rs)
        throw std::runtime_error("no cuisines");
    fillPopup(pmCuisine, rs);
    if (pmCuisine->ListCount() > 0)
        pmCuisine->setListIndex(0);
}

void Restaurants::addListRow(const RecordSet& rs)
{
    // A restaurant without a cuisine, or with one that no longer exists, shows an empty cell.
    QString cuisine;
    const Cell& cuisineId = rs.Field("Cuisine_ID");
    if (!cuisineId.isNull()) {
        RecordSet c = db.SQLSelect(QStringLiteral("Select Name From Cuisine where ID=?"), {cuisineId.StringValue()});
        if (c && !c.AtEnd())
            cuisine = c.Field("Name").StringValue();
    }
    theList->AddRow({rs.Field("Name").StringValue(), cuisine, rs.Field("Active").StringValue()});
}

QList<QWidget*> Restaurants::fieldControls() const
{
    return {tfName, pmCuisine, cbActive, taNotes};
}

QWidget* Restaurants::firstField() const
{
    return tfName;
}

void Restaurants::clearFields()
{
    tfName->setText(QString());
    pmCuisine->setListIndex(-1);
    cbActive->setChecked(false);
    taNotes->setText(QString());
}

void Restaurants::fillFields(const RecordSet& rs)
{
    tfName->setText(rs.Field("Name").StringValue());
    // A cuisine that is gone shows as none chosen and is kept for this restaurant: a save of
    // it that leaves the popup alone writes it back.
    pmCuisine->ShowTag(rs.Field("Cuisine_ID").StringValue(), rs.Field("ID").StringValue());
    cbActive->setChecked(isTrueText(rs.Field("Active").StringValue()));
    taNotes->setText(rs.Field("Description").StringValue());
}

DatabaseRecord Restaurants::newRecord() const
{
    DatabaseRecord r;
    r.Column(QStringLiteral("Name"), QStringLiteral("New restaurant"));
    r.Column(QStringLiteral("Active"), QStringLiteral("true"));
    r.Column(QStringLiteral("Description"), QString(""));
    return r;
}

QStringList Restaurants::newListRow() const
{
    return {QStringLiteral("New restaurant")};
}

bool Restaurants::checkFields()
{
    return chosen(pmCuisine, QStringLiteral("Please select a Cuisine."))
        && filled(tfName, QStringLiteral("Please enter a name."));
}

void Restaurants::writeFields(RecordSet& rs)
{
    rs.SetText(QStringLiteral("Name"), tfName->text());
    rs.SetText(QStringLiteral("Cuisine_ID"), pmCuisine->ChosenTag(editedRecord()).value_or(QString()));
    rs.SetText(QStringLiteral("Active"), boolText(cbActive->isChecked()));
    rs.SetText(QStringLiteral("Description"), taNotes->Text());
}

void Restaurants::rewriteListRow(int row)
{
    theList->setCell(row, 0, tfName->text());
    theList->setCell(row, 1, pmCuisine->Text());
    theList->setCell(row, 2, boolText(cbActive->isChecked()));
}

} // namespace corvella
