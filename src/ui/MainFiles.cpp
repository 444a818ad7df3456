// Switching to another database file, copying the file, and the File menu's commands.
#include "ui/Main.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/TemporaryCopy.h"
#include "pages/ancestors/AncestorContainer.h"
#include "pages/options/OptionsContainer.h"
#include "pages/profiles/ProfileContainer.h"
#include "pages/relative/MRCAContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "shared/Globals.h"
#include "shared/Paths.h"
#include "shared/Yield.h"
#include "ui/CustomControls.h"
#include "ui/DatabaseCopy.h"
#include "ui/PagePanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace {

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString openDatabaseFile()
{
    return QDir::fromNativeSeparators(app().Options->dbFolder);
}

// The file chosen in the action's dialog and the open database's file; false when the
// command has nothing to work on.
bool chooseCopyTarget(const QString& action, QString* chosen, QString* current)
{
    *chosen = app().SelectDatabaseDialog(action, false);
    if (chosen->isEmpty())
        return false;
    *current = openDatabaseFile();
    return QFileInfo(*current).isFile();
}

// A destination is a file path whose folder exists and that is not a folder itself.
bool usableDestination(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(QDir::fromNativeSeparators(path));
    return !info.isDir() && info.absoluteDir().exists();
}

// Keeps a File command from starting again from a nested event loop while it runs.
struct Busy
{
    bool& flag;
    bool entered;
    explicit Busy(bool& f) : flag(f), entered(!f) { flag = true; }
    ~Busy()
    {
        if (entered)
            flag = false;
    }
};

// A restore source is refused before anything is closed or replaced when File > Open
// would refuse it too, or when it holds nothing of the program's (an empty file opens
// under any key). The open database itself is left to the copy's own refusal: a second
// connection to it would drop the locks the open one holds.
bool restoreSourceAccepted(const QString& source, const QString& current)
{
    if (Paths::same(source, current))
        return true;
    const QString refusal = app().CheckRestoreSource(source);
    if (refusal.isEmpty())
        return true;
    Globals::ShowMsg(app().mainWidget(), refusal, QStringLiteral("Nothing was restored.  The open database stays open."));
    return false;
}

} // namespace

void Main::cannotGoOn(const QString& message, bool forgetDatabase)
{
    App& a = app();
    Globals::ShowMsg(this, message, QString());
    if (forgetDatabase)
        a.DeleteOptionsFile();
    a.Quit(1);
}

// Closes the open database and opens the file with fresh options; a file that cannot be
// opened leaves nothing to go on with.
bool Main::ReopenOn(const QString& file)
{
    App& a = app();
    if (a.db)
        a.db->close();
    a.isConnected = false;
    a.Options = std::make_unique<UserOptions>();
    a.Options->CurrentDatabase = QFileInfo(file).fileName();
    a.Options->dbFolder = nativePath(file);
    a.isConnected = a.OpenDatabase();
    if (!a.isConnected)
        cannotGoOn(QStringLiteral("Invalid database file.  Please restart"), true);
    return a.isConnected;
}

void Main::SwitchDatabases(const QString& file)
{
    App& a = app();
    if (!ReopenOn(file))
        return;
    a.SaveOptions();
    a.SaveSources();
    m_AncestorPage->ClearForm();
    // The old database's unsaved edits go without a question.
    m_RelativePage->RelativeId = -1;
    m_RelativePage->isDataChanged = false;
    m_RelativePage->ClearRelativeForm();
    m_MatchPage->ClearMatchList();
    m_SegmentPage->ForgetDatabase();
    m_DetailedList->LoadGroups(false);
    CurrentProfile.reset();
    m_ProfilePage->LoadProfileList();
    m_myPagePanel->SetValue(AboutIndex);
    AddImportMenu();
    LoadProfileNames();
    m_OptionsPage->LoadSources();
    m_OptionsPage->LoadGroupTable();
    m_OptionsPage->LoadAncestrySegments();
    m_OptionsPage->LoadFalsePositiveList();
    m_RelativePage->AssignMRCAs()->LoadGroupNames();
    m_RelativePage->LoadGroupNames();
    if (m_myProfile->count() > 0)
        m_myProfile->SetListIndex(0);
}

