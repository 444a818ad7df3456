#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "app/TemporaryCopy.h"
#include "platform/SpellCheck.h"
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/Paths.h"
#include "gate/Yield.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

QString shown(const QString& file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// Why a file that exists could not be opened as a database under the key, in the user's
// terms. An encrypted file is random bytes to anyone without its key, so a wrong key is
// told from other files only by its whole pages.
QString openFailure(const QString& file, Database::OpenStatus status, const DbError& e)
{
    const QFileInfo info(file);
    const Database::Head head = Database::headOf(file);
    if (!info.isReadable() || head == Database::Head::Unreadable)
        return QStringLiteral("You have no permission to read %1.").arg(shown(file));
    if (head == Database::Head::PlainSqlite)
        return QStringLiteral("%1 is a plain SQLite database without the encryption of KLN, not a KLN database.")
            .arg(shown(file));
    const int code = e.code & 0xff;
    constexpr qint64 page = 4096;
    if (status == Database::OpenStatus::NotADatabase && info.size() >= page && info.size() % page == 0)
        return QStringLiteral("%1 does not open under the database key: it was encrypted under another key, or it "
                              "is damaged.")
            .arg(shown(file));
    if (status == Database::OpenStatus::NotADatabase || code == SQLITE_CORRUPT)
        return QStringLiteral("%1 is not a KLN database, or it is damaged.").arg(shown(file));
    return QStringLiteral("%1 could not be opened: %2").arg(shown(file), e.message);
}

// Why the database in an open file is of no release this program may work in: one of a
// newer release would be brought down to this release's layout and version.
QString versionRefusal(Database& conn, const QString& file)
{
    // A database without the table or the row has no version yet.
    const QueryResult r = conn.query(QStringLiteral("SELECT Version FROM Settings ORDER BY Id LIMIT 1"));
    if (!r.failed() && r.hasRows()) {
        const qint64 version = r.rows->integer(QStringLiteral("Version"));
        if (version > App::ReleaseNumber)
            return QStringLiteral("%1 comes from a newer release of KLN (release %2) than this one (release %3).  It "
                                  "was left as it is.")
                .arg(shown(file))
                .arg(version)
                .arg(App::ReleaseNumber);
    }
    return {};
}

// Why an open database is not to be worked in: the program writes to it from the first
// moment (its settings), so a read-only one would give a box for every write.
QString workRefusal(Database& conn, const QString& file)
{
    if (conn.isReadOnly())
        return QStringLiteral("%1 is read-only, and KLN must write to its database.").arg(shown(file));
    if (!Paths::leavesRoomForJournals(file))
        return QStringLiteral("The name of %1 is too long for its folder: a database needs room for the files kept "
                              "beside it.  Give it a shorter name.")
            .arg(shown(file));
    if (!QFileInfo(QFileInfo(file).absolutePath()).isWritable())
        return QStringLiteral("%1 is in a read-only folder, where KLN cannot keep the journal of its changes.")
            .arg(shown(file));
    return versionRefusal(conn, file);
}

// Why a file that opens under the key holds no work of the program's to take the place
// of the open database: an empty file opens under any key as a database without tables,
// and so does one that another program encrypted under the same key.
QString contentRefusal(Database& conn, const QString& file)
{
    if (QFileInfo(file).size() == 0)
        return QStringLiteral("%1 is empty, not a KLN database.").arg(shown(file));
    // Tables that every release of the program has had; the schema step adds the others.
    const QueryResult r = conn.query(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name COLLATE NOCASE IN "
                       "('Profiles', 'Relatives', 'Matches', 'Settings')"));
    if (r.failed() || !r.hasRows() || r.rows->value(0).toLongLong() != 4)
        return QStringLiteral("%1 does not hold the tables of a KLN database.").arg(shown(file));
    return {};
}

} // namespace

