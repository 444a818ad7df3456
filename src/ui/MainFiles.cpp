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
#include "rules/Groups.h"
#include "shared/Globals.h"
#include "shared/Paths.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/DatabaseCopy.h"
#include "ui/PagePanel.h"
#include "ui/ShownPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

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

QString nothingCopied()
{
    return QStringLiteral("Nothing was copied.  The open database stays open.");
}

QString nothingRestored()
{
    return QStringLiteral("Nothing was restored.  The open database stays open.");
}

// A damaged file has nothing sound to copy (its copy would fail the check) or to export: the
// command says so at once, in one line, and leaves the file as it is.
bool refusedAsDamaged(bool decrypt)
{
    return Globals::RefusedAsDamaged(decrypt ? QStringLiteral("Nothing was written")
                                             : QStringLiteral("Nothing was copied"));
}

// Saves the settings, which a copy of the file takes along. False when the write was
// refused because another program holds the file: the copy would find it held too, so the
// command ends there, told once with what it did not do.
bool settingsSaved(const QString& nothingDone)
{
    App& a = app();
    if (!a.db)
        return true;
    const qint64 refusals = a.db->storageFailures();
    if (a.SaveSettings(false) || a.db->storageFailures() == refusals)
        return true;
    const DbError refused = a.db->lastStorageFailure();
    const bool inUse = Database::isInUseElsewhere(refused.code);
    Globals::ReportStorageFailure(refused, inUse ? nothingDone : QString());
    return !inUse;
}

// Why the open database cannot be replaced now, empty when it can: the log and shared memory
// beside it are another program's too while it has the file open, and a restore would
// remove them under it.
QString heldElsewhere(const QString& file)
{
    if (!Database::openInAnotherProgram(file))
        return {};
    return QStringLiteral("%1 is open in another program, so it cannot be replaced now.").arg(nativePath(file));
}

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
    Globals::ShowMsg(app().mainWidget(), refusal, nothingRestored());
    return false;
}

// Options of their own for a database file: its settings are read into them at its open.
std::unique_ptr<UserOptions> optionsFor(const QString& file)
{
    auto options = std::make_unique<UserOptions>();
    options->CurrentDatabase = QFileInfo(file).fileName();
    options->dbFolder = nativePath(file);
    return options;
}

// Everything saved must be in the main file before the file is copied closed or replaced:
// with the fast journal the last changes may still be in the log beside it, which a close
// folds into the file only when no other program is reading it, and which neither the copy
// nor the file kept aside for a put-back takes along. The log is folded in here, while the
// connection is open. Empty when everything is in the file, else why it is not.
QString foldLogIntoFile(Database& db, const QString& file)
{
    // A reader that is just finishing gets a moment; one that stays keeps the part of the
    // log it has not read out of the file.
    const int wait = db.busyTimeout();
    db.setBusyTimeout(1000);
    QueryResult r;
    Yield::aside([&] { r = db.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); });
    db.setBusyTimeout(wait);
    if (r.failed())
        return QStringLiteral("The changes saved last could not be written into %1: %2")
            .arg(nativePath(file), Globals::ErrorWords(r.error));
    // Whether a reader kept the log from being emptied, the pages in the log and those of
    // them now in the file (0, -1, -1 without the fast journal). A log folded in whole but
    // not emptied would stay beside the file with the other program reading it, to be
    // removed under it by a restore.
    if (!r.hasRows() || r.rows->value(0).toLongLong() != 0 ||
        r.rows->value(1).toLongLong() != r.rows->value(2).toLongLong())
        return QStringLiteral("%1 is open in another program, so not everything saved is in the file yet.")
            .arg(nativePath(file));
    return {};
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
    a.Options = optionsFor(file);
    a.isConnected = a.OpenDatabase();
    if (!a.isConnected)
        cannotGoOn(QStringLiteral("Invalid database file.  Please restart"), true);
    return a.isConnected;
}

void Main::SwitchDatabases(const QString& file)
{
    // The open and the page fills take seconds on a large database: they run as a command,
    // so the window keeps answering and what is typed or clicked meanwhile is dropped.
    const QString opening = QStringLiteral("Opening ") + QFileInfo(file).fileName();
    const Yield::Busy command(opening);
    // The page shown belongs to the database going: it is put away before the pages are
    // emptied, so readers hear the focus land on the page shown next at once instead of
    // after the old fields emptied one by one in sight. Its relative is let go first: the
    // user was asked about its edits before choosing the file, and the switch asks nothing.
    m_RelativePage->RelativeId = -1;
    m_RelativePage->isDataChanged = false;
    m_ProfilePage->ForgetEdits();
    m_myPagePanel->SetValue(AboutIndex);
    m_pagesReloadFollow = true;
    const bool opened = ReopenOn(file);
    m_pagesReloadFollow = false;
    if (!opened)
        return;
    // On the connection just opened.
    const Yield::StatementProgress filling(opening);
    reloadPages(AboutIndex);
}

