/*
 * Runs plain SQLite statements and times them, so that a benchmark can set their cost beside the
 * same work done by the program. Step, Exec, PutIds and Write use the program's open connection,
 * hold Database::lock() for the whole call and end the process through check when a prepare, exec
 * or step fails. InsertIntoFreshFile opens a connection of its own and writes the rows that Stored
 * has read. Best repeats a piece of work through Seconds and keeps the shortest time.
 */
#include "BareSql.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/RowSet.h"
#include "app/Schema.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace BareSql {

namespace {

// Ends the process when nothing is open, so callers use the result without a null test.
sqlite3* handle()
{
    App& a = app();
    if (!a.db || !a.db->handle()) {
        std::fprintf(stderr, "bare SQL: no database is open\n");
        std::exit(1);
    }
    return a.db->handle();
}

// One test serves prepare, exec and step, hence the three accepted codes. The message is the last
// error of the program's connection, so this must run before another call on that connection
// replaces it. Errors of another connection go through must instead.
void check(int rc, const QByteArray& what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "bare SQL: %s: %s\n", what.constData(), sqlite3_errmsg(handle()));
        std::exit(1);
    }
}

void bind(sqlite3_stmt* stmt, const std::vector<Bind>& binds)
{
    for (size_t i = 0; i < binds.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const Bind& b = binds[i];
        switch (b.kind) {
        case Bind::Kind::Int:
            sqlite3_bind_int64(stmt, at, b.i);
            break;
        case Bind::Kind::Real:
            sqlite3_bind_double(stmt, at, b.d);
            break;
        case Bind::Kind::Text:
            // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so the Bind
            // must stay alive and unchanged until the statement has been stepped. Step and Write
            // ensure that by binding from their caller's vectors.
            sqlite3_bind_text(stmt, at, b.text.constData(), static_cast<int>(b.text.size()), SQLITE_STATIC);
            break;
        case Bind::Kind::Null:
            sqlite3_bind_null(stmt, at);
            break;
        }
    }
}

// Compiles only the first statement in the text. The caller owns the result and must finalize it.
sqlite3_stmt* prepare(const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(handle(), sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr), sql);
    return stmt;
}

// Ends the process when a step of the fresh-file insert fails.
void must(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bare SQL: %s failed\n", what);
        std::exit(1);
    }
}

void bindValue(sqlite3_stmt* stmt, int i, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, i, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, i, v.toDouble());
        break;
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        // The UTF-8 bytes die at the end of this case while the step comes later, so
        // SQLITE_TRANSIENT has SQLite take its own copy.
        sqlite3_bind_text(stmt, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(stmt, i);
    }
}

} // namespace

Bind Int(qint64 v)
{
    Bind b;
    b.kind = Bind::Kind::Int;
    b.i = v;
    return b;
}

Bind Real(double v)
{
    Bind b;
    b.kind = Bind::Kind::Real;
    b.d = v;
    return b;
}

Bind Text(const QString& v)
{
    Bind b;
    b.kind = Bind::Kind::Text;
    b.text = v.toUtf8();
    return b;
}

qint64 Step(const QString& sql, const std::vector<Bind>& binds, const std::function<void(sqlite3_stmt*)>& each)
{
    std::lock_guard<std::recursive_mutex> lock(Database::lock());
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = prepare(text);
    bind(stmt, binds);
    qint64 rows = 0;
    // What a reader takes of each value, so the reads are not skipped.
    volatile qint64 sink = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
            // The type is asked before the value is read, because reading a column as another type
            // may convert it. A row of 7, 2.9 and the text "Berg" adds 7 + 2 + (4 + 1) = 14 to the
            // sink; NULLs and blobs add nothing.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                sink = sink + sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                sink = sink + static_cast<qint64>(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                sink = sink + sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) != nullptr);
                break;
            default:
                break;
            }
        }
        if (each)
            each(stmt);
    }
    // The loop ends on SQLITE_DONE as well as on an error, and this tells them apart. It stands
    // before the finalize so that the message is still the step's own.
    check(rc, text);
    sqlite3_finalize(stmt);
    return rows;
}

void Exec(const QString& sql)
{
    std::lock_guard<std::recursive_mutex> lock(Database::lock());
    const QByteArray text = sql.toUtf8();
    check(sqlite3_exec(handle(), text.constData(), nullptr, nullptr, nullptr), text);
}

