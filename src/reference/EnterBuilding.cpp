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
    lbName = new Label(QStringLiteral("Name:"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbName->setGeometry(10, 20, 75, 22);
    tfName = new TextField(this);
    tfName->setObjectName(QStringLiteral("tfName"));
    tfName->setGeometry(92, 20, 200, 22);
    lbAddress = new Label(QStringLiteral("Address:"), this);
    lbAddress->setObjectName(QStringLiteral("lbAddress"));
    lbAddress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbAddress->setGeometry(10, 54, 75, 22);
    tfAddress = new TextField(this);
    tfAddress->setObjectName(QStringLiteral("tfAddress"));
    tfAddress->setGeometry(92, 54, 200, 22);
    pbSave = new QPushButton(QStringLiteral("Save"), this);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    pbSave->setAutoDefault(false);
    pbSave->setGeometry(115, 96, 80, 24);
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
    if (tfName->text().isEmpty()) {
        Ui::Beep();
        Ui::MsgBox(QStringLiteral("Please enter a name."));
        return;
    }
    DatabaseRecord r;
    r.Column("Name", tfName->text());
    r.Column("Address", tfAddress->text());
    db.InsertRecord(QStringLiteral("Building"), r);
    if (!quickadd::stored(db, QStringLiteral("building")))
        return;
    db.Commit();
    if (!quickadd::stored(db, QStringLiteral("building")))
        return;
    const qint64 newID = db.LastRowID();
    Window::instance<DeliveryEntry>()->LoadBuildings(newID);
    Close();
}

} // namespace corvella
