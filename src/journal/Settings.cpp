#include "journal/Settings.h"

#include "platform/Failure.h"
#include "platform/Format.h"
#include "platform/Help.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "store/Shared.h"
#include "store/Connection.h"

#include <QMdiSubWindow>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace corvella {

namespace {

// Where a tab page's top-left corner lies in the window.
const QPoint kPageOrigin(1, 30);

// Display formats of the value fields.
const QString kAmountFormat = QStringLiteral("###0.00");
const QString kDepositsFormat = QStringLiteral("#,###,##0.00");
const QString kDeliveriesFormat = QStringLiteral("#,###,##0");

// Shows a value in a field: through the field's display format when that text reads back
// as the same number, otherwise in plain decimals (a format without a minus sign, or with
// fewer decimals than the value, would show another number). Without a format the plain
// number: no grouping, no fixed number of decimals.
void ShowValue(TextField* field, double value, const QString& format = QString())
{
    const QString formatted = format.isEmpty() ? QString() : Format(value, format);
    if (!formatted.isEmpty() && ReadNumber(formatted) == value)
        field->ShowNumber(value, formatted);
    else
        field->ShowNumber(QVariant(value));
}

// How each value field reads what is typed and names itself in a refusal. The fee goes into
// every Postmates deposit, whose fee is never negative; the deliveries are a count.
const NumberField kTipAppRule{QStringLiteral("all tips threshold"), true, QStringLiteral("5.00")};
const NumberField kTipCashRule{QStringLiteral("cash tips threshold"), true, QStringLiteral("5.00")};
const NumberField kStiffRule{QStringLiteral("stiff threshold"), true, QStringLiteral("1.00")};
const NumberField kFeeRule{QStringLiteral("Postmates fee"), false, QStringLiteral("1.50")};
const NumberField kDepositsRule{QStringLiteral("historical deposits"), true, QStringLiteral("1,250.00")};
const NumberField kDeliveriesRule{QStringLiteral("historical deliveries"), false, QStringLiteral("1,250"), true};

// The whole number kept in memory for the deliveries count (a stored fraction dropped). Every
// count that can be typed fits.
qint64 DeliveriesCount(double value)
{
    constexpr double lo = -1e13, hi = 1e13;
    return qint64(std::trunc(std::clamp(value, lo, hi)));
}

} // namespace

void Settings::put(QWidget* control, QWidget* container, int left, int top, int width, int height)
{
    const QPoint origin = m_origin.value(container);
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
    m_origin.insert(control, QPoint(left, top));
}

