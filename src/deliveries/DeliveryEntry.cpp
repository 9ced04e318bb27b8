/*
 * A form for entering or editing one delivery. The constructor builds and anchors the controls.
 * Event_Open opens the database and fills the building and restaurant popups and the app list, and
 * LoadRecord fills the fields from the row dbID for editing. The three money fields recompute the
 * tip and revenue labels when they lose focus, and m_storedTotals and m_moneyPending track whether
 * the shown totals still match what was read or typed. Saving reads and checks every input before
 * it writes, then inserts or updates and commits. It then points the Deliveries window at the
 * saved day with that delivery selected.
 */
#include "deliveries/DeliveryEntry.h"

#include "deliveries/Deliveries.h"
#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/ListBox.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "reference/EnterBuilding.h"
#include "reference/EnterRestaurant.h"
#include "store/Connection.h"
#include "store/WindowState.h"

#include <QFocusEvent>
#include <QMdiSubWindow>

#include <initializer_list>

namespace corvella {

namespace {
// The totals keep the sign of a negative amount (a refund or an adjustment).
const QString kMoneyMask = QStringLiteral("-###0.00");
// The three amounts may be negative (an adjustment keeps its sign).
const NumberField kPayField{QStringLiteral("pay"), true, QStringLiteral("7.50")};
const NumberField kTipAppField{QStringLiteral("tip in app"), true, QStringLiteral("5.00")};
const NumberField kTipCashField{QStringLiteral("tip in cash"), true, QStringLiteral("5.00")};
// The totals keep a sign as the amounts do.
const NumberField kTotalField{QStringLiteral("total"), true};
// The design size of the form, which the constructor also uses as its minimum size, so the form
// can grow but never shrink below the layout the placements below are given against.
const int kWidth = 435;
const int kHeight = 557;

// A sum of amounts at the cents it shows, added exactly; a sum too large to keep to the
// cent as it is.
double centsSum(std::initializer_list<double> amounts)
{
    // The amounts go through DecimalSum rather than plain double addition. For example, {5.00,
    // 2.50} gives 7.5, which rounds to 7.50. A sum that KeepsCents rejects comes back unrounded,
    // and SaveRecord refuses such a computed total.
    DecimalSum sum;
    for (const double a : amounts)
        sum.add(a);
    const double value = sum.value();
    return KeepsCents(value) ? RoundCents(value) : value;
}

// Bit flags that createControls combines with |, for example L | T | R | B for listApps; the place
// lambda turns them into Qt::Edges.
enum Anchor { L = 1, T = 2, R = 4, B = 8 };
} // namespace

// ---- DeliveryEntry ----------------------------------------------------------------

DeliveryEntry::DeliveryEntry()
{
    setTitle(QStringLiteral("Delivery Entry"));
    // The upper bound of 32000 leaves the size in practice unlimited, while the minimum keeps
    // every control within the design rectangle.
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(32000, 32000);
    setDesignSize(kWidth, kHeight);
    createControls();
}

void DeliveryEntry::createControls()
{
    // Names the control, converts the anchor bits one by one into Qt edges, and hands the design
    // rectangle and edges to Window::place.
    auto place = [this](QWidget* w, const char* name, int x, int y, int wd, int ht, int anchors) {
        w->setObjectName(QLatin1String(name));
        Qt::Edges edges;
        if (anchors & L)
            edges |= Qt::LeftEdge;
        if (anchors & T)
            edges |= Qt::TopEdge;
        if (anchors & R)
            edges |= Qt::RightEdge;
        if (anchors & B)
            edges |= Qt::BottomEdge;
        Window::place(w, QRect(x, y, wd, ht), edges);
    };
    // Every caption is a centred label 20 pixels high; the created label is returned so the caller
    // can keep it in its member.
    auto caption = [&](const char* name, const QString& text, int x, int y, int wd, int anchors) {
        auto* l = new Label(text, this);
        l->setAlignment(Qt::AlignCenter);
        place(l, name, x, y, wd, 20, anchors);
        return l;
    };

    lbDate = caption("lbDate", QStringLiteral("Date:"), 0, 17, 100, L | T);
    tfDate = new TextField(this);
    place(tfDate, "tfDate", 112, 15, 103, 22, L | T);
    lbTime = caption("lbTime", QStringLiteral("Time:"), 0, 49, 100, L | T);
    tfTime = new TextField(this);
    place(tfTime, "tfTime", 112, 48, 45, 22, L | T);
    lbBuilding = caption("lbBuilding", QStringLiteral("Building:"), 0, 155, 100, L | T);
    pmBuildings = new PopupMenu(this);
    place(pmBuildings, "pmBuildings", 112, 152, 252, 22, L | T);
    // The notes caption, the notes area, Save and both checkboxes are anchored to the bottom, so
    // they stay with the bottom edge when the form is resized, while the fields above keep their
    // top position.
    lbComments = caption("lbComments", QStringLiteral("Notes:"), 0, 388, 100, L | B);
    taComments = new TextArea(this);
    taComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(taComments, "taComments", 112, 388, 303, 100, L | R | B);
    pbSave = new QPushButton(QStringLiteral("Save"), this);
    place(pbSave, "pbSave", 345, 524, 80, 22, L | B);
    lbName = caption("lbName", QStringLiteral("Name:"), 0, 83, 100, L | T);
    tfName = new TextField(this);
    place(tfName, "tfName", 112, 81, 303, 22, L | T);
    lbAddress = caption("lbAddress", QStringLiteral("Address"), 0, 117, 100, L | T);
    tfAddress = new TextField(this);
    place(tfAddress, "tfAddress", 112, 115, 303, 22, L | T);
    lbRestaurant = caption("lbRestaurant", QStringLiteral("Restaurant:"), 0, 190, 100, L | T);
    pmRestaurants = new PopupMenu(this);
    place(pmRestaurants, "pmRestaurants", 112, 187, 252, 22, L | T);
    lbApp = caption("lbApp", QStringLiteral("App:"), 231, 223, 41, L | T);
    lbPay = caption("lbPay", QStringLiteral("Pay:"), 0, 223, 100, L | T);
    tfPay = new MoneyField(this);
    place(tfPay, "tfPay", 112, 222, 48, 22, L | T);
    lbTip_App = caption("lbTip_App", QStringLiteral("Tip in App:"), 0, 256, 100, L | T);
    tfTip_App = new MoneyField(this);
    place(tfTip_App, "tfTip_App", 112, 255, 48, 22, L | T);
    lbTip_Cash = caption("lbTip_Cash", QStringLiteral("Tip in Cash:"), 0, 289, 100, L | T);
    tfTip_Cash = new MoneyField(this);
    place(tfTip_Cash, "tfTip_Cash", 112, 288, 48, 22, L | T);
    lbTotal_Tip = caption("lbTotal_Tip", QStringLiteral("Total Tip:"), 0, 322, 100, L | T);
    lbTotal_Revenue = caption("lbTotal_Revenue", QStringLiteral("Total Revenue:"), 0, 351, 100, L | T);
    pbAddBuilding = new QPushButton(QStringLiteral("Add"), this);
    place(pbAddBuilding, "pbAddBuilding", 369, 154, 46, 22, L | T);
    pbAddRestaurant = new QPushButton(QStringLiteral("Add"), this);
    place(pbAddRestaurant, "pbAddRestaurant", 369, 189, 46, 22, L | T);
    listApps = new ListBox(this);
    listApps->setColumnCount(1);
    listApps->setHasHeading(false);
    listApps->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listApps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listApps->setColumnWidths(QStringLiteral("*"));
    // The only control anchored on all four sides, so it takes up both the width and the height
    // the form gains.
    place(listApps, "listApps", 277, 223, 138, 154, L | T | R | B);
    // The "0.00" placeholder stays until UpdateTotalRevenue or LoadRecord writes a formatted
    // total, and ClearFields puts it back.
    lbTip_Total2 = new Label(QStringLiteral("0.00"), this);
    place(lbTip_Total2, "lbTip_Total2", 115, 322, 50, 20, L | T);
    lbTotal_Revenue2 = new Label(QStringLiteral("0.00"), this);
    place(lbTotal_Revenue2, "lbTotal_Revenue2", 115, 351, 49, 20, L | T);
    cbReconPay = new QCheckBox(QStringLiteral("Pay reconciled"), this);
    place(cbReconPay, "cbReconPay", 112, 492, 113, 20, L | B);
    cbReconTip = new QCheckBox(QStringLiteral("Tip-in-App reconciled"), this);
    place(cbReconTip, "cbReconTip", 239, 492, 168, 20, L | B);
    lbDate1 = new Label(QStringLiteral("YYYY-MM-DD"), this);
    place(lbDate1, "lbDate1", 237, 17, 100, 20, L | T);
    lbDate2 = new Label(QStringLiteral("Military Time. Example: 5:31pm = 1731"), this);
    place(lbDate2, "lbDate2", 172, 49, 243, 20, L | T);

    const QList<QWidget*> order{tfDate, tfTime, tfName, tfAddress, pmBuildings, pbAddBuilding,
                                pmRestaurants, pbAddRestaurant, tfPay, tfTip_App, tfTip_Cash,
                                listApps, taComments, cbReconPay, cbReconTip, pbSave};
    // Chains each widget to the next, so the 16 widgets give 15 setTabOrder calls running from
    // tfDate to pbSave.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setDefaultButton(pbSave);

    on(pbSave, &QPushButton::clicked, this, [this](bool) { pbSave_Action(); });
    on(tfAddress, &TextField::KeyUp, this, [this](const QString& key) { tfAddress_KeyUp(key); });
    on(pbAddBuilding, &QPushButton::clicked, this, [](bool) { Window::instance<EnterBuilding>()->Show(); });
    on(pbAddRestaurant, &QPushButton::clicked, this, [](bool) { Window::instance<EnterRestaurant>()->Show(); });
    // Each money field recomputes the totals when it loses focus. textEdited fires only for user
    // edits, not for setText or ShowNumber, so only typing marks the totals as pending.
    for (MoneyField* f : {tfPay, tfTip_App, tfTip_Cash}) {
        on(f, &TextField::LostFocus, this, [this] { UpdateTotalRevenue(); });
        connect(f, &QLineEdit::textEdited, this, [this] { m_moneyPending = true; });
    }
}

void DeliveryEntry::Event_Open()
{
    Try(QStringLiteral("Something went wrong in DeliveryEntry.Open()."), [&] {
        // Title, system menu and close button only: the sub-window gets no minimise or maximise
        // button.
        if (subWindow())
            subWindow()->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowCloseButtonHint);
        // Opened first, because RestoreSize and every list load below read from db.
        OpenDatabase(db, kCantOpenDatabase);
        // Moves the two Add buttons' design rectangles up by two pixels, to 152 and 187, the tops
        // of the building and restaurant popups. This is done before RestoreSize and applyAnchors
        // so the layout uses the moved rectangles.
        for (QWidget* b : {static_cast<QWidget*>(pbAddBuilding), static_cast<QWidget*>(pbAddRestaurant)}) {
            QRect d = designOf(b);
            d.moveTop(b == pbAddBuilding ? 152 : 187);
            moveDesign(b, d);
        }
        RestoreSize();
        applyAnchors();
        LoadBuildings(0);
        LoadRestaurants(0);
        // The apps are listed in their ListOrder. Each row keeps its ID in cell 99, beyond the
        // single visible column, and ShowKey and ChosenKey read it back from there.
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from App order by ListOrder"));
        if (rs) {
            for (; !rs.AtEnd(); rs.MoveNext()) {
                listApps->AddRow(rs.Field("Name").StringValue());
                listApps->setCell(listApps->LastIndex(), 99, rs.Field("ID").StringValue());
            }
        }
        // A new delivery starts with the first app chosen; an empty App table leaves none chosen.
        if (listApps->ListCount() > 0)
            listApps->setListIndex(0);
        tfTime->setFocus();
    });
}

