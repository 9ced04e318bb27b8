// The customer tally against the list-cell fold it stands for: every delivery finds its
// customer's row by name (ignoring case) from the top, and every count is read back from
// its text and rewritten, in date and time order; the tips are summed exactly and rounded
// once, when shown, and the rate and the average are exact quotients rounded half away
// from zero.
#include <QtTest>

#include "TestSupport.h"
#include "platform/Format.h"
#include "store/Database.h"
#include "tips/CustomerTally.h"

#include <algorithm>
#include <random>

using namespace corvella;

namespace {

// n / d rounded half away from zero, in whole numbers (d above 0).
qint64 roundedQuotient(qint64 n, qint64 d)
{
    const qint64 q = (2 * (n < 0 ? -n : n) + d) / (2 * d);
    return n < 0 ? -q : q;
}

// The tip summary rows folded one delivery at a time, in name order.
QList<QStringList> foldOneByOne(Database& db, const TallyQuery& q)
{
    RecordSet rs = db.SQLSelect("Select * From Delivery Where " + q.conditions + " Order By Date, Time, ID", q.params);
    if (!rs)
        qFatal("reference query failed: %s", qPrintable(db.ErrorMessage()));
    QList<QStringList> rows;
    // Each row's tips in whole mills: every tip of the fixtures is a whole number of mills.
    QList<qint64> mills;
    for (; !rs.AtEnd(); rs.MoveNext()) {
        const QString name = rs.Field("Name").StringValue();
        const bool tipped = rs.Field("Tip_Total").IntegerValue() > 0;
        const double tip = rs.Field(q.tipColumn).DoubleValue();
        int r = 0;
        while (r < rows.size() && rows[r][1].compare(name, Qt::CaseInsensitive) != 0)
            ++r;
        if (r == rows.size()) {
            rows.append(QStringList{QString(), name, "1", tipped ? "1" : "", "", "", ""});
            mills.append(0);
        } else {
            QStringList& row = rows[r];
            row[2] = QString::number(qint64(Val(row[2])) + 1);
            if (tipped)
                row[3] = QString::number(qint64(Val(row[3])) + 1);
            row[4] = QString::number(roundedQuotient(100 * qint64(Val(row[3])), qint64(Val(row[2]))));
        }
        QStringList& row = rows[r];
        if (Val(row[3]) > 0) {
            mills[r] += qRound64(tip * 1000);
            row[5] = Format(double(mills[r]) / 1000, kTipAmountMask);
            row[6] = Format(double(roundedQuotient(mills[r], 10 * qint64(Val(row[2])))) / 100, kTipAmountMask);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return QString::compare(a[1], b[1], Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QString randomDeliveries(unsigned draw, int count)
{
    std::mt19937 rng(draw);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QStringList names{"Ann", "ann", "ANN", "Ann ", "Bob", "José", "JOSÉ", "Zoë", "ZOË", "???", "??", "Kai", "Lee", "lee",
                            "Max", "Ida"};
    // Max and Ida are only ever tipped in whole cents.
    const QStringList wholeCents{"0", "0.5", "0.99", "1", "2.25", "3.1", "7.35", "-1.5", "NULL"};
    // Whole cents and amounts that are not: mills, halves of a cent, negatives.
    const QStringList tips{"0", "0", "0.5", "0.99", "1", "1.5", "2", "2.25", "3.1", "5", "7.35", "10",
                           "1.005", "0.004", "2.675", "-1.5", "-0.25", "NULL", "'abc'"};
    QString sql = "INSERT INTO Delivery (Date, Time, Name, App_ID, Tip_App, Tip_Cash, Tip_Total) VALUES ";
    for (int i = 0; i < count; ++i) {
        // Few dates and times, so that many deliveries share both.
        const QString date = QString("'2026-06-%1'").arg(1 + pick(4), 2, 10, QChar('0'));
        const QString time = QString("'%1'").arg(1100 + 100 * pick(3));
        const int n = pick(names.size() + 2);
        // A name stored as a number meets the same name stored as text.
        const QString name = n == names.size() ? "42" : n == names.size() + 1 ? "'42'" : "'" + names[n] + "'";
        const bool even = n < names.size() && (names[n] == "Max" || names[n] == "Ida");
        const QStringList& pool = even ? wholeCents : tips;
        const QString cash = pool[pick(pool.size())];
        const QString total = pool[pick(pool.size())];
        sql += QString("%1(%2, %3, %4, %5, 0, %6, %7)")
                   .arg(i ? ", " : "")
                   .arg(date, time, name)
                   .arg(1 + pick(2))
                   .arg(cash, total);
    }
    return sql + ";\n";
}

} // namespace

class TestCustomerTally : public QObject {
    Q_OBJECT
private slots:
    void matchesTheFold_data();
    void matchesTheFold();
    void longRunsStayToTheCent();
};

void TestCustomerTally::matchesTheFold_data()
{
    QTest::addColumn<unsigned>("draw");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("tipColumn");
    for (unsigned draw : {1u, 2u, 3u}) {
        const QByteArray s = QByteArray::number(draw);
        QTest::newRow("all tips " + s) << draw << "Name<>?" << QVariantList{"???"} << "Tip_Total";
        QTest::newRow("cash tips, one app " + s) << draw << "Tip_Cash>0 and Name<>? and App_ID=?"
                                                 << QVariantList{"???", 2} << "Tip_Cash";
        QTest::newRow("at or below 2.00 " + s) << draw << "Tip_Total<=? and Name<>?" << QVariantList{2.0, "???"}
                                               << "Tip_Total";
    }
}

void TestCustomerTally::matchesTheFold()
{
    QFETCH(unsigned, draw);
    QFETCH(QString, conditions);
    QFETCH(QVariantList, params);
    QFETCH(QString, tipColumn);
    auto fx = test::Fixture::empty(randomDeliveries(draw, 1500));
    Database db;
    QVERIFY(db.Connect(fx->path()));
    TallyQuery q;
    q.conditions = conditions;
    q.params = params;
    q.tipColumn = tipColumn;

    const QList<QStringList> expected = foldOneByOne(db, q);
    QList<QStringList> got;
    for (const CustomerTally& t : TallyCustomers(db, q))
        got << TipSummaryCells(t);
    QVERIFY(expected.size() > 5);
    QCOMPARE(got, expected);
}

void TestCustomerTally::longRunsStayToTheCent()
{
    // Hundreds of tips added to one customer's total come out as their exact sum shows.
    QString sql = "INSERT INTO Delivery (Date, Time, Name, App_ID, Tip_Cash, Tip_Total) VALUES ";
    std::mt19937 rng(11);
    for (int i = 0; i < 5000; ++i)
        sql += QString("%1('2026-%2-01', '%3', 'C%4', 1, 0, %5)")
                   .arg(i ? ", " : "")
                   .arg(1 + i % 12, 2, 10, QChar('0'))
                   .arg(i, 5, 10, QChar('0'))
                   .arg(rng() % 7)
                   .arg(double(rng() % 2000) / 100.0, 0, 'f', 2);
    auto fx = test::Fixture::empty(sql + ";\n");
    Database db;
    QVERIFY(db.Connect(fx->path()));
    TallyQuery q;
    q.conditions = "Name<>?";
    q.params = {"???"};
    QList<QStringList> got;
    for (const CustomerTally& t : TallyCustomers(db, q))
        got << TipSummaryCells(t);
    QCOMPARE(got, foldOneByOne(db, q));
}

QTEST_MAIN(TestCustomerTally)
#include "tst_customertally.moc"
