#include "ui/DatabaseCopy.h"

#include "app/Database.h"
#include "shared/Yield.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace DatabaseCopy {

namespace {

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Replaces the destination by the checked temporary file in one step.
bool moveIntoPlace(QTemporaryFile& temp, const QString& destination, QString* error)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(QFileInfo(destination).absoluteFilePath()).toStdString(), ec);
    if (ec)
        return setError(error, QStringLiteral("The copy could not be moved into place: ") + QString::fromStdString(ec.message()));
    temp.setAutoRemove(false); // it is the destination now
    return true;
}

bool makeTemporary(QTemporaryFile& temp, const QString& destination, QString* error)
{
    const QFileInfo info(destination);
    if (!info.absoluteDir().exists())
        return setError(error, QStringLiteral("The folder of the destination does not exist."));
    temp.setFileTemplate(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX.tmp")));
    temp.setAutoRemove(true);
    if (!temp.open())
        return setError(error, QStringLiteral("No temporary file could be made beside the destination: ") + temp.errorString());
    return true;
}

// Opens a file as plain SQLite, read-only and without any key, and runs the integrity check.
bool plainIsSound(const QString& file, QString* error)
{
    // A plain copy must be plain SQLite on disk, not merely readable.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
        return setError(error, QStringLiteral("The copy is not a plain SQLite database."));
    f.close();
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
        return setError(error, QStringLiteral("The file is not a database of the program or is damaged: ") + e.message);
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
        return setError(error, QStringLiteral("The file is damaged: ") + r.error.message);
    if (!r.hasRows() || r.rows->rowCount() != 1 || r.rows->value(0).toString() != QLatin1String("ok"))
        return setError(error, QStringLiteral("The file is damaged: its integrity check failed."));
    return true;
}

bool copyChecked(const QString& source, const QString& destination, const QByteArray& key, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("The source cannot be read: ") + in.errorString());
    QTemporaryFile temp;
    if (!makeTemporary(temp, destination, error))
        return false;
    QByteArray chunk;
    const qint64 total = in.size();
    qint64 written = 0;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (temp.write(chunk) != chunk.size())
            return setError(error, QStringLiteral("The copy could not be written: ") + temp.errorString());
        written += chunk.size();
        Yield::progress(written, total);
    }
    if (in.error() != QFileDevice::NoError)
        return setError(error, QStringLiteral("The source cannot be read: ") + in.errorString());
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        return setError(error, QStringLiteral("The copy could not be written to the disk."));
    temp.close();
    if (!isSound(temp.fileName(), key, error))
        return false;
    return moveIntoPlace(temp, destination, error);
}

bool exportDecrypted(Database& open, const QString& destination, QString* error)
{
    QTemporaryFile temp;
    if (!makeTemporary(temp, destination, error))
        return false;
    temp.close();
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
            return setError(error, QStringLiteral("The plain copy could not be written: ") + r.error.message);
        if (detach.failed())
            return setError(error, QStringLiteral("The plain copy could not be finished: ") + detach.message);
    }
    if (!isSound(temp.fileName(), QByteArray(), error))
        return false;
    return moveIntoPlace(temp, destination, error);
}

} // namespace DatabaseCopy
