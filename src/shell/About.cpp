/*
 * Builds the fixed-size About window and its three controls in the constructor. On open it shows
 * the built-in version, reshapes the MDI subwindow and centres it in the frame's area.
 */
#include "shell/About.h"

#include "platform/Failure.h"
#include "platform/Frame.h"
#include "platform/Help.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace corvella {

About::About()
{
    setTitle(QStringLiteral("About"));
    setFixedSize(296, 152);

    lbCopyright = new Label(QStringLiteral("Corvella\nRecords and analytics\nfor food-delivery drivers"), this);
    lbCopyright->setObjectName(QStringLiteral("lbCopyright"));
    lbCopyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbCopyright->setGeometry(0, 15, 296, 68);

    pbApp = new QPushButton(QStringLiteral("Go to App Home Page"), this);
    pbApp->setObjectName(QStringLiteral("pbApp"));
    pbApp->setGeometry(73, 93, 150, 22);
    on(pbApp, &QPushButton::clicked, this, [this](bool) { pbApp_Action(); });

    // Event_Open replaces this version text.
    lbVersion = new Label(QStringLiteral("Version v0.0.0"), this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lbVersion->setGeometry(0, 126, 296, 20);
}

void About::Event_Open()
{
    lbVersion->setText(QStringLiteral("Version ") + QStringLiteral(CORVELLA_VERSION));

    // A fixed window with a close button only, in the middle of the frame.
    if (QMdiSubWindow* sub = subWindow()) {
        // CustomizeWindowHint with only these hints set gives a title bar, a system menu and a
        // close button, with no minimize or maximize button.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->resize(sub->sizeHint());
        const QSize area = Frame::get()->area()->viewport()->size();
        // Example: a viewport 800 wide and a subwindow 310 wide give x = (800 - 310) / 2 = 245.
        // std::max keeps the window at 0 when the area is smaller than the window.
        sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
    }
}

void About::pbApp_Action()
{
    Ui::OpenUrl(kProductHomePage);
}

} // namespace corvella
