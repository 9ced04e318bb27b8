/*
 * Holds the plumbing every bench shares. Session builds, in member order, the offscreen setting,
 * the QApplication, the quiet sink and the parsed options. The SQLite helpers create a database
 * from the schema text and insert rows through Statement, and any failure ends the process through
 * fail. generateAndShow fills the temporary database and points code::DBFile at it before any
 * window is timed.
 */
#include "BenchSupport.h"

#include "Compare.h"
#include "DataGenerator.h"
#include "platform/Frame.h"
#include "store/Shared.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace corvella::bench {

void QuietSink::message(const QString& text)
{
    // The count lets a bench's main refuse figures taken while a message was shown, exiting with
    // 1.
    ++messages;
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
}

void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QuietSink* installQuietSink()
{
    // The Ui takes ownership through setSink; the returned pointer stays usable while the Ui holds
    // the sink.
    auto owner = std::make_unique<QuietSink>();
    QuietSink* sink = owner.get();
    Ui::setSink(std::move(owner));
    return sink;
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    // __FILE__ resolves the default schema from this source file's folder, so it points into the
    // source tree whatever the working directory.
    o.schema = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../data/schema.sql"));
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // An option with no following argument drops to the else branch and becomes a name, so a
        // trailing "--runs" is read as a name. Values clamp to at least 1: "--runs 0" or a
        // non-number, which toInt reads as 0, gives 1.
        const bool hasValue = i + 1 < argc;
        if (a == "--deliveries" && hasValue)
            o.deliveries = std::max(1, QByteArray(argv[++i]).toInt());
        else if (a == "--runs" && hasValue)
            o.runs = std::max(1, QByteArray(argv[++i]).toInt());
        else if (a == "--schema" && hasValue)
            o.schema = QString::fromLocal8Bit(argv[++i]);
        else
            o.names << QString::fromLocal8Bit(a);
    }
    return o;
}

void fail(const char* what, sqlite3* db)
{
    // db can be null when sqlite3_open could not allocate a handle; the message part is then
    // empty.
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void exec(sqlite3* db, const QByteArray& sql, const char* what)
{
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(what, db);
}

sqlite3* createDatabase(const QString& path, const QString& schemaPath)
{
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the schema %s\n", qPrintable(schemaPath));
        std::exit(1);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        fail("open", db);
    exec(db, schema.readAll(), "schema");
    return db;
}

void insertApps(sqlite3* db, int count)
{
    static const char* const apps[][2] = {
        {"DoorDash", "DD"}, {"Uber Eats", "UE"}, {"Grubhub", "GH"}, {"Postmates", "PM"}, {"Caviar", "CV"}};
    Statement st(db, "INSERT INTO App (ID, Name, Abbreviation, ListOrder, Active) VALUES (?,?,?,?,'True')");
    // A count above five is capped at five; IDs and ListOrder both run 1..count.
    for (int i = 0; i < std::min(count, 5); ++i) {
        st.bind(1, i + 1);
        // SQLITE_STATIC suffices because the names are string literals that live for the whole
        // program.
        st.bindStatic(2, apps[i][0]);
        st.bindStatic(3, apps[i][1]);
        st.bind(4, i + 1);
        st.step();
    }
}

Statement::Statement(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
        fail("prepare", db);
}

Statement::~Statement()
{
    sqlite3_finalize(m_st);
}

void Statement::bind(int k, const QByteArray& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, since callers pass temporaries such as toUtf8()
    // results.
    sqlite3_bind_text(m_st, k, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void Statement::bindStatic(int k, const char* text)
{
    sqlite3_bind_text(m_st, k, text, -1, SQLITE_STATIC);
}

void Statement::bind(int k, int value)
{
    sqlite3_bind_int(m_st, k, value);
}

void Statement::bind(int k, double value)
{
    sqlite3_bind_double(m_st, k, value);
}

void Statement::step()
{
    // Any result but SQLITE_DONE, SQLITE_ROW included, ends the bench. Resetting keeps the
    // bindings, so the next row rebinds only what changes.
    if (sqlite3_step(m_st) != SQLITE_DONE)
        fail("insert", m_db);
    sqlite3_reset(m_st);
}

// The comma expression runs preferOffscreen before app is built, because members initialise in
// declaration order and QApplication reads QT_QPA_PLATFORM as it is constructed. Options are
// parsed after QApplication, which may take its own arguments out of argc and argv.
Session::Session(int& argc, char** argv)
    : m_offscreen((preferOffscreen(), true)), app(argc, argv), sink(installQuietSink()), options(parseOptions(argc, argv))
{
}

QString Session::databasePath(const QString& name) const
{
    return m_dir.filePath(name);
}

DataSummary Session::generateAndShow()
{
    code::DBFile = databasePath();
    DataShape shape;
    shape.deliveries = options.deliveries;
    const DataSummary data = generateDatabase(code::DBFile, options.schema, shape);
    Frame::get()->resize(1200, 900);
    Frame::get()->show();
    settle();
    return data;
}

Money drawMoney(std::mt19937& rng)
{
    Money m;
    // Pay is 200..1099 cents, $2.00 to $10.99. The app tip is zero when rng()%4 is 0, and the cash
    // tip, up to $4.99, is drawn only when rng()%5 is 0.
    m.pay = double(200 + rng() % 900) / 100.0;
    m.tipApp = (rng() % 4 == 0) ? 0.0 : double(rng() % 800) / 100.0;
    m.tipCash = (rng() % 5 == 0) ? double(rng() % 500) / 100.0 : 0.0;
    return m;
}

} // namespace corvella::bench
