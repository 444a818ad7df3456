#include "app/Database.h"

#include "app/FileLayer.h"

#include "shared/Paths.h"
#include "gate/Yield.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool likeMatch(QStringView pattern, QStringView text, QChar escape, bool hasEscape)
{
    // Iterative wildcard match with backtracking on the last '%'.
    qsizetype p = 0, t = 0, starP = -1, starT = -1;
    while (t < text.size()) {
        if (p < pattern.size()) {
            QChar pc = pattern.at(p);
            if (hasEscape && pc == escape && p + 1 < pattern.size()) {
                if (pattern.at(p + 1) == text.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = p++;
                starT = t;
                continue;
            } else if (pc == QLatin1Char('_') || pc == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

QString argText(sqlite3_value* v)
{
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return s ? QString::fromUtf8(s, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// SQLite folds ASCII only; the program compares every letter without regard to case.
void sqlLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

void sqlUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar escape;
    bool hasEscape = false;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0).toCaseFolded();
        hasEscape = true;
    }
    const QString pattern = argText(argv[0]).toCaseFolded();
    const QString text = argText(argv[1]).toCaseFolded();
    sqlite3_result_int(ctx, likeMatch(pattern, text, escape, hasEscape) ? 1 : 0);
}

// The UTF-8 of a statement's text values, kept by its caller until the statement has been
// reset or finalized, so SQLite binds them without a copy of its own.
using BoundTexts = QVarLengthArray<QByteArray, 24>;

bool bindAll(sqlite3_stmt* stmt, const QVariantList& params, BoundTexts& texts)
{
    texts.reserve(params.size());
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, idx, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, idx, static_cast<sqlite3_int64>(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, idx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                texts.append(v.toString().toUtf8());
                const QByteArray& utf8 = texts.last();
                rc = sqlite3_bind_text(stmt, idx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default:
        return {};
    }
}

// A read the drive refused (EIO: a failing disk, a stick taken out) reaches the program as a
// damaged file ("database disk image is malformed"), and SQLite keeps no word of the system's
// refusal. A thin layer over the system's file layer counts the reads it refused, connection
// by connection, so a "damaged" statement that met one is told as the failed read it was.
// Made the default file layer once, before the first connection opens, over the system's
// layer by its name.
void watchReads()
{
    static const bool installed = [] {
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        FileLayer::Hooks hooks;
        hooks.countRefusedReads = true;
        sqlite3_vfs* layer = system ? FileLayer::make("kinloom-watched-reads", nullptr, system->zName, hooks) : nullptr;
        return layer && sqlite3_vfs_register(layer, 1) == SQLITE_OK;
    }();
    (void)installed;
}

DbError notOpen()
{
    return DbError{SQLITE_MISUSE, QStringLiteral("no database is open")};
}

// While a step of the running command holds the connection on its own thread, or SQLite
// reports on a statement this thread is stepping, a statement from the user-interface thread
// would run under the one being stepped (or wait for it with the window frozen): it is
// refused before the connection's lock is taken. What runs then (a paint, a call the loop
// delivers) draws from what is already read.
bool connectionInUse(const QString& sql, DbError* error)
{
    if (Yield::connectionFree())
        return false;
    qWarning("a statement while a step holds the connection was refused: %s", qPrintable(sql.left(80)));
    *error = DbError{SQLITE_MISUSE, QStringLiteral("the connection is in use by the running command")};
    return true;
}

// The main file of every open connection, as SQLite names it. Kept apart from the
// connection lock, which an import holds through whole transactions.
struct OpenFiles
{
    std::mutex mutex;
    QHash<const Database*, QByteArray> paths;
};

OpenFiles& openFiles()
{
    static OpenFiles files;
    return files;
}

bool sameFile(const QByteArray& path, const struct stat& target)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino;
}

} // namespace

std::recursive_mutex& Database::lock()
{
    static std::recursive_mutex m;
    return m;
}

Database::~Database()
{
    close();
}

namespace {
// Every message that passes an error on shows it: SQLite's words for a damaged page
// ("database disk image is malformed") tell a user nothing.
void plainDamageWords(DbError& e)
{
    if ((e.code & 0xff) == SQLITE_CORRUPT)
        e.message = QStringLiteral("the database file is damaged");
}
} // namespace

DbError Database::lastError(int rc) const
{
    DbError e;
    e.code = rc == SQLITE_OK ? SQLITE_ERROR : rc;
    e.message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    plainDamageWords(e);
    toldAsRead(e);
    if (isDamage(e.code))
        m_damaged = true;
    if (isStorageFailure(e.code)) {
        ++m_storageFailures;
        m_lastStorageFailure = e;
    }
    if (isInUseElsewhere(e.code))
        if (const qint64 command = Yield::commandNumber(); command >= 0)
            m_noWaitIn = command;
    return e;
}

void Database::toldAsRead(DbError& e) const
{
    // A read of this connection that the drive refused makes the errors after it vague: the
    // statement meets a page the codec could not check ("damaged", "not a database"), or the
    // error state the refusal left ("SQL logic error"). They are the refused read, until a
    // statement of the connection succeeds again.
    const qint64 refusedReads = m_db ? FileLayer::refusedReads(sqlite3_db_filename(m_db, "main")) : 0;
    if (std::exchange(m_refusedReadsAtLastError, refusedReads) != refusedReads || isReadFailure(e.code))
        m_readRefused = true;
    const int kind = e.code & 0xff;
    const bool vague = kind == SQLITE_CORRUPT || kind == SQLITE_NOTADB ||
                       (e.code == SQLITE_ERROR && e.message == QLatin1String(sqlite3_errstr(SQLITE_ERROR)));
    if (m_readRefused && vague) {
        e.code = SQLITE_IOERR_READ;
        e.message = QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR_READ));
    }
}

bool Database::isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

bool Database::damageToTell()
{
    return m_damaged && !m_damageTold.exchange(true);
}

bool Database::refusedAsDamaged(DbError* error) const
{
    if (!m_damaged)
        return false;
    *error = DbError{SQLITE_CORRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT))};
    error->read = true;
    return true;
}