bool Main::reopenAfterCopy(const QString& message)
{
    App& a = app();
    a.isConnected = a.OpenDatabase();
    if (!a.isConnected) {
        cannotGoOn(QStringLiteral("Invalid database file.  Please restart"), false);
        return false;
    }
    if (!message.isEmpty())
        Globals::ShowMsg(this, message, QString());
    return true;
}

// The file a copy replaced stays aside until the copy has opened: a copy that passed
// every check and still cannot be worked in gives way to the file it replaced, so the
// user is never left without their database. True when a database is open again; the
// reason is set when it is the one put back.
bool Main::reopenOrPutBack(const QString& file, TemporaryCopy& replaced, std::optional<QString>* putBackReason)
{
    App& a = app();
    a.isConnected = a.OpenDatabase();
    if (a.isConnected)
        return true;
    QString reason = std::exchange(a.OpenRefusal, QString());
    if (a.db)
        a.db->close();
    QString error;
    if (!replaced.moveOver(file, &error)) {
        const QString kept = replaced.fileName();
        replaced.release();
        cannotGoOn(QStringLiteral("The copy could not be opened, and the database it replaced could not be put "
                                  "back: it is kept as %1.  Please restart")
                       .arg(QDir::toNativeSeparators(kept)),
                   false);
        return false;
    }
    // A database error in the open ends the program, which finds its file in place.
    if (a.quitRequested())
        return false;
    if (!reopenAfterCopy(QString()))
        return false;
    *putBackReason = reason;
    return true;
}

bool Main::CopyDatabase(const QString& message, const QString& source, const QString& destination, bool decrypt)
{
    App& a = app();
    if (!a.isConnected || !a.db)
        return false;
    a.SaveSettings();

    QString target = destination;
    if (target.isEmpty()) {
        target = a.Options->BackupLocation;
        if (target.isEmpty())
            return false;
        if (!usableDestination(target)) {
            Globals::ShowMsg(this, a.Options->BackupLocation + QStringLiteral(" is invalid as file destination"), QString());
            return false;
        }
    } else if (!usableDestination(target)) {
        Globals::ShowMsg(this, target + QStringLiteral(" is invalid as file destination"), QString());
        return false;
    }
    target = QDir::fromNativeSeparators(target);
    QString from = source.isEmpty() ? openDatabaseFile() : QDir::fromNativeSeparators(source);
    if (!QFileInfo(from).isFile()) {
        Globals::ShowMsg(this, (source.isEmpty() ? a.Options->dbFolder : source) +
                                   QStringLiteral(" is invalid as file source"), QString());
        return false;
    }
    if (Paths::same(from, target)) {
        Globals::ShowMsg(this, QStringLiteral("Source and destination file cannot have the same name."), QString());
        return false;
    }

    QString reason;
    if (decrypt) {
        // The export reads the open connection; the live file keeps its key throughout.
        bool ok = false;
        {
            // Seconds on a large database, in statements that give the event loop no turn.
            const Yield::Busy command(QStringLiteral("Writing the decrypted copy"));
            Yield::aside([&] { ok = DatabaseCopy::exportDecrypted(*a.db, target, &reason); });
        }
        if (!ok) {
            Globals::ShowMsg(this, QStringLiteral("The decrypted copy could not be written.  Nothing was replaced."),
                             reason);
            return false;
        }
        Globals::ShowMsg(this,
                         QStringLiteral("A decrypted copy of the KLN database was exported.  It cannot be opened in "
                                        "KLN.  This file is being provided for experienced SQL users without any "
                                        "support from KLN's admins."),
                         QString());
        return true;
    }

    // The file is copied closed, so the copy holds every committed page.
    const bool replacesOpen = Paths::same(target, openDatabaseFile());
    TemporaryCopy replaced;
    bool ok = false;
    bool reopened = false;
    std::optional<QString> putBackReason;
    {
        // The backup made on closing leaves the shutdown's own text in the status line.
        std::optional<Yield::Busy> command;
        if (!a.isClosing)
            command.emplace(QStringLiteral("Copying the database"));
        {
            // While the connection is closed nothing may run that reads it: the copy runs
            // aside, and no yield of this thread lets a timer or queued call run meanwhile.
            const Yield::Hold noYields;
            a.db->close();
            a.isConnected = false;
            Yield::aside([&] {
                ok = DatabaseCopy::copyChecked(from, target, App::DatabaseKey(), &reason,
                                               replacesOpen ? &replaced : nullptr);
            });
        }
        // Opened again within the command, whichever way the copy went (the destination is
        // as it was after a failure), so what was typed or clicked during the copy is
        // dropped before its message shows.
        if (!a.isClosing) {
            Yield::stage(QStringLiteral("Opening the database again"));
            reopened = ok && replacesOpen ? reopenOrPutBack(target, replaced, &putBackReason)
                                          : reopenAfterCopy(QString());
        }
    }
    if (!a.isClosing && !reopened)
        return false;
    if (!ok) {
        Globals::ShowMsg(this,
                         QStringLiteral("The copy of %1 to %2 failed.  Nothing was replaced.")
                             .arg(QFileInfo(from).fileName(), QDir::toNativeSeparators(target)),
                         reason);
        return false;
    }
    if (putBackReason) {
        Globals::ShowMsg(this, QStringLiteral("The copy could not be opened.  The database it replaced was put back."),
                         *putBackReason);
        return false;
    }
    if (!a.isClosing && !message.isEmpty())
        Globals::ShowMsg(this, message, QString());
    return true;
}

