#include "store/WindowState.h"

#include "platform/Controls.h"
#include "platform/Frame.h"
#include "platform/ListBox.h"
#include "platform/Typed.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <stdexcept>

namespace corvella {

namespace {
const QString kSelect = QStringLiteral("Select * from WindowPositions where Name=?");
const QString kFrameRow = QStringLiteral("MDI");
const QString kMaximized = QStringLiteral("maximized");

QString misc1Text(const WindowLayout& l)
{
    if (l.boxBonus)
        return l.boxBonus->isChecked() ? QStringLiteral("Bonus=True") : QStringLiteral("Bonus=False");
    if (l.rbSingle)
        return l.rbSingle->isChecked() ? QStringLiteral("single") : QStringLiteral("multi");
    return QString();
}

// The windows read their extras also from a result without a row, and find empty
// text or 0 there.
QString textOf(const RecordSet& rs, const QString& column)
{
    return rs.AtEnd() ? QString() : rs.Field(column).StringValue();
}

qint64 intOf(const RecordSet& rs, const QString& column)
{
    return rs.AtEnd() ? 0 : rs.Field(column).IntegerValue();
}
} // namespace

void RestoreLayout(Window& w, Database& db, const WindowLayout& l)
{
    RecordSet rs = db.SQLSelect(kSelect, {l.rowName});
    int top, left, height, width;
    const bool hasRow = rs && !rs.AtEnd();
    if (!hasRow) {
        top = 100;
        left = 100;
        height = l.noRowSize.height() > 0 ? l.noRowSize.height() : w.MinHeight();
        width = l.noRowSize.width() > 0 ? l.noRowSize.width() : w.MinWidth();
        if (l.list1)
            l.list1->setColumnWidths(l.list1Default);
        if (l.list2)
            l.list2->setColumnWidths(l.list2Default);
    } else {
        top = int(rs.Field("Top").IntegerValue());
        left = int(rs.Field("Left").IntegerValue());
        height = int(rs.Field("Height").IntegerValue());
        width = int(rs.Field("Width").IntegerValue());
        if (l.list1)
            l.list1->setColumnWidths(rs.Field("List1Columns").StringValue());
        if (l.list2)
            l.list2->setColumnWidths(rs.Field("List2Columns").StringValue());
    }
    height = std::max(height, w.MinHeight());
    width = std::max(width, w.MinWidth());
    w.setTop(top <= 0 ? 100 : top);
    w.setLeft(left < 0 ? 100 : left);
    w.setHeight(height);
    w.setWidth(width);

    const bool readable = bool(rs);
    if (l.app) {
        if (l.app->ListCount() > 0)
            l.app->setListIndex(0);
        // Without a saved row "All" stays, even beside an app whose abbreviation is empty.
        const QString stored = hasRow ? textOf(rs, QStringLiteral("App")) : QString();
        for (int i = 0; hasRow && i < l.app->ListCount(); ++i)
            if (l.app->List(i).compare(stored, Qt::CaseInsensitive) == 0) {
                l.app->setListIndex(i);
                break;
            }
    }
    const QString misc = readable ? textOf(rs, QStringLiteral("Misc1")) : QString();
    if (l.boxBonus)
        l.boxBonus->setChecked(misc.compare(QLatin1String("Bonus=True"), Qt::CaseInsensitive) == 0);
    if (l.rbSingle && l.rbMulti) {
        if (misc.compare(QLatin1String("single"), Qt::CaseInsensitive) == 0)
            l.rbSingle->setChecked(true);
        else
            l.rbMulti->setChecked(true);
    }
    // A stored index that names no entry (a row written by another version, or edited)
    // chooses the first entry, the window's default, and the next save stores that one.
    auto entry = [](qint64 index, int count) { return index < 0 || index >= count ? 0 : int(index); };
    if (l.pmMetric)
        l.pmMetric->setListIndex(entry(readable ? intOf(rs, QStringLiteral("Misc1")) : 0, l.pmMetric->ListCount()));
    if (l.threshold)
        l.threshold->setCurrentIndex(entry(readable ? intOf(rs, QStringLiteral("Threshold")) : 0, l.threshold->count()));
    if (l.startDate)
        l.startDate->setText(readable ? textOf(rs, QStringLiteral("StartDate")) : QString());
    if (l.endDate)
        l.endDate->setText(readable ? textOf(rs, QStringLiteral("EndDate")) : QString());
}

namespace {

// Writes the values into the row that rs read, or into a new row of that name when there is
// none (or the read failed: the insert then fails through the error flag, without a message).
void writeRow(Database& db, RecordSet& rs, const QString& name, DatabaseRecord& r)
{
    if (!rs || rs.AtEnd()) {
        r.Column("Name", name);
        db.InsertRecord("WindowPositions", r);
    } else {
        rs.Edit();
        rs.SetFields(r);
        rs.Update();
    }
    db.Commit();
}

} // namespace

void SaveLayout(Window& w, Database& db, const WindowLayout& l)
{
    // A query that the database refuses (a connection that failed) takes the insert path
    // like a missing row; the insert then fails through the error flag, without a message.
    RecordSet rs = db.SQLSelect(kSelect, {l.rowName});
    DatabaseRecord r;
    r.IntegerColumn("Top", w.Top());
    r.IntegerColumn("Left", w.Left());
    r.IntegerColumn("Height", w.Height());
    r.IntegerColumn("Width", w.Width());
    if (l.list1)
        r.Column("List1Columns", l.list1->ColumnWidths());
    if (l.list2)
        r.Column("List2Columns", l.list2->ColumnWidths());
    if (l.app)
        r.Column("App", l.app->Text());
    if (l.boxBonus || l.rbSingle)
        r.Column("Misc1", misc1Text(l));
    if (l.pmMetric)
        r.IntegerColumn("Misc1", l.pmMetric->ListIndex());
    if (l.threshold)
        r.IntegerColumn("Threshold", l.threshold->currentIndex());
    // A date is kept as the day it names, without blanks around it.
    if (l.startDate)
        r.Column("StartDate", DateOrText(l.startDate->text()));
    if (l.endDate)
        r.Column("EndDate", DateOrText(l.endDate->text()));
    writeRow(db, rs, l.rowName, r);
}

void RestoreFrame(Database& db)
{
    RecordSet rs = db.SQLSelect(kSelect, {kFrameRow});
    if (!rs || rs.AtEnd()) {
        Frame::get()->restoreBounds(QRect(), false);
        return;
    }
    const QRect bounds(int(rs.Field("Left").IntegerValue()), int(rs.Field("Top").IntegerValue()),
                       int(rs.Field("Width").IntegerValue()), int(rs.Field("Height").IntegerValue()));
    const bool maximized = rs.Field("Misc1").StringValue().compare(kMaximized, Qt::CaseInsensitive) == 0;
    Frame::get()->restoreBounds(bounds, maximized);
}

void SaveFrame(Database& db)
{
    Frame* frame = Frame::get();
    const QRect bounds = frame->keptBounds();
    DatabaseRecord r;
    r.IntegerColumn("Top", bounds.y());
    r.IntegerColumn("Left", bounds.x());
    r.IntegerColumn("Height", bounds.height());
    r.IntegerColumn("Width", bounds.width());
    r.Column("Misc1", frame->isMaximized() ? kMaximized : QStringLiteral("normal"));
    RecordSet rs = db.SQLSelect(kSelect, {kFrameRow});
    writeRow(db, rs, kFrameRow, r);
}

} // namespace corvella
