/*
 * Checks how SourceStore keeps the source and provider lists held in App in step with the Sources,
 * Providers and Templates tables. Rows are mostly written straight into the tables with SQL, so a
 * list knows nothing of them until LoadSourceList or LoadProviders runs; the checks then read both
 * sides, the list through app() and the tables through scalar and count. Failures are staged with
 * failOn, which leaves a trigger named like fail_UPDATE_Templates that the test drops before it
 * tries the same step again. That pairing shows that a failed change left nothing half done and
 * that the same change then goes through.
 */
#include "../../records/RecordFixture.h"

#include "app/RowSet.h"
#include "import/sources/SourceStore.h"

namespace {

// Adds rows and reads names back for the tests; the database, the failure triggers and the
// recorded messages come from RecordTest.
class SourceStoreTest : public RecordTest
{
protected:
    // Returns the code it was given, so that a test can store the source and name its code in one
    // statement. The row goes into the table alone: call LoadSourceList before looking for it in
    // the list.
    qint64 addSource(qint64 code, const QString& name, const QString& shortName, bool noDelete = false)
    {
        exec(QStringLiteral("INSERT INTO Sources (SourceCode, SourceName, ShortName, ColorMe, InputType, DataType, "
                            "ProfileLocation, NoDelete) VALUES (?, ?, ?, '#102030', '.csv', 'Relatives', "
                            "'Not Applicable', ?)"),
             {code, name, shortName, noDelete});
        return code;
    }

    void addTemplate(const QString& provider, const QString& source, const QString& description)
    {
        exec(QStringLiteral("INSERT INTO Templates (Provider, DataSource, Description) VALUES (?, ?, ?)"),
             {provider, source, description});
    }

    static QStringList names(const QVector<Sources>& list)
    {
        QStringList out;
        for (const Sources& s : list)
            out << s.Name;
        return out;
    }

    static QStringList names(const QVector<Providers>& list)
    {
        QStringList out;
        for (const Providers& p : list)
            out << p.Name;
        return out;
    }