std::unique_ptr<Database> App::OpenChecked(const QString& file, QString* refusal)
{
    // A named pipe would hold the open until a writer came, a device would never end.
    *refusal = Database::notRegular(file, Database::Chosen::Database);
    if (!refusal->isEmpty())
        return nullptr;
    auto conn = std::make_unique<Database>();
    DbError e;
    const Database::OpenStatus status = conn->open(file, DatabaseKey(), false, &e);
    if (status != Database::OpenStatus::Ok) {
        *refusal = openFailure(file, status, e);
        return nullptr;
    }
    *refusal = workRefusal(*conn, file);
    if (!refusal->isEmpty())
        return nullptr;
    return conn;
}

QString App::CheckDatabaseFile(const QString& file)
{
    if (!QFileInfo::exists(file))
        return {};
    // A second descriptor of a file the open connection holds, closed again, would drop
    // the locks of that connection.
    QString refusal = Database::refusal(file, Database::Chosen::Database, db.get());
    if (!refusal.isEmpty())
        return refusal;
    // A file that is there is opened as it is, never made a database: an empty file opens
    // under any key, and the schema step would write a new database into it.
    if (const std::unique_ptr<Database> conn = OpenChecked(file, &refusal))
        refusal = contentRefusal(*conn, file);
    return refusal;
}

QString App::CheckRestoreSource(const QString& file)
{
    if (QString refusal = Database::refusal(file, Database::Chosen::Database, db.get()); !refusal.isEmpty())
        return refusal;
    Database conn;
    DbError e;
    const Database::OpenStatus status = conn.open(file, DatabaseKey(), false, &e);
    if (status != Database::OpenStatus::Ok)
        return openFailure(file, status, e);
    QString refusal = contentRefusal(conn, file);
    if (refusal.isEmpty())
        refusal = versionRefusal(conn, file);
    return refusal;
}

bool App::CreateKLNDatabase(const QString& file)
{
    if (file.isEmpty())
        return false;
    auto created = std::make_unique<Database>();
    DbError err;
    if (created->open(file, DatabaseKey(), true, &err) != Database::OpenStatus::Ok) {
        Globals::ShowMsg(mainWidget(), QStringLiteral("The database file could not be created: ") + err.message, QString());
        return false;
    }
    db = std::move(created);
    Options->CurrentDatabase = QFileInfo(file).fileName();
    Options->dbFolder = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    SaveOptions();
    SaveSettings();
    db->close();
    return true;
}

bool App::OpenDatabase()
{
    ++OpenDatabaseCalls;
    AppLoaded = false;
    const bool refusedBefore = !std::exchange(OpenRefusal, QString()).isEmpty();
    QString file;
    if (!Options->CurrentDatabase.isEmpty())
        file = QDir::fromNativeSeparators(Options->dbFolder);
    else
        file = AskUser(refusedBefore);
    if (file.isEmpty() || m_quitRequested)
        return false;

    SetPointer(Pointer::Wait);
    if (!QFileInfo::exists(file)) {
        if (!CreateKLNDatabase(file))
            return false;
        file = QDir::fromNativeSeparators(Options->dbFolder);
    }

    try {
        if (!OpenDatabaseSteps()) {
            SetPointer(Pointer::Finger);
            return false;
        }
    } catch (const DbException& e) {
        SetPointer(Pointer::Finger);
        Globals::myDatabaseException(QStringLiteral("OpenDatabase"), e.error, false);
        // A database error in the middle of an open leaves nothing safe to go on with.
        Quit(1);
        return false;
    }
    AppLoaded = true;
    SetPointer(Pointer::Finger);
    return true;
}

