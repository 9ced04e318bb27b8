#include "reference/QuickAdd.h"

#include "platform/Ui.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QMdiSubWindow>

namespace corvella::quickadd {

void placeDialog(Window& w)
{
    if (QMdiSubWindow* sub = w.subWindow()) {
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        sub->adjustSize();
    }
    w.setTop(250);
    w.setLeft(550);
}

bool stored(Database& db, const QString& what)
{
    if (!db.Error())
        return true;
    Ui::Beep();
    Ui::MsgBox(QStringLiteral("The %1 could not be saved: %2").arg(what, db.ErrorMessage()));
    return false;
}

} // namespace corvella::quickadd
