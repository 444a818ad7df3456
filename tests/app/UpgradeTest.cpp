/*
 * Builds database files with old table layouts and checks what the program's own open makes of
 * them. Most tests hand an SQL script to openOld, which writes it to a keyed file, closes that and
 * opens it again through openDatabase, where the upgrade runs. The tests then read the resulting
 * schema, rows and options through app().db and app().Options. The last test instead sets a second
 * connection's exclusive lock against the open and against CreateDatabaseTables.
 */
#include "support/TestSupport.h"

namespace {

class UpgradeTest : public KinloomTest
{
protected:
    // Writes an encrypted database of an older layout, then opens it through the program.
    bool openOld(const QString& script)
    {
        const QString path = dataFile(QStringLiteral("Old.sqlite"));
        // SQLite creates a missing file but not a missing folder, so the folder has to exist
        // before the open.
        QDir().mkpath(dataFolder());
        Database d;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. A
        // failure here is recorded and the helper goes on.
        EXPECT_EQ(d.open(path, App::DatabaseKey(), true), Database::OpenStatus::Ok);
        const DbError e = d.execScript(script);
        EXPECT_FALSE(e.failed()) << e.message.toStdString();
        // Closed before the program opens the file, so that the upgrade meets no second
        // connection.
        d.close();
        return openDatabase(QStringLiteral("Old.sqlite"));
    }

    QStringList columns(const QString& table)
    {
        // Names come back in table order, which lets callers compare positions as well as
        // presence. A table that does not exist, or a query that gives no rows object, yields an
        // empty list, so a check that a column is absent also passes when the whole table is.
        QStringList out;
        QueryResult r = app().db->query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        for (; r.rows && !r.rows->eof(); r.rows->next())
            out << r.rows->text(QStringLiteral("name"));
        return out;
    }