DbError Database::gaveWay()
{
    DbError e{SQLITE_INTERRUPT, QStringLiteral("the read gave way")};
    e.read = true;
    e.gaveWay = true;
    return e;
}

bool Database::writing() const
{
    return m_db && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE;
}

void Database::markRead(DbError& e, const QString& sql, bool wasWriting) const
{
    if (e.failed() && !e.refusedWrite && !wasWriting && !writesTheFile(sql))
        e.read = true;
}

bool Database::refusedWriteAsDamaged(const QString& sql, DbError* error) const
{
    if (!m_damaged || !writesTheFile(sql))
        return false;
    refusedAsDamaged(error);
    error->read = false;
    error->refusedWrite = true;
    return true;
}

namespace {

// SQLite's own mark of a statement that is not read-only is one of these steps, each naming
// the database it acts on by its number; the temporary store is number 1. A statement that
// turns out to change nothing (CREATE ... IF NOT EXISTS of a table there, DROP ... IF EXISTS
// of one that is not) is compiled to a query of the journal's mode, as PRAGMA journal_mode
// without a value is: a read of the file like any other.
bool explainedWrite(sqlite3* db, const QByteArray& statement)
{
    constexpr int modeQuery = -1;
    sqlite3_stmt* plan = nullptr;
    const QByteArray text = QByteArrayLiteral("EXPLAIN ") + statement;
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &plan, nullptr) != SQLITE_OK || !plan) {
        sqlite3_finalize(plan);
        return true;
    }
    constexpr int temporaryStore = 1;
    bool writes = false;
    int rc = SQLITE_OK;
    while (!writes && (rc = sqlite3_step(plan)) == SQLITE_ROW) {
        const QByteArrayView step(reinterpret_cast<const char*>(sqlite3_column_text(plan, 1)));
        const int database = sqlite3_column_int(plan, 2);
        if (database == temporaryStore)
            continue;
        writes = (step == "Transaction" && sqlite3_column_int(plan, 3) != 0) || step == "Vacuum" ||
                 (step == "JournalMode" && sqlite3_column_int(plan, 4) != modeQuery) || step == "Checkpoint";
    }
    sqlite3_finalize(plan);
    return writes || (rc != SQLITE_ROW && rc != SQLITE_DONE);
}

} // namespace

bool Database::writesTheFile(const QString& sql) const
{
    const QByteArray text = sql.toUtf8();
    const char* rest = text.constData();
    const char* end = rest + text.size();
    while (rest < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, rest, static_cast<int>(end - rest), &stmt, &tail);
        // What cannot even be compiled is refused: it is not known to leave the file alone.
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return true;
        }
        if (!stmt)
            return false; // only spaces or comments are left
        const bool reads = sqlite3_stmt_readonly(stmt) != 0;
        sqlite3_finalize(stmt);
        if (!reads && explainedWrite(m_db, QByteArray(rest, tail - rest)))
            return true;
        rest = tail;
    }
    return false;
}

