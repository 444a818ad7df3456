#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// The layout of a current database, written out independently of the code that makes it.
const char* const kTables[] = {
    "Ahnentafel: Id INTEGER, RelativeId INTEGER, Sequence INTEGER, Name TEXT, Surname TEXT, BirthYear INTEGER, "
    "BirthPlace TEXT, DeathYear INTEGER, DeathPlace TEXT, isBold INTEGER, GrpName Text, StdSurname Text",
    "AncestrySegments: Id INTEGER, ProfileId INTEGER, Grp TEXT, Side TEXT, Chr INTEGER, Start_Point REAL, End_Point REAL",
    "Ancestors: Id INTEGER, ProfileId INTEGER, GedcomId INTEGER, FatherId INTEGER, MotherId INTEGER, Generation INTEGER, "
    "Surname TEXT, Given_Name TEXT, Sex TEXT, Birth_Date TEXT, Birth_Location TEXT, SpouseId INTEGER, Marriage_Date TEXT, "
    "Marriage_Location TEXT, Death_Date TEXT, Death_Location TEXT, isMaternal INTEGER, isPaternal INTEGER, isXM INTEGER, "
    "isXP INTEGER, Event_Summary TEXT, Times_Marked INTEGER, SeqNum INTEGER",
    "FalsePositiveSegments: Id INTEGER, ProfileId INTEGER, Chr INTEGER, Start_Point REAL, End_Point REAL",
    "GroupNames: Id INTEGER, GroupName TEXT, ColorMe TEXT, SurnameList TEXT, Maternal_MRCA TEXT, Paternal_MRCA TEXT",
    "ImportList: Id INTEGER, ProfileId INTEGER, TemplateName TEXT, Generation INTEGER, ImportDate TEXT, Added INTEGER",
    "MatchKeys: Id INTEGER, MatchSource INTEGER, MatchKey TEXT, RelativeId INTEGER, IsNew INTEGER, isPrimaryKey INTEGER, "
    "MatchName TEXT",
    "Matches: Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, Profile_Name, Relative_Name TEXT, Match_Source INTEGER, "
    "Side TEXT, Grp TEXT, Chr INTEGER, Start_Point REAL, End_Point REAL, cMs Real, SNPs INTEGER, Notes TEXT, "
    "Maternal_MRCA TEXT, Paternal_MRCA TEXT, isHidden INTEGER, Date_Added TEXT",
    "Narratives: Id INTEGER, GrpName TEXT, Narrative TEXT, ColumnAlignments TEXT",
    "ProfileAhnentafel: Id INTEGER, ProfileId INTEGER, Seq INTEGER, Generation INTEGER, Surname TEXT, Name TEXT, Sex TEXT, "
    "Birth_Date TEXT, Birth_Location TEXT, Marriage_Date TEXT, Marriage_Location TEXT, Death_Date TEXT, "
    "Death_Location TEXT, isMaternal INTEGER, isPaternal INTEGER, isXM INTEGER, isXP INTEGER, Event_Summary TEXT, "
    "StandardSurname TEXT, GrpName TEXT",
    "ProfileKeys: Id INTEGER, ProfileId INTEGER, ProfileKey TEXT, SourceName TEXT",
    "ProfileSurnames: Id INTEGER, ProfileId INTEGER, Surname TEXT",
    "Profiles: Id INTEGER, Name TEXT, Profile_Initials TEXT, MatchKey_23andMe TEXT, ProfileId_23andMe TEXT, "
    "MatchKey_FTDNA TEXT, Kit_FTDNA TEXT, MatchKeys_GedMatch TEXT, GedcomId INTEGER, Comments TEXT, Ancestry_TestId TEXT, "
    "Profile_Order INTEGER, RelativeId INTEGER",
    "Providers: Id INTEGER, ProviderName TEXT, NoDelete INTEGER",
    "RelativeLinks: Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, Data_Source INTEGER, The_URL TEXT, Type_URL TEXT",
    "RelativeNotes: Id INTEGER, RelativeId INTEGER, DateCreated TEXT, DateUpdated TEXT, Research_Notes TEXT",
    "RelativeToProfile: Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, DNA_Shared REAL, Segments INTEGER, "
    "Relationship TEXT, Shared_23andMe_Status INTEGER, OpenShare_23andMe_Status INTEGER, Compare_23andMe_URL TEXT, "
    "Compare_Ancestry_URL TEXT, Side TEXT, MRCA_Note TEXT, Specific_Note INTEGER, Largest_Segment REAL",
    "Relatives: Id INTEGER, Relative_Name TEXT, Sex TEXT, Maternal_Haplogroup TEXT, Paternal_Haplogroup TEXT, "
    "Ethnicity TEXT, Surname_List TEXT, Ancestor_List TEXT, Family_Locations TEXT, Contact_Name TEXT, Contact_Email TEXT, "
    "Contact_Phone TEXT, Short_Note TEXT, Research_Notes TEXT, Other_Link_URL TEXT, Ancestry_URL TEXT, "
    "Profile_23andMe_URL TEXT, Family_Tree_URL TEXT, Status INTEGER, Status_Date TEXT, Data_Source INTEGER, "
    "Ancestry_Segments INTEGER, Ancestry_cMs Real, Ancestry_Admin TEXT, hasAncestryHint INTEGER, Side TEXT, "
    "Ahnentafel_is_Locked INTEGER, ConvertedLinks INTEGER, FamilyGroup TEXT, UserDefined TEXT",
    "SegmentColors: Id INTEGER, Grp TEXT, ColorMe TEXT",
    "Segments: Id INTEGER, ProfileId INTEGER, SegmentName TEXT, Generation INTEGER, Layer INTEGER, Chr INTEGER, "
    "Start_Point REAL, End_Point REAL, Side TEXT, Paternal_Ancestor TEXT, Maternal_Ancestor TEXT, isConfirmed INTEGER, "
    "IsStatic INTEGER, IsFalsePositive INTEGER, CrossesCentrometre INTEGER, ColorMe TEXT, Description TEXT",
    "Settings: Id INTEGER, AutoBackup INTEGER, BackupLocation TEXT, DisplayOptions TEXT, FormLetter TEXT, "
    "ImportOptions TEXT, MatchPageOptions TEXT, Privatize INTEGER, RelativePageOptions TEXT, Version INTEGER, "
    "Miscellaneous TEXT, ReplyLetter TEXT, WarnInMemory INTEGER",
    "Sources: Id INTEGER, SourceCode INTEGER, SourceName TEXT, ShortName TEXT, ColorMe TEXT, InputType TEXT, "
    "DataType TEXT, ProfileLocation TEXT, NoDelete INTEGER, IncludeRelativeData INTEGER, DivideBasePairs INTEGER",
    "Surnames: Id INTEGER, Surname TEXT, Alternate_List TEXT",
    "Templates: Id INTEGER, Provider TEXT, DataSource TEXT, Description TEXT, DatabaseTable TEXT, InputColumns TEXT, "
    "Instructions TEXT, InputType TEXT, ProfileLocation TEXT, HasHeaderRow INTEGER",
    "Triangulations: Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, MatchSource INTEGER, Chr INTEGER, "
    "Start_Point REAL, End_Point REAL, cMs Real",
    "WorkingDocuments: Id INTEGER, ProfileId INTEGER, Seq INTEGER, AncestorName TEXT, WorkingDocument TEXT, "
    "ColumnAlignments TEXT",
};