void DeliveryEntry::Event_Close()
{
    SaveSize();
}

// Rows show "Name - Address" and carry the building ID as tag; tfAddress_KeyUp relies on that " -
// " separator. With a nonzero selectID the row with that ID is chosen. With 0 the row named
// "House" in any case is chosen, and if several match, the last one wins. With no match the first
// row is chosen.
void DeliveryEntry::LoadBuildings(qint64 selectID)
{
    Try(QStringLiteral("Something went wrong in DeliveryEntry.LoadBuildings()."), [&] {
        pmBuildings->DeleteAllRows();
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Building Order By Name"));
        // A failed select leaves the popup empty after DeleteAllRows.
        if (!rs)
            return;
        int counter = 0, chosen = 0;
        for (; !rs.AtEnd(); rs.MoveNext(), ++counter) {
            pmBuildings->AddRow(rs.Field("Name").StringValue() + QStringLiteral(" - ")
                                    + rs.Field("Address").StringValue(),
                                rs.Field("ID").StringValue());
            if (selectID != 0) {
                if (rs.Field("ID").IntegerValue() == selectID)
                    chosen = counter;
            } else if (rs.Field("Name").StringValue().compare(QLatin1String("House"), Qt::CaseInsensitive) == 0) {
                chosen = counter;
            }
        }
        if (pmBuildings->ListCount() > 0)
            pmBuildings->setListIndex(chosen);
    });
}