void Main::reloadPages(int page)
{
    App& a = app();
    a.SaveOptions();
    a.SaveSources();
    m_AncestorPage->ClearForm();
    // The old database's unsaved edits go without a question.
    m_RelativePage->RelativeId = -1;
    m_RelativePage->isDataChanged = false;
    m_RelativePage->ClearRelativeForm();
    m_ProfilePage->ForgetEdits();
    m_MatchPage->ClearMatchList();
    m_SegmentPage->ForgetDatabase();
    m_DetailedList->LoadGroups(false);
    CurrentProfile.reset();
    m_ProfilePage->LoadProfileList();
    m_myPagePanel->SetValue(page);
    AddImportMenu();
    m_OptionsPage->LoadSources();
    m_OptionsPage->LoadGroupTable();
    m_RelativePage->AssignMRCAs()->LoadGroupNames();
    // Profile numbers start again in another database: no pedigree read from this one serves it.
    m_RelativePage->AssignMRCAs()->MatchProfileId = -1;
    m_RelativePage->LoadGroupNames();
    // Last, and once: the first profile becoming current fills every page, the Options
    // page's lists of the profile among them, on the sources and groups read above.
    LoadProfileNames();
}

// The user comes back to the page they were on; the keyboard, which a reload takes from the
// controls it disables and hides on its way, comes back with the command's end (and a list to
// the row the user was on), as every command's does.
void Main::returnTo(int page)
{
    if (m_myPagePanel->Value() != page)
        m_myPagePanel->SetValue(page);
}

std::function<void()> Main::pagesShownNow()
{
    // The Relative page first: the lists follow the relative it shows.
    const std::initializer_list<ShownPage*> pages{m_RelativePage, m_ProfilePage, m_MatchPage, m_DetailedList,
                                                  m_AncestorPage, m_SegmentPage, m_OptionsPage};
    QVector<std::function<void()>> shown;
    for (ShownPage* page : pages)
        shown << page->ShownNow();
    return [this, shown] {
        for (const auto& showAgain : shown)
            showAgain();
        // The status line is the window's, and the copy's end puts its idle text there: the
        // page shown then says what it shows again, and no page out of sight says anything.
        Yield::later(this, [this] {
            const ShownPage* page = pageShown();
            const QString hint = page ? page->HintShown() : QString();
            if (!hint.isEmpty())
                setStatus(hint);
        });
    };
}

