// The start-up check of the database file knows every column of every table that the
// program's statements name, and the row of settings.
#include "TestSupport.h"
#include "store/Connection.h"

#include <QTest>

using namespace corvella;

class TstFileCheck : public QObject {
    Q_OBJECT

private slots:
    void everyColumnIsLookedFor()
    {
        // Each column of the schema, dropped in turn from a sound file, is named as missing.
        const QString settingsRow = QStringLiteral("Insert into Settings (FirstRun) values (0)");
        auto sound = test::Fixture::empty(settingsRow);
        QCOMPARE(int(CheckDatabaseFile(sound->path()).kind), int(FileProblem::None));
        int dropped = 0;
        for (const QString& table : sound->rows("Select name from sqlite_master where type='table'")) {
            for (const QString& column : sound->rows(QStringLiteral("Select name from pragma_table_info('%1') "
                                                                    "where pk=0")
                                                         .arg(table))) {
                auto fx = test::Fixture::empty(settingsRow);
                fx->exec(QStringLiteral("Alter table %1 drop column %2").arg(table, column));
                const FileProblem problem = CheckDatabaseFile(fx->path());
                QCOMPARE(int(problem.kind), int(FileProblem::Broken));
                QCOMPARE(problem.reason, QStringLiteral("the file is not a Corvella database (the column %1.%2 is "
                                                        "missing)")
                                             .arg(table, column));
                ++dropped;
            }
        }
        QVERIFY(dropped > 90);
    }

    void settingsWithoutRow()
    {
        auto fx = test::Fixture::empty();
        const FileProblem problem = CheckDatabaseFile(fx->path());
        QCOMPARE(int(problem.kind), int(FileProblem::Broken));
        QCOMPARE(problem.reason, QStringLiteral("the file is not a Corvella database (the Settings table has no row)"));
    }
};

QTEST_MAIN(TstFileCheck)
#include "tst_filecheck.moc"