bool App::OpenDatabaseSteps()
{
    const QString file = QDir::fromNativeSeparators(Options->dbFolder);
    // What is saved in the file from now on must never be undone by a start that puts back
    // what a restore that did not finish kept aside.
    for (const QString& told : TemporaryCopy::KeepApartFromOpened(file))
        Globals::ShowMsg(mainWidget(), told, QString());
    auto conn = OpenChecked(file, &OpenRefusal);
    if (!conn)
        return false;
    db = std::move(conn);
    isConnected = true;
    // Opened within a command (after a copy), the schema step and the loads report on the
    // new connection, so the window paints while they run.
    std::optional<Yield::StatementProgress> reporting;
    if (Yield::Busy::running())
        reporting.emplace(*db, QString());

    if (m_main) {
        m_main->setTitleText(ReleaseLabel() + QStringLiteral(" (") + QFileInfo(file).fileName() + QStringLiteral(")"));
        m_main->setVersionFooter(ReleaseLabel());
        // Opened again within a command (after a copy), the line keeps naming the work.
        if (!Yield::Busy::running())
            m_main->setStatus(NoticeText());
    }
    if (!CreateDatabaseTables())
        return false;
    if (m_main)
        m_main->clearCurrentProfile();
    return ReloadAfterOpen();
}

bool App::ReloadAfterOpen()
{
    // The pages painted while the loads below run draw this database's colours, never a
    // query of their own.
    Globals::RefreshGroupColours();
    SpellCheck::ReadDatabaseWords();
    LoadSettings();
    LoadMySurnames();
    // Each database starts from the built-in sources and providers, never from the lists
    // of the database open before it: the built-in sources reach the table here, and the
    // loads below replace both lists with the rows this database holds.
    InitializeStaticArrays();
    SaveSources();
    if (m_main) {
        m_main->loadMrcaGroupNames();
        m_main->loadRelativeGroupNames();
        m_main->loadProfileNames();
        m_main->loadSources();
        m_main->addImportMenu();
        m_main->loadOptionsPage();
    }
    LoadFalsePositives();
    FixColors();
    FixGrpQuotes();
    Globals::RefreshGroupColours();
    return true;
}

QueryResult App::Query(const QString& sql, const QVariantList& params)
{
    QueryResult r;
    if (!isConnected || isClosing || !db) {
        r.error = DbError{21, QStringLiteral("no database is open")};
        return r;
    }
    r = db->query(sql, params);
    if (r.failed())
        Globals::myDatabaseException(QStringLiteral("App.GetData"), r.error, false);
    return r;
}

std::unique_ptr<RowSet> App::GetData(const QString& sql, const QVariantList& params)
{
    QueryResult r = Query(sql, params);
    if (r.failed() || !r.hasRows())
        return nullptr;
    return std::move(r.rows);
}

bool App::StreamData(const QString& sql, const QVariantList& params,
                     const std::function<bool(const StreamRow&)>& onRow)
{
    if (!isConnected || isClosing || !db)
        return false;
    const DbError e = db->stream(sql, params, onRow);
    if (e.failed()) {
        Globals::myDatabaseException(QStringLiteral("App.GetData"), e, false);
        return false;
    }
    return true;
}

bool App::dbExecute(const QString& sql, const QVariantList& params)
{
    if (!db)
        return false;
    const DbError e = db->exec(sql, params);
    if (e.failed()) {
        // During an import this becomes a line of the import log, never a dialog.
        Globals::myDatabaseException(QStringLiteral("dbExecute"), e, false);
        return false;
    }
    return true;
}

qint64 App::dbInsert(const QString& sql, const QVariantList& params)
{
    if (!db)
        return -1;
    DbError e;
    const qint64 id = db->insert(sql, params, &e);
    if (e.failed()) {
        Globals::myDatabaseException(QStringLiteral("dbExecute"), e, false);
        return -1;
    }
    return id;
}

void App::SetInMemoryJournaling(bool enable, bool quiet)
{
    Q_UNUSED(quiet);
    if (!db)
        return;
    // The fast journal keeps its caption but not the unsynced memory journal, after which
    // a killed program left a malformed database.
    const DbError e = db->setJournal(enable);
    if (e.failed()) {
        Globals::ShowDatabaseError(mainWidget(), e);
        return;
    }
    Options->UseMemoryJournal = enable;
    SaveSettings();
}
