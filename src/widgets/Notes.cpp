#include "widgets/Notes.h"

#include "platform/Failure.h"
#include "store/Connection.h"
#include "store/WindowState.h"

#include <QLayout>
#include <QMdiSubWindow>

namespace corvella {

namespace {
// The area keeps a 7-pixel strip free on the right of the window.
const int kRightStrip = 7;
} // namespace

Notes::Notes()
{
    setTitle(QStringLiteral("Notes"));
    resize(450, 242);
    setMinimumSize(200, 150);
    setMaximumSize(32000, 32000);
    taNotes = new TextArea(this);
    taNotes->setObjectName(QStringLiteral("taNotes"));
    taNotes->setGeometry(0, 0, 443, 242);
    taNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    taNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    taNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void Notes::Event_Open()
{
    Try(QStringLiteral("Something went wrong in Notes.Open()"), [&] {
        OpenDatabase(db, kCantOpenCorvella);
        RestoreSize();
        Event_Resized();
    });
}

void Notes::Event_Close()
{
    SaveSize();
}

void Notes::Event_Resized()
{
    taNotes->setGeometry(0, 0, std::max(0, width() - kRightStrip), height());
}

void Notes::RestoreSize()
{
    Try(QStringLiteral("Something went wrong in Notes.RestoreSize()"),
        [&] { RestoreLayout(*this, db, WindowLayout{QStringLiteral("Notes")}); });
}

void Notes::SaveSize()
{
    Try(QStringLiteral("Something went wrong in Notes.SaveSize()"),
        [&] { SaveLayout(*this, db, WindowLayout{QStringLiteral("Notes")}); });
}

} // namespace corvella
