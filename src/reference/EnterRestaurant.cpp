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
    lbName = new Label(QStringLiteral("Name:"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbName->setGeometry(10, 20, 75, 22);
    tfName = new TextField(this);
    tfName->setObjectName(QStringLiteral("tfName"));
    tfName->setGeometry(92, 20, 200, 22);
    lbCuisine = new Label(QStringLiteral("Cuisine:"), this);
    lbCuisine->setObjectName(QStringLiteral("lbCuisine"));
    lbCuisine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbCuisine->setGeometry(10, 54, 75, 22);
    pmCuisine = new PopupMenu(this);
    pmCuisine->setObjectName(QStringLiteral("pmCuisine"));
    pmCuisine->setGeometry(92, 54, 200, 22);
    pbSave = new QPushButton(QStringLiteral("Save"), this);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    pbSave->setAutoDefault(false);
    pbSave->setGeometry(115, 92, 80, 24);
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
        if (tfName->text().isEmpty()) {
            Ui::Beep();
            return;
        }
        // Every restaurant belongs to a cuisine; without one there is nothing to store yet.
        if (pmCuisine->ListIndex() < 0) {
            Ui::Beep();
            Ui::MsgBox(QStringLiteral("Please enter a cuisine in the Cuisines window first."));
            return;
        }
        DatabaseRecord r;
        r.Column("Name", tfName->text());
        r.Column("Cuisine_ID", pmCuisine->RowTag(pmCuisine->ListIndex()).toString());
        db.InsertRecord(QStringLiteral("Restaurant"), r);
        if (!quickadd::stored(db, QStringLiteral("restaurant")))
            return;
        db.Commit();
        if (!quickadd::stored(db, QStringLiteral("restaurant")))
            return;
        const qint64 newID = db.LastRowID();
        Window::instance<DeliveryEntry>()->LoadRestaurants(newID);
        Close();
    });
}

} // namespace corvella
