#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

bool is(const QString& action, const char* word)
{
    return action.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString removeFirstSqlite(QString name)
{
    const qsizetype at = name.indexOf(QLatin1String(".sqlite"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        name.remove(at, 7);
    return name;
}


} // namespace

QString App::OpenDatabaseFolder() const
{
    QString folder = QDir::fromNativeSeparators(Options->dbFolder);
    const QString name = Options->CurrentDatabase;
    if (!name.isEmpty() && folder.endsWith(name))
        folder.chop(name.size());
    return folder;
}

QString App::SuggestedBackupName(const QString& databaseName, const QDateTime& now)
{
    QString base;
    const qsizetype at = databaseName.indexOf(QLatin1String("_Backup_"), 0, Qt::CaseInsensitive);
    base = at >= 0 ? databaseName.left(at) : removeFirstSqlite(databaseName);
    QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    stamp.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('-'));
    return base + QStringLiteral("_Backup_") + stamp + QStringLiteral(".sqlite");
}

QString App::SuggestedNewName(const QDate& today)
{
    return QStringLiteral("KLNDatabase_created_on_") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".sqlite");
}

QString App::SuggestedDecryptedName(const QString& databaseName)
{
    return removeFirstSqlite(databaseName) + QStringLiteral("_Decrypted.db");
}

QString App::SelectDatabaseDialog(const QString& action, bool makeCurrent)
{
    OpenRefusal.clear();
    SaveSettings();
    if (!is(action, "Backup") && m_main)
        m_main->copyDatabase(QString(), QString(), QString(), false);

    FileRequest r;
    r.parent = mainWidget();
    if (is(action, "New")) {
        r.mode = FileRequest::Mode::Save;
        r.title = QStringLiteral("New Database");
        r.folder = GetDefaultFolder();
        r.suggestedName = SuggestedNewName(QDate::currentDate());
        r.filterName = dbType.Name;
        r.extension = dbType.Extension;
    } else if (is(action, "Open") || is(action, "Restore")) {
        r.mode = FileRequest::Mode::Open;
        r.title = action + QStringLiteral(" Database");
        r.folder = Paths::existingFolder(OpenDatabaseFolder());
        r.filterName = dbType.Name;
        r.extension = dbType.Extension;
    } else if (is(action, "Decrypt")) {
        r.mode = FileRequest::Mode::Save;
        r.title = action + QStringLiteral(" Database");
        r.folder = Paths::existingFolder(OpenDatabaseFolder());
        r.suggestedName = SuggestedDecryptedName(Options->CurrentDatabase);
        r.filterName = dbDecrypted.Name;
        r.extension = dbDecrypted.Extension;
    } else if (is(action, "Backup")) {
        r.mode = FileRequest::Mode::Save;
        r.title = QStringLiteral("Backup Database");
        r.folder = Paths::existingFolder(Options->BackupDirectory);
        r.suggestedName = SuggestedBackupName(Options->CurrentDatabase, QDateTime::currentDateTime());
        r.filterName = dbType.Name;
        r.extension = dbType.Extension;
    } else {
        Globals::ShowMsg(mainWidget(), action + QStringLiteral("Database failed"), QString());
        return {};
    }

    QString chosen = Globals::GetFile(r);
    if (chosen.isEmpty())
        return {};
    chosen = QFileInfo(chosen).absoluteFilePath();

    // A file chosen to be read is taken as it is named: with ".sqlite" added, an existing
    // file that is no database would give way to a new, empty one made beside it.
    const bool reads = is(action, "Open") || is(action, "Restore");
    if (!(reads && QFileInfo::exists(chosen)) && !chosen.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) &&
        !chosen.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".sqlite");

    if (is(action, "New") &&
        Paths::canonical(chosen) == Paths::canonical(QDir::fromNativeSeparators(Options->dbFolder))) {
        Globals::ShowMsg(mainWidget(), QStringLiteral("New database name cannot be same as current database"), QString());
        return {};
    }

    // A file of the open database is never made anew, written over or read through a
    // descriptor of its own; the open database by its own name is left to the copy's
    // refusal.
    QString refused;
    if (is(action, "New"))
        refused = Database::refusal(chosen, Database::Chosen::Database, db.get());
    else if ((is(action, "Backup") || is(action, "Decrypt")) &&
             !Paths::same(chosen, QDir::fromNativeSeparators(Options->dbFolder)) && Database::holds(chosen))
        refused = Database::refusal(chosen, Database::Chosen::Database, db.get());
    if (!refused.isEmpty()) {
        Globals::ShowMsg(mainWidget(), refused, QString());
        return {};
    }
    // SQLite names the journal of a database after it; a journal name past the folder's
    // limit makes every change of the new database fail.
    if (is(action, "New") && !Paths::leavesRoomForJournals(chosen)) {
        Globals::ShowMsg(mainWidget(),
                         QStringLiteral("The name is too long for this folder: a database needs room for the files "
                                        "kept beside it.  Choose a shorter name."),
                         QDir::toNativeSeparators(chosen));
        return {};
    }

    if (is(action, "Backup")) {
        Options->BackupDirectory = QDir::toNativeSeparators(QFileInfo(chosen).absolutePath());
        SaveSettings();
    }

    // A file that cannot be opened is refused before it replaces the remembered database,
    // so the open one stays open and the options file as it was; the caller tells why.
    if (makeCurrent && is(action, "Open")) {
        OpenRefusal = CheckDatabaseFile(chosen);
        if (!OpenRefusal.isEmpty())
            return {};
    }

    if (makeCurrent && (is(action, "New") || is(action, "Open") || is(action, "Restore"))) {
        Options = std::make_unique<UserOptions>();
        Options->CurrentDatabase = QFileInfo(chosen).fileName();
        Options->dbFolder = QDir::toNativeSeparators(chosen);
        SaveOptions();
        isConnected = false;
    }
    return chosen;
}