bool Database::isStorageFailure(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY: return true;
    default: return false;
    }
}

bool Database::isInUseElsewhere(int code)
{
    // The program's one connection meets a lock of another connection only: SQLITE_LOCKED
    // is a statement of its own connection in the way, a fault of the program's.
    return (code & 0xff) == SQLITE_BUSY;
}

bool Database::isReadFailure(int code)
{
    if ((code & 0xff) != SQLITE_IOERR)
        return false;
    // What a write does alone: the rest (a read, a lock, a look at the file's size or at the
    // journal beside it) every statement does first, and a failing drive or a share gone
    // refuses it to a read as well.
    switch (code) {
    case SQLITE_IOERR:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DELETE_NOENT:
    case SQLITE_IOERR_DIR_CLOSE:
    case SQLITE_IOERR_NOMEM:
    case SQLITE_IOERR_BEGIN_ATOMIC:
    case SQLITE_IOERR_COMMIT_ATOMIC:
    case SQLITE_IOERR_ROLLBACK_ATOMIC: return false;
    default: return true;
    }
}

int Database::waitForLock(void* self, int attempts)
{
    auto* db = static_cast<Database*>(self);
    if (const qint64 refused = db->m_noWaitIn; refused >= 0 && refused == Yield::commandNumber())
        return 0;
    // As SQLite's own wait: short sleeps first, then longer ones, up to the timeout.
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int count = int(sizeof delays / sizeof delays[0]);
    int waited = 0;
    for (int i = 0; i < std::min(attempts, count); ++i)
        waited += delays[i];
    const int delay = attempts < count ? delays[attempts] : delays[count - 1];
    if (attempts >= count)
        waited += (attempts - count) * delays[count - 1];
    if (waited + delay > db->m_busyTimeout) {
        const int rest = db->m_busyTimeout - waited;
        if (rest <= 0)
            return 0;
        ::usleep(static_cast<useconds_t>(rest) * 1000);
        return 1;
    }
    ::usleep(static_cast<useconds_t>(delay) * 1000);
    return 1;
}

qint64 Database::storageFailures() const
{
    std::lock_guard guard(lock());
    return m_storageFailures;
}

DbError Database::lastStorageFailure() const
{
    std::lock_guard guard(lock());
    return m_lastStorageFailure;
}

