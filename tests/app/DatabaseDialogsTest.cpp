/*
 * Checks how the application asks for a database file and what it does with the answer, for New,
 * Open, Restore, Decrypt and Backup. The dialog tests queue a path in dialogsSeam.files, call
 * SelectDatabaseDialog and compare the returned path with the requests, messages and calls that
 * the seams recorded. An empty QString in the queue plays a cancelled dialog and gives an empty
 * result. The second argument says whether the chosen file also becomes the current database. The
 * fixture has Family.sqlite open beforehand, so suggested names, refusals and option changes are
 * measured against it.
 */
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

class DatabaseDialogsTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up before a database can be opened. The calls recorded
        // during that opening are dropped, so a test sees just those its own actions cause.
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        mainSeam.calls.clear();
    }
};

TEST_F(DatabaseDialogsTest, SuggestedNames)
{
    EXPECT_EQ(App::SuggestedNewName(QDate(2021, 3, 4)), QStringLiteral("KLNDatabase_created_on_2021-03-04.sqlite"));
    const QDateTime at(QDate(2021, 3, 4), QTime(9, 5, 7));
    EXPECT_EQ(App::SuggestedBackupName(QStringLiteral("Family.sqlite"), at),
              QStringLiteral("Family_Backup_2021-03-04_09-05-07.sqlite"));
    // A file that is itself a backup gets a new stamp in place of its old one, so backups of
    // backups do not grow ever longer names.
    EXPECT_EQ(App::SuggestedBackupName(QStringLiteral("Family_Backup_2020-01-01_10-00-00.sqlite"), at),
              QStringLiteral("Family_Backup_2021-03-04_09-05-07.sqlite"));
    EXPECT_EQ(App::SuggestedDecryptedName(QStringLiteral("Family.sqlite")), QStringLiteral("Family_Decrypted.db"));
    // The extension is recognised in any case and replaced, not kept in front of the new ending.
    EXPECT_EQ(App::SuggestedDecryptedName(QStringLiteral("Family.SQLITE")), QStringLiteral("Family_Decrypted.db"));
}

TEST_F(DatabaseDialogsTest, EachActionShowsItsDialog)
{
    struct Case
    {
        const char* action;
        FileRequest::Mode mode;
        const char* title;
        const char* filter;
    };
    const Case cases[] = {
        {"New", FileRequest::Mode::Save, "New Database", "sqlite database/sqlite"},
        {"Open", FileRequest::Mode::Open, "Open Database", "sqlite database/sqlite"},
        {"Restore", FileRequest::Mode::Open, "Restore Database", "sqlite database/sqlite"},
        {"Decrypt", FileRequest::Mode::Save, "Decrypt Database", "decrypted database/db"},
        {"Backup", FileRequest::Mode::Save, "Backup Database", "sqlite database/sqlite"},
    };
    for (const Case& c : cases) {
        // One cancelled answer for one dialog. The records are cleared on each round as well, so
        // the size of 1 and the calls checked below belong to this action alone.
        dialogsSeam.files = {QString()};
        dialogsSeam.fileRequests.clear();
        mainSeam.calls.clear();
        EXPECT_TRUE(app().SelectDatabaseDialog(QLatin1String(c.action), false).isEmpty());
        ASSERT_EQ(dialogsSeam.fileRequests.size(), 1);
        const FileRequest& r = dialogsSeam.fileRequests.first();
        EXPECT_EQ(r.mode, c.mode) << c.action;
        EXPECT_EQ(r.title, QLatin1String(c.title));
        EXPECT_EQ(r.filterName, QLatin1String(c.filter));
        // Every action but Backup refreshes the automatic backup first, even when cancelled.
        EXPECT_EQ(mainSeam.calls.contains(QStringLiteral("copyDatabase")), QLatin1String(c.action) != QLatin1String("Backup"));
        EXPECT_TRUE(mainSeam.calls.contains(QStringLiteral("relativeCheckForChange"))); // the settings were saved
    }
    // The requests are cleared once here, for New, and not again before Decrypt. That is why New
    // is read with first() and Decrypt with last().
    dialogsSeam.files = {QString()};
    dialogsSeam.fileRequests.clear();
    app().SelectDatabaseDialog(QStringLiteral("New"), false);
    EXPECT_EQ(dialogsSeam.fileRequests.first().folder, dataFolder());
    EXPECT_TRUE(dialogsSeam.fileRequests.first().suggestedName.startsWith(QStringLiteral("KLNDatabase_created_on_")));
    dialogsSeam.files = {QString()};
    app().SelectDatabaseDialog(QStringLiteral("Decrypt"), false);
    EXPECT_EQ(dialogsSeam.fileRequests.last().folder, dataFolder());
    EXPECT_EQ(dialogsSeam.fileRequests.last().suggestedName, QStringLiteral("Family_Decrypted.db"));
}

