// The connection and its record sets: typed reads with SQLite's conversions, editing the
// current row (also of keyless and single-column results), inserts, errors, transactions,
// bound values and locking.
#include "TestSupport.h"
#include "store/Database.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

using namespace corvella;

// init gives each test a new fixture and connects db to it. fx reads and writes through a
// connection of its own, so what the tests see through fx is what db has made visible to other
// connections.
class TstDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> fx;
    // One Database serves the whole class; init calls Connect on it again with each test's new
    // fixture file.
    Database db;

private slots:
    void init()
    {
        // The fixture starts with one App row (ID 1, 'Alpha') and a single Settings row. Several
        // tests count on that App row staying the only one.
        fx = test::Fixture::empty(
            "Insert into App (ID, Name, Abbreviation, ListOrder, Active) values (1, 'Alpha', 'A', 0, 'true');\n"
            "Insert into Settings (ShowQuickStart, FirstRun, StiffThreshold, PostmatesHistoricalDeliveries, SendChartsToBrowser)"
            " values (1, 1, 2.5, 12.5, 'True');\n");
        // The QVERIFY stops a test before it runs against a failed connection.
        QVERIFY(db.Connect(fx->path()));
    }

    // One value written to a column of a declared type, then read four ways.
    void typedReads_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<bool>("boolean");
        // Worked rows: text "7" in an INTEGER column reads as 7 in every form. "12abc" reads 12
        // from its leading digits while keeping its text. "True" and "true" read as boolean true
        // but integer 0. 1e300 is clamped to the largest qint64. NULL and empty text read as
        // empty, 0 and false. A bound bool is written as 1.
        QTest::newRow("text 7 in INTEGER") << "INTEGER" << QVariant("7") << "7" << qint64(7) << 7.0 << true;
        QTest::newRow("REAL 12.5") << "REAL" << QVariant(12.5) << "12.5" << qint64(12) << 12.5 << true;
        QTest::newRow("REAL 42.21") << "REAL" << QVariant(42.21) << "42.21" << qint64(42) << 42.21 << true;
        QTest::newRow("REAL 3.0") << "REAL" << QVariant(3.0) << "3.0" << qint64(3) << 3.0 << true;
        QTest::newRow("text 12.5 in INTEGER keeps REAL") << "INTEGER" << QVariant("12.5") << "12.5" << qint64(12) << 12.5 << true;
        QTest::newRow("12abc") << "TEXT" << QVariant("12abc") << "12abc" << qint64(12) << 12.0 << true;
        QTest::newRow("word") << "INTEGER" << QVariant("word") << "word" << qint64(0) << 0.0 << false;
        QTest::newRow("NULL") << "TEXT" << QVariant() << "" << qint64(0) << 0.0 << false;
        QTest::newRow("empty text") << "REAL" << QVariant("") << "" << qint64(0) << 0.0 << false;
        QTest::newRow("True") << "TEXT" << QVariant("True") << "True" << qint64(0) << 0.0 << true;
        QTest::newRow("true") << "TEXT" << QVariant("true") << "true" << qint64(0) << 0.0 << true;
        QTest::newRow("False") << "TEXT" << QVariant("False") << "False" << qint64(0) << 0.0 << false;
        QTest::newRow("0") << "INTEGER" << QVariant(0) << "0" << qint64(0) << 0.0 << false;
        QTest::newRow("negative REAL") << "REAL" << QVariant(-7.75) << "-7.75" << qint64(-7) << -7.75 << true;
        QTest::newRow("huge REAL") << "REAL" << QVariant(1e300) << "1.0e+300" << std::numeric_limits<qint64>::max() << 1e300 << true;
        QTest::newRow("Boolean true") << "INTEGER" << QVariant(true) << "1" << qint64(1) << 1.0 << true;
        QTest::newRow("non-ASCII") << "TEXT" << QVariant(QString::fromUtf8("Caf\u00e9 \u00fcber")) << QString::fromUtf8("Caf\u00e9 \u00fcber") << qint64(0) << 0.0 << false;
    }
    void typedReads()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        // The table is created for each row so that its one column has the declared type. The
        // value is then stored with that type's affinity, as in the "text 7 in INTEGER" row.
        db.SQLExecute("Create temp table T (V " + type + ")");
        db.SQLExecute("Insert into T (V) values (?)", {value});
        QVERIFY2(!db.Error(), qPrintable(db.ErrorMessage()));
        RecordSet rs = db.SQLSelect("Select V from T");
        QVERIFY(rs && !rs.AtEnd());
        // Field names match without regard to case: "v" and "V" read the same column.
        QTEST(rs.Field("v").StringValue(), "text");
        QTEST(rs.Field("V").IntegerValue(), "integer");
        QTEST(rs.Field("V").DoubleValue(), "real");
        QTEST(rs.Field("V").BooleanValue(), "boolean");
    }

    void referenceWrittenAsTextMatchesBothWays()
    {
        DatabaseRecord r;
        r.Column("App_ID", "7");
        r.DoubleColumn("Revenue", 42.21);
        // Column writes "7" as text, yet App_ID is stored as an integer (typeof gives integer). So
        // the row matches a number, a quoted number and a bound text alike, and an equality on the
        // REAL 42.21 still finds it.
        db.InsertRecord("Delivery", r);
        QVERIFY(!db.Error());
        QCOMPARE(db.SQLSelect("Select * from Delivery where App_ID=7").RecordCount(), 1);
        QCOMPARE(db.SQLSelect("Select * from Delivery where App_ID='7'").RecordCount(), 1);
        QCOMPARE(db.SQLSelect("Select * from Delivery where App_ID=?", {"7"}).RecordCount(), 1);
        QCOMPARE(db.SQLSelect("Select * from Delivery where Revenue=42.21").RecordCount(), 1);
        QCOMPARE(db.SQLSelect("Select App_ID from Delivery").Field("App_ID").StringValue(), QString("7"));
        QCOMPARE(fx->value("Select typeof(App_ID) from Delivery"), QString("integer"));
    }

    void listOrderSortsNumbersThenWords()
    {
        // Deleting Alpha leaves only the four rows inserted below.
        fx->exec("Delete from App");
        // The order values go in as text. Those that look like numbers are stored as integers by
        // the column's affinity and sort as numbers, ahead of any text, giving 2, 9, 10, word
        // instead of the text order 10, 2, 9, word.
        for (const char* order : {"2", "word", "10", "9"}) {
            DatabaseRecord r;
            r.Column("Name", order);
            r.Column("ListOrder", order);
            db.InsertRecord("App", r);
        }
        QStringList names;
        for (RecordSet rs = db.SQLSelect("Select * From App Order by ListOrder"); !rs.AtEnd(); rs.MoveNext())
            names << rs.Field("Name").StringValue();
        QCOMPARE(names, QStringList({"2", "9", "10", "word"}));
    }

    void nilRecordSetAndMissingColumnThrow()
    {
        // A failed select yields a RecordSet that tests false. Calling AtEnd on it throws
        // NilObjectException, and so does reading a column the result lacks or reading a field of
        // an empty result.
        RecordSet none = db.SQLSelect("Select * from NoSuchTable");
        QVERIFY(!none);
        QVERIFY(db.Error());
        QVERIFY(db.ErrorMessage().contains("NoSuchTable"));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, none.AtEnd());
        RecordSet rs = db.SQLSelect("Select * from App");
        QVERIFY(!db.Error());
        QVERIFY_THROWS_EXCEPTION(NilObjectException, rs.Field("NoSuchColumn"));
        RecordSet empty = db.SQLSelect("Select * from App where ID=?", {999});
        QVERIFY(empty && empty.AtEnd());
        QVERIFY_THROWS_EXCEPTION(NilObjectException, empty.Field("Name"));
    }

    // Edit current row, on keyless Settings and on a keyed table.
    void editCurrentRow_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("check");
        // check reads the edited column through the fixture's connection. The last row gives the
        // key as a bound value and the others write it in the SQL.
        QTest::newRow("Settings, all columns") << "Select * from Settings" << "StiffThreshold" << "Select StiffThreshold from Settings";
        QTest::newRow("Settings, one column") << "Select StiffThreshold from Settings" << "StiffThreshold" << "Select StiffThreshold from Settings";
        QTest::newRow("keyed row") << "Select * from App where ID=1" << "ListOrder" << "Select ListOrder from App where ID=1";
        QTest::newRow("keyed, one column, bound key") << "Select ListOrder from App where ID=?" << "ListOrder" << "Select ListOrder from App where ID=1";
    }
    void editCurrentRow()
    {
        QFETCH(QString, select);
        QFETCH(QString, column);
        QFETCH(QString, check);
        // Only the bound-key row has a '?', and it gets the value 1.
        RecordSet rs = db.SQLSelect(select, select.contains('?') ? QVariantList{1} : QVariantList{});
        QVERIFY(rs && !rs.AtEnd());
        rs.Edit();
        rs.SetDouble(column, 3.75);
        rs.Update();
        QVERIFY2(!db.Error(), qPrintable(db.ErrorMessage()));
        // Commit comes before the first read through fx. The second write below is read without
        // one, so by then the fixture's connection must already see Update's change.
        db.Commit();
        QCOMPARE(fx->value(check), QString("3.75"));
        QCOMPARE(rs.Field(column).StringValue(), QString("3.75"));
        // A text value goes through the column's affinity, as any write does.
        rs.Edit();
        rs.SetText(column, "4");
        rs.Update();
        // QString::replace edits check in place, turning "Select StiffThreshold from Settings"
        // into "Select typeof(StiffThreshold) from Settings". The text "4" is stored as integer 4
        // in ListOrder and as real 4.0 in StiffThreshold.
        QCOMPARE(fx->value(check.replace("Select " + column, "Select typeof(" + column + ")")),
                 column == "ListOrder" ? QString("integer") : QString("real"));
        QCOMPARE(rs.Field(column).StringValue(), column == "ListOrder" ? QString("4") : QString("4.0"));
        // Edit and Update change the current row in place, and App still has one row, so Update
        // inserted nothing.
        QCOMPARE(db.SQLSelect("Select count(*) from App").IdxField(0).IntegerValue(), 1);
    }

    void editKeepsOtherRowsAndColumns()
    {
        fx->exec("Insert into App (ID, Name, ListOrder) values (2, 'Beta', 5)");
        RecordSet rs = db.SQLSelect("Select * from App Order by ID");
        // MoveNext moves to ID 2, so the edit must touch only that row. Name and Active change and
        // ListOrder 5 stays, while row 1 keeps its text 'true' and SetBoolean(false) writes 0.
        rs.MoveNext();
        rs.Edit();
        rs.SetText("Name", "Bravo");
        rs.SetBoolean("Active", false);
        rs.Update();
        QVERIFY(!db.Error());
        QCOMPARE(fx->rows("Select ID, Name, ListOrder, Active from App order by ID"),
                 QStringList({"1|Alpha|0|true", "2|Bravo|5|0"}));
    }

    void failingUpdateSetsError()
    {
        fx->exec("Create trigger NoRename before update of Name on App begin select raise(abort, 'renaming refused'); end");
        RecordSet rs = db.SQLSelect("Select * from App where ID=1");
        rs.Edit();
        rs.SetText("Name", "Changed");
        rs.Update();
        // The trigger's RAISE text comes back as ErrorMessage unchanged.
        QVERIFY(db.Error());
        QCOMPARE(db.ErrorMessage(), QString("renaming refused"));
        // The error survives the commit that follows, so a caller testing after it sees it.
        db.Commit();
        QVERIFY(db.Error());
        // The failed Update leaves the record set's current row at its old value, as well as the
        // stored one.
        QCOMPARE(rs.Field("Name").StringValue(), QString("Alpha"));
        QCOMPARE(fx->value("Select Name from App where ID=1"), QString("Alpha"));
        // The next good statement clears it.
        db.SQLExecute("Update App set Abbreviation='B' where ID=1");
        QVERIFY(!db.Error());
        QVERIFY(db.ErrorMessage().isEmpty());
    }

    // The result joins Delivery and App, so its row matches no single table row. Update sets the
    // error, and Pay keeps 3, which its REAL column returns as "3.0".
    void resultThatCannotBeEditedReportsError()
    {
        fx->exec("Insert into Delivery (App_ID, Pay) values (1, 3)");
        RecordSet rs = db.SQLSelect("Select Delivery.Pay, App.Name from Delivery, App where App.ID=Delivery.App_ID");
        QVERIFY(rs && !rs.AtEnd());
        rs.Edit();
        rs.SetDouble("Pay", 9);
        rs.Update();
        QVERIFY(db.Error());
        QCOMPARE(fx->value("Select Pay from Delivery"), QString("3.0"));
    }

    // Too few or too many values for the placeholders are refused before anything runs. The
    // selects give a nil result, both Deletes set the error, and the App row survives the Delete
    // that had no placeholder.
    void valuesMustMatchPlaceholders()
    {
        QVERIFY(!db.SQLSelect("Select * from App where ID=?"));
        QVERIFY(db.Error());
        QVERIFY(!db.SQLSelect("Select * from App where ID=?", {1, 2}));
        db.SQLExecute("Delete from App where ID=?");
        QVERIFY(db.Error());
        db.SQLExecute("Delete from App", {1});
        QVERIFY(db.Error());
        QCOMPARE(fx->value("Select count(*) from App"), QString("1"));
        // Several statements take their values in turn.
        db.SQLExecute("Update App set Name=? where ID=?; Update App set Abbreviation=? where ID=?", {"N", 1, "AB", 1});
        QVERIFY2(!db.Error(), qPrintable(db.ErrorMessage()));
        QCOMPARE(fx->rows("Select Name, Abbreviation from App"), QStringList({"N|AB"}));
    }

    // Results ordered by position still read the right columns.
    void positionalOrdering_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("order by 1") << "Select Name, ListOrder from App order by 1";
        QTest::newRow("order by name, 2 desc") << "Select Name, ListOrder from App Order By Name, 2 desc";
        QTest::newRow("group by 1") << "Select Name, count(*) as ListOrder from App group by 1 order by Name";
        QTest::newRow("by name") << "Select Name, ListOrder from App order by Name";
    }
    void positionalOrdering()
    {
        QFETCH(QString, sql);
        // Beta is added so there are two rows to order. Every query sorts by Name, or by column 1,
        // which is Name, first, so Alpha comes first. FieldCount and ColumnName show that
        // positions in ORDER BY or GROUP BY did not change the result's columns.
        fx->exec("Insert into App (ID, Name, ListOrder) values (2, 'Beta', 1)");
        RecordSet rs = db.SQLSelect(sql);
        QVERIFY2(rs, qPrintable(db.ErrorMessage()));
        QCOMPARE(rs.Field("Name").StringValue(), QString("Alpha"));
        QCOMPARE(rs.FieldCount(), 2);
        QCOMPARE(rs.ColumnName(0), QString("Name"));
    }

    void insertRecordAndLastRowID()
    {
        DatabaseRecord r;
        r.Column("Name", "New building");
        r.Column("Address", "");
        db.InsertRecord("Building", r);
        QVERIFY(!db.Error());
        // LastRowID gives the ID of the Building just inserted, which then links the Delivery row
        // to it.
        const qint64 first = db.LastRowID();
        QVERIFY(first > 0);
        DatabaseRecord d;
        d.Column("Date", "2024-05-01");
        d.IntegerColumn("Building_ID", first);
        d.DoubleColumn("Pay", 4.5);
        d.BooleanColumn("Recon_Pay", true);
        d.BooleanColumn("Recon_Tip", false);
        db.InsertRecord("Delivery", d);
        // Columns never set come back NULL (Notes is null gives 1), the booleans are written as 1
        // and 0, and Pay is stored as a real. The empty Address below stays an empty text, not
        // NULL.
        QCOMPARE(fx->rows("Select ID, Building_ID, Pay, Recon_Pay, Recon_Tip, Notes is null, typeof(Pay) from Delivery"),
                 QStringList({QString::number(db.LastRowID()) + "|" + QString::number(first) + "|4.5|1|0|1|real"}));
        QCOMPARE(fx->rows("Select Name, Address, Notes is null from Building where ID=?", {first}),
                 QStringList({"New building||1"}));

        DatabaseRecord bad;
        bad.Column("NoSuchColumn", "x");
        // A column the table lacks makes the insert fail, with a message.
        db.InsertRecord("Building", bad);
        QVERIFY(db.Error());
        QVERIFY(!db.ErrorMessage().isEmpty());
    }

    // A quote, a percent sign and non-ASCII text travel as values, never as SQL.
    void typedTextIsBound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << "O'Brien's";
        QTest::newRow("injection") << "x'); Delete from App; --";
        QTest::newRow("percent") << "100% tip_";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Jos\u00e9 \u6771\u4eac \U0001F600");
    }
    void typedTextIsBound()
    {
        QFETCH(QString, text);
        // The 'Other' building is added first so the counts at the end would change if the text
        // ran as SQL. App must keep its one row and Building must end with two.
        fx->exec("Insert into Building (Name, Address) values ('Other', 'Elm Street 1')");
        DatabaseRecord r;
        r.Column("Name", text);
        r.Column("Address", text);
        db.InsertRecord("Building", r);
        const qint64 id = db.LastRowID();
        // The read-back must be exact for every row, including the character outside the BMP in
        // the non-ASCII row.
        QCOMPARE(fx->value("Select Name from Building where ID=?", {id}), text);
        QCOMPARE(db.SQLSelect("Select * from Building where Name=?", {text}).RecordCount(), 1);
        // LIKE keeps its own wildcards and treats the typed text as text.
        QCOMPARE(db.SQLSelect("Select * from Building where Address LIKE '%' || ? || '%'", {text}).RecordCount(), 1);
        db.SQLExecute("Update Building set Notes=? where Name=?", {text, text});
        // RowsChanged of 1 shows that the bound Name matched exactly the new row.
        QCOMPARE(db.RowsChanged(), 1);
        RecordSet rs = db.SQLSelect("Select * from Building where ID=?", {id});
        rs.Edit();
        // Text written through Edit and Update is bound as well. It is doubled here so the
        // read-back differs from the earlier value.
        rs.SetText("Notes", text + text);
        rs.Update();
        QCOMPARE(fx->value("Select Notes from Building where ID=?", {id}), text + text);
        QCOMPARE(fx->value("Select count(*) from App"), QString("1"));
        QCOMPARE(fx->value("Select count(*) from Building"), QString("2"));
    }

    void likeFindsPartOfText()
    {
        fx->exec("Insert into Building (Name, Address) values ('A', '12 Main'); Insert into Building (Name, Address) values ('B', '50% Off Plaza')");
        // Only '12 Main' contains Main; the second row must not match, so the count is 1.
        QCOMPARE(db.SQLSelect("Select * from Building where Address LIKE '%' || ? || '%'", {"Main"}).RecordCount(), 1);
    }

    void connectToMissingFileFailsAndCreatesNothing()
    {
        // Connect opens only an existing file. It fails on this path, and QFile::exists confirms
        // that no file was created.
        const QString missing = fx->folder() + "/Missing.sqlite";
        Database other;
        QVERIFY(!other.Connect(missing));
        QVERIFY(other.Error());
        QVERIFY(!QFile::exists(missing));
        // Through a connection that failed, queries find nothing and writes set the error flag.
        QVERIFY(!other.SQLSelect("Select * from App"));
        other.SQLExecute("Delete from App");
        QVERIFY(other.Error());
        other.InsertRecord("App", DatabaseRecord());
        QVERIFY(other.Error());
        // Commit counts as a write here: with no connection it also sets the error.
        other.Commit();
        QVERIFY(other.Error());
        // A Database given an empty path fails to connect as well.
        Database empty;
        QVERIFY(!empty.Connect(QString()));
    }

    void connectToNonDatabaseFails()
    {
        const QString junk = fx->folder() + "/junk.sqlite";
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' make a file that exists but is not a database. Connect must notice
        // this and fail itself, not leave it to a later statement.
        f.write(QByteArray(4096, 'x'));
        f.close();
        Database other;
        QVERIFY(!other.Connect(junk));
        QVERIFY(other.Error());
    }

    // Each way a write is refused gives its own reason in plain words, never SQLite's text.
    void refusalsGivePlainReasons_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << "readonly" << "the database is read-only";
        QTest::newRow("write lock held elsewhere") << "locked"
                                                   << "the database is busy (another program is using it)";
        QTest::newRow("trigger aborts") << "trigger" << "the change breaks a rule of the database";
        QTest::newRow("renamed table") << "renamed" << "the database does not hold the tables and columns this program needs";
        QTest::newRow("row gone") << "norow" << "the record to change is missing";
        QTest::newRow("not a database") << "junk" << "the file is not a database";
        QTest::newRow("missing file") << "missing" << "the file cannot be opened";
    }
    void refusalsGivePlainReasons()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        Database second;
        // Only the junk and missing faults are checked on second; every other fault is produced on
        // db, the connection under test.
        Database& target = (fault == "junk" || fault == "missing") ? second : db;
        if (fault == "readonly") {
            // query_only makes db refuse writes, so the Update fails as it would on a read-only
            // database.
            db.SQLExecute("PRAGMA query_only=1");
            db.SQLExecute("Update App set Name='X'");
        } else if (fault == "locked") {
            QVERIFY(second.Connect(fx->path()));
            // BEGIN IMMEDIATE takes the write lock on the second connection. A busy timeout of 0
            // makes db's Update fail at once instead of waiting for that lock.
            second.SQLExecute("BEGIN IMMEDIATE");
            sqlite3_busy_timeout(db.handle(), 0);
            db.SQLExecute("Update App set Name='X'");
        } else if (fault == "trigger") {
            fx->exec("Create trigger NoAdd before insert on App begin select raise(abort, 'no'); end");
            DatabaseRecord r;
            r.Column("Name", "New");
            db.InsertRecord("App", r);
        } else if (fault == "renamed") {
            // With App renamed through the fixture, db's Update names a table that no longer
            // exists.
            fx->exec("Alter table App rename to Service");
            db.SQLExecute("Update App set Name='X'");
        } else if (fault == "norow") {
            // ID 99 does not exist, so the record set is empty and Update has no row to change.
            RecordSet rs = db.SQLSelect("Select * from App where ID=99");
            rs.Edit();
            rs.Update();
        } else if (fault == "junk") {
            QFile f(fx->folder() + "/junk.sqlite");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            f.close();
            QVERIFY(!second.Connect(f.fileName()));
        } else {
            // The "none" folder does not exist, so the file can neither be opened nor created.
            QVERIFY(!second.Connect(fx->folder() + "/none/Missing.sqlite"));
        }
        QVERIFY(target.Error());
        QCOMPARE(PlainReason(target), reason);
        // WithReason appends ": ", the reason and "." to the caller's text, e.g. "The app could
        // not be saved: the database is read-only.".
        QCOMPARE(WithReason("The app could not be saved", target), "The app could not be saved: " + reason + ".");
        // In every case the stored App row keeps its name; after the rename it is read from
        // Service.
        QCOMPARE(fx->value(fault == "renamed" ? "Select Name from Service" : "Select Name from App where ID=1"), QString("Alpha"));
        // A good statement clears the reason with the flag.
        if (target.isConnected()) {
            // Rollback ends the second connection's transaction from the locked case, and
            // query_only is switched back off. The plain select that follows must then clear both
            // the flag and ErrorCode.
            second.Rollback();
            db.SQLExecute("PRAGMA query_only=0");
            db.SQLSelect("Select 1");
            QVERIFY(!db.Error());
            QCOMPARE(db.ErrorCode(), 0);
        }
    }

    void openRecordSetHoldsNoLock()
    {
        // The 50 rows are named "0" to "49", so after MoveNext the current row is the second one,
        // named "1".
        for (int i = 0; i < 50; ++i)
            fx->exec("Insert into Building (Name) values (?)", {QString::number(i)});
        RecordSet rs = db.SQLSelect("Select * from Building");
        QVERIFY(!rs.AtEnd());
        rs.MoveNext();
        Database second;
        QVERIFY(second.Connect(fx->path()));
        // With a busy timeout of 0, the delete would fail at once if the open record set held a
        // lock. It must succeed, and the record set still has all 50 rows afterwards, so its rows
        // were read when the select ran.
        sqlite3_busy_timeout(second.handle(), 0);
        second.SQLExecute("Delete from Building");
        QVERIFY2(!second.Error(), qPrintable(second.ErrorMessage()));
        second.Commit();
        QVERIFY(!second.Error());
        // The record set still holds what it read.
        QCOMPARE(rs.RecordCount(), 50);
        QCOMPARE(rs.Field("Name").StringValue(), QString("1"));
    }

    void beginCommitAndRollback()
    {
        // BEGIN sent through SQLExecute opens a transaction on db. Until Commit, the fixture's
        // connection still reads the old name.
        db.SQLExecute("BEGIN");
        QVERIFY(!db.Error());
        db.SQLExecute("Update App set Name='Committed' where ID=1");
        QCOMPARE(fx->value("Select Name from App where ID=1"), QString("Alpha")); // not yet visible elsewhere
        db.Commit();
        QVERIFY(!db.Error());
        QCOMPARE(fx->value("Select Name from App where ID=1"), QString("Committed"));

        db.SQLExecute("BEGIN");
        db.SQLExecute("Update App set Name='Dropped' where ID=1");
        // Rollback throws away the second Update, leaving the committed name in place.
        db.Rollback();
        QVERIFY(!db.Error());
        QCOMPARE(fx->value("Select Name from App where ID=1"), QString("Committed"));
        // A commit without a transaction changes nothing and reports nothing.
        db.Commit();
        QVERIFY(!db.Error());
    }

    // TEXTNOCASE orders texts by their case-folded forms, for ASCII and every other alphabet,
    // also where a text turns from ASCII to another script part-way.
    void textNoCaseCollation_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -1: a first, 0: equal, 1: b first
        QTest::newRow("case only") << "Jane DOE" << "jane doe" << 0;
        QTest::newRow("both empty") << "" << "" << 0;
        QTest::newRow("empty first") << "" << "a" << -1;
        QTest::newRow("letter decides") << "abc" << "ABD" << -1;
        // "A" folds to "a", which sorts after "[" even though "A" itself sorts before it in ASCII.
        // Likewise "_" sorts before "a" but after "A".
        QTest::newRow("folded letter after bracket") << "A" << "[" << 1;
        QTest::newRow("underscore before folded letter") << "_" << "a" << -1;
        QTest::newRow("beginning first") << "Smith" << "smithson" << -1;
        QTest::newRow("digits") << "Customer 0042" << "customer 0041" << 1;
        QTest::newRow("accented case") << QString::fromUtf8("\u00c9COLE") << QString::fromUtf8("\u00e9cole") << 0;
        QTest::newRow("Greek case") << QString::fromUtf8("\u03a9mega") << QString::fromUtf8("\u03c9MEGA") << 0;
        // The Kelvin sign folds to "k", so it equals "K".
        QTest::newRow("Kelvin sign folds to k") << QString::fromUtf8("\u212a") << "K" << 0;
        QTest::newRow("ASCII then accent, equal") << QString::fromUtf8("caf\u00e9") << QString::fromUtf8("CAF\u00c9") << 0;
        QTest::newRow("ASCII then accent, beginning") << "cafe" << QString::fromUtf8("caf\u00e9s") << -1;
        // After "abc" matches, z is compared with é, whose folded code point is above z, so "abcz"
        // comes first.
        QTest::newRow("accent after ASCII letter") << "abcz" << QString::fromUtf8("ABC\u00e9") << -1;
        // ß has no single-letter fold to "ss". It is compared as itself against 's' at the fifth
        // letter and sorts after it.
        QTest::newRow("sharp s is no ss") << QString::fromUtf8("stra\u00dfe") << "STRASSE" << 1;
        QTest::newRow("Cyrillic") << QString::fromUtf8("\u0430\u0431") << QString::fromUtf8("\u0410\u0412") << -1;
        // U+10400 and U+10428 are the upper and lower forms of one letter outside the BMP, so
        // folding makes the two texts equal.
        QTest::newRow("beyond the BMP") << QString::fromUtf8("\U00010400x") << QString::fromUtf8("\U00010428X") << 0;
    }
    void textNoCaseCollation()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // Six values are bound: a and b for each of the three comparisons. Each comparison yields
        // 1 or 0, checked against the expected order.
        RecordSet rs = db.SQLSelect("Select ? = ? COLLATE TEXTNOCASE as eq, ? < ? COLLATE TEXTNOCASE as lt,"
                                    " ? > ? COLLATE TEXTNOCASE as gt", {a, b, a, b, a, b});
        QVERIFY2(rs, qPrintable(db.ErrorMessage()));
        QCOMPARE(rs.Field("eq").IntegerValue(), qint64(order == 0));
        QCOMPARE(rs.Field("lt").IntegerValue(), qint64(order < 0));
        QCOMPARE(rs.Field("gt").IntegerValue(), qint64(order > 0));
    }

    // realday(x) keeps exactly the values that SQLite's own date() gives back unchanged.
    void realDayFunction()
    {
        const QVariantList values{"2024-02-29", "2023-02-29", "2023-02-30", "2000-02-29", "1900-02-29",
                                  "0000-02-29", "9999-12-31", "2026-04-31", "2026-4-03", "2026-04-03 ",
                                  "2026-04-03 10:00", "", "abcd-ef-gh", "2026-13-01", "2026-00-10",
                                  "2026-01-00", "2026/01/05", 2460000, 2460000.5, QVariant()};
        for (const QVariant& v : values) {
            // coalesce turns the NULL that date() gives for input it cannot read into 0, so both
            // sides are 0 or 1. For example, '2023-02-29' comes back from date() as a different
            // text, so both sides must be 0. QVERIFY2 names the value that disagreed.
            RecordSet rs = db.SQLSelect("Select realday(?) as ours, coalesce(? = date(?, '+0 days'), 0) as sqlite",
                                        {v, v, v});
            QVERIFY2(rs, qPrintable(db.ErrorMessage()));
            QVERIFY2(rs.Field("ours").IntegerValue() == rs.Field("sqlite").IntegerValue(), qPrintable(v.toString()));
        }
        // A text that is a real day, and one that is not.
        RecordSet rs = db.SQLSelect("Select realday('2024-02-29') as yes, realday('2023-02-29') as no");
        QCOMPARE(rs.Field("yes").IntegerValue(), qint64(1));
        QCOMPARE(rs.Field("no").IntegerValue(), qint64(0));
    }

    void recordSetNavigation()
    {
        fx->exec("Insert into App (ID, Name) values (2, 'B'); Insert into App (ID, Name) values (3, 'C')");
        RecordSet rs = db.SQLSelect("Select Name from App order by ID");
        // RecordCount is 3 before any MoveNext, so the rows are counted up front. After walking
        // past the last row, MoveFirst and MoveLast still reposition the set.
        QCOMPARE(rs.RecordCount(), 3);
        QStringList names;
        for (; !rs.AtEnd(); rs.MoveNext())
            names << rs.Field("Name").StringValue();
        QCOMPARE(names, QStringList({"Alpha", "B", "C"}));
        rs.MoveFirst();
        QCOMPARE(rs.Field("Name").StringValue(), QString("Alpha"));
        rs.MoveLast();
        QCOMPARE(rs.Field("Name").StringValue(), QString("C"));
        QCOMPARE(rs.FieldCount(), 1);
        QCOMPARE(rs.ColumnName(0), QString("Name"));
    }

    // A long result of every storage class reads back exactly, row by row in both
    // directions, including a text far longer than the others and the integer extremes.
    void longResultReadsBackExactly()
    {
        // 3000 rows from a recursive CTE. At i = 3000, neg is -3,000,009,000, beyond the 32-bit
        // range, so 64-bit reads are tested. Joining the blob x'00ff' to char() with || yields
        // text, which is why b is Text here and only the plain blob literal below is Blob.
        RecordSet rs = db.SQLSelect(
            "With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < 3000) "
            "Select i, -i * 1000003 As neg, i * 0.25 As half, 'r' || i || ' caf\u00e9' As t, Null As missing, "
            "x'00ff' || char(i % 256) As b, "
            "Case i When 1500 Then replace(hex(zeroblob(200000)), '00', 'ab') End As long, "
            "Case i When 1 Then 9223372036854775807 When 2 Then -9223372036854775808 Else 0 End As extreme "
            "From n");
        QVERIFY2(rs, qPrintable(db.ErrorMessage()));
        QCOMPARE(rs.RecordCount(), 3000);
        auto check = [&](int i) {
            QCOMPARE(rs.IdxField(0).IntegerValue(), qint64(i));
            QCOMPARE(rs.Field("neg").IntegerValue(), -qint64(i) * 1000003);
            QCOMPARE(rs.Field("half").kind(), Cell::Real);
            QCOMPARE(rs.Field("half").DoubleValue(), i * 0.25);
            QCOMPARE(rs.Field("t").StringValue(), QStringLiteral("r%1 caf\u00e9").arg(i));
            QVERIFY(rs.Field("missing").isNull());
            QCOMPARE(rs.Field("b").kind(), Cell::Text);
            // zeroblob(200000) gives 400000 hex digits, and replacing each "00" with "ab" keeps
            // that length. So row 1500 holds a 400000-character text, and every other row holds
            // NULL, read as empty.
            QCOMPARE(rs.Field("long").StringValue().size(), i == 1500 ? 400000 : 0);
            const qint64 extreme = i == 1 ? std::numeric_limits<qint64>::max()
                                          : i == 2 ? std::numeric_limits<qint64>::min() : 0;
            QCOMPARE(rs.Field("extreme").IntegerValue(), extreme);
        };
        // The forward walk stops at AtEnd. MoveLast then walks back with MovePrevious until BOF,
        // checking each row again against its index.
        for (int i = 1; !rs.AtEnd(); rs.MoveNext(), ++i)
            check(i);
        rs.MoveLast();
        for (int i = 3000; !rs.BOF(); rs.MovePrevious(), --i)
            check(i);
        RecordSet blob = db.SQLSelect("Select x'41ff00' As b");
        QCOMPARE(blob.Field("b").kind(), Cell::Blob);
        // StringValue of a blob turns each byte into one Latin-1 character, the zero byte
        // included, giving a length of 3.
        QCOMPARE(blob.Field("b").StringValue(), QString::fromLatin1("A\xff\0", 3));
    }

    void aggregateAndNamedColumns()
    {
        fx->exec("Insert into Delivery (Date, Revenue) values ('2024-01-01', 10.5); Insert into Delivery (Date, Revenue) values ('2024-01-02', 2.25)");
        // A column left unnamed is found by its expression text, "min(Date)". The sum is 10.5 +
        // 2.25 = 12.75.
        RecordSet rs = db.SQLSelect("Select sum(Revenue) as Total, count(*) as N, min(Date) from Delivery");
        QVERIFY(rs && !rs.AtEnd());
        QCOMPARE(rs.Field("Total").DoubleValue(), 12.75);
        QCOMPARE(rs.Field("N").IntegerValue(), qint64(2));
        QCOMPARE(rs.Field("min(Date)").StringValue(), QString("2024-01-01"));
        // A sum over no rows still yields one row, whose NULL value reads as an empty string and
        // 0.0.
        RecordSet none = db.SQLSelect("Select sum(Revenue) as Total from Delivery where Date='2000-01-01'");
        QCOMPARE(none.Field("Total").StringValue(), QString());
        QCOMPARE(none.Field("Total").DoubleValue(), 0.0);
        // "order by 1 desc" sorts by Date, so the later day, 2024-01-02, comes first.
        RecordSet grouped = db.SQLSelect("Select Date, sum(Revenue) as S from Delivery group by Date order by 1 desc");
        QVERIFY(grouped);
        QCOMPARE(grouped.Field("Date").StringValue(), QString("2024-01-02"));
        RecordSet distinct = db.SQLSelect("Select distinct Date from Delivery order by Date");
        QCOMPARE(distinct.RecordCount(), 2);
    }
};

QTEST_MAIN(TstDatabase)
#include "tst_database.moc"