void Database::registerFunctions()
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(m_db, "lower", 1, flags, nullptr, sqlLower, nullptr, nullptr);
    sqlite3_create_function(m_db, "upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr);
    sqlite3_create_function(m_db, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(m_db, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr);
}

namespace {
quint64 nextOpening()
{
    static std::atomic<quint64> openings = 0;
    return ++openings;
}
} // namespace

bool Database::openHandle(const QString& path, const QByteArray& key, bool create, DbError& err)
{
    watchReads();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    const QByteArray native = QFileInfo(path).absoluteFilePath().toUtf8();
    int rc = sqlite3_open_v2(native.constData(), &m_db, flags, nullptr);
    m_opening = nextOpening();
    if (const char* file = m_db ? sqlite3_db_filename(m_db, "main") : nullptr; file && *file) {
        OpenFiles& open = openFiles();
        const std::lock_guard held(open.mutex);
        open.paths.insert(this, QByteArray(file));
    }
    if (rc != SQLITE_OK) {
        err = lastError(rc);
        close();
        return false;
    }
    rc = sqlite3_key(m_db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK) {
        err = lastError(rc);
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    m_noWaitIn = -1;
    sqlite3_busy_handler(m_db, &Database::waitForLock, this);
    m_path = path;
    return true;
}

Database::OpenStatus Database::open(const QString& path, const QByteArray& key, bool create, DbError* error)
{
    std::lock_guard guard(lock());
    close();
    DbError local;
    DbError& err = error ? *error : local;
    err = {};
    if (!openHandle(path, key, create, err))
        return OpenStatus::CannotOpen;

    // The first read of the file derives the key and reads the schema: most of a second on
    // a heavy database, so inside a command it is compiled and stepped aside as well.
    const DbError probe = execScript(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (probe.failed()) {
        err = probe;
        close();
        return (err.code & 0xff) == SQLITE_NOTADB ? OpenStatus::NotADatabase : OpenStatus::CannotOpen;
    }
    registerFunctions();
    DbError fk = exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (fk.failed()) {
        err = fk;
        close();
        return OpenStatus::CannotOpen;
    }
    return OpenStatus::Ok;
}

bool Database::reopenDamaged(const QString& path, const QByteArray& key, bool told, DbError* error)
{
    std::lock_guard guard(lock());
    close();
    DbError local;
    DbError& err = error ? *error : local;
    err = {};
    // Nothing is read: the first read would meet the damage again, and its close could fold
    // the log into the file.
    if (!openHandle(path, key, false, err))
        return false;
    registerFunctions();
    m_damaged = true;
    m_damageTold = told;
    return true;
}

Database::OpenStatus Database::openInMemory(DbError* error)
{
    std::lock_guard guard(lock());
    close();
    DbError local;
    DbError& err = error ? *error : local;
    err = {};
    const int rc = sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    m_opening = nextOpening();
    if (rc != SQLITE_OK) {
        err = lastError(rc);
        close();
        return OpenStatus::CannotOpen;
    }
    sqlite3_extended_result_codes(m_db, 1);
    m_path = QStringLiteral(":memory:");
    registerFunctions();
    return OpenStatus::Ok;
}

void Database::setBusyTimeout(int ms)
{
    std::lock_guard guard(lock());
    m_busyTimeout = ms;
}

void Database::waitForOthersAgain()
{
    m_noWaitIn = -1;
}

void Database::close()
{
    std::lock_guard guard(lock());
    clearStatements();
    if (m_db) {
        // The last connection's close folds the log into the file: nothing is written onto
        // the damage, and the file stays as it is, with its log, to be kept aside whole.
        if (m_damaged)
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        OpenFiles& open = openFiles();
        const std::lock_guard held(open.mutex);
        open.paths.remove(this);
    }
    m_path.clear();
    m_depth = 0;
    m_refusedReadsAtLastError = 0;
    m_readRefused = false;
    m_damaged = false;
    m_damageTold = false;
}

DbError Database::exec(const QString& sql, const QVariantList& params)
{
    if (DbError e; connectionInUse(sql, &e))
        return e;
    std::lock_guard guard(lock());
    if (!m_db)
        return notOpen();
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = prepared(sql, &rc);
    if (rc != SQLITE_OK)
        return lastError(rc);
    if (!stmt)
        return {};
    if (DbError e; !sqlite3_stmt_readonly(stmt) && refusedWriteAsDamaged(QString::fromUtf8(sqlite3_sql(stmt)), &e))
        return e;
    BoundTexts texts;
    if (!bindAll(stmt, params, texts)) {
        DbError e = lastError(SQLITE_RANGE);
        done(stmt);
        return e;
    }
    const bool wasWriting = writing();
    Yield::step([&] {
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW);
    });
    DbError e;
    if (rc != SQLITE_DONE) {
        e = lastError(rc);
        markRead(e, QString::fromUtf8(sqlite3_sql(stmt)), wasWriting);
    } else {
        succeeded();
    }
    done(stmt);
    return e;
}

DbError Database::execEach(const QVector<Statement>& batch)
{
    if (batch.isEmpty())
        return {};
    if (DbError e; connectionInUse(batch.first().sql, &e))
        return e;
    std::lock_guard guard(lock());
    if (!m_db)
        return notOpen();
    // Each text's kept statement, as exec runs it (a batch per relative of a recomputation
    // would otherwise compile its texts anew each time). The kept ones are let go first
    // where keeping the batch's would, so none of them goes half-way.
    QSet<QString> texts;
    for (const Statement& s : batch)
        texts.insert(s.sql);
    if (texts.size() >= kMaxCachedStatements) {
        for (const Statement& s : batch)
            if (DbError e = exec(s.sql, s.params); e.failed())
                return e;
        return {};
    }
    if (m_statements.size() + texts.size() > kMaxCachedStatements)
        clearStatements();
    QHash<QString, sqlite3_stmt*> compiled;
    QVector<sqlite3_stmt*> statements;
    statements.reserve(batch.size());
    for (const Statement& s : batch) {
        sqlite3_stmt* stmt = compiled.value(s.sql);
        if (!stmt) {
            int rc = SQLITE_OK;
            stmt = prepared(s.sql, &rc);
            if (rc != SQLITE_OK)
                return lastError(rc);
            if (!stmt)
                return DbError{SQLITE_MISUSE, QStringLiteral("empty statement")};
            if (DbError e; !sqlite3_stmt_readonly(stmt) && refusedWriteAsDamaged(s.sql, &e))
                return e;
            compiled.insert(s.sql, stmt);
        }
        statements << stmt;
    }
    const bool wasWriting = writing();
    int rc = SQLITE_DONE;
    qsizetype failed = -1;
    Yield::step([&] {
        for (qsizetype i = 0; i < batch.size(); ++i) {
            sqlite3_stmt* stmt = statements.at(i);
            BoundTexts values;
            if (!bindAll(stmt, batch.at(i).params, values)) {
                rc = SQLITE_RANGE;
                failed = i;
                return;
            }
            do {
                rc = sqlite3_step(stmt);
            } while (rc == SQLITE_ROW);
            if (rc != SQLITE_DONE) {
                failed = i;
                return;
            }
            // Reset before its texts go: the statement may run again further on.
            done(stmt);
        }
    });
    if (failed < 0) {
        succeeded();
        return {};
    }
    DbError e = lastError(rc);
    markRead(e, batch.at(failed).sql, wasWriting);
    done(statements.at(failed));
    return e;
}

qint64 Database::changes() const
{
    std::lock_guard guard(lock());
    return m_db ? sqlite3_changes64(m_db) : 0;
}

DbError Database::execScript(const QString& sql)
{
    if (DbError e; connectionInUse(sql, &e))
        return e;
    std::lock_guard guard(lock());
    if (!m_db)
        return notOpen();
    if (DbError e; refusedWriteAsDamaged(sql, &e))
        return e;
    char* msg = nullptr;
    int rc = SQLITE_OK;
    const QByteArray text = sql.toUtf8();
    const bool wasWriting = writing();
    Yield::step([&] { rc = sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &msg); });
    DbError e;
    if (rc != SQLITE_OK) {
        e.code = rc;
        e.message = msg ? QString::fromUtf8(msg) : QString::fromUtf8(sqlite3_errstr(rc));
        plainDamageWords(e);
        toldAsRead(e);
        // As every other statement marks it, so that the close folds no log into the file:
        // the probe of an open is such a script.
        if (isDamage(e.code))
            m_damaged = true;
        markRead(e, sql, wasWriting);
    } else {
        succeeded();
    }
    sqlite3_free(msg);
    return e;
}

DbError Database::handleAside(const QString& sql, const std::function<int(sqlite3*, QString*)>& work)
{
    if (DbError e; connectionInUse(sql, &e))
        return e;
    std::lock_guard guard(lock());
    if (!m_db)
        return notOpen();
    // The work touches the handle alone: the kept statements and the counters stay with
    // this thread.
    sqlite3* handle = m_db;
    int rc = SQLITE_OK;
    QString message;
    Yield::aside([&] { rc = work(handle, &message); });
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
        succeeded();
        return {};
    }
    DbError e = lastError(rc);
    if (!message.isEmpty())
        e.message = message;
    return e;
}

