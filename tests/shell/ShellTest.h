#pragma once
// Helpers shared by the shell's test programs.
#include "TestSupport.h"
#include "platform/Frame.h"
#include "platform/Window.h"
#include "shell/App.h"
#include "shell/MainMenuBar.h"
#include "store/Connection.h"
#include "store/WindowState.h"
#include "platform/ListBox.h"
#include "platform/Failure.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

namespace corvella::test {

// A file's contents, as a digest to compare before and after ("unreadable" when it cannot be read).
inline QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("unreadable");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The titles of the open windows, front to back.
inline QStringList openTitles()
{
    QStringList out;
    for (Window* w : Window::openWindows())
        out << w->Title();
    return out;
}

// Runs the events until start-up has finished: the windows saved open follow the frame's
// first paint. A start that quit only lets queued work run (nothing more may open); false
// when the windows do not open in time.
inline bool awaitStart(App& app)
{
    if (app.quitRequested()) {
        settle();
        return true;
    }
    return QTest::qWaitFor([&] { return app.startFinished(); }, 10000);
}

// Starts the program as it starts: the frame on screen, start-up, and the windows saved open
// after the frame's first paint.
[[nodiscard]] inline bool startApp(App& app)
{
    Frame::get()->show();
    app.Event_Open();
    return awaitStart(app);
}

inline QAction* menuItem(App& app, const QString& name)
{
    return app.menuBar()->item(name);
}

// A window with a list that keeps a layout row under its title, and notes its closing.
class LayoutWindow : public Window {
public:
    explicit LayoutWindow(const QString& title)
    {
        setTitle(title);
        setMinimumSize(200, 150);
        list = new ListBox(this);
        list->setObjectName(QStringLiteral("theList"));
        list->setColumnCount(3);
    }
    QString className() const override { return QStringLiteral("LayoutWindow"); }

    Database db;
    ListBox* list = nullptr;
    static inline QStringList closed;

    WindowLayout layout() const
    {
        WindowLayout l;
        l.rowName = Title().startsWith(QLatin1String("Drill Down")) ? QStringLiteral("Drill Down") : Title();
        l.list1 = list;
        l.list1Default = QStringLiteral("50,60,*");
        return l;
    }

protected:
    void Event_Open() override
    {
        OpenDatabase(db);
        Try(QStringLiteral("Something went wrong in LayoutWindow.RestoreSize()"), [&] { RestoreLayout(*this, db, layout()); });
    }
    void Event_Close() override
    {
        closed << Title();
        Try(QStringLiteral("Something went wrong in LayoutWindow.SaveSize()"), [&] { SaveLayout(*this, db, layout()); });
    }
};

// The supplied database put where the program looks for it: <base>/Corvella/Corvella.sqlite.
struct DataFolder {
    QTemporaryDir base;
    QString file;
    explicit DataFolder(const QString& source)
    {
        QDir(base.path()).mkpath(QStringLiteral("Corvella"));
        file = base.path() + QStringLiteral("/Corvella/Corvella.sqlite");
        if (!QFile::copy(source, file))
            qFatal("cannot place the database");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    QString value(const QString& sql) const
    {
        Database db;
        db.Connect(file);
        RecordSet rs = db.SQLSelect(sql);
        if (!rs)
            qFatal("query failed: %s", qPrintable(sql));
        return rs.AtEnd() ? QString() : rs.IdxField(0).StringValue();
    }
};

} // namespace corvella::test
