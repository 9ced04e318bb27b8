// A query read row by row: every storage class and bound value reads as a record set's cell
// does, and a query that cannot run, a wrong count of values or a step that fails part way
// is reported, never taken for the end of the rows.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RowReader.h"

#include <QTest>

using namespace corvella;

// Each test runs on a fresh empty fixture file and a temporary table T whose ID counts rows from 1
// and whose V column has no declared type, so a value keeps the storage class it was stored with.
class TstRowReader : public QObject {
    Q_OBJECT
    std::unique_ptr<test::Fixture> fx;
    Database db;

private slots:
    // Qt runs init before every test function and every data row, so each row starts with an empty
    // T on a new file.
    void init()
    {
        fx = test::Fixture::empty();
        QVERIFY(db.Connect(fx->path()));
        db.SQLExecute("Create temp table T (ID INTEGER PRIMARY KEY, V)");
        QVERIFY(!db.Error());
    }

    void readsAsARecordSet_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("NULL") << QVariant();
        QTest::newRow("integer") << QVariant(qint64(-42));
        QTest::newRow("boolean") << QVariant(true);
        QTest::newRow("real") << QVariant(42.21);
        QTest::newRow("huge real") << QVariant(1e300);
        QTest::newRow("empty text") << QVariant(QString());
        QTest::newRow("leading number") << QVariant(QStringLiteral("12.5abc"));
        QTest::newRow("non-ASCII") << QVariant(QString::fromUtf8("Jos\u00e9 \u00dcBER \u4e2d"));
        QTest::newRow("blob") << QVariant(QByteArray("a\0b", 3));
    }
    void readsAsARecordSet()
    {
        QFETCH(QVariant, value);
        db.SQLExecute("Insert into T (V) values (?)", {value});
        QVERIFY(!db.Error());
        // The same query and bound value go through both readers; the record set's cell is the
        // reference that each accessor of the reader's cell must match.
        const QString sql = QStringLiteral("Select V, ID From T Where ID > ?");
        RecordSet rs = db.SQLSelect(sql, {0});
        QVERIFY(rs && !rs.AtEnd());
        RowReader rows(db, sql, {0});
        QVERIFY(rows.next());
        const Cell cell = rows.cell(0);
        const Cell& expected = rs.IdxField(0);
        QCOMPARE(cell.kind(), expected.kind());
        QCOMPARE(cell.StringValue(), expected.StringValue());
        QCOMPARE(cell.IntegerValue(), expected.IntegerValue());
        QCOMPARE(cell.DoubleValue(), expected.DoubleValue());
        // isText agrees with the record set's kind, and for text the raw bytes equal the UTF-8 of
        // the string, so the non-ASCII row checks the encoding too.
        QCOMPARE(rows.isText(0), expected.kind() == Cell::Text);
        if (rows.isText(0))
            QCOMPARE(rows.textBytes(0).toByteArray(), expected.StringValue().toUtf8());
        // After the single row, next returns false with ok still true; this is how a clean end
        // differs from the failures tested below.
        QVERIFY(!rows.next());
        QVERIFY(rows.ok());
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<QString>("error");
        QTest::newRow("no such column") << "Select Nope From T" << QVariantList{} << 0 << "no such column: Nope";
        // A count mismatch is reported with the reader's own message before any row is read,
        // whether a value is missing or extra.
        QTest::newRow("value missing") << "Select V From T Where ID > ? And V <> ?" << QVariantList{0} << 0
                                       << "1 values given for 2 placeholders.";
        QTest::newRow("value too many") << "Select V From T" << QVariantList{0} << 0
                                        << "1 values given for 0 placeholders.";
        // The third row overflows while the query runs.
        QTest::newRow("fails part way")
            << "Select abs(Case When ID = 3 Then -9223372036854775807 - 1 Else ID End) From T Order By ID"
            << QVariantList{} << 2 << "integer overflow";
    }
    // For the part-way row, IDs 1 and 2 give 1 and 2, while ID 3 asks abs of the smallest 64-bit
    // integer, which has no positive counterpart, so two rows come back before the error.
    void failuresAreReported()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(int, rowsBefore);
        QFETCH(QString, error);
        // Four rows get IDs 1 to 4; the loop counts how many the reader yields before next returns
        // false.
        db.SQLExecute("Insert into T (V) values (1), (2), (3), (4)");
        RowReader rows(db, sql, params);
        int read = 0;
        while (rows.next())
            ++read;
        QCOMPARE(read, rowsBefore);
        QVERIFY(!rows.ok());
        QCOMPARE(rows.errorMessage(), error);
        // Once failed, the reader stays ended: a further next is still false.
        QVERIFY(!rows.next());
    }
};

QTEST_MAIN(TstRowReader)
#include "tst_rowreader.moc"
