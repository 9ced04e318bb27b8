#include "journal/MakeDays.h"

#include "journal/JournalDays.h"
#include "platform/Failure.h"
#include "platform/Typed.h"
#include "platform/Ui.h"
#include "store/Connection.h"
#include "store/Integrity.h"
#include "widgets/CalendarPicker.h"

#include <QMdiSubWindow>

namespace corvella {

MakeDays::MakeDays()
{
    setTitle(QStringLiteral("Make Journal Days"));
    setFixedSize(519, 128);

    Label1 = new Label(QStringLiteral(
                           "Enter a date in the format of YYYY-MM-DD. When you click the \"Go\" button, the program "
                           "will create days in the Journal starting from that date until today. If you have some days "
                           "in the Journal already, they will not be over-written."),
                       this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(20, 20, 479, 59);

    pbPickDate = new QPushButton(QStringLiteral("Pick"), this);
    pbPickDate->setObjectName(QStringLiteral("pbPickDate"));
    pbPickDate->setToolTip(QStringLiteral("Pick a date."));
    pbPickDate->setAutoDefault(false);
    pbPickDate->setGeometry(119, 86, 80, 22);

    tfDate = new TextField(this);
    tfDate->setObjectName(QStringLiteral("tfDate"));
    tfDate->setGeometry(211, 86, 100, 22);

    pbGo = new QPushButton(QStringLiteral("Go"), this);
    pbGo->setObjectName(QStringLiteral("pbGo"));
    pbGo->setGeometry(323, 86, 80, 22);
    setDefaultButton(pbGo);

    setTabOrder(pbPickDate, tfDate);
    setTabOrder(tfDate, pbGo);

    on(pbPickDate, &QPushButton::clicked, this, [this](bool) { pbPickDate_Action(); });
    on(pbGo, &QPushButton::clicked, this, [this](bool) { pbGo_Action(); });
}

void MakeDays::Event_Open()
{
    Try(QStringLiteral("Something went wrong in MakeDays.Open()."), [&] {
        // A fixed window with a close button only.
        if (QMdiSubWindow* sub = subWindow()) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint);
            sub->resize(sub->sizeHint());
        }
        SelectedDate = XDate();
        OpenDatabase(db, kCantOpenCorvella);
    });
}

void MakeDays::pbPickDate_Action()
{
    Try(QStringLiteral("Something went wrong in MakeDays.pbPickDate.Action()."), [&] {
        CalendarPicker picker;
        picker.setStartYear(2000);
        picker.setEndYear(XDate().Year());
        SelectedDate = XDate::fromTotalSeconds(picker.GetDate(SelectedDate));
        tfDate->setText(SelectedDate.SQLDate());
    });
}

bool MakeDays::MoreThanAYearAgreed(const QString& start, const XDate& last)
{
    // One mistyped year must not fill the journal with decades of days unasked.
    XDate yearAgo = XDate::today();
    yearAgo.setYear(yearAgo.Year() - 1);
    if (start >= yearAgo.SQLDate())
        return true;
    return Ui::Question(QStringLiteral("This will add the days from ") + start + QStringLiteral(" to ") + last.SQLDate()
                        + QStringLiteral(" to the Journal, more than a year. Do you want to add them?"));
}

void MakeDays::pbGo_Action()
{
    Try(QStringLiteral("Something went wrong in MakeDays.pbGo.Action()."), [&] {
        // A session that no longer saves says why, not what is wrong with the typed day.
        if (SaveRefusedByStop(db))
            return;
        // From the start day up to yesterday; days already in the journal keep their one row.
        XDate yesterday = XDate::today();
        yesterday.setDay(yesterday.Day() - 1);
        // Only a real day starts a run, read as every date field reads it: a stray text
        // could start one in the distant past, and a start after yesterday adds nothing.
        const std::optional<QString> start = AcceptDate(tfDate, tfDate->text(), yesterday.SQLDate());
        if (!start)
            return;
        const QString text = *start;
        // A journal that cannot be read for a damaged file takes no days, and the refusal
        // says so as every refused write does.
        RecordSet rs = db.SQLSelect(QStringLiteral("Select * from Journal where Date=?"), {text});
        if (!rs && SavingStopped(db.DatabaseFile)) {
            Ui::MsgBox(WithReason(QStringLiteral("The journal days could not be added"), db));
            return;
        }
        if (!rs)
            throw NilObjectException("no record set");
        if (!rs.AtEnd()) {
            Ui::MsgBox(QStringLiteral("That day is already present."));
            return;
        }
        if (!MoreThanAYearAgreed(text, yesterday))
            return;
        if (AddJournalDays(db, XDate::fromText(text), yesterday) < 0) {
            Ui::MsgBox(WithReason(QStringLiteral("The journal days could not be added"), db));
            return;
        }
        Ui::MsgBox(QStringLiteral("All done. If the Journal is open, please close and reopen it."));
    });
}

} // namespace corvella