// --- the File menu's commands ---

void Main::_NewMenu_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    App& a = app();
    const QString file = a.SelectDatabaseDialog(QStringLiteral("New"), true);
    if (file.isEmpty()) {
        Globals::ShowMsg(this, QStringLiteral("New database cancelled"), QString());
        return;
    }
    if (QFile::exists(file))
        QFile::remove(file);
    a.InitializeStaticArrays();
    SwitchDatabases(file);
}

void Main::_OpenMenu_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    App& a = app();
    const QString file = a.SelectDatabaseDialog(QStringLiteral("Open"), true);
    if (file.isEmpty()) {
        if (!a.OpenRefusal.isEmpty())
            Globals::ShowMsg(this, a.OpenRefusal, QStringLiteral("The open database stays open."));
        else
            Globals::ShowMsg(this, QStringLiteral("Open database cancelled"), QString());
        return;
    }
    SwitchDatabases(file);
    if (a.isConnected)
        Globals::ShowMsg(this, a.Options->CurrentDatabase + QStringLiteral(" opened"), QString());
}

void Main::_SaveAs_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    App& a = app();
    QString file, current;
    if (!chooseCopyTarget(QStringLiteral("New"), &file, &current))
        return;
    if (!CopyDatabase(QString(), current, file, false))
        return;
    // The connection to the original closes before the copy is opened.
    if (!ReopenOn(file))
        return;
    // The copy starts without the original's automatic backup.
    a.Options->BackupLocation.clear();
    a.SaveSettings();
    a.SaveOptions();
    Globals::ShowMsg(this, QFileInfo(file).fileName() + QStringLiteral(" opened"), QString());
}

void Main::_BackupDatabase_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    QString file, current;
    if (!chooseCopyTarget(QStringLiteral("Backup"), &file, &current))
        return;
    CopyDatabase(QFileInfo(current).fileName() + QStringLiteral(" backed up"), current, file, false);
}

void Main::_RestoreDatabase_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    App& a = app();
    const QString current = openDatabaseFile();
    if (!QFileInfo(current).isFile())
        return;
    const QString file = a.SelectDatabaseDialog(QStringLiteral("Restore"), false);
    if (file.isEmpty()) {
        Globals::ShowMsg(this, QStringLiteral("Restore database cancelled"), QString());
        return;
    }
    if (!restoreSourceAccepted(file, current))
        return;
    CopyDatabase(QStringLiteral("Database restored"), file, current, false);
    if (a.quitRequested())
        return;
    SwitchDatabases(current);
}

void Main::_DecryptDatabase_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    if (!Globals::YesNo(QStringLiteral("Export Decryp edDatabase?"),
                        QStringLiteral("Do you want to export a decrypted copy of the KLN database?"),
                        QStringLiteral("If yes, then the database will be copied without an encryption key and will "
                                       "NO longer be accessible by KLN.")))
        return;
    QString file, current;
    if (!chooseCopyTarget(QStringLiteral("Decrypt"), &file, &current))
        return;
    CopyDatabase(QFileInfo(current).fileName() + QStringLiteral(" decrypted"), current, file, true);
}
