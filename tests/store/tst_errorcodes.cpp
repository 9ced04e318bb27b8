// A refused statement keeps SQLite's result code, which PlainReason turns into the driver's
// words; a statement that succeeds clears it.
#include "TestSupport.h"
#include "store/Database.h"

#include <QFile>
#include <QTest>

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
};

QTEST_MAIN(TstErrorCodes)
#include "tst_errorcodes.moc"