// Each entry reads "index: table(columns)", exactly as describeIndexes builds it. Column order
// matters: PTR and RTP cover the same two columns in opposite order, so each serves lookups by a
// different leading column. The order of the entries does not matter, since the test sorts them.
const char* const kIndexes[] = {
    "AhnentafelGroup: Ahnentafel(GrpName)", "AhnentafelRelative: Ahnentafel(RelativeId)",
    "AhnentafelSurname: Ahnentafel(StdSurname)", "AhnentafelTree: Ahnentafel(RelativeId, Sequence)",
    "AncestorGedcomIndex: Ancestors(ProfileId, GedcomId)",
    "AncestorIndex: Ancestors(ProfileId)",
    "LinkIndex: RelativeLinks(RelativeId, ProfileId)", "NotesIndex: RelativeNotes(RelativeId, DateCreated)",
    "PAIndex: ProfileAhnentafel(ProfileId)", "PTR: RelativeToProfile(ProfileId, RelativeId)",
    "RTP: RelativeToProfile(RelativeId, ProfileId)", "emailIndex: Relatives(Contact_Email)",
    "grpIndex: GroupNames(GroupName)", "mkIndex: MatchKeys(MatchKey, MatchSource)",
    "overlapIndex: Matches(ProfileId, Chr, Start_Point, End_Point)", "pIndex: Matches(ProfileId)",
    "pairIndex: Triangulations(RelativeId1, RelativeId2)",
    "r1Index: Triangulations(RelativeId1)", "r2Index: Triangulations(RelativeId2)", "rIndex: Matches(RelativeId)",
    "relSegIndex: Matches(RelativeId, ProfileId, Chr, Start_Point)",
    "relmkIndex: MatchKeys(RelativeId, MatchSource)", "relmsIndex: MatchKeys(MatchSource)",
    "segMapIndex: Segments(ProfileId, Chr, Start_Point, End_Point)", "segNameIndex: Segments(SegmentName)",
};