const ShownPage* Main::pageShown() const
{
    switch (m_myPagePanel->Value()) {
    case ProfilesIndex:
        return m_ProfilePage;
    case MatchIndex:
        return m_MatchPage;
    case RelativeIndex:
        return m_RelativePage;
    case AncestorsIndex:
        return m_AncestorPage;
    case SegmentsIndex:
        return m_SegmentPage;
    case OptionsIndex:
        return m_OptionsPage;
    case RelativeListIndex:
        return m_DetailedList;
    default:
        return nullptr;
    }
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

bool Main::reopenDamaged(bool damageTold)
{
    App& a = app();
    DbError e;
    a.isConnected = a.db && a.db->reopenDamaged(openDatabaseFile(), App::DatabaseKey(), damageTold, &e);
    if (!a.isConnected)
        return reopenAfterCopy(QString());
    return true;
}

// The file a copy replaced stays aside until the copy has opened: a copy that passed
// every check and still cannot be worked in gives way to the file it replaced, so the
// user is never left without their database. True when a database is open again; the
// reason is set when it is the one put back.
bool Main::reopenOrPutBack(const QString& file, TemporaryCopy& replaced, std::unique_ptr<UserOptions> before,
                           std::optional<QString>* putBackReason)
{
    App& a = app();
    a.isConnected = a.OpenDatabase();
    if (a.isConnected) {
        // Opened: nothing is to be put back, by this command or by a start after a kill.
        replaced.drop();
        return true;
    }
    QString reason = std::exchange(a.OpenRefusal, QString());
    if (a.db)
        a.db->close();
    QString error;
    if (!replaced.moveOver(file, &error)) {
        const QString kept = replaced.fileName();
        const bool damaged = replaced.keepsDamaged();
        replaced.keepForNextStart();
        // A damaged file is never put back by a start.
        cannotGoOn(QStringLiteral("The copy could not be opened, and the %1 it replaced could not be put back (%2): it "
                                  "is kept as %3%4.  Please restart")
                       .arg(damaged ? QStringLiteral("damaged database") : QStringLiteral("database"), error,
                            QDir::toNativeSeparators(kept),
                            damaged ? QString() : QStringLiteral(" and put back at the next start")),
                   false);
        return false;
    }
    // A database error in the open ends the program, which finds its file in place.
    if (a.quitRequested())
        return false;
    if (before)
        a.Options = std::move(before);
    if (!reopenAfterCopy(QString()))
        return false;
    *putBackReason = reason;
    return true;
}

// Opens a database once the copy has ended, whichever way it went, within the copy's
// command: the database it was made from again (the destination is as it was after a
// failure), the copy for Save As, or the restored file. A copy that passed every check and
// still cannot be opened gives way to the database the user had. False when none is open.
bool Main::openAfterCopy(AfterCopy after, const QString& target, TemporaryCopy& replaced,
                         std::optional<QString>* notOpened)
{
    App& a = app();
    switch (after) {
    case AfterCopy::Reopen:
        return reopenAfterCopy(QString());
    case AfterCopy::Restored: {
        // The restored file's settings, as at any open of another database.
        std::unique_ptr<UserOptions> before = std::exchange(a.Options, optionsFor(target));
        return reopenOrPutBack(target, replaced, std::move(before), notOpened);
    }
    case AfterCopy::OpenCopy: {
        // The connection to the original is closed already: the copy is opened in its place.
        std::unique_ptr<UserOptions> before = std::exchange(a.Options, optionsFor(target));
        a.isConnected = a.OpenDatabase();
        if (a.isConnected) {
            // The copy starts without the original's automatic backup.
            a.Options->BackupLocation.clear();
            a.SaveSettings();
            a.SaveOptions();
            return true;
        }
        QString reason = std::exchange(a.OpenRefusal, QString());
        if (a.db)
            a.db->close();
        if (a.quitRequested())
            return false;
        a.Options = std::move(before);
        if (!reopenAfterCopy(QString()))
            return false;
        *notOpened = reason;
        return true;
    }
    }
    return false;
}

bool Main::CopyDatabase(const QString& message, const QString& source, const QString& destination, bool decrypt)
{
    return copyAndOpen(message, source, destination, decrypt, AfterCopy::Reopen);
}

bool Main::copyAndOpen(const QString& message, const QString& source, const QString& destination, bool decrypt,
                       AfterCopy after)
{
    App& a = app();
    if (!a.isConnected || !a.db)
        return false;
    // The file is copied closed, so the copy holds every committed page.
    const bool replacesOpen =
        !destination.isEmpty() && Paths::same(QDir::fromNativeSeparators(destination), openDatabaseFile());
    const QString nothingDone = replacesOpen  ? nothingRestored()
                                : a.isClosing ? QStringLiteral("Nothing was copied.")
                                              : nothingCopied();
    if (!settingsSaved(nothingDone))
        return false;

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
    // A restore is the way out of a damaged file; every other copy has nothing to copy.
    if (!replacesOpen && refusedAsDamaged(decrypt))
        return false;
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
            // The export may be what found the damage.
            if (!refusedAsDamaged(true))
                Globals::ShowMsg(this,
                                 QStringLiteral("The decrypted copy could not be written.  Nothing was replaced."),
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

    // Where the user was, to come back to after the open, and what each page shows.
    const int page = m_myPagePanel->Value();
    const std::function<void()> showAgain = pagesShownNow();
    TemporaryCopy replaced;
    bool ok = false;
    bool reopened = false;
    QString unsaved;
    std::optional<QString> notOpened;
    {
        // The backup made on closing leaves the shutdown's own text in the status line.
        std::optional<Yield::Busy> command;
        if (!a.isClosing)
            command.emplace(QStringLiteral("Copying the database"));
        // Group records a paint found missing belong to the file being copied: made now,
        // while it is open, rather than after the copy on a connection they were not seen on.
        // A damaged file is neither folded nor read before it is replaced: it is kept aside
        // whole, with its log, as its close leaves it. A fold that finds the damage is the same.
        bool damaged = replacesOpen && a.db->isDamaged();
        if (!damaged)
            Globals::CreatePendingGroups();
        if (replacesOpen)
            unsaved = heldElsewhere(openDatabaseFile());
        if (unsaved.isEmpty() && !damaged) {
            unsaved = foldLogIntoFile(*a.db, openDatabaseFile());
            damaged = replacesOpen && a.db->isDamaged();
            if (damaged)
                unsaved.clear();
        }
        if (unsaved.isEmpty()) {
            const bool damageTold = damaged && a.db->damageTold();
            {
                // While the connection is closed nothing may run that reads it: the copy runs
                // aside, and no yield of this thread lets a timer or queued call run meanwhile.
                const Yield::Hold noYields;
                a.db->close();
                a.isConnected = false;
                Yield::aside([&] {
                    ok = DatabaseCopy::copyChecked(from, target, App::DatabaseKey(), &reason,
                                                   replacesOpen ? &replaced : nullptr, damaged);
                });
            }
            // Opened within the command, so what was typed or clicked meanwhile is dropped
            // before its message shows, and the loads of the pages report as they run.
            if (!a.isClosing) {
                const QString opening = ok && after == AfterCopy::OpenCopy
                                            ? QStringLiteral("Opening ") + QFileInfo(target).fileName()
                                            : QStringLiteral("Opening the database again");
                Yield::stage(opening);
                const Yield::StatementProgress loading(opening);
                // A restored file is another database: its open leaves the pages to the one
                // full reload below, which also serves the database put back in its place.
                const bool reload = ok && after == AfterCopy::Restored;
                m_pagesReloadFollow = reload;
                // Nothing replaced the damaged file: the program goes on with it as it had it,
                // damaged and unread, the pages as they were.
                const bool onDamaged = !ok && damaged;
                reopened = onDamaged ? reopenDamaged(damageTold)
                                     : openAfterCopy(ok ? after : AfterCopy::Reopen, target, replaced, &notOpened);
                m_pagesReloadFollow = false;
                if (reopened && !onDamaged) {
                    // On the connection just opened.
                    const Yield::StatementProgress filling(opening);
                    if (reload)
                        reloadPages(page);
                    returnTo(page);
                    showAgain();
                }
            }
        }
    }
    if (!unsaved.isEmpty()) {
        // The fold may be what found the damage: nothing of the file is to be copied.
        if (replacesOpen || !refusedAsDamaged(false))
            Globals::ShowMsg(this, unsaved, nothingDone);
        return false;
    }
    if (!a.isClosing && !reopened)
        return false;
    if (!ok) {
        Globals::ShowMsg(this,
                         QStringLiteral("The copy of %1 to %2 failed.  %3")
                             .arg(QFileInfo(from).fileName(), QDir::toNativeSeparators(target),
                                  replacesOpen ? nothingRestored() : QStringLiteral("Nothing was replaced.")),
                         reason);
        return false;
    }
    if (notOpened) {
        Globals::ShowMsg(this,
                         replacesOpen
                             ? QStringLiteral("The copy could not be opened.  The database it replaced was put back.")
                             : QStringLiteral("The copy could not be opened.  The database it was made from stays "
                                              "open."),
                         *notOpened);
        return false;
    }
    if (!a.isClosing && !message.isEmpty())
        Globals::ShowMsg(this, message,
                         replaced.keepsDamaged()
                             ? QStringLiteral("The damaged database is kept as %1.").arg(nativePath(replaced.fileName()))
                             : QString());
    return true;
}

// --- the File menu's commands ---

void Main::_NewMenu_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    // The profile form belongs to the database going.
    if (!m_ProfilePage->CheckForChange())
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
    // The profile form belongs to the database going.
    if (!m_ProfilePage->CheckForChange())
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
    if (refusedAsDamaged(false))
        return;
    if (!settingsSaved(nothingCopied()))
        return;
    QString file, current;
    if (!chooseCopyTarget(QStringLiteral("New"), &file, &current))
        return;
    copyAndOpen(QFileInfo(file).fileName() + QStringLiteral(" opened"), current, file, false, AfterCopy::OpenCopy);
}

void Main::_BackupDatabase_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    if (refusedAsDamaged(false))
        return;
    if (!settingsSaved(nothingCopied()))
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
    if (const QString held = heldElsewhere(current); !held.isEmpty()) {
        Globals::ShowMsg(this, held, nothingRestored());
        return;
    }
    // The profile form belongs to the database replaced, as the Relative page's edits do
    // (asked about by the settings' save).
    if (!m_ProfilePage->CheckForChange())
        return;
    if (!settingsSaved(nothingRestored()))
        return;
    const QString file = a.SelectDatabaseDialog(QStringLiteral("Restore"), false);
    if (file.isEmpty()) {
        Globals::ShowMsg(this, QStringLiteral("Restore database cancelled"), QString());
        return;
    }
    if (!restoreSourceAccepted(file, current))
        return;
    // The restored file is opened once, and every page reloaded from it.
    copyAndOpen(QStringLiteral("Database restored"), file, current, false, AfterCopy::Restored);
}

void Main::_DecryptDatabase_Action()
{
    Busy busy(m_fileCommandBusy);
    if (!busy.entered || isImportRunning())
        return;
    if (refusedAsDamaged(true))
        return;
    if (!Globals::YesNo(QStringLiteral("Export Decryp edDatabase?"),
                        QStringLiteral("Do you want to export a decrypted copy of the KLN database?"),
                        QStringLiteral("If yes, then the database will be copied without an encryption key and will "
                                       "NO longer be accessible by KLN.")))
        return;
    if (!settingsSaved(nothingCopied()))
        return;
    QString file, current;
    if (!chooseCopyTarget(QStringLiteral("Decrypt"), &file, &current))
        return;
    CopyDatabase(QFileInfo(current).fileName() + QStringLiteral(" decrypted"), current, file, true);
}