// The lock is taken here and again inside Exec, which works because the mutex is recursive.
// Positions count from 0: the ids 40 and 12 become (0, 40) and (1, 12), so ordering by Pos gives
// back the caller's order.
void PutIds(const QString& table, const std::vector<qint64>& ids)
{
    std::lock_guard<std::recursive_mutex> lock(Database::lock());
    Exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (Pos INTEGER PRIMARY KEY, Id INTEGER)").arg(table));
    Exec(QStringLiteral("BEGIN"));
    Exec(QStringLiteral("DELETE FROM temp.%1").arg(table));
    sqlite3_stmt* stmt = prepare(QStringLiteral("INSERT INTO temp.%1 (Pos, Id) VALUES (?, ?)").arg(table).toUtf8());
    for (size_t i = 0; i < ids.size(); ++i) {
        sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(i));
        sqlite3_bind_int64(stmt, 2, ids[i]);
        check(sqlite3_step(stmt), "inserting an id");
        // A statement must be reset before it can be bound and stepped again.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    Exec(QStringLiteral("COMMIT"));
}

// Each row needs a value for every parameter: a reset keeps the old bindings, so a shorter row
// would write values of the row before it. Without rows this is an empty transaction.
void Write(const QString& sql, const std::vector<std::vector<Bind>>& rows)
{
    std::lock_guard<std::recursive_mutex> lock(Database::lock());
    const QByteArray text = sql.toUtf8();
    Exec(QStringLiteral("BEGIN"));
    sqlite3_stmt* stmt = prepare(text);
    for (const std::vector<Bind>& row : rows) {
        bind(stmt, row);
        check(sqlite3_step(stmt), text);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    Exec(QStringLiteral("COMMIT"));
}

StoredRows Stored(const QString& table)
{
    QueryResult r = app().db->query(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(table));
    must(!r.failed(), "reading the stored rows");
    StoredRows stored;
    stored.columns = r.rows->columns();
    // Without Id among the columns, the later insert lets the new table number its rows itself.
    // The values below follow the order of this list, which InsertIntoFreshFile relies on when it
    // binds by position.
    stored.columns.removeAll(QStringLiteral("Id"));
    for (; !r.rows->eof(); r.rows->next()) {
        std::vector<QVariant> row;
        for (const QString& c : stored.columns)
            row.push_back(r.rows->value(c));
        stored.values.push_back(std::move(row));
    }
    return stored;
}

double InsertIntoFreshFile(const QString& path, const QString& table, const StoredRows& rows)
{
    sqlite3* db = nullptr;
    must(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK,
         "opening the bare file");
    const QByteArray key = App::DatabaseKey();
    // The key has to be set before anything else touches the file, since SQLCipher needs it for
    // the first page it reads or writes.
    must(sqlite3_key(db, key.constData(), static_cast<int>(key.size())) == SQLITE_OK, "keying the bare file");
    QString schema = Schema::createStatement(table);
    // The space after the table name keeps out indexes of longer names: for a table "Match" the
    // target "MatchKeys (...)" does not count.
    for (const Schema::Index& i : Schema::indexes())
        if (i.target.startsWith(table + QLatin1Char(' ')))
            schema += QStringLiteral("CREATE INDEX %1 ON %2;").arg(i.name, i.target);
    must(sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK, "creating the table");

    QStringList marks;
    for (int i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, rows.columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")))
                               .toUtf8();
    // Opening, keying and creating the table stay outside the measured time; preparing the insert
    // and the commit are inside it.
    QElapsedTimer clock;
    clock.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    must(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK, "preparing the insert");
    for (const std::vector<QVariant>& row : rows.values) {
        for (int i = 0; i < static_cast<int>(row.size()); ++i)
            bindValue(stmt, i + 1, row[static_cast<size_t>(i)]);
        must(sqlite3_step(stmt) == SQLITE_DONE, "inserting");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    must(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "committing");
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    sqlite3_close_v2(db);
    return seconds;
}

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double Best(int repeat, const std::function<void()>& prepare, const std::function<void()>& work)
{
    double fastest = 0;
    for (int i = 0; i < std::max(1, repeat); ++i) {
        if (prepare)
            prepare();
        const double s = Seconds(work);
        // The first run sets the value, because the starting 0 would win every comparison. Runs of
        // 0.42, 0.39 and 0.40 give 0.39.
        fastest = i == 0 ? s : std::min(fastest, s);
    }
    return fastest;
}

// Closes the gaps in argv in place: "b --repeat=5 x" leaves "b x" with a count of 2 and returns 5.
// The last --repeat wins, and text that is no number reads as 0 and is raised to 1.
int RepeatFromArguments(int* argc, char** argv, int fallback)
{
    int repeat = fallback;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    argv[kept] = nullptr;
    return repeat;
}

// A ratio of 3.00 means the work took three times as long as its bare SQL; 0.00 stands for a bare
// time of zero.
void PrintResults(const std::vector<Result>& results)
{
    std::printf("\n%-34s %8s %10s %10s %7s\n", "work", "rows", "work s", "bare s", "ratio");
    for (const Result& r : results)
        std::printf("%-34s %8lld %10.4f %10.4f %7.2f\n", qPrintable(r.name), static_cast<long long>(r.rows), r.work,
                    r.bare, r.bare > 0 ? r.work / r.bare : 0.0);
    std::fflush(stdout);
}

} // namespace BareSql