// Each entry reads "child.column -> parent.column". Keep the entries sorted by character code,
// with "MatchKeys" before "Matches": the test sorts what it reads from the database but compares
// it with this list as it stands.
const char* const kForeignKeys[] = {
    "Ahnentafel.RelativeId -> Relatives.Id", "AncestrySegments.ProfileId -> Profiles.Id",
    "ImportList.ProfileId -> Profiles.Id", "MatchKeys.RelativeId -> Relatives.Id", "Matches.ProfileId -> Profiles.Id",
    "Matches.RelativeId -> Relatives.Id", "ProfileKeys.ProfileId -> Profiles.Id", "RelativeLinks.RelativeId -> Relatives.Id",
    "RelativeToProfile.ProfileId -> Profiles.Id", "RelativeToProfile.RelativeId -> Relatives.Id",
};

} // namespace

// Reads the layout back from the file itself.
QStringList describeTables(Database& db)
{
    // Used to compare a database with itself before and after a step, not with kTables: a column
    // declared without a type, such as Profile_Name, comes out here with a trailing space.
    QStringList out;
    QueryResult t = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    // Testing rows first makes a failed query give an empty list instead of a crash.
    for (; t.rows && !t.rows->eof(); t.rows->next()) {
        const QString table = t.rows->text(QStringLiteral("name"));
        QStringList cols;
        QueryResult c = db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        for (; c.rows && !c.rows->eof(); c.rows->next())
            cols << c.rows->text(QStringLiteral("name")) + QLatin1Char(' ') + c.rows->text(QStringLiteral("type"));
        out << table + QStringLiteral(": ") + cols.join(QStringLiteral(", "));
    }
    return out;
}

