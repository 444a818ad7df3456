/*
 * Takes one database in write-ahead logging through a start, a backup and an open of another file,
 * and checks after each that the open file is still locked. SQLite's locks on Unix belong to the
 * process: closing another descriptor of the same file would drop them.
 */
#include "UiTestSupport.h"

#include "support/FileLocks.h"

namespace {

class DatabaseLocksTest : public MainWindowTest
{
};

TEST_F(DatabaseLocksTest, TheFastJournalKeepsItsLocksAfterStartABackupAndAnOpenOfAnotherFile)
{
    const QString family = dataFile(QStringLiteral("Family.sqlite")), other = dataFile(QStringLiteral("Other.sqlite"));
    // Both files store the choice, so Other.sqlite too is in write-ahead logging when it is opened
    // further down.
    for (const QString& name : {QStringLiteral("Other.sqlite"), QStringLiteral("Family.sqlite")}) {
        ASSERT_TRUE(openDatabase(name));
        app().SetInMemoryJournaling(true, true);
    }
    // The start: the file's stored choice switches it to write-ahead logging.
    ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    showMain();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    FileLocks::expectDatabaseLocked(family, "start");

    ui.messages.clear();
    ui.files = {dataFile(QStringLiteral("Family_Backup.sqlite"))};
    main->_BackupDatabase_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Family.sqlite backed up"});
    FileLocks::expectDatabaseLocked(family, "a backup");

    ui.messages.clear();
    ui.files = {other};
    main->_OpenMenu_Action();
    EXPECT_EQ(ui.texts(), QStringList{"Other.sqlite opened"});
    FileLocks::expectDatabaseLocked(other, "File > Open of another file");
    EXPECT_FALSE(FileLocks::held(family)) << "the file left is closed";
}

} // namespace
