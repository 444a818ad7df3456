#include "ui/DatabaseCopy.h"

#include "app/Database.h"
#include "app/TemporaryCopy.h"
#include "shared/Globals.h"
#include "shared/Paths.h"
#include "gate/Yield.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <unistd.h>

namespace DatabaseCopy {

namespace {

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}


// A source in write-ahead mode may still hold committed pages in its "-wal" file (a
// program killed with the fast journal on, or a connection that could not checkpoint at
// its close): the file goes along under the copy's name, and the copy's first open plays
// it in.
bool copyWriteAheadLog(const QString& source, const QString& copy, QString* error)
{
    const QString wal = source + QStringLiteral("-wal");
    if (QFileInfo(wal).size() <= 0)
        return true;
    QFile::remove(copy + QStringLiteral("-wal"));
    if (!QFile::copy(wal, copy + QStringLiteral("-wal")))
        return setError(error, QStringLiteral("The write-ahead log of the source could not be copied."));
    return true;
}

// Leaves the copy in the rollback journal's mode: a copy in write-ahead mode would need
// files beside it to be read, and a backup must be whole in one file.
bool settle(const QString& file, const QByteArray& key, QString* error)
{
    Database copy;
    DbError e;
    if (copy.open(file, key, false, &e) != Database::OpenStatus::Ok)
        return setError(error, Database::isDamage(e.code)
                                   ? QStringLiteral("The file is not a database of the program or is damaged.")
                                   : QStringLiteral("The file is not a database of the program or is damaged: ")
                                         + Globals::ErrorWords(e));
    e = copy.setJournal(false);
    copy.close();
    if (e.failed())
        return setError(error, QStringLiteral("The copy could not be finished: ") + e.message);
    return true;
}

// Opens a file as plain SQLite, read-only and without any key, and runs the integrity check.
bool plainIsSound(const QString& file, QString* error)
{
    // A plain copy must be plain SQLite on disk, not merely readable.
    if (Database::headOf(file) != Database::Head::PlainSqlite)
        return setError(error, QStringLiteral("The copy is not a plain SQLite database."));
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString result;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        std::optional<Yield::StatementProgress> checking;
        if (Yield::Busy::running())
            checking.emplace(db, QStringLiteral("Checking the copy"));
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        int rows = 0;
        while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        if (rows != 1)
            result = QStringLiteral("no single result");
        sqlite3_finalize(stmt);
    }
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        return setError(error, QStringLiteral("The copy does not open without a key: ") + message);
    if (result != QLatin1String("ok"))
        return setError(error, QStringLiteral("The copy is damaged: its integrity check failed."));
    return true;
}

} // namespace

bool isSound(const QString& file, const QByteArray& key, QString* error)
{
    if (key.isEmpty())
        return plainIsSound(file, error);
    Database check;
    DbError e;
    if (check.open(file, key, false, &e) != Database::OpenStatus::Ok)
        return setError(error, Database::isDamage(e.code)
                                   ? QStringLiteral("The file is not a database of the program or is damaged.")
                                   : QStringLiteral("The file is not a database of the program or is damaged: ")
                                         + Globals::ErrorWords(e));
    QueryResult r;
    {
        // Reported only within a command of the caller's (the backup made on closing is none).
        std::optional<Yield::StatementProgress> checking;
        if (Yield::Busy::running())
            checking.emplace(check, QStringLiteral("Checking the copy"));
        r = check.query(QStringLiteral("PRAGMA integrity_check"));
    }
    check.close();
    if (r.failed())
        return setError(error, Database::isDamage(r.error.code)
                                   ? QStringLiteral("The file is damaged.")
                                   : QStringLiteral("The file could not be checked: ") + Globals::ErrorWords(r.error));
    if (!r.hasRows() || r.rows->rowCount() != 1 || r.rows->value(0).toString() != QLatin1String("ok"))
        return setError(error, QStringLiteral("The file is damaged: its integrity check failed."));
    return true;
}

bool copyChecked(const QString& source, const QString& destination, const QByteArray& key, QString* error,
                 TemporaryCopy* replaced, bool replacedIsDamaged)
{
    TemporaryCopy::RemoveLeftovers();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("The source cannot be read: ") + in.errorString());
    TemporaryCopy temp;
    if (!temp.create(destination, error))
        return false;
    QFile& out = temp.file();
    QByteArray chunk;
    const qint64 total = in.size();
    qint64 written = 0;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (const int refused = Paths::writeWhole(out.handle(), chunk.constData(), chunk.size()))
            return setError(error, QStringLiteral("The copy could not be written: ") + Paths::failureWords(refused));
        written += chunk.size();
        Yield::progress(written, total);
    }
    if (in.error() != QFileDevice::NoError)
        return setError(error, QStringLiteral("The source cannot be read: ") + in.errorString());
    if (::fsync(out.handle()) != 0)
        return setError(error, QStringLiteral("The copy could not be written to the disk: ") + Paths::failureWords(errno));
    out.close();
    if (!copyWriteAheadLog(QFileInfo(source).absoluteFilePath(), temp.fileName(), error) ||
        !settle(temp.fileName(), key, error) || !isSound(temp.fileName(), key, error))
        return false;
    if (replaced && QFileInfo::exists(destination) &&
        !(replacedIsDamaged ? replaced->keepDamagedAside(destination, error) : replaced->keepAside(destination, error)))
        return false;
    return temp.moveOver(destination, error);
}

bool exportDecrypted(Database& open, const QString& destination, QString* error)
{
    TemporaryCopy::RemoveLeftovers();
    // Should the export fail or the program be killed, the plain copy and its journal go:
    // here at once, or at the next start.
    TemporaryCopy temp;
    if (!temp.create(destination, error))
        return false;
    temp.file().close();
    {
        // No other statement may slip in between the attach and the detach.
        std::lock_guard guard(Database::lock());
        DbError e = open.exec(QStringLiteral("ATTACH DATABASE ? AS kl_plain KEY ''"), {temp.fileName()});
        if (e.failed())
            return setError(error, QStringLiteral("The plain copy could not be started: ") + e.message);
        QueryResult r;
        {
            const Yield::StatementProgress writing(open, QStringLiteral("Writing the decrypted copy"));
            r = open.query(QStringLiteral("SELECT sqlcipher_export('kl_plain')"));
        }
        const DbError detach = open.exec(QStringLiteral("DETACH DATABASE kl_plain"));
        if (r.failed())
            return setError(error,
                            QStringLiteral("The plain copy could not be written: ") + Globals::ErrorWords(r.error));
        if (detach.failed())
            return setError(error, QStringLiteral("The plain copy could not be finished: ") + detach.message);
    }
    if (!isSound(temp.fileName(), QByteArray(), error))
        return false;
    return temp.moveOver(destination, error);
}

} // namespace DatabaseCopy