TEST_F(DatabaseDialogsTest, TheExtensionRule)
{
    // The ending .sqlite is appended, never swapped in: Family.txt becomes Family.txt.sqlite. A
    // .db ending in any case counts as a database and stays, as Family.DB shows. None of these
    // files exists, so the rule applies even to Open.
    const std::pair<const char*, const char*> cases[] = {
        {"Family2", "Family2.sqlite"}, {"Family.DB", "Family.DB"}, {"Family.txt", "Family.txt.sqlite"},
        {"F.sqlite", "F.sqlite"},
    };
    for (const auto& [chosen, result] : cases) {
        dialogsSeam.files = {dataFile(QLatin1String(chosen))};
        EXPECT_EQ(app().SelectDatabaseDialog(QStringLiteral("Open"), false), dataFile(QLatin1String(result))) << chosen;
    }
    // A file that exists is read under its own name; a file to be written keeps the rule,
    // so it never replaces a file of another kind.
    const QString notes = dataFile(QStringLiteral("notes.csv"));
    // The file has to be on disk, because its existence is what exempts Open and Restore from the
    // rule. New and Backup given the same path return notes.csv.sqlite.
    writeFile(notes, "Name\n");
    for (const char* action : {"Open", "Restore", "New", "Backup"}) {
        dialogsSeam.files = {notes};
        const bool reads = QLatin1String(action) == QLatin1String("Open") || QLatin1String(action) == QLatin1String("Restore");
        EXPECT_EQ(app().SelectDatabaseDialog(QLatin1String(action), false), reads ? notes : notes + ".sqlite") << action;
    }
}

TEST_F(DatabaseDialogsTest, NewCannotNameTheOpenDatabase)
{
    // Three spellings of one file: its plain name, the name that becomes Family.sqlite once the
    // extension is added, and a path with a redundant "./". The comparison therefore has to follow
    // the extension rule and look past the spelling of the path.
    for (const char* chosen : {"Family.sqlite", "Family", "./Family.sqlite"}) {
        dialogsSeam.messages.clear();
        dialogsSeam.files = {dataFolder() + QLatin1Char('/') + QLatin1String(chosen)};
        EXPECT_TRUE(app().SelectDatabaseDialog(QStringLiteral("New"), true).isEmpty()) << chosen;
        EXPECT_EQ(dialogsSeam.texts(), QStringList{QStringLiteral("New database name cannot be same as current database")});
        // Although the call asked to make the choice current, a refusal leaves the options on the
        // old database.
        EXPECT_EQ(app().Options->CurrentDatabase, QStringLiteral("Family.sqlite"));
    }
}

