#include "app/App.h"
#include "app/Database.h"
#include "app/DefaultLetters.h"
#include "app/MainWindowSeam.h"
#include "shared/Globals.h"
#include "shared/OneTransaction.h"

#include <QDir>
#include <QThread>

namespace {

QStringList splitList(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

} // namespace

bool App::SaveSettings(bool tellRefusedWrite)
{
    if (!isConnected || !db)
        return false;
    // The Relative page may ask a question here, so only the user-interface thread saves.
    if (QThread::currentThread() != thread())
        return false;
    if (m_main)
        m_main->relativeCheckForChange(false);
    Options->UpdateMatchPageOptions();
    Options->UpdateDisplayOptions();
    Options->UpdateImportOptions();
    // The program's own writing of the settings (at exit, before a copy, as pages change) is
    // no save of the user's: a damaged file keeps them from being stored, and nothing is told.
    // They stay with the program until it closes or another file's are read.
    if (db->isDamaged() && !Globals::SaveRun::running())
        return false;

    const QueryResult existing = Query(QStringLiteral("Select Id from Settings Order By Id"));
    // A failed read is not "no row yet": inserting then would leave two rows.
    if (existing.failed())
        return false;

    const UserOptions& o = *Options;
    QVariantList values = {o.BackupLocation, o.DisplayOptions.join(QLatin1Char(',')), o.FormLetter, o.ReplyLetter,
                           o.ImportOptions.join(QLatin1Char(',')), o.MatchPageOptions.join(QLatin1Char(',')),
                           o.Privatize, o.BackupDirectory, o.VersionNotes, o.ImportDirectory, false,
                           o.EnableAutomaticBackup, o.SignatureName};
    DbError e;
    if (existing.hasRows()) {
        values << existing.rows->integer(QStringLiteral("Id"));
        e = db->exec(QStringLiteral("UPDATE Settings SET BackupLocation = ?, DisplayOptions = ?, FormLetter = ?, "
                                    "ReplyLetter = ?, ImportOptions = ?, MatchPageOptions = ?, Privatize = ?, "
                                    "RelativePageOptions = ?, Version = ?, Miscellaneous = ?, WarnInMemory = ?, "
                                    "AutoBackup = ?, SignatureName = ? WHERE Id = ?"),
                     values);
    } else {
        const QString folder = QDir::toNativeSeparators(GetDefaultFolder());
        values[7] = folder;
        // The first backup dialog opens in the data folder the row now holds, and the next
        // save keeps it there rather than writing the empty folder back.
        if (Options->BackupDirectory.isEmpty())
            Options->BackupDirectory = folder;
        e = db->exec(QStringLiteral("INSERT INTO Settings (BackupLocation, DisplayOptions, FormLetter, ReplyLetter, "
                                    "ImportOptions, MatchPageOptions, Privatize, RelativePageOptions, Version, "
                                    "Miscellaneous, WarnInMemory, AutoBackup, SignatureName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values);
    }
    if (e.failed()) {
        if (tellRefusedWrite || !Database::isStorageFailure(e.code))
            Globals::myDatabaseException(QStringLiteral("SaveSettings"), e, false);
        return false;
    }
    return true;
}

namespace {

// A database without letters of its own (a new one has no settings row yet) takes the
// letters the Options page shows, so the first "Send Email" carries a letter; the next
// save of the settings stores them.
void takeDefaultLetters(UserOptions& o)
{
    if (o.FormLetter.isEmpty())
        o.FormLetter = DefaultLetters::Form();
    if (o.ReplyLetter.isEmpty())
        o.ReplyLetter = DefaultLetters::Reply();
}

} // namespace

void App::LoadSettings()
{
    QueryResult read = Query(QStringLiteral("Select * from Settings Order By Id"));
    if (read.failed())
        return;
    if (!read.hasRows()) {
        takeDefaultLetters(*Options);
        return;
    }
    const std::unique_ptr<RowSet> rows = std::move(read.rows);
    UserOptions& o = *Options;
    o.VersionNotes = rows->integer(QStringLiteral("Version"));
    o.MatchPageOptions = splitList(rows->text(QStringLiteral("MatchPageOptions")));
    o.BackupDirectory = rows->text(QStringLiteral("RelativePageOptions"));
    o.DisplayOptions = splitList(rows->text(QStringLiteral("DisplayOptions")));
    o.ImportOptions = splitList(rows->text(QStringLiteral("ImportOptions")));
    o.BackupLocation = rows->text(QStringLiteral("BackupLocation"));
    o.FormLetter = rows->text(QStringLiteral("FormLetter"));
    o.ReplyLetter = rows->text(QStringLiteral("ReplyLetter"));
    takeDefaultLetters(o);
    o.Privatize = rows->boolean(QStringLiteral("Privatize"));
    o.ImportDirectory = rows->text(QStringLiteral("Miscellaneous"));
    o.EnableAutomaticBackup = rows->boolean(QStringLiteral("AutoBackup"));
    o.SignatureName = rows->text(QStringLiteral("SignatureName"));

    if (o.MatchPageOptions.isEmpty())
        o.UpdateMatchPageOptions();
    if (o.DisplayOptions.isEmpty())
        o.UpdateDisplayOptions();
    if (o.ImportOptions.isEmpty())
        o.UpdateImportOptions();

    o.SetMatchPageOptions();
    o.SetDisplayOptions();
    o.SetImportOptions();
    SetInMemoryJournaling(o.UseMemoryJournal, true);
}
