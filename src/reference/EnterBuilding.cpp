/*
 * Builds a small fixed-size dialog with a name field, an address field and a Save button, and
 * connects its own database when it opens. Save inserts one Building row and passes the new ID to
 * the Delivery Entry window's building reload, then closes the dialog. Every refusal leaves the
 * dialog open with what was typed.
 */
#include "reference/EnterBuilding.h"

#include "deliveries/DeliveryEntry.h"
#include "platform/Failure.h"
#include "platform/Ui.h"
#include "reference/QuickAdd.h"
#include "store/Connection.h"

namespace corvella {

EnterBuilding::EnterBuilding()
{
    setTitle(QStringLiteral("Enter New Building"));
    setFixedSize(310, 138);
    tfName = new TextField(this);
    lbName = quickadd::fieldRow(*this, "lbName", QStringLiteral("Name:"), tfName, "tfName", 20);
    tfAddress = new TextField(this);
    lbAddress = quickadd::fieldRow(*this, "lbAddress", QStringLiteral("Address:"), tfAddress, "tfAddress", 54);
    pbSave = quickadd::saveButton(*this, 96);
    setTabOrder(tfName, tfAddress);
    setTabOrder(tfAddress, pbSave);
    on(pbSave, &QPushButton::clicked, this, [this](bool) { pbSave_Action(); });
}

void EnterBuilding::Event_Open()
{
    Try(QStringLiteral("Something went wrong in EnterBuilding.Open()."), [&] {
        OpenDatabase(db, kCantOpenDatabase);
        quickadd::placeDialog(*this);
    });
}

void EnterBuilding::pbSave_Action()
{
    // A session that no longer saves says why; the dialog stays open with what was typed.
    if (SaveRefusedByStop(db))
        return;
    // Only the name is required; an empty address is stored as it stands.
    if (tfName->text().isEmpty()) {
        Ui::Beep();
        Ui::MsgBox(QStringLiteral("Please enter a name."));
        return;
    }
    DatabaseRecord r;
    r.Column("Name", tfName->text());
    r.Column("Address", tfAddress->text());
    const qint64 newID = quickadd::insert(db, QStringLiteral("Building"), r, QStringLiteral("building"));
    // A 0 means quickadd::insert has already beeped and said why, so nothing else is shown here.
    if (newID == 0)
        return;
    Window::instance<DeliveryEntry>()->LoadBuildings(newID);
    Close();
}

} // namespace corvella
