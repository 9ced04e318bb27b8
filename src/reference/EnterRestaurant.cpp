/*
 * Builds a fixed-size dialog with a name field, a cuisine popup and a Save button. Opening
 * connects the dialog's own database, places the dialog, and fills the popup from the Cuisine
 * table in name order, with each entry tagged by its ID. The first entry is selected when there is
 * one. Save checks the name and the cuisine choice, then inserts a Restaurant row with the chosen
 * entry's tag as Cuisine_ID. On success it passes the new ID to the Delivery Entry window's
 * restaurant reload and closes the dialog.
 */
#include "reference/EnterRestaurant.h"

#include "deliveries/DeliveryEntry.h"
#include "platform/Failure.h"
#include "platform/Ui.h"
#include "reference/QuickAdd.h"
#include "store/Connection.h"

namespace corvella {

EnterRestaurant::EnterRestaurant()
{
    setTitle(QStringLiteral("Enter New Restaurant"));
    setFixedSize(310, 131);
    tfName = new TextField(this);
    lbName = quickadd::fieldRow(*this, "lbName", QStringLiteral("Name:"), tfName, "tfName", 20);
    pmCuisine = new PopupMenu(this);
    lbCuisine = quickadd::fieldRow(*this, "lbCuisine", QStringLiteral("Cuisine:"), pmCuisine, "pmCuisine", 54);
    pbSave = quickadd::saveButton(*this, 92);
    setTabOrder(tfName, pmCuisine);
    setTabOrder(pmCuisine, pbSave);
    on(pbSave, &QPushButton::clicked, this, [this](bool) { pbSave_Action(); });
}

void EnterRestaurant::Event_Open()
{
    Try(QStringLiteral("Something went wrong in EnterRestaurant.Open()."), [&] {
        OpenDatabase(db, kCantOpenDatabase);
        quickadd::placeDialog(*this);
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Cuisine Order by Name"));
        // When the select returns no record set, the popup stays empty, and Save later tells this
        // apart from a table that has no cuisines.
        if (rs)
            for (; !rs.AtEnd(); rs.MoveNext())
                pmCuisine->AddRow(rs.Field("Name").StringValue(), rs.Field("ID").StringValue());
        if (pmCuisine->ListCount() > 0)
            pmCuisine->setListIndex(0);
    });
}

void EnterRestaurant::pbSave_Action()
{
    Try(QStringLiteral("Something went wrong in EnterRestaurant.pbSave.Action()."), [&] {
        // A session that no longer saves says why; the dialog stays open with what was typed.
        if (SaveRefusedByStop(db))
            return;
        // An empty name only beeps, with no message, and the dialog stays as it is.
        if (tfName->text().isEmpty()) {
            Ui::Beep();
            return;
        }
        // Every restaurant belongs to a cuisine; without one there is nothing to store yet.
        // A popup left empty by a read that failed says why, never that there are no cuisines.
        if (pmCuisine->ListIndex() < 0) {
            // No value means the Cuisine table could not be read. stored then beeps and shows the
            // database's reason, but only when its error flag is set.
            const std::optional<bool> cuisines = HasRows(db, QStringLiteral("Cuisine"));
            if (!cuisines) {
                quickadd::stored(db, QStringLiteral("restaurant"));
                return;
            }
            Ui::Beep();
            // A readable table that has cuisines, with no entry selected, gets only the beep.
            if (!*cuisines)
                Ui::MsgBox(QStringLiteral("Please enter a cuisine in the Cuisines window first."));
            return;
        }
        DatabaseRecord r;
        r.Column("Name", tfName->text());
        r.Column("Cuisine_ID", pmCuisine->RowTag(pmCuisine->ListIndex()).toString());
        const qint64 newID = quickadd::insert(db, QStringLiteral("Restaurant"), r, QStringLiteral("restaurant"));
        if (newID == 0)
            return;
        Window::instance<DeliveryEntry>()->LoadRestaurants(newID);
        Close();
    });
}

} // namespace corvella