// Gives entries such as "pairIndex: Triangulations(RelativeId1, RelativeId2)". Indexes that SQLite
// makes by itself for a UNIQUE constraint are in sqlite_master too, so adding such a constraint
// would also change the result.
QStringList describeIndexes(Database& db)
{
    QStringList out;
    QueryResult t = db.query(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type='index' ORDER BY name"));
    for (; t.rows && !t.rows->eof(); t.rows->next()) {
        QStringList cols;
        // index_info returns the columns in key order, which keeps (ProfileId, RelativeId)
        // distinct from (RelativeId, ProfileId).
        QueryResult c = db.query(QStringLiteral("PRAGMA index_info(\"%1\")").arg(t.rows->text(QStringLiteral("name"))));
        for (; c.rows && !c.rows->eof(); c.rows->next())
            cols << c.rows->text(QStringLiteral("name"));
        out << t.rows->text(QStringLiteral("name")) + QStringLiteral(": ") + t.rows->text(QStringLiteral("tbl_name")) +
                   QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return out;
}

// The column list exactly as declared in each table's create statement.
QStringList declaredTables(Database& db)
{
    QStringList out;
    // The sql column keeps the declaration as it was written, so letter case and spacing count:
    // "Text" and "TEXT" differ. An AUTOINCREMENT column would add SQLite's own sqlite_sequence
    // table to this list.
    QueryResult t = db.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name"));
    for (; t.rows && !t.rows->eof(); t.rows->next()) {
        QString sql = t.rows->text(QStringLiteral("sql"));
        // Keeps what follows the first bracket: "CREATE TABLE T (Id INTEGER, Name TEXT, PRIMARY
        // KEY(Id))" becomes "Id INTEGER, Name TEXT, PRIMARY KEY(Id))", and the loop below then
        // cuts it to "Id INTEGER, Name TEXT".
        sql = sql.mid(sql.indexOf(QLatin1Char('(')) + 1);
        // Both endings are tried, so the cut falls at whichever comes first, whatever the order of
        // this list. A table with neither clause would keep its closing bracket and fail the
        // comparison.
        for (const char* end : {", FOREIGN KEY", ", PRIMARY KEY"}) {
            const qsizetype at = sql.indexOf(QLatin1String(end));
            if (at >= 0)
                sql.truncate(at);
        }
        out << t.rows->text(QStringLiteral("name")) + QStringLiteral(": ") + sql;
    }
    return out;
}

// Opens no database in its set-up, so each test calls openDatabase itself, one of them with a file
// that must be refused.
class SchemaTest : public KinloomTest
{
};

TEST_F(SchemaTest, NewDatabaseHoldsExactlyTheLayout)
{
    ASSERT_TRUE(openDatabase());
    QStringList expected;
    for (const char* t : kTables)
        expected << QString::fromLatin1(t);
    // Both sides are sorted with the same rule, because the hand-written order and SQLite's ORDER
    // BY need not agree.
    expected.sort();
    QStringList actual = declaredTables(*app().db);
    actual.sort();
    EXPECT_EQ(actual, expected);
    // Fixes the number of tables as well, so a table added to the code and the list also needs
    // this number raised. The 25 for the indexes works the same way.
    EXPECT_EQ(expected.size(), 26);

    QStringList indexes;
    for (const char* i : kIndexes)
        indexes << QString::fromLatin1(i);
    indexes.sort();
    QStringList actualIndexes = describeIndexes(*app().db);
    actualIndexes.sort();
    EXPECT_EQ(actualIndexes, indexes);
    EXPECT_EQ(indexes.size(), 25);

    QStringList fks;
    QueryResult t = app().db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    for (; !t.rows->eof(); t.rows->next()) {
        const QString table = t.rows->text(QStringLiteral("name"));
        // "from" is the child column, "table" the parent and "to" the parent column. "to" is NULL
        // when the declaration leaves out the parent column, so the keys have to name Id
        // explicitly to match the list.
        QueryResult f = app().db->query(QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(table));
        for (; f.rows && !f.rows->eof(); f.rows->next())
            fks << QStringLiteral("%1.%2 -> %3.%4")
                       .arg(table, f.rows->text(QStringLiteral("from")), f.rows->text(QStringLiteral("table")),
                            f.rows->text(QStringLiteral("to")));
    }
    fks.sort();
    QStringList expectedFks;
    for (const char* f : kForeignKeys)
        expectedFks << QString::fromLatin1(f);
    EXPECT_EQ(fks, expectedFks);
    EXPECT_EQ(count(QStringLiteral("PRAGMA page_size")), 4096);
    // The table and index queries above would not notice views or triggers, so their absence is
    // checked separately.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('view', 'trigger')")), 0);
}

TEST_F(SchemaTest, ForeignKeysAreEnforcedAndIdsAreRowKeys)
{
    ASSERT_TRUE(openDatabase());
    Database& db = *app().db;
    // insert returns the id of the new row, which is 1 in an empty table. The rows below rely on
    // profile 1 and relative 1.
    EXPECT_EQ(db.insert(QStringLiteral("INSERT INTO Profiles (Name) VALUES (?)"), {QStringLiteral("Ann")}), 1);
    EXPECT_EQ(db.insert(QStringLiteral("INSERT INTO Relatives (Relative_Name) VALUES (?)"), {QStringLiteral("Bo")}), 1);
    // Profile_Name is declared without a type, so SQLite stores 42 as the integer it was given; a
    // TEXT column would have turned it into '42'.
    EXPECT_EQ(db.insert(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Profile_Name) VALUES (1, 1, 42)"), {}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT typeof(Profile_Name) = 'integer' FROM Matches")), 1);
    // A child row that names no parent is refused.
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId) VALUES (99)")).failed());
    // Refused because the row in Matches still points to this relative, which shows that deletes
    // are checked as well as inserts.
    EXPECT_TRUE(db.exec(QStringLiteral("DELETE FROM Relatives WHERE Id = 1")).failed());
    // Triangulations has no foreign keys, so relative 5, which does not exist, is accepted.
    exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2) VALUES (1, 5)"));
    exec(QStringLiteral("DELETE FROM Matches"));
    // Succeeds now that no match refers to the relative. The triangulation that names it stays
    // behind, since nothing cascades to that table.
    exec(QStringLiteral("DELETE FROM Relatives WHERE Id = 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Triangulations")), 1);
    // A profile inserted without a relative holds NULL there, not 0.
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId IS NULL FROM Profiles")), 1);
}