DbError Database::execAside(const QString& sql)
{
    if (DbError e; connectionInUse(sql, &e))
        return e;
    std::lock_guard guard(lock());
    if (DbError e; m_db && refusedWriteAsDamaged(sql, &e))
        return e;
    const bool wasWriting = writing();
    const QByteArray text = sql.toUtf8();
    DbError e = handleAside(sql, [&text](sqlite3* handle, QString* message) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(handle, text.constData(), nullptr, nullptr, &msg);
        if (msg)
            *message = QString::fromUtf8(msg);
        sqlite3_free(msg);
        return rc;
    });
    markRead(e, sql, wasWriting);
    return e;
}

std::shared_ptr<const RowSet::Columns> Database::columnsOf(sqlite3_stmt* stmt)
{
    // A kept statement is compiled anew when the schema changes ("SELECT *" may then name
    // other columns); SQLite counts those recompilations, so the names are made again
    // only then. The names go with the statement when it is finalised.
    const int compiled = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int n = sqlite3_column_count(stmt);
    const auto it = m_columns.constFind(stmt);
    if (it != m_columns.cend() && it->compiled == compiled && it->columns->names.size() == n)
        return it->columns;
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        names << QString::fromUtf8(name ? name : "");
    }
    KeptColumns kept{compiled, std::make_shared<const RowSet::Columns>(std::move(names))};
    m_columns.insert(stmt, kept);
    return kept.columns;
}