    // Every row of the data tables that names the code as its source.
    qint64 rowsNaming(qint64 code)
    {
        // ?1 is a numbered parameter, so the one bound value serves all six subqueries. The row in
        // Sources counts too, so 0 means that the source itself and its data are both gone.
        return count("SELECT (SELECT count(*) FROM Relatives WHERE Data_Source = ?1) + (SELECT count(*) FROM Matches "
                     "WHERE Match_Source = ?1) + (SELECT count(*) FROM MatchKeys WHERE MatchSource = ?1) + (SELECT "
                     "count(*) FROM RelativeLinks WHERE Data_Source = ?1) + (SELECT count(*) FROM Triangulations "
                     "WHERE MatchSource = ?1) + (SELECT count(*) FROM Sources WHERE SourceCode = ?1)",
                     {code});
    }
};

TEST_F(SourceStoreTest, EveryOpenStartsFromTheBuiltInListsNotThoseOfTheDatabaseBefore)
{
    App& a = app();
    // The source and the provider below belong to the first database; neither may show up once
    // another one is open.
    addSource(9, "Mine", "Mi");
    SourceStore::LoadSourceList();
    ASSERT_TRUE(names(a.SourceList).contains("Mine"));
    ASSERT_TRUE(SourceStore::AddProvider("MyMenu"));

    ASSERT_TRUE(openDatabase("Other.sqlite"));
    // The inner SELECT puts the codes in order before group_concat joins them. Codes 0 to 6 are
    // the seven built-in sources, which is the list size expected below.
    EXPECT_EQ(scalar("SELECT group_concat(SourceCode) FROM (SELECT SourceCode FROM Sources ORDER BY SourceCode)"),
              "0,1,2,3,4,5,6");
    SourceStore::LoadSourceList();
    SourceStore::LoadProviders();
    EXPECT_FALSE(names(a.SourceList).contains("Mine"));
    EXPECT_EQ(a.SourceList.size(), 7);
    EXPECT_FALSE(names(a.ProviderList).contains("MyMenu"));
    // Also looks in the table, because a load that wrote the old list back would carry the
    // provider over into the new database.
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'MyMenu'"), 0);
    EXPECT_EQ(a.ProviderList.size(), 10);

    // Opening the first one again brings its own rows back.
    ASSERT_TRUE(openDatabase());
    SourceStore::LoadSourceList();
    SourceStore::LoadProviders();
    EXPECT_TRUE(names(a.SourceList).contains("Mine"));
    EXPECT_TRUE(names(a.ProviderList).contains("MyMenu"));
}

TEST_F(SourceStoreTest, LoadingFollowsTheTableInCodeOrderAndDeletesNothing)
{
    App& a = app();
    // Inserted out of code order on purpose, so that the order of the list can't come from the
    // order of insertion.
    addSource(12, "Zeta", "Ze");
    addSource(10, "alpha", "Al");
    addSource(11, "Zeta", "Z2"); // a repeat of the name: listed once, kept in the table
    SourceStore::LoadSourceList();
    QVector<qint64> codes;
    for (const Sources& s : a.SourceList)
        codes << s.SourceCode;
    // Of the two rows named Zeta the list holds code 12 and leaves out 11, although 11 is the
    // lower code.
    EXPECT_EQ(codes, (QVector<qint64>{0, 1, 2, 3, 4, 5, 6, 10, 12}));
    // Seven built-in rows and the three added ones: the repeated name is dropped from the list,
    // not from the table.
    EXPECT_EQ(count("SELECT count(*) FROM Sources"), 10);

    // A table that yields nothing leaves the list as it was.
    exec("DELETE FROM Sources");
    SourceStore::LoadSourceList();
    // The nine entries are those of the load before: 0 to 6, 10 and 12.
    EXPECT_EQ(a.SourceList.size(), 9);
}

TEST_F(SourceStoreTest, AncestryBecomesArchivedWithItsTemplatesOrNotAtAll)
{
    exec("UPDATE Sources SET SourceName = 'Ancestry' WHERE SourceCode = 5");
    addTemplate("DNAGedcom", "Ancestry", "Matches");
    addTemplate("DNAGedcom", "FTDNA", "Other");

    // The rename touches Sources and Templates. With the second table refusing its update, the
    // source must keep its old name as well, or its templates would point at a name that no source
    // has.
    failOn("UPDATE", "Templates");
    SourceStore::LoadSourceList();
    EXPECT_EQ(scalar("SELECT SourceName FROM Sources WHERE SourceCode = 5"), "Ancestry");
    EXPECT_EQ(count("SELECT count(*) FROM Templates WHERE DataSource = 'Ancestry'"), 1);

    // With the trigger gone the next load does the rename again from the start, so a failed
    // attempt needs no repair.
    exec("DROP TRIGGER fail_UPDATE_Templates");
    SourceStore::LoadSourceList();
    EXPECT_EQ(scalar("SELECT SourceName FROM Sources WHERE SourceCode = 5"), "Archived");
    // Ordered by Id so that the joined text is fixed. The FTDNA template shows that the rename
    // touches just the templates of the renamed source.
    EXPECT_EQ(scalar("SELECT group_concat(DataSource) FROM (SELECT DataSource FROM Templates ORDER BY Id)"),
              "Archived,FTDNA");
    // Position 5 is also code 5 here, since the built-in codes run from 0 without a gap.
    EXPECT_EQ(app().SourceList.at(5).Name, "Archived");
}

TEST_F(SourceStoreTest, NewNamesAndAbbreviationsAreChecked)
{
    // The checks for names in use need a loaded list to compare with.
    SourceStore::LoadSourceList();
    // The messages repeat the name as typed, while the comparison ignores letter case: "ftdna"
    // collides with the built-in "FTDNA".
    const struct
    {
        QString name;
        QString expected;
    } names[] = {
        {"", "Please enter a Source Name"},
        {"ftdna", "Source name ftdna already in use"},
        {"combined", "Source name combined already in use"}, // a source no popup lists
        {"Select Source", "Source name Select Source is reserved"},
        {"add new source", "Source name add new source is reserved"},
        // Every load would rename it to the built-in "Archived", hiding it.
        {"ANCESTRY", "Source name ANCESTRY is reserved: a source of that name is renamed Archived when the sources are "
                     "loaded"},
        {"Fresh", ""},
    };
    for (const auto& c : names)
        EXPECT_EQ(SourceStore::NameProblem(c.name), c.expected) << c.name.toStdString();

    EXPECT_EQ(SourceStore::ShortNameProblem(""), "Please enter up to 3 characters for a source abbreviation");
    // Abbreviations are compared without regard to case too: "ft" meets the "FT" of FTDNA.
    EXPECT_EQ(SourceStore::ShortNameProblem("ft"), "Abbreviation ft already in use");
    EXPECT_EQ(SourceStore::ShortNameProblem("NW"), "");
}

TEST_F(SourceStoreTest, SavingGivesTheNextCodeAndKeepsTheStoredNoDelete)
{
    App& a = app();
    // Code 9 leaves a gap after the built-in 6, so the 10 expected below shows that the next code
    // is the highest plus one, not the first free one.
    addSource(9, "Nine", "N9");
    SourceStore::LoadSourceList();
    ASSERT_TRUE(SourceStore::SaveSource(
        Sources(-1, "Ten", "T", QColor(1, 2, 3), ".csv", "Relatives", "Not Applicable", false, true, false)));
    // Two columns joined: code 10 followed by NoDelete 0 reads "100".
    EXPECT_EQ(scalar("SELECT SourceCode || NoDelete FROM Sources WHERE SourceName = 'Ten'"), "100");
    EXPECT_EQ(a.SourceList.last().SourceCode, 10);

    // A built-in source's colour change: the record carries NoDelete off, the row keeps it on.
    ASSERT_TRUE(SourceStore::SaveSource(Sources(2, "FTDNA", "FT", QColor(9, 9, 9), ".csv", "Relatives;DNA Segments;ICWs",
                                                "Use Current Profile;Not Applicable", false, false, false)));
    // The colour "#090909" followed by NoDelete 1. Were the flag taken from the record, a colour
    // change would make a built-in source removable.
    EXPECT_EQ(scalar("SELECT ColorMe || NoDelete FROM Sources WHERE SourceCode = 2"), "#0909091");

    // A failed write is reported and gives false.
    failOn("UPDATE", "Sources");
    // Counted beforehand so that the check proves a new message and not one left from an earlier
    // step.
    const int before = int(dialogsSeam.messages.size());
    EXPECT_FALSE(SourceStore::SaveSource(
        Sources(10, "Ten", "T", QColor(4, 5, 6), ".csv", "Relatives", "Not Applicable", false, false, false)));
    EXPECT_GT(dialogsSeam.messages.size(), before);
}

TEST_F(SourceStoreTest, RemovingASourceTakesAllItsDataInOneTransaction)
{
    App& a = app();
    const qint64 code = addSource(9, "Gone", "Go");
    addTemplate("FTDNA", "Gone", "Its template");
    // Templates are matched by exact letter case, unlike FindSource and the profile's kits, which
    // ignore it.
    addTemplate("FTDNA", "gone", "Other case stays");
    const qint64 own = addRelative("Own", "k1", code);
    addSegment(own, 1, 1, 2, 10, 500, code);
    exec("INSERT INTO Ahnentafel (RelativeId, Sequence) VALUES (?, 1)", {own});
    exec("INSERT INTO RelativeNotes (RelativeId, Research_Notes) VALUES (?, 'n')", {own});
    // A relative of another source with a segment, a key, a link and a triangulation under the code.
    const qint64 other = addRelative("Other", "k2", 2);
    // Other has one segment under the removed code and one under code 2, so the removal must go by
    // the segment's own source and not by its relative.
    addSegment(other, 2, 1, 2, 10, 500, code);
    addSegment(other, 3, 1, 2, 10, 500, 2);
    exec("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (?, 'k3', ?)", {code, other});
    exec("INSERT INTO RelativeLinks (RelativeId, Data_Source, The_URL) VALUES (?, ?, 'x')", {other, code});
    exec("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr) VALUES (?, ?, ?, 4)",
         {other, other, code});
    // The profile's kits: one under the source (in other letter case), one under another.
    exec("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (?, 'kit-g', 'gONE'), (?, 'kit-f', 'FTDNA')",
         {profile, profile});
    SourceStore::LoadSourceList();
    // An index into SourceList, negative when the name is not found.
    const qsizetype index = SourceStore::FindSource("GONE");
    ASSERT_GE(index, 0);

    // A failure at the last step undoes every step before it.
    failOn("DELETE", "Sources");
    EXPECT_FALSE(SourceStore::RemoveSource(index));
    EXPECT_EQ(count("SELECT count(*) FROM Templates WHERE DataSource = 'Gone'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Relatives WHERE Id = ?", {own}), 1);
    // One relative, two segments, the keys k1 and k3, one link, one triangulation and the source
    // row: 1 + 2 + 2 + 1 + 1 + 1 = 8.
    EXPECT_EQ(rowsNaming(code), 8);
    EXPECT_EQ(count("SELECT count(*) FROM ProfileKeys"), 2);
    EXPECT_GE(SourceStore::FindSource("Gone"), 0);

    exec("DROP TRIGGER fail_DELETE_Sources");
    // Starts at -1 so that the 1 expected below must have been written by the call.
    qint64 relatives = -1;
    // Uses the same index again, which holds because the failed removal left the list unchanged.
    ASSERT_TRUE(SourceStore::RemoveSource(index, &relatives));
    // Counts the relatives removed: Own goes with its source, while Other belongs to code 2 and
    // stays.
    EXPECT_EQ(relatives, 1);
    EXPECT_EQ(rowsNaming(code), 0);
    EXPECT_EQ(scalar("SELECT group_concat(ProfileKey) FROM ProfileKeys"), "kit-f");
    EXPECT_EQ(scalar("SELECT group_concat(Description) FROM Templates"), "Other case stays");
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel WHERE RelativeId = ?", {own}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM RelativeNotes WHERE RelativeId = ?", {own}), 0);
    // What remains of Other is its segment on chromosome 3 and its key k2, both under code 2.
    EXPECT_EQ(count("SELECT count(*) FROM Matches WHERE RelativeId = ?", {other}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM MatchKeys WHERE RelativeId = ?", {other}), 1);
    EXPECT_LT(SourceStore::FindSource("Gone"), 0);

    // A built-in source is never removed.
    const qsizetype builtIn = SourceStore::FindSource("FTDNA");
    EXPECT_FALSE(SourceStore::RemoveSource(builtIn));
    EXPECT_EQ(count("SELECT count(*) FROM Sources WHERE SourceCode = 2"), 1);
    EXPECT_EQ(a.SourceList.at(builtIn).Name, "FTDNA");
}

TEST_F(SourceStoreTest, ProvidersAreStoredLoadedInNameOrderAndRemovedWithTheirTemplates)
{
    App& a = app();
    SourceStore::LoadProviders();
    // All ten built-in providers are marked NoDelete, the flag that sets them apart from added
    // ones.
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE NoDelete = 1"), 10);
    ASSERT_TRUE(SourceStore::AddProvider("Beta"));
    SourceStore::LoadProviders();
    QStringList sorted = names(a.ProviderList);
    // Compared with its neighbour in the loaded list, since AddProvider alone doesn't show where a
    // reload will place the name.
    EXPECT_EQ(sorted.indexOf("Beta"), sorted.indexOf("ArchivedDNA") + 1);
    EXPECT_EQ(SourceStore::FindProvider("BETA"), sorted.indexOf("Beta"));
    EXPECT_EQ(SourceStore::FindProvider("Nobody"), -1);

    addTemplate("Beta", "FTDNA", "Mine");
    // Differs in letter case alone and must outlive the removal of "Beta", although FindProvider
    // treats both spellings as one.
    addTemplate("beta", "FTDNA", "Other case");
    // Lets the deletion of the templates fail, so the provider has to stay both in its table and
    // in the list.
    failOn("DELETE", "Templates");
    EXPECT_FALSE(SourceStore::RemoveProvider(SourceStore::FindProvider("Beta")));
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'Beta'"), 1);
    EXPECT_GE(SourceStore::FindProvider("Beta"), 0);

    exec("DROP TRIGGER fail_DELETE_Templates");
    ASSERT_TRUE(SourceStore::RemoveProvider(SourceStore::FindProvider("Beta")));
    SourceStore::LoadProviders();
    EXPECT_EQ(SourceStore::FindProvider("Beta"), -1);
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'Beta'"), 0);
    EXPECT_EQ(scalar("SELECT group_concat(Description) FROM Templates"), "Other case");

    // A built-in provider is refused, and its row stays.
    EXPECT_FALSE(SourceStore::RemoveProvider(SourceStore::FindProvider("FTDNA")));
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = 'FTDNA'"), 1);
}

} // namespace