TEST_F(SchemaTest, FileIsEncryptedAndReopensOnlyUnderTheKey)
{
    ASSERT_TRUE(openDatabase());
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Ann')"));
    const QString path = dataFile(QStringLiteral("Test.sqlite"));
    // The file is closed before its bytes are read, so that the connection no longer holds it and
    // the row just inserted is part of what is examined.
    app().db->close();

    const QByteArray bytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // An unencrypted SQLite file starts with this text and holds its create statements in readable
    // form, so "Profiles" would be found in it.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Profiles"));

    Database again;
    // The right key must give back the stored row as well as open the file, which shows that the
    // content can be decrypted.
    ASSERT_EQ(again.open(path, App::DatabaseKey(), false), Database::OpenStatus::Ok);
    EXPECT_EQ(again.query(QStringLiteral("SELECT Name FROM Profiles")).rows->text(QStringLiteral("Name")), QStringLiteral("Ann"));
    again.close();

    // Taken from the bytes read before either reopening, so the comparison at the end covers both
    // the open with the right key and the failed one.
    const QByteArray before = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    Database wrong;
    DbError e;
    // With the wrong key the content cannot be recognised, so the status is the same as for a file
    // of another kind. The attempt must also give an error text and leave the object closed.
    EXPECT_EQ(wrong.open(path, QByteArray("not-the-key"), false, &e), Database::OpenStatus::NotADatabase);
    EXPECT_FALSE(e.message.isEmpty());
    EXPECT_FALSE(wrong.isOpen());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
}

TEST_F(SchemaTest, FileThatIsNotADatabaseIsRefusedAndLeftAlone)
{
    const QString path = dataFile(QStringLiteral("notes.sqlite"));
    // 36 bytes repeated 200 times make 7200, more than one page of 4096, so the file is refused
    // for its content and not for being too short.
    writeFile(path, QByteArray("this is a text file, not a database\n").repeated(200));
    const QString before = readFile(path);
    dialogsSeam.answers = {};
    EXPECT_FALSE(openDatabase(QStringLiteral("notes.sqlite")));
    // A file that cannot be opened must not end the program, unlike an unusable data folder.
    EXPECT_FALSE(app().quitRequested());
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty()); // "cannot be opened" is the caller's question, not a message here
}

TEST_F(SchemaTest, SchemaStepIsANoOpOnACurrentDatabase)
{
    ASSERT_TRUE(openDatabase());
    // Both descriptions are taken before the step runs again; reading them afterwards would only
    // compare the result with itself.
    const QStringList tables = describeTables(*app().db);
    const QStringList indexes = describeIndexes(*app().db);
    // Opening has already made the tables, so this second run must report success and leave each
    // column and index as it was. Only the layout is compared here, not the rows.
    EXPECT_TRUE(app().CreateDatabaseTables());
    EXPECT_EQ(describeTables(*app().db), tables);
    EXPECT_EQ(describeIndexes(*app().db), indexes);
}