QueryResult Database::query(const QString& sql, const QVariantList& params)
{
    if (QueryResult refused; connectionInUse(sql, &refused.error))
        return refused;
    std::lock_guard guard(lock());
    QueryResult result;
    if (!m_db) {
        result.error = notOpen();
        return result;
    }
    if (refusedAsDamaged(&result.error))
        return result;
    const bool wasWriting = writing();
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = prepared(sql, &rc);
    if (rc != SQLITE_OK || !stmt) {
        result.error = rc != SQLITE_OK ? lastError(rc) : DbError{SQLITE_MISUSE, QStringLiteral("empty query")};
        return result;
    }
    BoundTexts texts;
    if (!bindAll(stmt, params, texts)) {
        result.error = lastError(SQLITE_RANGE);
        done(stmt);
        return result;
    }
    // The columns are read after the first step: a kept statement is compiled anew there
    // when the schema has changed since, and "SELECT *" may then name more columns.
    std::shared_ptr<const RowSet::Columns> columns;
    QVector<QVector<QVariant>> rows;
    Yield::InterruptibleRead page(m_db, !wasWriting && sqlite3_stmt_readonly(stmt));
    if (page.refused()) {
        result.error = gaveWay();
        done(stmt);
        return result;
    }
    Yield::step([&] {
        rc = sqlite3_step(stmt);
        columns = columnsOf(stmt);
        const int n = static_cast<int>(columns->names.size());
        for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
            QVector<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << columnValue(stmt, i);
            rows << std::move(row);
        }
    });
    page.end();
    if (rc != SQLITE_DONE) {
        result.error = page.gaveWay(rc) ? gaveWay() : lastError(rc);
        result.error.read = !wasWriting;
        done(stmt);
        return result;
    }
    done(stmt);
    succeeded();
    result.rows = std::make_unique<RowSet>(std::move(columns), std::move(rows));
    return result;
}

int StreamRow::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString StreamRow::columnName(int i) const
{
    const char* name = sqlite3_column_name(m_stmt, i);
    return name ? QString::fromUtf8(name) : QString();
}

bool StreamRow::isNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

qint64 StreamRow::integer(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

double StreamRow::real(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

QString StreamRow::text(int i) const
{
    const QByteArrayView bytes = utf8(i);
    return QString::fromUtf8(bytes);
}

QByteArrayView StreamRow::utf8(int i) const
{
    // One call that takes SQLite's own connection mutex instead of two (text, then bytes):
    // a stream holds the program's connection lock throughout, so no other thread can touch
    // the column's value between the two reads below.
    sqlite3_value* v = sqlite3_column_value(m_stmt, i);
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!s)
        return {};
    return QByteArrayView(s, sqlite3_value_bytes(v));
}

DbError Database::stream(const QString& sql, const QVariantList& params,
                         const std::function<bool(const StreamRow&)>& onRow)
{
    return readEach(sql, params, onRow, false);
}

DbError Database::gather(const QString& sql, const QVariantList& params,
                         const std::function<bool(const StreamRow&)>& onRow)
{
    return readEach(sql, params, onRow, true);
}

DbError Database::readEach(const QString& sql, const QVariantList& params,
                           const std::function<bool(const StreamRow&)>& onRow, bool gathering)
{
    if (DbError e; connectionInUse(sql, &e))
        return e;
    std::lock_guard guard(lock());
    if (!m_db)
        return notOpen();
    if (DbError e; refusedAsDamaged(&e))
        return e;
    const bool wasWriting = writing();
    // A stream's callback may query the connection, which could reset a kept statement: it
    // runs on one compiled for it alone. A gathering callback calls nothing of the connection.
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    if (gathering) {
        stmt = prepared(sql, &rc);
    } else {
        const QByteArray utf8 = sql.toUtf8();
        rc = sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    }
    const auto release = [&] {
        if (gathering)
            done(stmt);
        else
            sqlite3_finalize(stmt);
    };
    if (rc != SQLITE_OK || !stmt) {
        const DbError e = rc != SQLITE_OK ? lastError(rc) : DbError{SQLITE_MISUSE, QStringLiteral("empty query")};
        if (!gathering)
            sqlite3_finalize(stmt);
        return e;
    }
    DbError e;
    BoundTexts texts;
    if (!bindAll(stmt, params, texts)) {
        e = lastError(SQLITE_RANGE);
        release();
        return e;
    }
    const StreamRow row(stmt);
    const auto rows = [&] {
        for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt))
            if (!onRow(row))
                break;
    };
    Yield::InterruptibleRead page(m_db, !wasWriting && sqlite3_stmt_readonly(stmt));
    if (page.refused()) {
        release();
        return gaveWay();
    }
    if (gathering) {
        // The rows only gather data: the whole run steps as one statement.
        Yield::step([&] {
            rc = sqlite3_step(stmt);
            rows();
        });
    } else {
        // The first step does what must be done before any row (a sort, a grouping): seconds
        // on a heavy database. The rows after it come one by one to the caller, which yields.
        Yield::step([&] { rc = sqlite3_step(stmt); });
        rows();
    }
    page.end();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        e = page.gaveWay(rc) ? gaveWay() : lastError(rc);
        e.read = !wasWriting;
    } else {
        succeeded();
    }
    release();
    return e;
}

