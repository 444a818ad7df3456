/*
 * Holds the table and index layout as data and brings a database file up to it.
 * CreateDatabaseTables runs the steps in a fixed order: it creates what is absent, adds columns
 * that older files lack, then builds the indexes that need those columns. The SQL for tables and
 * indexes comes from the lists in the Schema namespace, while the columns to add are named in the
 * chain itself. Mind the return values: AddColumn and CreateIndex return true on failure, the
 * other bool methods here return true on success.
 */
#include "app/Schema.h"

#include "app/App.h"
#include "app/Database.h"

namespace Schema {

namespace {
// The clause starts with a comma so that it can follow a column list directly and several can be
// joined with +. fk("ProfileId", "Profiles") gives ", FOREIGN KEY(ProfileId) REFERENCES
// Profiles(Id)". It names no delete action, so while foreign keys are enforced SQLite refuses to
// delete a parent row that still has children.
QString fk(const char* column, const char* table)
{
    return QStringLiteral(", FOREIGN KEY(%1) REFERENCES %2(Id)").arg(QLatin1String(column), QLatin1String(table));
}
} // namespace

// Built once on the first call and kept until the program ends, so the reference stays valid. A
// column added to this list reaches only files that do not have the table yet, because the create
// statement skips an existing table; older files need an entry in the matching add(...) call of
// CreateDatabaseTables too. The primary key is left out here since createStatement appends it to
// every table.
const QVector<Table>& tables()
{
    static const QVector<Table> t = {
        {QStringLiteral("WorkingDocuments"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, Seq INTEGER, AncestorName TEXT, WorkingDocument TEXT, "
                        "ColumnAlignments TEXT"), {}},
        {QStringLiteral("Narratives"), QStringLiteral("Id INTEGER, GrpName TEXT, Narrative TEXT, ColumnAlignments TEXT"), {}},
        {QStringLiteral("Ahnentafel"),
         QStringLiteral("Id INTEGER, RelativeId INTEGER, Sequence INTEGER, Name TEXT, Surname TEXT, BirthYear INTEGER, "
                        "BirthPlace TEXT, DeathYear INTEGER, DeathPlace TEXT, isBold INTEGER, GrpName Text, StdSurname Text"),
         fk("RelativeId", "Relatives")},
        {QStringLiteral("Ancestors"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, GedcomId INTEGER, FatherId INTEGER, MotherId INTEGER, Generation INTEGER, "
                        "Surname TEXT, Given_Name TEXT, Sex TEXT, Birth_Date TEXT, Birth_Location TEXT, SpouseId INTEGER, "
                        "Marriage_Date TEXT, Marriage_Location TEXT, Death_Date TEXT, Death_Location TEXT, isMaternal INTEGER, "
                        "isPaternal INTEGER, isXM INTEGER, isXP INTEGER, Event_Summary TEXT, Times_Marked INTEGER, SeqNum INTEGER"),
         {}},
        {QStringLiteral("AncestrySegments"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, Grp TEXT, Side TEXT, Chr INTEGER, Start_Point REAL, End_Point REAL"),
         fk("ProfileId", "Profiles")},
        {QStringLiteral("FalsePositiveSegments"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, Chr INTEGER, Start_Point REAL, End_Point REAL"), {}},
        {QStringLiteral("GroupNames"),
         QStringLiteral("Id INTEGER, GroupName TEXT, ColorMe TEXT, SurnameList TEXT, Maternal_MRCA TEXT, Paternal_MRCA TEXT"), {}},
        {QStringLiteral("ImportList"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, TemplateName TEXT, Generation INTEGER, ImportDate TEXT, Added INTEGER"),
         fk("ProfileId", "Profiles")},
        {QStringLiteral("MatchKeys"),
         QStringLiteral("Id INTEGER, MatchSource INTEGER, MatchKey TEXT, RelativeId INTEGER, IsNew INTEGER, isPrimaryKey INTEGER, "
                        "MatchName TEXT"),
         fk("RelativeId", "Relatives")},
        {QStringLiteral("Matches"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, Profile_Name, Relative_Name TEXT, Match_Source INTEGER, "
                        "Side TEXT, Grp TEXT, Chr INTEGER, Start_Point REAL, End_Point REAL, cMs Real, SNPs INTEGER, Notes TEXT, "
                        "Maternal_MRCA TEXT, Paternal_MRCA TEXT, isHidden INTEGER, Date_Added TEXT"),
         fk("RelativeId", "Relatives") + fk("ProfileId", "Profiles")},
        {QStringLiteral("ProfileAhnentafel"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, Seq INTEGER, Generation INTEGER, Surname TEXT, Name TEXT, Sex TEXT, "
                        "Birth_Date TEXT, Birth_Location TEXT, Marriage_Date TEXT, Marriage_Location TEXT, Death_Date TEXT, "
                        "Death_Location TEXT, isMaternal INTEGER, isPaternal INTEGER, isXM INTEGER, isXP INTEGER, "
                        "Event_Summary TEXT, StandardSurname TEXT, GrpName TEXT"),
         {}},
        {QStringLiteral("ProfileKeys"), QStringLiteral("Id INTEGER, ProfileId INTEGER, ProfileKey TEXT, SourceName TEXT"),
         fk("ProfileId", "Profiles")},
        {QStringLiteral("Profiles"),
         QStringLiteral("Id INTEGER, Name TEXT, Profile_Initials TEXT, MatchKey_23andMe TEXT, ProfileId_23andMe TEXT, "
                        "MatchKey_FTDNA TEXT, Kit_FTDNA TEXT, MatchKeys_GedMatch TEXT, GedcomId INTEGER, Comments TEXT, "
                        "Ancestry_TestId TEXT, Profile_Order INTEGER, RelativeId INTEGER"),
         {}},
        {QStringLiteral("ProfileSurnames"), QStringLiteral("Id INTEGER, ProfileId INTEGER, Surname TEXT"), {}},
        {QStringLiteral("Providers"), QStringLiteral("Id INTEGER, ProviderName TEXT, NoDelete INTEGER"), {}},
        {QStringLiteral("RelativeNotes"),
         QStringLiteral("Id INTEGER, RelativeId INTEGER, DateCreated TEXT, DateUpdated TEXT, Research_Notes TEXT"), {}},
        {QStringLiteral("Relatives"),
         QStringLiteral("Id INTEGER, Relative_Name TEXT, Sex TEXT, Maternal_Haplogroup TEXT, Paternal_Haplogroup TEXT, "
                        "Ethnicity TEXT, Surname_List TEXT, Ancestor_List TEXT, Family_Locations TEXT, Contact_Name TEXT, "
                        "Contact_Email TEXT, Contact_Phone TEXT, Short_Note TEXT, Research_Notes TEXT, Other_Link_URL TEXT, "
                        "Ancestry_URL TEXT, Profile_23andMe_URL TEXT, Family_Tree_URL TEXT, Status INTEGER, Status_Date TEXT, "
                        "Data_Source INTEGER, Ancestry_Segments INTEGER, Ancestry_cMs Real, Ancestry_Admin TEXT, "
                        "hasAncestryHint INTEGER, Side TEXT, Ahnentafel_is_Locked INTEGER, ConvertedLinks INTEGER, "
                        "FamilyGroup TEXT, UserDefined TEXT"),
         {}},
        {QStringLiteral("RelativeLinks"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, Data_Source INTEGER, The_URL TEXT, Type_URL TEXT"),
         fk("RelativeId", "Relatives")},
        {QStringLiteral("RelativeToProfile"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, DNA_Shared REAL, Segments INTEGER, Relationship TEXT, "
                        "Shared_23andMe_Status INTEGER, OpenShare_23andMe_Status INTEGER, Compare_23andMe_URL TEXT, "
                        "Compare_Ancestry_URL TEXT, Side TEXT, MRCA_Note TEXT, Specific_Note INTEGER, Largest_Segment REAL"),
         fk("RelativeId", "Relatives") + fk("ProfileId", "Profiles")},
        {QStringLiteral("SegmentColors"), QStringLiteral("Id INTEGER, Grp TEXT, ColorMe TEXT"), {}},
        {QStringLiteral("Segments"),
         QStringLiteral("Id INTEGER, ProfileId INTEGER, SegmentName TEXT, Generation INTEGER, Layer INTEGER, Chr INTEGER, "
                        "Start_Point REAL, End_Point REAL, Side TEXT, Paternal_Ancestor TEXT, Maternal_Ancestor TEXT, "
                        "isConfirmed INTEGER, IsStatic INTEGER, IsFalsePositive INTEGER, CrossesCentrometre INTEGER, "
                        "ColorMe TEXT, Description TEXT"),
         {}},
        {QStringLiteral("Settings"),
         QStringLiteral("Id INTEGER, AutoBackup INTEGER, BackupLocation TEXT, DisplayOptions TEXT, FormLetter TEXT, "
                        "ImportOptions TEXT, MatchPageOptions TEXT, Privatize INTEGER, RelativePageOptions TEXT, "
                        "Version INTEGER, Miscellaneous TEXT, ReplyLetter TEXT, WarnInMemory INTEGER"),
         {}},
        {QStringLiteral("Sources"),
         QStringLiteral("Id INTEGER, SourceCode INTEGER, SourceName TEXT, ShortName TEXT, ColorMe TEXT, InputType TEXT, "
                        "DataType TEXT, ProfileLocation TEXT, NoDelete INTEGER, IncludeRelativeData INTEGER, "
                        "DivideBasePairs INTEGER"),
         {}},
        {QStringLiteral("Surnames"), QStringLiteral("Id INTEGER, Surname TEXT, Alternate_List TEXT"), {}},
        {QStringLiteral("Templates"),
         QStringLiteral("Id INTEGER, Provider TEXT, DataSource TEXT, Description TEXT, DatabaseTable TEXT, InputColumns TEXT, "
                        "Instructions TEXT, InputType TEXT, ProfileLocation TEXT, HasHeaderRow INTEGER"),
         {}},
        {QStringLiteral("Triangulations"),
         QStringLiteral("Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, MatchSource INTEGER, Chr INTEGER, "
                        "Start_Point REAL, End_Point REAL, cMs Real"),
         {}},
    };
    return t;
}

// An entry here creates nothing by itself: its name must also stand in an index({...}) call of
// CreateDatabaseTables. SQLite goes by the name alone when it skips an existing index, so a
// changed target under an old name has no effect on files that already have it; a changed index
// needs a new name. The order of columns matters, as a lookup has to fix the leading ones: PTR
// serves a search by profile and RTP one by relative.
const QVector<Index>& indexes()
{
    static const QVector<Index> i = {
        {QStringLiteral("AhnentafelRelative"), QStringLiteral("Ahnentafel (RelativeId)")},
        {QStringLiteral("AhnentafelGroup"), QStringLiteral("Ahnentafel (GrpName)")},
        {QStringLiteral("AhnentafelSurname"), QStringLiteral("Ahnentafel (StdSurname)")},
        // Whether a relative's tree has its root line, asked for every row of the segment grid.
        {QStringLiteral("AhnentafelTree"), QStringLiteral("Ahnentafel (RelativeId, Sequence)")},
        {QStringLiteral("AncestorIndex"), QStringLiteral("Ancestors (ProfileId)")},
        // The pedigree conversion finds each parent by profile and GEDCOM number.
        {QStringLiteral("AncestorGedcomIndex"), QStringLiteral("Ancestors (ProfileId, GedcomId)")},
        {QStringLiteral("grpIndex"), QStringLiteral("GroupNames (GroupName)")},
        {QStringLiteral("mkIndex"), QStringLiteral("MatchKeys (MatchKey, MatchSource)")},
        {QStringLiteral("relmkIndex"), QStringLiteral("MatchKeys (RelativeId, MatchSource)")},
        {QStringLiteral("relmsIndex"), QStringLiteral("MatchKeys (MatchSource)")},
        {QStringLiteral("pIndex"), QStringLiteral("Matches (ProfileId)")},
        {QStringLiteral("rIndex"), QStringLiteral("Matches (RelativeId)")},
        {QStringLiteral("overlapIndex"), QStringLiteral("Matches (ProfileId, Chr, Start_Point, End_Point)")},
        // A relative's stored segments of one profile and chromosome: the lookup of every
        // imported segment, which the profile-wide index above would answer by a scan of the
        // whole profile's chromosome.
        {QStringLiteral("relSegIndex"), QStringLiteral("Matches (RelativeId, ProfileId, Chr, Start_Point)")},
        {QStringLiteral("PAIndex"), QStringLiteral("ProfileAhnentafel (ProfileId)")},
        // The map segments of one chromosome, selected for every strip of the Segments page,
        // and a group's stored map segments, looked up for every one that is stored.
        {QStringLiteral("segMapIndex"), QStringLiteral("Segments (ProfileId, Chr, Start_Point, End_Point)")},
        {QStringLiteral("segNameIndex"), QStringLiteral("Segments (SegmentName)")},
        {QStringLiteral("NotesIndex"), QStringLiteral("RelativeNotes (RelativeId, DateCreated)")},
        {QStringLiteral("emailIndex"), QStringLiteral("Relatives (Contact_Email)")},
        {QStringLiteral("LinkIndex"), QStringLiteral("RelativeLinks (RelativeId, ProfileId)")},
        {QStringLiteral("PTR"), QStringLiteral("RelativeToProfile (ProfileId, RelativeId)")},
        {QStringLiteral("RTP"), QStringLiteral("RelativeToProfile (RelativeId, ProfileId)")},
        {QStringLiteral("r1Index"), QStringLiteral("Triangulations (RelativeId1)")},
        {QStringLiteral("r2Index"), QStringLiteral("Triangulations (RelativeId2)")},
        // One pair's rows: the profile's own relative is in every pair a segment import queues.
        {QStringLiteral("pairIndex"), QStringLiteral("Triangulations (RelativeId1, RelativeId2)")},
    };
    return i;
}

// For ProfileSurnames this gives "create table if not exists ProfileSurnames (Id INTEGER,
// ProfileId INTEGER, Surname TEXT, PRIMARY KEY (Id));". Foreign keys land between the columns and
// the primary key, since SQLite wants table constraints after all columns. An Id declared INTEGER
// and made the sole primary key is the row's own number in SQLite, so an insert that leaves Id out
// gets one assigned. The name is compared with regard to case, and an unknown one gives an empty
// string.
QString createStatement(const QString& table)
{
    for (const Table& t : tables()) {
        if (t.name == table)
            return QStringLiteral("create table if not exists %1 (%2%3, PRIMARY KEY (Id));")
                .arg(t.name, t.columns, t.foreignKeys);
    }
    return {};
}

} // namespace Schema

namespace {

// Returns a reference into the static index list, and for an unknown name a reference to a static
// empty string, so neither can dangle. A misspelt name then yields "create index if not exists X
// on " with nothing after it, which SQLite rejects, and the schema step stops there.
const QString& indexTarget(const QString& name)
{
    for (const Schema::Index& i : Schema::indexes())
        if (i.name == name)
            return i.target;
    static const QString none;
    return none;
}

} // namespace

// The flag must not be null, as it is written on every call. It has to be checked before the list
// is used: SQLite reports no error for a table that does not exist, so an empty list with the flag
// true means "no such table", while the flag false means that nothing is known.
QStringList App::TableColumns(const QString& table, bool* ok)
{
    // The table name comes from the fixed schema, never from outside input.
    QueryResult r = db->query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    *ok = !r.failed();
    QStringList cols;
    if (r.rows) {
        for (; !r.rows->eof(); r.rows->next())
            cols << r.rows->text(QStringLiteral("name"));
    }
    return cols;
}

// Returns true when the column could not be checked or added, and false when it is there already
// or has just been added. The table must exist by now: for an absent one the column list is empty,
// the Alter Table runs and fails.
bool App::AddColumn(const QString& column, const QString& table, const QString& type)
{
    // Only the table's own column list says a column is missing: a busy or locked database
    // must not look like an older layout.
    bool ok = false;
    const QStringList cols = TableColumns(table, &ok);
    if (!ok)
        return true;
    // SQLite column names ignore case, and so must this test. MatchKeys is created with "IsNew"
    // while the upgrade asks for "isNew"; an exact comparison would try to add it again and fail
    // on a duplicate column.
    if (cols.contains(column, Qt::CaseInsensitive))
        return false;
    return db->exec(QStringLiteral("Alter Table %1 Add Column %2 %3").arg(table, column, type)).failed();
}

// Returns true on failure, like AddColumn. The columns in the target must exist already.
bool App::CreateIndex(const QString& name, const QString& target)
{
    return db->exec(QStringLiteral("create index if not exists %1 on %2").arg(name, target)).failed();
}

// Renames two folder columns of an older Settings table, keeping their values. Under the new names
// SaveSettings and LoadSettings use RelativePageOptions for the backup directory and Miscellaneous
// for the import directory. A table that already has RelativePageOptions, such as one just created
// from the list, is left as it is.
bool App::ConvertSettingsColumns()
{
    bool ok = false;
    const QStringList cols = TableColumns(QStringLiteral("Settings"), &ok);
    if (!ok)
        return false;
    if (cols.contains(QStringLiteral("RelativePageOptions"), Qt::CaseInsensitive))
        return true;
    // Both renames belong in one transaction because the test above looks at RelativePageOptions
    // alone. If the first rename were stored without the second, later runs would take the table
    // as converted and ImportFolder would never become Miscellaneous.
    Transaction t(*db);
    if (!t.ok())
        return false;
    if (db->exec(QStringLiteral("ALTER TABLE Settings RENAME COLUMN BackupFolder To RelativePageOptions")).failed())
        return false;
    if (db->exec(QStringLiteral("ALTER TABLE Settings RENAME COLUMN ImportFolder To Miscellaneous")).failed())
        return false;
    return !t.commit().failed();
}

// Replaces a Templates table that has no InputType column, dropping its rows, and leaves any other
// as it stands. A failed read returns false rather than counting as an old layout, so a busy
// database does not cost the user the templates.
bool App::RebuildTemplates()
{
    // Asked first because an absent table would give an empty column list and so pass for the old
    // layout. Table names ignore case in SQLite but this text comparison would not, hence NOCASE.
    QueryResult exists = db->query(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Templates' COLLATE NOCASE"));
    if (exists.failed())
        return false;
    if (!exists.hasRows())
        return true; // created below
    bool ok = false;
    const QStringList cols = TableColumns(QStringLiteral("Templates"), &ok);
    if (!ok)
        return false;
    if (cols.contains(QStringLiteral("InputType"), Qt::CaseInsensitive))
        return true;
    // Templates of the oldest layout cannot be carried over: the table starts anew.
    Transaction t(*db);
    if (!t.ok())
        return false;
    // SQLite can drop and create tables inside a transaction, so the removal and the new empty
    // table reach the file together at the commit.
    if (db->exec(QStringLiteral("DROP table if exists Templates")).failed())
        return false;
    if (db->exec(Schema::createStatement(QStringLiteral("Templates"))).failed())
        return false;
    return !t.commit().failed();
}

// Stops at the first step that fails and returns false. It opens no transaction around the whole,
// so steps already done can remain; running it again is possible because each step either checks
// the present state or says "if exists" or "if not exists". Tables may refer to ones created
// further down, as Ahnentafel does to Relatives: SQLite does not look for the parent table when it
// creates the child.
bool App::CreateDatabaseTables()
{
    auto run = [this](const QString& sql) { return !db->exec(sql).failed(); };
    auto create = [&](const char* table) { return run(Schema::createStatement(QLatin1String(table))); };
    // Turns AddColumn's "true means failed" into the "true means go on" that the chain below
    // needs. Added columns go to the end of the table, so their order in an upgraded file can
    // differ from the list in tables(); read them by name. A type with NOT NULL must bring a
    // default other than null, or SQLite refuses to add it to an existing table.
    auto add = [this](const char* table, std::initializer_list<std::pair<const char*, const char*>> columns) {
        for (const auto& [c, type] : columns)
            if (AddColumn(QLatin1String(c), QLatin1String(table), QLatin1String(type)))
                return false;
        return true;
    };
    auto index = [this](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (CreateIndex(QLatin1String(n), indexTarget(QLatin1String(n))))
                return false;
        return true;
    };

    // The order is part of the logic, as && runs a step only after the one before it succeeded.
    // Foreign key enforcement belongs to the connection, not the file, and the page size counts
    // only before a new file gets its first table. The cache of 20000 pages of 4096 bytes may grow
    // to 81,920,000 bytes. For each table, create comes before add and add before index:
    // AhnentafelGroup, for one, needs the GrpName column that an older file has just been given.
    // RebuildTemplates must precede the add for Templates, which would otherwise supply InputType
    // and hide the old layout.
    return run(QStringLiteral("PRAGMA foreign_keys = ON"))
        // Matches SQLCipher 4's cipher page size; any other value would make a new file unreadable.
        && run(QStringLiteral("PRAGMA page_size = 4096"))
        && run(QStringLiteral("PRAGMA cache_size = 20000"))
        && run(QStringLiteral("DROP table if exists Marriages"))
        && run(QStringLiteral("DROP table if exists Residences"))
        && run(QStringLiteral("DROP table if exists FTDNAFamilyTree"))
        && create("WorkingDocuments")
        && create("Narratives") && add("Narratives", {{"ColumnAlignments", "TEXT"}})
        && create("Ahnentafel") && add("Ahnentafel", {{"isBold", "Integer"}, {"GrpName", "Text"}, {"StdSurname", "Text"}})
        && index({"AhnentafelRelative", "AhnentafelGroup", "AhnentafelSurname", "AhnentafelTree"})
        && create("Ancestors") && add("Ancestors", {{"SeqNum", "Integer"}}) && index({"AncestorIndex", "AncestorGedcomIndex"})
        && create("AncestrySegments")
        && create("FalsePositiveSegments") && add("FalsePositiveSegments", {{"ProfileId", "Integer"}})
        && create("GroupNames") && add("GroupNames", {{"Maternal_MRCA", "TEXT"}, {"Paternal_MRCA", "TEXT"}})
        && index({"grpIndex"})
        && create("ImportList") && add("ImportList", {{"Added", "Integer"}})
        && create("MatchKeys")
        && add("MatchKeys", {{"MatchName", "TEXT"}, {"isNew", "Integer"}, {"isPrimaryKey", "Integer"}})
        && index({"mkIndex", "relmkIndex", "relmsIndex"})
        && create("Matches") && index({"pIndex", "rIndex", "overlapIndex", "relSegIndex"})
        && create("ProfileAhnentafel") && add("ProfileAhnentafel", {{"GrpName", "TEXT"}, {"StandardSurname", "TEXT"}})
        && index({"PAIndex"})
        && create("ProfileKeys")
        && create("Profiles")
        && add("Profiles", {{"RelativeId", "Integer NOT NULL Default -1"}, {"Profile_Order", "INTEGER"},
                            {"Ancestry_TestId", "TEXT"}})
        && create("ProfileSurnames")
        && create("Providers")
        && create("RelativeNotes") && index({"NotesIndex"})
        && create("Relatives")
        && add("Relatives", {{"FamilyGroup", "TEXT"}, {"UserDefined", "TEXT"}, {"Ancestry_Segments", "Integer NOT NULL Default 0"},
                             {"Ahnentafel_is_Locked", "Integer"}, {"ConvertedLinks", "Integer"}, {"Side", "TEXT"},
                             {"Ancestry_cMs", "Real"}, {"Ancestry_Admin", "TEXT"}, {"hasAncestryHint", "Integer"}})
        && index({"emailIndex"})
        && create("RelativeLinks") && index({"LinkIndex"})
        && create("RelativeToProfile")
        && add("RelativeToProfile", {{"Specific_Note", "Integer NOT NULL Default 0"}, {"Side", "TEXT"}, {"MRCA_Note", "TEXT"},
                                     {"Compare_Ancestry_URL", "TEXT"}, {"Largest_Segment", "REAL"}})
        && index({"PTR", "RTP"})
        && create("SegmentColors")
        && create("Segments") && index({"segMapIndex", "segNameIndex"})
        && create("Settings") && add("Settings", {{"WarnInMemory", "Integer"}, {"ReplyLetter", "TEXT"}})
        && ConvertSettingsColumns()
        && create("Sources")
        && create("Surnames")
        && RebuildTemplates() && create("Templates")
        && add("Templates", {{"InputType", "TEXT"}, {"ProfileLocation", "TEXT"}, {"HasHeaderRow", "Integer"}})
        && create("Triangulations") && add("Triangulations", {{"cMs", "Real"}}) && index({"r1Index", "r2Index", "pairIndex"});
}
