/*
 * Checks that user options, the segment grid and the profile survive being written to the Settings
 * table and read back. Tests change the live options, or plant rows by SQL, then save or reopen
 * and compare loaded fields or raw columns with what is expected. The first save into an empty
 * table inserts a row and later ones rewrite it, a difference two of the tests depend on.
 * Reopening discards the app state, so options read afterwards were loaded from the database.
 */
#include "support/TestSupport.h"

#include <QDir>

namespace {

class SettingsTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
    }
    // Replaces the app, so a reference into Options taken earlier must not be used afterwards;
    // callers fetch it again through app(). A failed assertion here leaves only this helper, and
    // the calling test goes on.
    void reopen()
    {
        resetApp();
        ASSERT_TRUE(openDatabase());
    }
};

TEST_F(SettingsTest, EveryFieldSurvivesASaveAndTheNextOpen)
{
    UserOptions& o = *app().Options;
    o.BackupLocation = QStringLiteral("/auto/backup.sqlite");
    o.FormLetter = QStringLiteral("Dear [name],~we match.");
    o.ReplyLetter = QStringLiteral("Thanks \"cousin\"");
    o.Privatize = true;
    o.BackupDirectory = QStringLiteral("/my/backups");
    o.ImportDirectory = QStringLiteral("/my/imports/");
    o.VersionNotes = 12;
    o.EnableAutomaticBackup = true;
    o.HideCMS = 15;
    o.ArchivedDomain = QStringLiteral("https://archive.example");
    o.LastRelativeId = 42;
    o.ImportCMS = 9;
    o.UsePrimaryKey = true;
    o.LogSuccesses = true;
    // One save would not be enough: the insert stores the data folder instead of BackupDirectory,
    // and the field itself reaches the row only with the rewrite.
    app().SaveSettings(); // inserts the row
    app().SaveSettings(); // and now rewrites it, with BackupDirectory
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Settings")), 1);

    reopen();
    const UserOptions& r = *app().Options;
    EXPECT_EQ(r.BackupLocation, QStringLiteral("/auto/backup.sqlite"));
    EXPECT_EQ(r.FormLetter, QStringLiteral("Dear [name],~we match."));
    EXPECT_EQ(r.ReplyLetter, QStringLiteral("Thanks \"cousin\""));
    EXPECT_TRUE(r.Privatize);
    EXPECT_EQ(r.BackupDirectory, QStringLiteral("/my/backups"));
    EXPECT_EQ(r.ImportDirectory, QStringLiteral("/my/imports/"));
    EXPECT_EQ(r.VersionNotes, 12);
    EXPECT_TRUE(r.EnableAutomaticBackup);
    EXPECT_EQ(r.HideCMS, 15);
    EXPECT_EQ(r.ArchivedDomain, QStringLiteral("https://archive.example"));
    EXPECT_EQ(r.LastRelativeId, 42);
    EXPECT_EQ(r.ImportCMS, 9);
    EXPECT_TRUE(r.UsePrimaryKey);
    EXPECT_TRUE(r.LogSuccesses);
    EXPECT_EQ(count(QStringLiteral("SELECT WarnInMemory FROM Settings")), 0);
}

TEST_F(SettingsTest, TheFirstRowTakesTheDataFolderAsBackupFolder)
{
    app().Options->BackupDirectory = QStringLiteral("/elsewhere");
    app().SaveSettings();
    // RelativePageOptions is the column that holds the backup folder. The insert passes over
    // /elsewhere, and the second save puts it there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT RelativePageOptions FROM Settings")), QDir::toNativeSeparators(dataFolder()));
    app().SaveSettings();
    EXPECT_EQ(scalar(QStringLiteral("SELECT RelativePageOptions FROM Settings")), QStringLiteral("/elsewhere"));
}

TEST_F(SettingsTest, EmptyListsAreRebuiltFromTheCurrentFields)
{
    // NULL and an empty string must both count as an empty list, so one row covers the two cases.
    exec(QStringLiteral("INSERT INTO Settings (DisplayOptions, ImportOptions, Version) VALUES (NULL, '', 13)"));
    reopen();
    EXPECT_EQ(app().Options->DisplayOptions.size(), 23);
    EXPECT_EQ(app().Options->ImportOptions.size(), 16);
    EXPECT_EQ(app().Options->HideCMS, 7);
    // Loading switched the journal and so wrote the full lists back at once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ImportOptions FROM Settings")),
              QStringLiteral("7,200,10,True,False,False,False,True,False,True,False,False,0,False,False,False"));
}

TEST_F(SettingsTest, OnlyTheFirstRowIsReadAndRewritten)
{
    exec(QStringLiteral("INSERT INTO Settings (FormLetter, Version) VALUES ('first', 1), ('second', 2)"));
    reopen();
    EXPECT_EQ(app().Options->FormLetter, QStringLiteral("first"));
    app().Options->FormLetter = QStringLiteral("changed");
    app().SaveSettings();
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(FormLetter, '|') FROM Settings")), QStringLiteral("changed|second"));
}

TEST_F(SettingsTest, NothingIsWrittenWithoutADatabase)
{
    // Only the flag is lowered; the database stays open, so the table can be counted once the flag
    // is up again.
    app().isConnected = false;
    app().SaveSettings();
    app().isConnected = true;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Settings")), 0);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(SettingsTest, TheSegmentGridStateAndProfileTravelWithTheDatabase)
{
    mainSeam.knownProfiles = {1};
    mainSeam.profile = 1;
    mainSeam.grid.chr = 6;
    mainSeam.grid.p = true;
    app().SaveSettings();
    EXPECT_TRUE(mainSeam.calls.contains(QStringLiteral("relativeCheckForChange")));
    // A fresh grid drops the 6 and the true set above, so finding them again shows they were
    // loaded.
    mainSeam.grid = FakeGrid();
    mainSeam.calls.clear();
    reopen();
    EXPECT_EQ(mainSeam.grid.chr, 6);
    EXPECT_TRUE(mainSeam.grid.p);
    EXPECT_EQ(mainSeam.profile, 1);
}

} // namespace