Settings::Settings()
{
    setTitle(QStringLiteral("Settings"));
    setFixedSize(600, 400);

    auto group = [this](const char* name, const QString& caption, QWidget* page, int left, int top, int width, int height) {
        auto* g = new QGroupBox(caption, page);
        g->setObjectName(QString::fromLatin1(name));
        put(g, page, left, top, width, height);
        return g;
    };
    auto label = [this](const char* name, const QString& text, QWidget* container, int left, int top, int width,
                        int height, Qt::Alignment align = Qt::AlignLeft) {
        auto* l = new Label(text, container);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(align | (height > 24 ? Qt::AlignTop : Qt::AlignVCenter));
        l->setWordWrap(height > 24);
        put(l, container, left, top, width, height);
        return l;
    };
    auto field = [this](const char* name, const QString& text, QWidget* container, int left, int top, int width,
                        Qt::Alignment align = Qt::AlignLeft) {
        auto* f = new TextField(container);
        f->setObjectName(QString::fromLatin1(name));
        f->setText(text);
        f->setAlignment(align | Qt::AlignVCenter);
        put(f, container, left, top, width, 22);
        return f;
    };
    auto button = [this](const char* name, const QString& caption, QWidget* container, int left, int top) {
        auto* b = new QPushButton(caption, container);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        put(b, container, left, top, 80, 22);
        return b;
    };
    auto canvas = [this](const char* name, QWidget* container, int left, int top) {
        auto* c = new QWidget(container);
        c->setObjectName(QString::fromLatin1(name));
        c->setFocusPolicy(Qt::NoFocus);
        put(c, container, left, top, 196, 25);
        return c;
    };
    auto radio = [this](const char* name, const QString& caption, QWidget* canvas, int left, int width) {
        auto* r = new QRadioButton(caption, canvas);
        r->setObjectName(QString::fromLatin1(name));
        put(r, canvas, m_origin.value(canvas).x() + left, m_origin.value(canvas).y() + 2, width, 20);
        return r;
    };

    TabPanel1 = new QTabWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(0, 0, 600, 400);
    auto* misc = new QWidget;
    auto* misc2 = new QWidget;
    auto* journal = new QWidget;
    TabPanel1->addTab(misc, QStringLiteral("Misc"));
    TabPanel1->addTab(misc2, QStringLiteral("Misc 2"));
    TabPanel1->addTab(journal, QStringLiteral("Journal"));
    for (QWidget* page : {misc, misc2, journal})
        m_origin.insert(page, kPageOrigin);

    // Misc: charts, then the Aces thresholds, then the Stiffs threshold.
    gbCharts = group("gbCharts", QStringLiteral("Charts"), misc, 20, 38, 560, 104);
    cbSendChartsToBrowser = new QCheckBox(QStringLiteral("Send Charts to Browser"), gbCharts);
    cbSendChartsToBrowser->setObjectName(QStringLiteral("cbSendChartsToBrowser"));
    put(cbSendChartsToBrowser, gbCharts, 41, 60, 250, 20);
    Label1 = label("Label1",
                   QStringLiteral("If for some reason, Corvella fails to show charts on the Charts window, switch on this "
                                  "option, and your web browser should be able to display the charts."),
                   gbCharts, 41, 86, 520, 44);

    gbStiff = group("gbStiff", QStringLiteral("Stiff Threshold"), misc, 20, 258, 560, 132);
    Label2 = label("Label2",
                   QStringLiteral("Normally, a stiff is thought to be someone who doesn't tip. But what if a rich guy tips "
                                  "you a dollar? Some people would consider that an insult, and the guy to be a stiff. The "
                                  "threshold that you set here will be used on the Stiffs window."),
                   gbStiff, 41, 313, 520, 66);
    lbStiff = label("lbStiff", QStringLiteral("A stiff is someone who tips this much or less:"), gbStiff, 41, 284, 247, 21);
    tfStiff = field("tfStiff", QStringLiteral("0.00"), gbStiff, 286, 283, 52, Qt::AlignHCenter);

    // Journal: the titles of the ten custom columns.
    GroupBox2 = group("GroupBox2", QStringLiteral("Journal Columns"), journal, 20, 38, 560, 352);
    Label17 = label("Label17",
                    QStringLiteral("The Journal allows you to use 10 customized columns. This is where you set their titles."),
                    GroupBox2, 41, 58, 520, 30);
    for (int i = 0; i < 10; ++i) {
        const int top = 94 + i * 27;
        ColumnLabels[i] = label(qPrintable(QStringLiteral("Label%1").arg(i + 7)), QStringLiteral("Column %1:").arg(i + 1),
                                GroupBox2, 41, top + 1, 80, 20, Qt::AlignRight);
        tfColumns[i] = field(qPrintable(QStringLiteral("tfColumn%1").arg(i + 1)), QString(), GroupBox2, 127, top, 250);
    }
    pbSaveColumnTitles = button("pbSaveColumnTitles", QStringLiteral("Save"), GroupBox2, 480, 94 + 9 * 27);

    // Misc 2: the Postmates historical totals, then the Postmates fee.
    GroupBox1 = group("GroupBox1", QStringLiteral("Postmates Historical Totals"), misc2, 20, 38, 560, 140);
    Label6 = label("Label6",
                   QStringLiteral("If you have been delivering for Postmates for a long time, and don't want to go back and "
                                  "enter all of your deliveries and deposits, you can enter historical totals here. Click "
                                  "the Help button for more info on why you might want to do this."),
                   GroupBox1, 41, 98, 520, 66);
    tfDeliveries = field("tfDeliveries", QStringLiteral("0"), GroupBox1, 314, 65, 80, Qt::AlignHCenter);
    tfDeposits = field("tfDeposits", QStringLiteral("0.00"), GroupBox1, 112, 65, 100, Qt::AlignHCenter);
    lbDeposits1 = label("lbDeposits1", QStringLiteral("Deliveries:"), GroupBox1, 222, 66, 88, 20, Qt::AlignRight);
    lbDeposits = label("lbDeposits", QStringLiteral("Deposits:"), GroupBox1, 30, 66, 78, 20, Qt::AlignRight);
    pbHelpPMTotals = button("pbHelpPMTotals", QStringLiteral("Help"), GroupBox1, 488, 65);

    // Misc: the Aces thresholds, each with its own choice of total or average.
    gbAces = group("gbAces", QStringLiteral("Ace Threshold"), misc, 20, 148, 560, 104);
    Label18 = label("Label18", QStringLiteral("All tips threshold:"), gbAces, 41, 172, 122, 20);
    Label19 = label("Label19", QStringLiteral("Cash tips threshold:"), gbAces, 41, 204, 122, 20);
    // 48 wide rather than 43, so that a threshold up to 999.99 shows whole.
    tfTipAppThreshold = field("tfTipAppThreshold", QString(), gbAces, 151, 171, 48);
    tfTipCashThreshold = field("tfTipCashThreshold", QString(), gbAces, 151, 203, 48);
    lbApplyAll = label("lbApplyAll", QStringLiteral("apply to:"), gbAces, 205, 172, 50, 20);
    lbApplyCash = label("lbApplyCash", QStringLiteral("apply to:"), gbAces, 205, 204, 50, 20);
    // 50 wide as designed, wider only where the font needs it for the whole caption (the
    // radio pairs start 11 further right once adjusted).
    for (Label* l : {lbApplyAll, lbApplyCash})
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
    Canvas1 = canvas("Canvas1", gbAces, 261, 170);
    rbTipAppAverage = radio("rbTipAppAverage", QStringLiteral("Average Tip"), Canvas1, 98, 98);
    rbTipAppTotal = radio("rbTipAppTotal", QStringLiteral("Total Tips"), Canvas1, 0, 92);
    Canvas2 = canvas("Canvas2", gbAces, 261, 202);
    rbTipCashAverage = radio("rbTipCashAverage", QStringLiteral("Average Tip"), Canvas2, 98, 98);
    rbTipCashTotal = radio("rbTipCashTotal", QStringLiteral("Total Tips"), Canvas2, 0, 92);

    gbPMFee = group("gbPMFee", QStringLiteral("Postmates Fee"), misc2, 20, 188, 560, 104);
    lbFee = label("lbFee", QStringLiteral("Postmates charges this much on each deposit:"), gbPMFee, 41, 215, 256, 21);
    tfPostmatesFee = field("tfPostmatesFee", QStringLiteral("0.00"), gbPMFee, 294, 214, 52, Qt::AlignHCenter);
    Label5 = label("Label5",
                   QStringLiteral("If Postmates ever changes their fee, be sure to update the amount here before your next "
                                  "deposit."),
                   gbPMFee, 41, 244, 520, 36);

    // Keyboard focus, tab by tab.
    setTabOrder(cbSendChartsToBrowser, tfTipAppThreshold);
    setTabOrder(tfTipAppThreshold, tfTipCashThreshold);
    setTabOrder(tfTipCashThreshold, rbTipAppAverage);
    setTabOrder(rbTipAppAverage, rbTipAppTotal);
    setTabOrder(rbTipAppTotal, rbTipCashAverage);
    setTabOrder(rbTipCashAverage, rbTipCashTotal);
    setTabOrder(rbTipCashTotal, tfStiff);
    setTabOrder(tfDeliveries, tfDeposits);
    setTabOrder(tfDeposits, pbHelpPMTotals);
    setTabOrder(pbHelpPMTotals, tfPostmatesFee);
    for (int i = 0; i < 9; ++i)
        setTabOrder(tfColumns[i], tfColumns[i + 1]);
    setTabOrder(tfColumns[9], pbSaveColumnTitles);

    // The handlers, in the order of the window's event bindings.
    on(cbSendChartsToBrowser, &QCheckBox::toggled, this, [this](bool) { cbSendChartsToBrowser_Action(); });
    on(tfStiff, &TextField::TextChange, this, [this] { tfStiff_TextChange(); });
    on(pbSaveColumnTitles, &QPushButton::clicked, this, [this](bool) { pbSaveColumnTitles_Action(); });
    on(tfDeliveries, &TextField::TextChange, this, [this] { tfDeliveries_TextChange(); });
    on(tfDeposits, &TextField::TextChange, this, [this] { tfDeposits_TextChange(); });
    on(pbHelpPMTotals, &QPushButton::clicked, this, [this](bool) { pbHelpPMTotals_Action(); });
    on(tfTipAppThreshold, &TextField::TextChange, this, [this] { tfTipAppThreshold_TextChange(); });
    on(tfTipCashThreshold, &TextField::TextChange, this, [this] { tfTipCashThreshold_TextChange(); });
    // A radio button's Action is its being selected.
    on(rbTipAppAverage, &QRadioButton::toggled, this, [this](bool on) { if (on) rbTipAppAverage_Action(); });
    on(rbTipAppTotal, &QRadioButton::toggled, this, [this](bool on) { if (on) rbTipAppTotal_Action(); });
    on(rbTipCashAverage, &QRadioButton::toggled, this, [this](bool on) { if (on) rbTipCashAverage_Action(); });
    on(rbTipCashTotal, &QRadioButton::toggled, this, [this](bool on) { if (on) rbTipCashTotal_Action(); });
    on(tfPostmatesFee, &TextField::TextChange, this, [this] { tfPostmatesFee_TextChange(); });

    // A value field stores each text that reads as a number as it is typed. Left with a
    // text that does not, it is refused, and the setting goes back to what it was when
    // the field got the focus: the edit writes nothing in the end.
    struct ValueField {
        TextField* field;
        NumberField rule;
        QString column;
        double* copy;           // none for the deliveries count, whose copy is a whole number
    };
    const QList<ValueField> valueFields{
        {tfTipAppThreshold, kTipAppRule, QStringLiteral("TipAppThreshold"), &code::TipAppThreshold},
        {tfTipCashThreshold, kTipCashRule, QStringLiteral("TipCashThreshold"), &code::TipCashThreshold},
        {tfStiff, kStiffRule, QStringLiteral("StiffThreshold"), &code::StiffThreshold},
        {tfPostmatesFee, kFeeRule, QStringLiteral("PostmatesFee"), &code::PostmatesFee},
        {tfDeposits, kDepositsRule, QStringLiteral("PostmatesHistoricalDeposits"), &code::PostmatesHistoricalDeposits},
        {tfDeliveries, kDeliveriesRule, QStringLiteral("PostmatesHistoricalDeliveries"), nullptr}};
    for (const ValueField& v : valueFields) {
        // The field shows the stored number (a fraction of the deliveries count included);
        // a field still holding a refused text falls back to the copy.
        on(v.field, &TextField::GotFocus, this, [this, v] {
            const double copy = v.copy ? *v.copy : double(code::PostmatesHistoricalDeliveries);
            m_valueAtFocus[v.field] = v.field->Number(v.rule).value_or(copy);
        });
        on(v.field, &TextField::LostFocus, this, [this, v] {
            if (!DoneLoading || v.field->Number(v.rule))
                return;
            // A session that no longer saves says why rather than refuse the text, and the
            // field shows the setting in memory again.
            if (SaveRefusedByStop(db)) {
                ShowKept(v.column);
                return;
            }
            // Another tab chosen: the focus left the field as its page began to go, and the
            // refusal was said then. The page is hidden now; it comes back once the switch
            // is over, with the focus in the field.
            if (!v.field->isVisibleTo(TabPanel1)) {
                m_returnTo = v.field;
                return;
            }
            if (m_valueAtFocus.contains(v.field))
                Guard([&] {
                    const double before = m_valueAtFocus.value(v.field);
                    SaveSetting(v.column, before);
                    if (v.copy)
                        *v.copy = before;
                    else
                        code::PostmatesHistoricalDeliveries = DeliveriesCount(before);
                });
            // A window closing on the text refuses it once, without taking the focus back.
            Refuse(isClosed() ? nullptr : v.field, NumberRefusal(v.rule, v.field->Typed()));
        });
    }

    on(TabPanel1, &QTabWidget::currentChanged, this, [this](int) {
        if (TextField* field = m_returnTo) {
            m_returnTo = nullptr;
            for (int i = 0; i < TabPanel1->count(); ++i)
                if (TabPanel1->widget(i)->isAncestorOf(field))
                    TabPanel1->setCurrentIndex(i);
            field->setFocus();
        }
    });

    TabPanel1->setCurrentIndex(0);
}

