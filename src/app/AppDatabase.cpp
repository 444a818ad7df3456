#include "app/App.h"
#include "app/Database.h"
#include "app/MainWindowSeam.h"
#include "shared/Globals.h"

#include <QDir>
#include <QFileInfo>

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
    AppLoaded = false;
    QString file;
    if (!Options->CurrentDatabase.isEmpty())
        file = QDir::fromNativeSeparators(Options->dbFolder);
    else
        file = AskUser();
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
    auto conn = std::make_unique<Database>();
    if (conn->open(file, DatabaseKey(), false) != Database::OpenStatus::Ok) {
        return false;
    }
    db = std::move(conn);
    isConnected = true;

    if (m_main) {
        m_main->setTitleText(ReleaseLabel() + QStringLiteral(" (") + QFileInfo(file).fileName() + QStringLiteral(")"));
        m_main->setVersionFooter(ReleaseLabel());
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
        Globals::ShowMsg(mainWidget(), QStringLiteral("Database Error: ") + e.message, QString());
        return;
    }
    Options->UseMemoryJournal = enable;
    SaveSettings();
}