DbError Database::streamAside(const QString& sql, const std::function<bool(const StreamRow&)>& onRow)
{
    if (DbError e; refusedAsDamaged(&e))
        return e;
    const bool wasWriting = writing();
    const QByteArray utf8 = sql.toUtf8();
    DbError e = handleAside(sql, [&](sqlite3* handle, QString* message) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
        if (rc == SQLITE_OK && !stmt) {
            *message = QStringLiteral("empty query");
            return SQLITE_MISUSE;
        }
        if (rc == SQLITE_OK) {
            const StreamRow row(stmt);
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                if (!onRow(row)) {
                    rc = SQLITE_DONE;
                    break;
                }
        }
        sqlite3_finalize(stmt);
        return rc;
    });
    if (e.failed())
        e.read = !wasWriting;
    return e;
}

qint64 Database::insert(const QString& sql, const QVariantList& params, DbError* error)
{
    std::lock_guard guard(lock());
    DbError e = exec(sql, params);
    if (error)
        *error = e;
    if (e.failed())
        return -1;
    return sqlite3_last_insert_rowid(m_db);
}

void Database::execOrThrow(const QString& sql, const QVariantList& params)
{
    DbError e = exec(sql, params);
    if (e.failed())
        throw DbException(e);
}

sqlite3_stmt* Database::prepared(const QString& sql, int* rc)
{
    *rc = SQLITE_OK;
    const auto it = m_statements.constFind(sql);
    if (it != m_statements.cend())
        return *it;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    *rc = sqlite3_prepare_v3(m_db, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                             nullptr);
    if (*rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (!stmt)
        return nullptr;
    if (m_statements.size() >= kMaxCachedStatements)
        clearStatements();
    m_statements.insert(sql, stmt);
    return stmt;
}

void Database::done(sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void Database::clearStatements()
{
    for (sqlite3_stmt* stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    m_columns.clear();
}

int Database::cachedStatements() const
{
    std::lock_guard guard(lock());
    return static_cast<int>(m_statements.size());
}

DbError Database::setJournal(bool fast)
{
    std::lock_guard guard(lock());
    DbError e = exec(fast ? QStringLiteral("PRAGMA journal_mode = WAL") : QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (!e.failed())
        e = exec(fast ? QStringLiteral("PRAGMA synchronous = NORMAL") : QStringLiteral("PRAGMA synchronous = FULL"));
    return e;
}

bool Database::isReadOnly() const
{
    std::lock_guard guard(lock());
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

namespace {

struct Held
{
    const Database* by = nullptr;
    const char* suffix = nullptr; // "" for the database itself
};

// Which file of an open connection the path names, if any.
Held heldAs(const QString& path)
{
    struct stat target;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &target) != 0)
        return {};
    OpenFiles& open = openFiles();
    const std::lock_guard held(open.mutex);
    for (auto it = open.paths.cbegin(); it != open.paths.cend(); ++it) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            if (sameFile(it.value() + suffix, target))
                return {it.key(), suffix};
        }
    }
    return {};
}

} // namespace

bool Database::holds(const QString& path)
{
    return heldAs(path).suffix != nullptr;
}

namespace {

// A descriptor of this process on the file, if it has one. Closing a descriptor of its own
// would drop every lock the process holds on the file.
int ownDescriptorOf(const struct stat& target)
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st;
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(fds) && ::fstat(int(fd), &st) == 0 &&
            st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
            found = int(fd);
            break;
        }
    }
    ::closedir(fds);
    return found;
}