TEST_F(DatabaseDialogsTest, ADestinationThatIsAFileOfTheOpenDatabaseIsRefused)
{
    // Write-ahead logging gives the open database its -wal file, the target of the link below. The
    // link ends in .sqlite, so its name passes the extension rule and only following it shows
    // which file would be overwritten.
    app().SetInMemoryJournaling(true, true);
    const QString wal = dataFile(QStringLiteral("Family.sqlite-wal")), link = dataFile(QStringLiteral("Log.sqlite"));
    ASSERT_TRUE(QFile::link(wal, link));
    for (const char* action : {"New", "Backup", "Decrypt"}) {
        SCOPED_TRACE(action);
        dialogsSeam.messages.clear();
        dialogsSeam.files = {link};
        EXPECT_TRUE(app().SelectDatabaseDialog(QLatin1String(action), true).isEmpty());
        const QString refused = QDir::toNativeSeparators(link) + QStringLiteral(" belongs to the database that is open.");
        EXPECT_EQ(dialogsSeam.texts(), QStringList{refused});
        EXPECT_EQ(app().Options->CurrentDatabase, QStringLiteral("Family.sqlite"));
        EXPECT_TRUE(QFile::exists(wal));
    }
    // A backup onto the open database itself is left to the copy's own refusal.
    dialogsSeam.files = {dataFile(QStringLiteral("Family.sqlite"))};
    EXPECT_EQ(app().SelectDatabaseDialog(QStringLiteral("Backup"), false), dataFile(QStringLiteral("Family.sqlite")));
}

TEST_F(DatabaseDialogsTest, MakeCurrentStartsFreshOptionsForTheChosenFile)
{
    // A marker value that differs from the 7 of fresh options: while it reads 25 the options
    // object was left alone, and 7 means it was started anew.
    app().Options->HideCMS = 25;
    dialogsSeam.files = {dataFile(QStringLiteral("Other.sqlite"))};
    EXPECT_EQ(app().SelectDatabaseDialog(QStringLiteral("Open"), false), dataFile(QStringLiteral("Other.sqlite")));
    EXPECT_EQ(app().Options->HideCMS, 25);
    EXPECT_TRUE(app().isConnected);

    // The same choice, now made current: the options are replaced and written to KLNOptions.txt
    // with the file name as the first line. The old connection is closed and the new file is not
    // opened, so opening it remains a separate step.
    dialogsSeam.files = {dataFile(QStringLiteral("Other.sqlite"))};
    EXPECT_EQ(app().SelectDatabaseDialog(QStringLiteral("Open"), true), dataFile(QStringLiteral("Other.sqlite")));
    EXPECT_EQ(app().Options->HideCMS, 7);
    EXPECT_EQ(app().Options->CurrentDatabase, QStringLiteral("Other.sqlite"));
    EXPECT_EQ(app().Options->dbFolder, QDir::toNativeSeparators(dataFile(QStringLiteral("Other.sqlite"))));
    EXPECT_FALSE(app().isConnected);
    EXPECT_TRUE(readFile(dataFile(QStringLiteral("KLNOptions.txt"))).startsWith(QStringLiteral("Other.sqlite\n")));
}

TEST_F(DatabaseDialogsTest, BackupRemembersTheChosenFolderAndStartsThere)
{
    const QString folder = home() + QStringLiteral("/Safe");
    QDir().mkpath(folder);
    // Cancelled, so the folder checked next is the starting one and not a choice made here.
    dialogsSeam.files = {QString()};
    app().SelectDatabaseDialog(QStringLiteral("Backup"), false);
    // A new database's first settings row names the data folder, and so do the options.
    EXPECT_EQ(app().Options->BackupDirectory, QDir::toNativeSeparators(dataFolder()));
    EXPECT_EQ(dialogsSeam.fileRequests.last().folder, QDir::cleanPath(dataFolder()));

    dialogsSeam.files = {folder + QStringLiteral("/copy.sqlite")};
    app().SelectDatabaseDialog(QStringLiteral("Backup"), false);
    EXPECT_EQ(app().Options->BackupDirectory, QDir::toNativeSeparators(folder));
    // The column RelativePageOptions is where the backup folder is stored, whatever its name
    // suggests. Options and database must agree on it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT RelativePageOptions FROM Settings")), QDir::toNativeSeparators(folder));
    // Requests pile up over the three calls, so last() is this third dialog. It starts in the
    // folder of the copy chosen before, though this one is cancelled too.
    dialogsSeam.files = {QString()};
    app().SelectDatabaseDialog(QStringLiteral("Backup"), false);
    EXPECT_EQ(dialogsSeam.fileRequests.last().folder, folder);
    EXPECT_TRUE(dialogsSeam.fileRequests.last().suggestedName.startsWith(QStringLiteral("Family_Backup_")));
}

} // namespace