    bool hasTable(const QString& table)
    {
        // sqlite_master lists indexes too, hence the filter on type.
        return count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"), {table}) == 1;
    }
};

TEST_F(UpgradeTest, OlderSettingsColumnsAreRenamedWithTheirValues)
{
    ASSERT_TRUE(openOld(QStringLiteral(
        "CREATE TABLE Settings (Id INTEGER, AutoBackup INTEGER, BackupLocation TEXT, DisplayOptions TEXT, FormLetter TEXT, "
        "ImportOptions TEXT, MatchPageOptions TEXT, Privatize INTEGER, BackupFolder TEXT, Version INTEGER, ImportFolder TEXT, "
        "PRIMARY KEY (Id));"
        "INSERT INTO Settings (BackupFolder, ImportFolder, FormLetter) VALUES ('/b/folder', '/i/folder', 'Dear ~');")));
    const QStringList cols = columns(QStringLiteral("Settings"));
    // The script has neither of these two names, so both must come from the upgrade.
    EXPECT_TRUE(cols.contains(QStringLiteral("RelativePageOptions")));
    EXPECT_TRUE(cols.contains(QStringLiteral("Miscellaneous")));
    EXPECT_FALSE(cols.contains(QStringLiteral("BackupFolder")));
    // The last three columns are compared as a list, so their order and their place at the end
    // matter too.
    EXPECT_EQ(cols.mid(cols.size() - 3), (QStringList{QStringLiteral("WarnInMemory"), QStringLiteral("ReplyLetter"),
                                                      QStringLiteral("SignatureName")}));
    // Read from the loaded options and not from the table: '/b/folder', written under the old name
    // BackupFolder, has to survive in the row and also reach the options.
    EXPECT_EQ(app().Options->BackupDirectory, QStringLiteral("/b/folder"));
    EXPECT_EQ(app().Options->ImportDirectory, QStringLiteral("/i/folder"));
    EXPECT_EQ(app().Options->FormLetter, QStringLiteral("Dear ~"));
}

TEST_F(UpgradeTest, SettingsWithoutEitherFolderColumnFailsTheStepAndStopsIt)
{
    // The table has neither BackupFolder nor ImportFolder, so the rename has nothing to work on
    // and the open reports failure.
    EXPECT_FALSE(openOld(QStringLiteral("CREATE TABLE Settings (Id INTEGER, Version INTEGER, PRIMARY KEY (Id));")));
    // The database object stays after the failed open, and the helpers below query through it.
    ASSERT_TRUE(app().db);
    // Segments is not in the script, so work done before the failure stays, while the two tables
    // checked next were never reached.
    EXPECT_TRUE(hasTable(QStringLiteral("Segments")));
    EXPECT_FALSE(hasTable(QStringLiteral("Sources")));
    EXPECT_FALSE(hasTable(QStringLiteral("Triangulations")));
    // The renames ran in one transaction: nothing of them is left half done.
    EXPECT_FALSE(columns(QStringLiteral("Settings")).contains(QStringLiteral("RelativePageOptions")));
}

TEST_F(UpgradeTest, TemplatesOfTheOldestLayoutStartAnewAndLaterOnesKeepTheirRows)
{
    ASSERT_TRUE(openOld(QStringLiteral(
        "CREATE TABLE Templates (Id INTEGER, Provider TEXT, Description TEXT, PRIMARY KEY (Id));"
        "INSERT INTO Templates (Provider, Description) VALUES ('FTDNA', 'old');")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Templates")), 0);
    // Ten is what the later layout below comes to: its eight columns plus HasHeaderRow and
    // ProfileLocation.
    EXPECT_EQ(columns(QStringLiteral("Templates")).size(), 10);

    // The second half reuses the same file, so the program lets go of it first. Templates is still
    // in it, which is why the next script begins by dropping it.
    resetApp();
    ASSERT_TRUE(openOld(QStringLiteral(
        "DROP TABLE Templates;"
        "CREATE TABLE Templates (Id INTEGER, Provider TEXT, DataSource TEXT, Description TEXT, DatabaseTable TEXT, "
        "InputColumns TEXT, Instructions TEXT, InputType TEXT, PRIMARY KEY (Id));"
        "INSERT INTO Templates (Provider, Description, InputType) VALUES ('FTDNA', 'kept', 'File');")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Description FROM Templates")), QStringLiteral("kept"));
    // The expression gives 1 only if both added columns are NULL in the kept row; they get no
    // default value.
    EXPECT_EQ(count(QStringLiteral("SELECT HasHeaderRow IS NULL AND ProfileLocation IS NULL FROM Templates")), 1);
}

TEST_F(UpgradeTest, AddedColumnsTakeTheirDefaultsAndOrder)
{
    ASSERT_TRUE(openOld(QStringLiteral(
        "CREATE TABLE Profiles (Id INTEGER, Name TEXT, PRIMARY KEY (Id));"
        "INSERT INTO Profiles (Name) VALUES ('Ann');"
        "CREATE TABLE Relatives (Id INTEGER, Relative_Name TEXT, Contact_Email TEXT, PRIMARY KEY (Id));"
        "INSERT INTO Relatives (Relative_Name) VALUES ('Bo');"
        "CREATE TABLE RelativeToProfile (Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, PRIMARY KEY (Id));"
        "INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (1, 1);"
        "CREATE TABLE MatchKeys (Id INTEGER, MatchSource INTEGER, MatchKey TEXT, RelativeId INTEGER, PRIMARY KEY (Id));"
        "CREATE TABLE Marriages (Id INTEGER); CREATE TABLE Residences (Id INTEGER); CREATE TABLE FTDNAFamilyTree (Id INTEGER);"
        "CREATE TABLE Triangulations (Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, MatchSource INTEGER, Chr INTEGER, "
        "Start_Point REAL, End_Point REAL, PRIMARY KEY (Id));"
        "CREATE INDEX r1Index ON Triangulations (Id);")));
    // The query selects a column, so count returns the stored value here and not a tally: the row
    // inserted without RelativeId now holds -1.
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM Profiles")), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT Ancestry_Segments FROM Relatives")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Specific_Note FROM RelativeToProfile")), 0);
    // Skips the three columns the script declares. The other nine must match exactly, in this
    // order, since SQLite appends each added column at the end.
    EXPECT_EQ(columns(QStringLiteral("Relatives")).mid(3),
              (QStringList{"FamilyGroup", "UserDefined", "Ancestry_Segments", "Ahnentafel_is_Locked", "ConvertedLinks", "Side",
                           "Ancestry_cMs", "Ancestry_Admin", "hasAncestryHint"}));
    EXPECT_TRUE(columns(QStringLiteral("MatchKeys")).contains(QStringLiteral("isNew")));
    for (const char* gone : {"Marriages", "Residences", "FTDNAFamilyTree"})
        EXPECT_FALSE(hasTable(QLatin1String(gone))) << gone;
    // An index that exists under its name is left as it is.
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM pragma_index_info('r1Index')")), QStringLiteral("Id"));
}

TEST_F(UpgradeTest, ABusyDatabaseFailsTheStepWithoutDroppingTemplates)
{
    ASSERT_TRUE(openOld(QStringLiteral("")));
    // This row is the witness for the last check: it is lost if Templates is ever dropped and made
    // anew.
    exec(QStringLiteral("INSERT INTO Templates (Provider, Description, InputType) VALUES ('FTDNA', 'mine', 'File')"));
    app().db->close();

    // Another connection holds the file locked while the program opens it.
    Database other;
    ASSERT_EQ(other.open(dataFile(QStringLiteral("Old.sqlite")), App::DatabaseKey(), false), Database::OpenStatus::Ok);
    other.setBusyTimeout(0);
    // A plain BEGIN takes no lock until a statement needs one; EXCLUSIVE takes it at once.
    ASSERT_FALSE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")).failed());
    Database mine;
    // With no timeout the open fails straight away instead of waiting for the lock to go.
    mine.setBusyTimeout(0);
    // A locked file is not "not a database".
    EXPECT_EQ(mine.open(dataFile(QStringLiteral("Old.sqlite")), App::DatabaseKey(), false), Database::OpenStatus::CannotOpen);
    other.exec(QStringLiteral("ROLLBACK"));
    other.close();

    // Locked after the open: the column probes fail as errors, not as "missing".
    resetApp();
    ASSERT_TRUE(openDatabase(QStringLiteral("Old.sqlite")));
    Database locker;
    ASSERT_EQ(locker.open(dataFile(QStringLiteral("Old.sqlite")), App::DatabaseKey(), false), Database::OpenStatus::Ok);
    ASSERT_FALSE(locker.exec(QStringLiteral("BEGIN EXCLUSIVE")).failed());
    app().db->setBusyTimeout(0);
    // Called directly on a connection that is already open, so that the lock is met by the table
    // step and not by the open.
    app().CreateDatabaseTables();
    // Released before the check below, which reads through the program's connection and would
    // itself find the file locked.
    locker.exec(QStringLiteral("ROLLBACK"));
    locker.close();
    // If a failed probe counted as a missing column, Templates would pass for the oldest layout
    // and start anew, without this row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Description FROM Templates")), QStringLiteral("mine"));
}

} // namespace