// Rows show the name and carry the ID as tag. A zero selectID, or one that matches no row, leaves
// the first row chosen.
void DeliveryEntry::LoadRestaurants(qint64 selectID)
{
    Try(QStringLiteral("Something went wrong in DeliveryEntry.LoadRestaurants()."), [&] {
        pmRestaurants->DeleteAllRows();
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Restaurant Order By Name"));
        if (!rs)
            return;
        int counter = 0, chosen = 0;
        for (; !rs.AtEnd(); rs.MoveNext(), ++counter) {
            pmRestaurants->AddRow(rs.Field("Name").StringValue(), rs.Field("ID").StringValue());
            if (selectID != 0 && rs.Field("ID").IntegerValue() == selectID)
                chosen = counter;
        }
        if (pmRestaurants->ListCount() > 0)
            pmRestaurants->setListIndex(chosen);
    });
}

void DeliveryEntry::LoadRecord()
{
    Try(QStringLiteral("Something went wrong in DeliveryEntry.LoadRecord()."), [&] {
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Delivery Where ID=?"), {dbID});
        // A missing row only beeps, and every field keeps what it showed before.
        if (!rs || rs.AtEnd()) {
            Ui::Beep();
            return;
        }
        tfDate->setText(rs.Field("Date").StringValue());
        tfTime->setText(rs.Field("Time").StringValue());
        tfName->setText(rs.Field("Name").StringValue());
        tfAddress->setText(rs.Field("Address").StringValue());
        tfPay->ShowNumber(rs.Field("Pay").toVariant());
        tfTip_App->ShowNumber(rs.Field("Tip_App").toVariant());
        tfTip_Cash->ShowNumber(rs.Field("Tip_Cash").toVariant());
        // The stored totals are kept beside the amounts. totals() returns them as long as all
        // three money fields still show what was read, so an unedited delivery saves its totals
        // exactly as they were read.
        m_storedTotals = Totals{rs.Field("Tip_Total").DoubleValue(), rs.Field("Revenue").DoubleValue(), true};
        lbTip_Total2->setText(Format(m_storedTotals->tip, kMoneyMask));
        lbTotal_Revenue2->setText(Format(m_storedTotals->revenue, kMoneyMask));
        taComments->setText(rs.Field("Notes").StringValue());
        cbReconPay->setChecked(rs.Field("Recon_Pay").BooleanValue());
        cbReconTip->setChecked(rs.Field("Recon_Tip").BooleanValue());
        // The fields were filled by code, not typed, so no recomputation is pending.
        m_moneyPending = false;

        // A reference to a record that is gone is kept for this delivery alone, never moved
        // to another record.
        const QString record = QString::number(dbID);
        pmBuildings->ShowTag(rs.Field("Building_ID").StringValue(), record);
        pmRestaurants->ShowTag(rs.Field("Restaurant_ID").StringValue(), record);
        listApps->ShowKey(99, rs.Field("App_ID").StringValue(), record);
    });
}