void Settings::AdjustForMac()
{
    auto move = [](QWidget* w, int dx, int dy) { w->move(w->x() + dx, w->y() + dy); };
    auto widen = [](QWidget* w, int dw) { w->resize(w->width() + dw, w->height()); };
    pbHelpPMTotals->move(pbHelpPMTotals->x(), 64 - m_origin.value(GroupBox1).y());
    move(tfPostmatesFee, 35, 0);
    move(tfStiff, 35, 0);
    widen(lbFee, 35);
    widen(lbStiff, 35);
    move(tfTipAppThreshold, 15, 0);
    move(tfTipCashThreshold, 15, 0);
    move(lbApplyAll, 15, 0);
    move(lbApplyCash, 15, 0);
    move(Canvas1, 20, 0);
    move(Canvas2, 20, 0);
    move(Canvas1, 0, 1);
    move(Canvas2, 0, 1);
}

// ---- opening ---------------------------------------------------------------------------

void Settings::Event_Open()
{
    Try(QStringLiteral("Something went wrong in Settings.Open()"), [&] {
        OpenDatabase(db, kCantOpenCorvella);
        // A fixed window with a close button only.
        if (QMdiSubWindow* sub = subWindow()) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint);
            sub->resize(sub->sizeHint());
        }
        AdjustForMac();

        LoadingScope loading(DoneLoading, db.isConnected());
        ShowChoices();
        ShowValue(tfTipAppThreshold, code::TipAppThreshold);
        ShowValue(tfTipCashThreshold, code::TipCashThreshold);
        // The value fields show their numbers through their display formats, where the
        // formatted text keeps the number.
        ShowValue(tfStiff, code::StiffThreshold, kAmountFormat);
        ShowValue(tfPostmatesFee, code::PostmatesFee, kAmountFormat);
        ShowValue(tfDeposits, code::PostmatesHistoricalDeposits, kDepositsFormat);
        ShowValue(tfDeliveries, double(code::PostmatesHistoricalDeliveries), kDeliveriesFormat);
        DoneLoading = true;

        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Journal_Prefs"));
        if (rs && !rs.AtEnd())
            for (int i = 0; i < 10; ++i)
                tfColumns[i]->setText(rs.Field(QStringLiteral("Column%1").arg(i + 1)).StringValue());
    });
}

