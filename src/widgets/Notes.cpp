/*
 * A resizable notes window holding one wrapping text area that fills it. Opening connects db and
 * then restores the stored size under the layout name Notes. Closing saves the size under the same
 * name, so each opening starts where the last one ended. Each step runs inside Try with its own
 * message.
 */
#include "widgets/Notes.h"

#include "platform/Failure.h"
#include "store/Connection.h"
#include "store/WindowState.h"

#include <QPalette>

namespace corvella {

Notes::Notes()
{
    setTitle(QStringLiteral("Notes"));
    resize(450, 242);
    setMinimumSize(200, 150);
    setMaximumSize(32000, 32000);
    setDesignSize(450, 242);
    taNotes = new TextArea(this);
    taNotes->setObjectName(QStringLiteral("taNotes"));
    taNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    taNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the area's width, which is why the horizontal bar is off.
    taNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The selection is not shown while the area is inactive.
    QPalette pal = taNotes->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Inactive, QPalette::Base));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Inactive, QPalette::Text));
    taNotes->setPalette(pal);
    // It follows every edge of the window, keeping a 7-pixel strip free on the right.
    place(taNotes, QRect(0, 0, 443, 242), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
}

void Notes::Event_Open()
{
    Try(QStringLiteral("Something went wrong in Notes.Open()"), [&] {
        // The database is opened first because RestoreSize reads the stored layout through db.
        OpenDatabase(db, kCantOpenCorvella);
        RestoreSize();
    });
}

void Notes::Event_Close()
{
    SaveSize();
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