void DeliveryEntry::ClearFields()
{
    Try(QStringLiteral("Something went wrong in DeliveryEntry.ClearFields()."), [&] {
        // tfDate, the popups, the app list and both checkboxes keep their values; only the
        // per-delivery text, the amounts and the totals are cleared.
        tfTime->setText(QString());
        tfName->setText(QString());
        tfAddress->setText(QString());
        tfPay->setText(QString());
        tfTip_App->setText(QString());
        tfTip_Cash->setText(QString());
        lbTip_Total2->setText(QStringLiteral("0.00"));
        lbTotal_Revenue2->setText(QStringLiteral("0.00"));
        taComments->setText(QString());
        m_moneyPending = false;
        // Without stored totals, the next totals() call always computes from the amounts.
        m_storedTotals.reset();
    });
}

DeliveryEntry::Totals DeliveryEntry::totals(double pay, double tipApp, double tipCash) const
{
    // Any of the three fields showing something other than its stored amount drops the stored
    // totals. For example, pay 7.50, tip in app 5.00 and tip in cash 2.25 give a tip of 7.25 and
    // revenue of 14.75.
    if (m_storedTotals && tfPay->ShowsStored() && tfTip_App->ShowsStored() && tfTip_Cash->ShowsStored())
        return *m_storedTotals;
    Totals t;
    t.tip = centsSum({tipApp, tipCash});
    t.revenue = centsSum({pay, t.tip});
    return t;
}