// ---- saving the settings ------------------------------------------------------------------

void Settings::SaveSetting(const QString& column, const QVariant& value)
{
    // A session that no longer saves says why, and the controls show the value in memory.
    if (SaveRefusedByStop(db)) {
        ShowKept(column);
        throw ToldFailure("not saved");
    }
    try {
        RecordSet rs = db.SQLSelect(QStringLiteral("Select %1 from Settings").arg(column));
        if (!rs)
            throw NilObjectException("no record set");
        rs.Edit();
        switch (value.typeId()) {
        case QMetaType::Double: rs.SetDouble(column, value.toDouble()); break;
        default: rs.SetText(column, value.toString()); break;
        }
        rs.Update();
        if (db.Error())
            throw std::runtime_error(db.ErrorMessage().toStdString());
        db.Commit();
    } catch (...) {
        // Said here, once; the controls show the value in memory again, which is the value
        // in the row, without writing it.
        Ui::MsgBox(WithReason(ShowKept(column) + QStringLiteral(" could not be saved"), db));
        throw;
    }
}

void Settings::ShowChoices()
{
    cbSendChartsToBrowser->setChecked(code::SendChartsToBrowser);
    const bool appAverage = code::TipAppTotalOrAve.compare(QLatin1String("ave"), Qt::CaseInsensitive) == 0;
    rbTipAppTotal->setChecked(!appAverage);
    rbTipAppAverage->setChecked(appAverage);
    const bool cashAverage = code::TipCashTotalOrAve.compare(QLatin1String("ave"), Qt::CaseInsensitive) == 0;
    rbTipCashTotal->setChecked(!cashAverage);
    rbTipCashAverage->setChecked(cashAverage);
}

