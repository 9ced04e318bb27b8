/*
 * Helpers shared by the two quick-add dialogs. fieldRow and saveButton place a caption, its field
 * and the Save button at fixed x positions for a given top. placeDialog gives the sub-window a
 * fixed-size frame with a close box and moves the dialog. insert runs InsertRecord, Commit and
 * LastRowID in turn, checking the error flag through stored after each write.
 */
#include "reference/QuickAdd.h"

#include "platform/Controls.h"
#include "platform/Ui.h"
#include "platform/Window.h"
#include "store/Database.h"

#include <QMdiSubWindow>
#include <QPushButton>

namespace corvella::quickadd {

bool stored(Database& db, const QString& what)
{
    // The database's error flag after its last statement decides the result.
    if (!db.Error())
        return true;
    Ui::Beep();
    Ui::MsgBox(WithReason(QStringLiteral("The %1 could not be saved").arg(what), db));
    return false;
}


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

qint64 insert(Database& db, const QString& table, const DatabaseRecord& record, const QString& what)
{
    db.InsertRecord(table, record);
    if (!stored(db, what))
        return 0;
    // Commit runs only after a clean insert, and the ID is read only after a clean commit. Each
    // failure returns 0 after stored has reported it.
    db.Commit();
    if (!stored(db, what))
        return 0;
    return db.LastRowID();
}

Label* fieldRow(Window& w, const char* labelName, const QString& caption, QWidget* field, const char* fieldName,
                int top)
{
    auto* label = new Label(caption, &w);
    label->setObjectName(QLatin1String(labelName));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Labels span x 10 to 85 and fields start at 92, so a caption sits just left of its field on
    // the same row.
    label->setGeometry(10, top, 75, 22);
    field->setObjectName(QLatin1String(fieldName));
    field->setGeometry(92, top, 200, 22);
    return label;
}

QPushButton* saveButton(Window& w, int top)
{
    auto* b = new QPushButton(QStringLiteral("Save"), &w);
    b->setObjectName(QStringLiteral("pbSave"));
    b->setAutoDefault(false);
    b->setGeometry(115, top, 80, 24);
    return b;
}

} // namespace corvella::quickadd
