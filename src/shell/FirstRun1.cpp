#include "shell/FirstRun1.h"

#include <QMdiSubWindow>

namespace corvella {

namespace {
const char* const kText =
    "Corvella comes with a sample database consisting of mock deliveries, restaurants, expenses, etc. "
    "This allows you to try out all the features of the program. When you are done exploring, go to the "
    "File menu and choose Remove Sample Data. Then you can begin entering your own data.\n\n"
    "IMPORTANT: don't enter any of your real data until after you have removed the sample data. "
    "The Remove Sample Data command deletes all deliveries; it does not check whether any of them "
    "are your own.\n\n"
    "The best way to explore Corvella is to go to the Analyze menu and look at each item there.";
} // namespace

FirstRun1::FirstRun1()
{
    setTitle(QStringLiteral("Sample Data"));
    Label1 = new Label(QString::fromUtf8(kText), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::NoTextInteraction);
    // Laid out on 600 by 188; the label follows all four edges, so it grows with the window.
    setDesignSize(600, 188);
    place(Label1, QRect(20, 20, 560, 162), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    setFixedSize(600, 188);
}

void FirstRun1::Event_Open()
{
    AdjustForMac();
}

void FirstRun1::AdjustForMac()
{
    setFixedSize(600, 231);
    if (QMdiSubWindow* sub = subWindow()) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        // The frame was given the laid-out size as its largest when the window was opened:
        // it now holds the taller window whole.
        const QMargins m = sub->contentsMargins();
        sub->setFixedSize(600 + m.left() + m.right(), 231 + m.top() + m.bottom());
    }
}

} // namespace corvella