QString Settings::ShowKept(const QString& column)
{
    LoadingScope quiet(DoneLoading);
    auto is = [&column](const char* name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("TipAppThreshold")) {
        ShowValue(tfTipAppThreshold, code::TipAppThreshold);
        return QStringLiteral("The all tips threshold");
    }
    if (is("TipCashThreshold")) {
        ShowValue(tfTipCashThreshold, code::TipCashThreshold);
        return QStringLiteral("The cash tips threshold");
    }
    if (is("StiffThreshold")) {
        ShowValue(tfStiff, code::StiffThreshold, kAmountFormat);
        return QStringLiteral("The stiff threshold");
    }
    if (is("PostmatesFee")) {
        ShowValue(tfPostmatesFee, code::PostmatesFee, kAmountFormat);
        return QStringLiteral("The Postmates fee");
    }
    if (is("PostmatesHistoricalDeposits")) {
        ShowValue(tfDeposits, code::PostmatesHistoricalDeposits, kDepositsFormat);
        return QStringLiteral("The Postmates historical deposits");
    }
    if (is("PostmatesHistoricalDeliveries")) {
        ShowValue(tfDeliveries, double(code::PostmatesHistoricalDeliveries), kDeliveriesFormat);
        return QStringLiteral("The Postmates historical deliveries");
    }
    ShowChoices();
    if (is("SendChartsToBrowser"))
        return QStringLiteral("The chart setting");
    return is("TipAppTotalOrAve") ? QStringLiteral("The choice for the all tips threshold")
                                  : QStringLiteral("The choice for the cash tips threshold");
}