bool DeliveryEntry::saveFailed(const QString& why)
{
    // Returns false so a failing check in SaveRecord can return its result directly.
    Ui::Beep();
    Ui::MsgBox(QStringLiteral("The delivery could not be saved: ") + why);
    return false;
}

// A write the database refused: its reason, or, when it found the file damaged, the one
// notice of the damage (said once for the run).
bool DeliveryEntry::saveRefused(const Database& db)
{
    Ui::Beep();
    // WithReason adds the database's own reason to the message.
    Ui::MsgBox(WithReason(QStringLiteral("The delivery could not be saved"), db));
    return false;
}

bool DeliveryEntry::SaveRecord()
{
    return Try(QStringLiteral("Something went wrong in DeliveryEntry.SaveRecord()."), [&]() -> bool {
        // A session that no longer saves to its file says why, not what the form lacks (its
        // popups may be empty for a read that failed); the form keeps what was typed.
        if (SaveRefusedByStop(db))
            return false;
        // Everything is read before anything is written: a typed value that does not read
        // is refused, and the form keeps what was typed.
        const std::optional<QString> date = AcceptRecordDate(tfDate, tfDate->text());
        if (!date)
            return false;
        const std::optional<QString> time = AcceptTime(tfTime, tfTime->text());
        if (!time)
            return false;
        // Each Accept call returns an empty optional for a value that does not read, and the save
        // stops there with nothing written.
        const std::optional<double> pay = AcceptNumber(tfPay, kPayField);
        if (!pay)
            return false;
        const std::optional<double> tipApp = AcceptNumber(tfTip_App, kTipAppField);
        if (!tipApp)
            return false;
        const std::optional<double> tipCash = AcceptNumber(tfTip_Cash, kTipCashField);
        if (!tipCash)
            return false;
        // Without a connection the lists are empty for want of it, not of a choice.
        if (!db.isConnected())
            return saveRefused(db);
        // The totals come from the amounts, never from what a label shows.
        const Totals total = totals(*pay, *tipApp, *tipCash);
        // Only computed totals are checked; totals kept from the stored row are saved as they were
        // read.
        if (!total.stored && !KeepsCents(total.tip)) {
            Refuse(tfTip_App, QStringLiteral("The total tip is too large to keep to the cent: the tips must add up "
                                             "to a number ")
                                  + NumberRange(kTotalField) + QStringLiteral("."));
            return false;
        }
        if (!total.stored && !KeepsCents(total.revenue)) {
            Refuse(tfPay, QStringLiteral("The total revenue is too large to keep to the cent: the pay and tips "
                                         "must add up to a number ")
                              + NumberRange(kTotalField) + QStringLiteral("."));
            return false;
        }
        // A building, restaurant or app that is gone stays as stored in the delivery edited
        // while not chosen again; a new delivery (Add with the form still showing an edited
        // one) never takes it over, and asks for a choice.
        const bool edit = Mode.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0;
        // A new delivery passes an empty record, so the popups and the app list hold no kept
        // reference for it and a real choice is needed.
        const QString record = edit ? QString::number(dbID) : QString();
        const std::optional<QString> building = pmBuildings->ChosenTag(record);
        if (!building)
            return saveFailed(QStringLiteral("no building is selected."));
        const std::optional<QString> restaurant = pmRestaurants->ChosenTag(record);
        if (!restaurant)
            return saveFailed(QStringLiteral("no restaurant is selected."));
        const std::optional<QString> appID = listApps->ChosenKey(99, record);
        if (!appID)
            return saveFailed(QStringLiteral("no app is selected."));

        DatabaseRecord r;
        r.Column("Date", *date);
        r.Column("Time", *time);
        r.Column("Name", tfName->text());
        r.Column("Address", tfAddress->text());
        // The building and restaurant tags are written as integers, while the app ID read from
        // cell 99 is written as the string it is.
        r.IntegerColumn("Building_ID", building->toLongLong());
        r.IntegerColumn("Restaurant_ID", restaurant->toLongLong());
        r.Column("App_ID", *appID);
        r.DoubleColumn("Pay", *pay);
        r.DoubleColumn("Tip_App", *tipApp);
        r.DoubleColumn("Tip_Cash", *tipCash);
        r.DoubleColumn("Tip_Total", total.tip);
        r.DoubleColumn("Revenue", total.revenue);
        r.Column("Notes", taComments->Text());
        r.BooleanColumn("Recon_Pay", cbReconPay->isChecked());
        r.BooleanColumn("Recon_Tip", cbReconTip->isChecked());
        if (!edit) {
            // The error is checked after the insert and again after the commit; either failure
            // reports the database's reason and leaves the form as typed.
            db.InsertRecord(QStringLiteral("Delivery"), r);
            if (db.Error())
                return saveRefused(db);
            db.Commit();
            if (db.Error())
                return saveRefused(db);
            // dbID takes the new row's ID before ClearFields, which leaves dbID unchanged, so the
            // Deliveries window below can select the new delivery.
            dbID = db.LastRowID();
            ClearFields();
        } else {
            // The row is selected again before the update, and RowsChanged then confirms the
            // update reached a row, so a delivery deleted meanwhile is reported rather than
            // silently lost.
            RecordSet rs = db.SQLSelect(QStringLiteral("Select * From Delivery Where ID=?"), {dbID});
            if (!rs)
                return saveRefused(db);
            if (rs.AtEnd())
                return saveFailed(QStringLiteral("it is no longer in the database."));
            rs.Edit();
            rs.SetFields(r);
            rs.Update();
            if (db.Error())
                return saveRefused(db);
            if (db.RowsChanged() == 0)
                return saveFailed(QStringLiteral("it is no longer in the database."));
            db.Commit();
            if (db.Error())
                return saveRefused(db);
        }

        // The delivery is stored: the Deliveries window shows its day with it selected.
        Deliveries* list = Window::instance<Deliveries>();
        // The saved date becomes the day shown in day mode, so the list opens on the day of the
        // delivery just saved even when that differs from the day shown before.
        list->StartDate = *date;
        list->LoadDeliveries(dbID, false);
        list->Show();
        return true;
    });
}

