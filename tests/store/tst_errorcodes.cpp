// A refused statement keeps SQLite's result code, which PlainReason turns into the driver's
// words; a statement that succeeds clears it. A catch-all that a refused read ends tells the
// same cause, once; a damaged file is told once for the run.
#include "TestSupport.h"
#include "platform/Failure.h"
#include "store/Database.h"
#include "store/Integrity.h"
#include "store/Shared.h"

#include <QFile>
#include <QTest>
#include <stdexcept>

using namespace corvella;

class TstErrorCodes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Database::BusyTimeoutMs = 100; }

    void refusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locked by another connection") << "busy" << "the database is busy (another program is using it)";
        QTest::newRow("read-only file") << "read-only" << "the database is read-only";
        QTest::newRow("duplicate key") << "constraint" << "the change breaks a rule of the database";
        QTest::newRow("no such table") << "no table" << "SQL logic error";
    }

    void refusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        auto fx = test::Fixture::empty("Insert into App (ID, Name) values (1, 'Alpha')");
        Database other;
        if (fault == "busy") {
            QVERIFY(other.Connect(fx->path()));
            other.SQLExecute("BEGIN IMMEDIATE; Update App Set Name='C'");
            QVERIFY(!other.Error());
        } else if (fault == "read-only") {
            // A file of a later format, which this SQLite may read but not write.
            QFile f(fx->path());
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(18) && f.putChar(3));
        }
        Database db;
        QVERIFY(db.Connect(fx->path()));
        QCOMPARE(db.ErrorCode(), 0);

        const QString sql = fault == "no table" ? "Update Nowhere Set Name='B'" :
                            fault == "constraint" ? "Insert into App (ID, Name) values (1, 'Beta')" :
                                                    "Update App Set Name='B'";
        db.SQLExecute(sql);
        QVERIFY(db.Error());
        QCOMPARE(PlainReason(db.ErrorCode()), reason);

        other.Rollback();
        db.SQLSelect("Select Name from App");
        QVERIFY(!db.Error());
        QCOMPARE(db.ErrorCode(), 0);
    }

    void catchAllCause_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("said");
        const QString load = QStringLiteral("Something went wrong in Apps.LoadApps().");
        QTest::newRow("busy past the wait")
            << "busy" << load
            << QStringList{"msg:Something went wrong in Apps.LoadApps(): the database is busy (another program is "
                           "using it)."};
        QTest::newRow("a renamed table, message without a period")
            << "renamed" << "Something went wrong in Apps.SaveSize()"
            << QStringList{"msg:Something went wrong in Apps.SaveSize(): the database does not hold the tables and "
                           "columns this program needs."};
        // The damage is said once, in place of the catch-all, and not again by a later one.
        QTest::newRow("a damaged page") << "damaged" << load << QStringList{"notice"};
        // The connection's own message has said why.
        QTest::newRow("a connection that failed") << "unconnected" << load << QStringList{"msg:" + load};
        // A failure that is not the database's keeps the plain message.
        QTest::newRow("no database failure") << "none" << load << QStringList{"msg:" + load};
        // A refusal told by its writer is not told again by the catch-all after it.
        QTest::newRow("a refusal told already")
            << "told" << load
            << QStringList{"msg:The app could not be saved: the database does not hold the tables and columns this "
                           "program needs.",
                           "msg:" + load};
    }

    void catchAllCause()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QStringList, said);
        auto* sink = test::installSink();
        auto fx = test::Fixture::empty("Insert into App (ID, Name) values (1, 'Alpha')");
        Database db, other;
        if (fault != "unconnected")
            QVERIFY(db.Connect(fx->path()));
        if (fault == "busy") {
            QVERIFY(other.Connect(fx->path()));
            other.SQLExecute("BEGIN EXCLUSIVE");
            QVERIFY(!other.Error());
        } else if (fault == "renamed") {
            fx->exec("Alter table App rename to Service");
        } else if (fault == "damaged") {
            // The App table's only page, past its header.
            const int page = fx->value("Select rootpage from sqlite_master where name='App'").toInt();
            QFile f(fx->path());
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096 + 8));
            f.write(QByteArray(4088, char(0xab)));
        }

        auto load = [&] {
            Try(message, [&] {
                if (fault == "none")
                    throw std::runtime_error("not the database");
                if (fault == "told") {
                    db.SQLExecute("Update Nowhere Set Name='B'");
                    Ui::MsgBox(WithReason("The app could not be saved", db));
                    throw std::runtime_error("after the refusal");
                }
                db.SQLSelect("Select * from App").AtEnd();
            });
        };
        load();
        load();
        test::settle();
        if (said == QStringList{"notice"})
            said = QStringList{"msg:" + DamageNotice(fx->path())};
        else
            said += said;   // each load tells its own failure
        QCOMPARE(sink->events, said);
        other.Rollback();
        code::ResetState();
    }

    void damagedFileIsWrittenNoMore()
    {
        // Once a statement has found the file damaged, nothing writes to it: not this
        // connection, not another, not the commit of a transaction that wrote before; reads go
        // on. Another file is not touched by it.
        auto* sink = test::installSink();
        auto fx = test::Fixture::empty("Insert into App (ID, Name) values (1, 'Alpha')");
        auto sound = test::Fixture::empty("Insert into App (ID, Name) values (1, 'Alpha')");
        Database db, other, elsewhere;
        QVERIFY(db.Connect(fx->path()) && other.Connect(fx->path()) && elsewhere.Connect(sound->path()));
        QVERIFY(SavingStopped(fx->path()) == false);
        fx->exec("Create table Scratch (X)");
        Database pending;
        QVERIFY(pending.Connect(fx->path()));
        pending.SQLExecute("BEGIN IMMEDIATE; Insert into Scratch values (7)");
        QVERIFY(!pending.Error());
        const int page = fx->value("Select rootpage from sqlite_master where name='Expense'").toInt();
        {
            QFile f(fx->path());
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096));
            f.write(QByteArray(4096, char(0xab)));
        }
        db.SQLSelect("Select * from Expense");
        QCOMPARE(PlainReason(db), QStringLiteral("the database file is damaged"));
        QVERIFY(SavingStopped(fx->path()));

        for (const char* write : {"Insert into Scratch values (1)", "Update App Set Name='Beta'", "Delete from App"}) {
            other.SQLExecute(write);
            QVERIFY2(other.Error(), write);
            QCOMPARE(PlainReason(other), QStringLiteral("the database file is damaged"));
        }
        DatabaseRecord r;
        r.Column("Name", "Gamma");
        other.InsertRecord("App", r);
        QVERIFY(other.Error());
        RecordSet rs = other.SQLSelect("Select * from App");
        QVERIFY(rs && !rs.AtEnd());
        rs.Edit();
        rs.SetText("Name", "Delta");
        rs.Update();
        QVERIFY(other.Error());
        pending.Commit();
        QVERIFY(pending.Error());
        QCOMPARE(PlainReason(pending), QStringLiteral("the database file is damaged"));
        QCOMPARE(fx->rows("Select Name from App"), QStringList{"Alpha"});
        QCOMPARE(fx->value("Select count(*) from Scratch"), QStringLiteral("0"));

        elsewhere.SQLExecute("Update App Set Name='Beta'");
        QVERIFY(!elsewhere.Error());
        test::settle();
        QCOMPARE(sink->events, QStringList{"msg:" + DamageNotice(fx->path())});
        code::ResetState();
    }
};

QTEST_MAIN(TstErrorCodes)
#include "tst_errorcodes.moc"