void Settings::cbSendChartsToBrowser_Action()
{
    if (!DoneLoading)
        return;
    const bool on = cbSendChartsToBrowser->isChecked();
    SaveSetting(QStringLiteral("SendChartsToBrowser"), on ? QStringLiteral("True") : QStringLiteral("False"));
    code::SendChartsToBrowser = on;
}

void Settings::tfTipAppThreshold_TextChange()
{
    if (!DoneLoading)
        return;
    // A text that is not a number (yet) is not stored; leaving the field refuses it.
    const std::optional<double> value = tfTipAppThreshold->Number(kTipAppRule);
    if (!value)
        return;
    SaveSetting(QStringLiteral("TipAppThreshold"), *value);
    code::TipAppThreshold = *value;
}

void Settings::tfTipCashThreshold_TextChange()
{
    if (!DoneLoading)
        return;
    // A text that is not a number (yet) is not stored; leaving the field refuses it.
    const std::optional<double> value = tfTipCashThreshold->Number(kTipCashRule);
    if (!value)
        return;
    SaveSetting(QStringLiteral("TipCashThreshold"), *value);
    code::TipCashThreshold = *value;
}

void Settings::tfStiff_TextChange()
{
    if (!DoneLoading)
        return;
    // A text that is not a number (yet) is not stored; leaving the field refuses it.
    const std::optional<double> value = tfStiff->Number(kStiffRule);
    if (!value)
        return;
    SaveSetting(QStringLiteral("StiffThreshold"), *value);
    code::StiffThreshold = *value;
}