void DeliveryEntry::UpdateTotalRevenue()
{
    Try(QStringLiteral("Something went wrong in DeliveryEntry.UpdateTotalRevenue()."), [&] {
        // A typed amount that does not read counts as 0 here (saving refuses it).
        const Totals t = totals(tfPay->Number(kPayField).value_or(0.0), tfTip_App->Number(kTipAppField).value_or(0.0),
                                tfTip_Cash->Number(kTipCashField).value_or(0.0));
        lbTip_Total2->setText(Format(t.tip, kMoneyMask));
        lbTotal_Revenue2->setText(Format(t.revenue, kMoneyMask));
        // The labels now match the fields, so Save need not recompute again.
        m_moneyPending = false;
    });
}

void DeliveryEntry::pbSave_Action()
{
    // Taking the focus off the field runs its LostFocus, so a pending total is recomputed.
    if (QWidget* f = focusWidget())
        f->clearFocus();
    if (m_moneyPending)
        UpdateTotalRevenue();
    // The form closes only after a successful save, so a refused save leaves everything typed in
    // place.
    if (SaveRecord())
        Close();
}

void DeliveryEntry::tfAddress_KeyUp(const QString&)
{
    const QString typed = tfAddress->text();
    const int length = int(typed.size());
    for (int i = 0; i < pmBuildings->ListCount(); ++i) {
        const QString row = pmBuildings->List(i);
        const int p = int(row.indexOf(QLatin1String(" - ")));
        if (p < 0)
            continue;
        // Compares the typed address with the same number of characters after " - " in each row,
        // ignoring case. For example, "12 ma" matches "Oak Tower - 12 Main St". The first matching
        // row is chosen. An empty address matches the first row that has the separator, and rows
        // without it are skipped.
        if (row.mid(p + 3, length).compare(typed, Qt::CaseInsensitive) == 0) {
            pmBuildings->setListIndex(i);
            return;
        }
    }
}

void DeliveryEntry::SaveSize()
{
    // The layout is kept under the key "Delivery Entry", which RestoreSize reads back, using the
    // db opened in Event_Open.
    Try(QStringLiteral("Something went wrong in DeliveryEntry.SaveSize()."),
        [&] { SaveLayout(*this, db, WindowLayout{QStringLiteral("Delivery Entry")}); });
}

void DeliveryEntry::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in DeliveryEntry.RestoreSize()."),
        [&] { RestoreLayout(*this, db, WindowLayout{QStringLiteral("Delivery Entry")}); });
}

} // namespace corvella