// Whether a process other than this one holds a record lock on any byte of the file.
bool lockedByAnother(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat target;
    if (::stat(native.constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    int fd = ownDescriptorOf(target);
    const bool own = fd >= 0;
    if (!own)
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    // Only a lock that another process holds is reported.
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (!own)
        ::close(fd);
    return locked;
}

// Whether a process other than this one has a descriptor on the file, as far as this one may
// look (the processes of its user): idle under the rollback journal, a program holds no lock.
bool openByAnother(const QString& path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return false;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return false;
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    bool found = false;
    while (!found) {
        const dirent* process = ::readdir(processes);
        if (!process)
            break;
        const QByteArray pid(process->d_name);
        if (pid.isEmpty() || pid == own || std::any_of(pid.cbegin(), pid.cend(), [](char c) { return c < '0' || c > '9'; }))
            continue;
        const QByteArray folder = "/proc/" + pid + "/fd/";
        DIR* fds = ::opendir(folder.constData());
        if (!fds)
            continue;
        while (const dirent* fd = ::readdir(fds)) {
            struct stat st;
            if (fd->d_name[0] != '.' && ::stat((folder + fd->d_name).constData(), &st) == 0 &&
                st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return found;
}

} // namespace

bool Database::openInAnotherProgram(const QString& file)
{
    return lockedByAnother(file) || lockedByAnother(file + QStringLiteral("-shm")) || openByAnother(file);
}

QString Database::notRegular(const QString& path, Chosen as)
{
    const Paths::Kind kind = Paths::kindOf(path);
    if (kind == Paths::Kind::Regular || kind == Paths::Kind::Missing)
        return {};
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (as == Chosen::Database)
        return kind == Paths::Kind::Folder
                   ? QStringLiteral("%1 is a folder, not a database file.").arg(shown)
                   : QStringLiteral("%1 is not a file that can hold a database: it is %2.")
                         .arg(shown, Paths::kindWords(kind));
    return QStringLiteral("%1 is not a file that can be imported: it is %2.").arg(shown, Paths::kindWords(kind));
}

QString Database::refusal(const QString& path, Chosen as, const Database* open)
{
    if (QString refused = notRegular(path, as); !refused.isEmpty())
        return refused;
    const Held held = heldAs(path);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (held.suffix && *held.suffix)
        return QStringLiteral("%1 belongs to the database that is open.").arg(shown);
    // The database of another connection is left to the reader: SQLite shares one
    // descriptor of a file among its connections, and a reader of its own refuses it
    // (openForReading).
    if (held.suffix && open && held.by == open)
        return QStringLiteral("%1 is the database that is open.").arg(shown);
    return {};
}

bool Database::openForReading(QFile& file, QString* error)
{
    if (const Paths::Kind kind = Paths::kindOf(file.fileName());
        kind != Paths::Kind::Regular && kind != Paths::Kind::Missing) {
        if (error)
            *error = QStringLiteral("the file is %1, not a file that can be read").arg(Paths::kindWords(kind));
        return false;
    }
    if (holds(file.fileName())) {
        if (error)
            *error = QStringLiteral("the file belongs to the database that is open");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

Database::Head Database::headOf(const QString& path)
{
    if (holds(path))
        return Head::Held;
    if (Paths::kindOf(path) != Paths::Kind::Regular)
        return Head::Unreadable;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Head::Unreadable;
    return f.read(16) == QByteArray("SQLite format 3\0", 16) ? Head::PlainSqlite : Head::Other;
}

bool Database::inTransaction() const
{
    std::lock_guard guard(lock());
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

Transaction::Transaction(Database& db) : m_db(db), m_lock(Database::lock())
{
    if (m_db.inTransaction()) {
        m_savepoint = QStringLiteral("kl_sp_%1").arg(m_db.m_depth + 1);
        m_begin = m_db.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        m_begin = m_db.exec(QStringLiteral("BEGIN"));
    }
    if (!m_begin.failed())
        ++m_db.m_depth;
    else
        m_done = true;
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

DbError Transaction::commit()
{
    if (m_done)
        return m_begin.failed() ? m_begin : DbError{SQLITE_MISUSE, QStringLiteral("transaction already ended")};
    // Writing out a large transaction takes seconds within a command: its statement steps
    // aside, as every statement of a command does.
    DbError e = m_db.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint);
    if (e.failed()) {
        rollback();
        return e;
    }
    m_done = true;
    --m_db.m_depth;
    return e;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    --m_db.m_depth;
    if (m_savepoint.isEmpty()) {
        if (m_db.inTransaction())
            m_db.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
}