void Settings::tfPostmatesFee_TextChange()
{
    if (!DoneLoading)
        return;
    // A text that is not a number (yet) is not stored; leaving the field refuses it.
    const std::optional<double> value = tfPostmatesFee->Number(kFeeRule);
    if (!value)
        return;
    SaveSetting(QStringLiteral("PostmatesFee"), *value);
    code::PostmatesFee = *value;
}

void Settings::tfDeposits_TextChange()
{
    if (!DoneLoading)
        return;
    // A text that is not a number (yet) is not stored; leaving the field refuses it.
    const std::optional<double> value = tfDeposits->Number(kDepositsRule);
    if (!value)
        return;
    SaveSetting(QStringLiteral("PostmatesHistoricalDeposits"), *value);
    code::PostmatesHistoricalDeposits = *value;
}

void Settings::tfDeliveries_TextChange()
{
    if (!DoneLoading)
        return;
    // A count: a text that is not a whole number of 0 or more (yet) is not stored; leaving
    // the field refuses it.
    const std::optional<double> value = tfDeliveries->Number(kDeliveriesRule);
    if (!value)
        return;
    SaveSetting(QStringLiteral("PostmatesHistoricalDeliveries"), *value);
    code::PostmatesHistoricalDeliveries = DeliveriesCount(*value);
}

void Settings::rbTipAppAverage_Action()
{
    if (!DoneLoading)
        return;
    const QString word = rbTipAppAverage->isChecked() ? QStringLiteral("ave") : QStringLiteral("total");
    SaveSetting(QStringLiteral("TipAppTotalOrAve"), word);
    code::TipAppTotalOrAve = word;
}

void Settings::rbTipAppTotal_Action()
{
    if (!DoneLoading)
        return;
    const QString word = rbTipAppTotal->isChecked() ? QStringLiteral("total") : QStringLiteral("ave");
    SaveSetting(QStringLiteral("TipAppTotalOrAve"), word);
    code::TipAppTotalOrAve = word;
}

void Settings::rbTipCashAverage_Action()
{
    if (!DoneLoading)
        return;
    const QString word = rbTipCashAverage->isChecked() ? QStringLiteral("ave") : QStringLiteral("total");
    SaveSetting(QStringLiteral("TipCashTotalOrAve"), word);
    code::TipCashTotalOrAve = word;
}

void Settings::rbTipCashTotal_Action()
{
    if (!DoneLoading)
        return;
    const QString word = rbTipCashTotal->isChecked() ? QStringLiteral("total") : QStringLiteral("ave");
    SaveSetting(QStringLiteral("TipCashTotalOrAve"), word);
    code::TipCashTotalOrAve = word;
}

// ---- the journal titles and help -------------------------------------------------------------

void Settings::pbSaveColumnTitles_Action()
{
    Try(QStringLiteral("Something went wrong in Settings.pbSaveColumnTitles.Action()"), [&] {
        // A session that no longer saves says why; the titles keep what was typed.
        if (SaveRefusedByStop(db))
            return;
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Journal_Prefs"));
        if (!rs || rs.AtEnd())
            return;
        rs.Edit();
        for (int i = 0; i < 10; ++i)
            rs.SetText(QStringLiteral("Column%1").arg(i + 1), tfColumns[i]->text());
        rs.Update();
        if (!db.Error())
            db.Commit();
        if (db.Error()) {
            db.RollbackFailed();
            Ui::MsgBox(WithReason(QStringLiteral("The journal column titles could not be saved"), db));
        }
    });
}

void Settings::pbHelpPMTotals_Action()
{
    Ui::OpenUrl(HelpPageUrl(QStringLiteral("settings#postmates-historical-totals")));
}

} // namespace corvella
