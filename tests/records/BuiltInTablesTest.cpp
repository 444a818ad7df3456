/*
 * Checks the lists the application fills at start-up and how sources, providers and false-positive
 * regions travel between memory and their tables. The first group of tests looks only at the lists
 * in memory; the second runs with an open database. There, entries go out through SaveSources or
 * AddToDatabase and are read back by SQL, by a row constructor or by LoadFalsePositives. Sources
 * are matched by code and providers by exact name, and switches decide whether a row already
 * present is rewritten.
 */
#include "RecordFixture.h"

#include "app/RowSet.h"

#include <QSet>

namespace {

using BuiltInTables = KinloomTest;
using StoredSources = RecordTest;

qint64 countWhere(const QVector<ImportItem>& items, const std::function<bool(const ImportItem&)>& pred)
{
    return std::count_if(items.begin(), items.end(), pred);
}

} // namespace

TEST_F(BuiltInTables, ListsHoldExactlyTheBuiltInEntriesAfterARepeatedRun)
{
    App& a = app();
    a.InitializeStaticArrays(); // once by start-up, once more as File > New does
    // A run that appended instead of refilling would give 38 colours here, not 19. The sizes are
    // asserted because the at() calls below index into these lists.
    ASSERT_EQ(a.DefaultColors.size(), 19);
    ASSERT_EQ(a.FalsePositiveDefault.size(), 33);
    ASSERT_EQ(a.ImportItems.size(), 46);
    ASSERT_EQ(a.ProviderList.size(), 10);
    ASSERT_EQ(a.SourceList.size(), 7);

    // Catalogue: table order (not code order), the doubled code 50, the per-type counts.
    const ImportItem& given = a.ImportItems.at(3);
    EXPECT_EQ(given.Key, 51);
    EXPECT_EQ(given.Name, "Ancestor Given Name");
    EXPECT_EQ(given.Record, "Ahnentafel");
    EXPECT_EQ(a.ImportItems.at(27).Key, 36);
    EXPECT_TRUE(a.ImportItems.at(27).Required);
    QStringList fifty;
    for (const ImportItem& i : a.ImportItems)
        if (i.Key == 50)
            fifty << i.Name;
    EXPECT_EQ(fifty, (QStringList{"Secondary Key", "User Defined"}));
    // The five counts add up to 46, the size of the catalogue, so no entry carries any other
    // record type.
    const std::pair<const char*, int> perType[] = {
        {"Ahnentafel", 9}, {"DNA Segments", 10}, {"ICWs", 2}, {"Triangulations", 6}, {"Relatives", 19}};
    for (const auto& [record, n] : perType)
        EXPECT_EQ(countWhere(a.ImportItems, [&](const ImportItem& i) { return i.Record == QLatin1String(record); }), n)
            << record;
    EXPECT_EQ(countWhere(a.ImportItems, [](const ImportItem& i) { return i.Record2 == "DNA Segments"; }), 10);
    EXPECT_EQ(countWhere(a.ImportItems, [](const ImportItem& i) { return !i.Source.isEmpty(); }), 0);
    QSet<qint64> codes;
    for (const ImportItem& i : a.ImportItems)
        codes.insert(i.Key);
    for (qint64 missing : {29, 30, 35, 43, 44, 45, 46})
        EXPECT_FALSE(codes.contains(missing)) << missing;

    // Providers and sources.
    EXPECT_EQ(a.ProviderList.at(7).Name, "Old 23andMe");
    EXPECT_EQ(a.ProviderList.at(8).Name, "MyHeritage");
    // An Id of -1 marks an entry that was not read from a table row.
    for (const Providers& p : a.ProviderList)
        EXPECT_TRUE(p.NoDelete && p.Id == -1) << p.Name.toStdString();
    const Sources& ftdna = a.SourceList.at(2);
    EXPECT_EQ(ftdna.SourceCode, 2);
    EXPECT_EQ(ftdna.ShortName, "FT");
    EXPECT_EQ(ftdna.ColorMe, QColor(0x7E, 0x03, 0x03));
    EXPECT_EQ(ftdna.DataType, (QStringList{"Relatives", "DNA Segments", "ICWs"}));
    EXPECT_FALSE(ftdna.IncludeRelativeData);
    EXPECT_TRUE(ftdna.DivideBasePairs);
    const Sources& combined = a.SourceList.at(0);
    EXPECT_EQ(combined.ColorMe, a.ColorBlack);
    EXPECT_TRUE(combined.InputType.isEmpty() && combined.DataType.isEmpty() && combined.ProfileLocation.isEmpty());
    for (const Sources& s : a.SourceList)
        EXPECT_TRUE(s.NoDelete && s.Id == -1) << s.Name.toStdString();

    // Regions are held in megabases and belong to no profile.
    const FalsePositive& first = a.FalsePositiveDefault.first();
    EXPECT_EQ(first.Chr, 3);
    // 89.392096 megabases is base position 89,392,096.
    EXPECT_DOUBLE_EQ(first.StartPoint, 89.392096);
    EXPECT_DOUBLE_EQ(first.EndPoint, 95.01998);
    EXPECT_EQ(first.ProfileId, -1);
    EXPECT_EQ(first.Id, -1);
    EXPECT_EQ(a.FalsePositiveDefault.last().Chr, 22);
    for (const FalsePositive& f : a.FalsePositiveDefault)
        EXPECT_NE(f.Chr, 23);
}

TEST_F(BuiltInTables, PaletteGivesBlackOutsideItsIndexes)
{
    App& a = app();
    // The 19 colours have indexes 0 to 18, so 18 and 19 test the upper edge and 0 and -1 the
    // lower. Index 0 is itself black, which means a black result alone does not show that an index
    // was out of range.
    const std::pair<qint64, QRgb> cases[] = {{0, 0x000000}, {1, 0x7DE2E2}, {18, 0xFFEAC0},
                                             {19, 0x000000}, {1000, 0x000000}, {-1, 0x000000}};
    for (const auto& [index, rgb] : cases)
        EXPECT_EQ(a.GetColor(index), QColor::fromRgb(rgb)) << index;
}

TEST_F(BuiltInTables, RandomIndexIsNeverBlackOrOne)
{
    App& a = app();
    // The starting value 1 lies outside the range RandomGen draws from, so it cannot be mistaken
    // for a drawn index.
    EXPECT_EQ(a.RandomNumber, 1);
    QSet<qint64> seen;
    // With even draws over 17 values, the chance that a given one is missing after 600 rounds is
    // (16/17)^600, below one in 10^15, so the final count does not fail by bad luck.
    for (int i = 0; i < 600; ++i) {
        const qint64 n = a.RandomGen();
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 18);
        ASSERT_EQ(a.RandomNumber, n);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 17); // every index from 2 to 18 turns up
}

TEST_F(StoredSources, NewDatabaseReceivesTheSevenBuiltInSources)
{
    App& a = app();
    // Opening the database has already stored the built-in sources, so this run has to match them
    // by code; plain inserts would leave 14 rows.
    a.SaveSources();
    ASSERT_EQ(count("SELECT count(*) FROM Sources"), 7);
    // The inner query sorts first because group_concat joins values in the order it receives them.
    EXPECT_EQ(scalar("SELECT group_concat(SourceCode) FROM (SELECT SourceCode FROM Sources ORDER BY SourceCode)"),
              "0,1,2,3,4,5,6");
    EXPECT_EQ(count("SELECT count(*) FROM Sources WHERE NoDelete = 1"), 7);
    // The empty lists must be stored as empty text: a single NULL would make the whole joined
    // result NULL.
    EXPECT_EQ(scalar("SELECT ColorMe || '|' || InputType || '|' || DataType || '|' || ProfileLocation FROM Sources "
                     "WHERE SourceCode = 0"),
              "#000000|||");
    EXPECT_EQ(scalar("SELECT InputType || '|' || ProfileLocation FROM Sources WHERE SourceCode = 1"),
              ".csv;Paste|Use Current Profile;Find Profile in File");

    // Read back, a row gives the record it was written from.
    QueryResult r = a.db->query("SELECT * FROM Sources WHERE SourceCode = 3");
    // The constructor below dereferences r.rows, so the test must stop here if the query gave no
    // row.
    ASSERT_TRUE(r.hasRows());
    const Sources back(*r.rows);
    const Sources& gedmatch = a.SourceList.at(3);
    EXPECT_EQ(back.Name, gedmatch.Name);
    EXPECT_EQ(back.ShortName, gedmatch.ShortName);
    EXPECT_EQ(back.ColorMe, gedmatch.ColorMe);
    EXPECT_EQ(back.DataType, gedmatch.DataType);
    EXPECT_EQ(back.ProfileLocation, gedmatch.ProfileLocation);
    EXPECT_EQ(back.IncludeRelativeData, gedmatch.IncludeRelativeData);
    EXPECT_EQ(back.DivideBasePairs, gedmatch.DivideBasePairs);
    // The id is the one field that differs from the list entry, which still holds -1.
    EXPECT_GT(back.Id, 0);
}

TEST_F(StoredSources, LaterOpensKeepTheUsersColourAndLeaveUserSourcesAlone)
{
    App& a = app();
    a.SaveSources();
    exec("UPDATE Sources SET ColorMe = '#123456', ShortName = 'XX' WHERE SourceCode = 1");
    a.SourceList << Sources(9, "Mine", "Mi", QColor(1, 2, 3), ".csv", "Relatives", "Not Applicable", false, false, false);
    a.SaveSources();
    // The result is the kept colour #123456 followed by the short name 23: the colour survives the
    // second save, while XX is overwritten from the built-in entry.
    EXPECT_EQ(scalar("SELECT ColorMe || ShortName FROM Sources WHERE SourceCode = 1"), "#12345623");
    EXPECT_EQ(scalar("SELECT SourceName || ColorMe FROM Sources WHERE SourceCode = 9"), "Mine#010203");

    // The list entry still says Mine, so a save that rewrote user sources would undo this rename.
    exec("UPDATE Sources SET SourceName = 'Renamed' WHERE SourceCode = 9");
    a.SaveSources();
    EXPECT_EQ(scalar("SELECT SourceName FROM Sources WHERE SourceCode = 9"), "Renamed");
    EXPECT_EQ(count("SELECT count(*) FROM Sources"), 8);

    // SaveSources writes what SourceList holds and does not refill it, so an empty list leaves the
    // table empty.
    a.SourceList.clear();
    exec("DELETE FROM Sources");
    a.SaveSources();
    EXPECT_EQ(count("SELECT count(*) FROM Sources"), 0);
}

TEST_F(StoredSources, SourceWriterSwitchesAndNewCodes)
{
    exec("DELETE FROM Sources"); // the open wrote the built-in sources; the writer starts from none
    // The code -1 asks the writer to choose one, which it also puts back into the object.
    Sources first(-1, "  Spaced  ", "Sp", QColor(10, 20, 30), ".csv;Paste", "", "", false, false, false);
    ASSERT_TRUE(first.AddToDatabase(true, true));
    EXPECT_EQ(first.SourceCode, 1); // an empty table reads as 0
    EXPECT_EQ(scalar("SELECT '[' || SourceName || ']' || InputType FROM Sources"), "[Spaced].csv;Paste");

    Sources second(-1, "Next", "Nx", QColor(0, 0, 0), "", "", "", false, false, false);
    ASSERT_TRUE(second.AddToDatabase(true, true));
    EXPECT_EQ(second.SourceCode, 2);

    // Update switch off: a stored code is left alone and no second row appears.
    Sources again(1, "Other", "Ot", QColor(0, 0, 0), "", "", "", false, false, false);
    // Leaving the stored row alone still counts as success, so the return value does not tell
    // whether anything was written.
    ASSERT_TRUE(again.AddToDatabase(true, false));
    EXPECT_EQ(count("SELECT count(*) FROM Sources WHERE SourceCode = 1"), 1);
    EXPECT_EQ(scalar("SELECT SourceName FROM Sources WHERE SourceCode = 1"), "Spaced");

    // Update on, colour off: everything but the colour is rewritten, the name untrimmed.
    Sources rewrite(1, " Other ", "Ot", QColor(9, 9, 9), "Paste", "", "", true, true, true);
    // The first argument lets the colour be rewritten, the second the row as a whole.
    ASSERT_TRUE(rewrite.AddToDatabase(false, true));
    // #0A141E is the first insert's colour 10, 20, 30 in hex, so the new 9, 9, 9 was ignored; the
    // closing 111 is the three flags.
    EXPECT_EQ(scalar("SELECT '[' || SourceName || ']' || ShortName || ColorMe || InputType || NoDelete || "
                     "IncludeRelativeData || DivideBasePairs FROM Sources WHERE SourceCode = 1"),
              "[ Other ]Ot#0A141EPaste111");
    ASSERT_TRUE(rewrite.AddToDatabase(true, true));
    EXPECT_EQ(scalar("SELECT ColorMe FROM Sources WHERE SourceCode = 1"), "#090909");
}

TEST_F(StoredSources, ProviderWriterAddsOnceAndRewritesOnlyWhenAsked)
{
    // The argument only governs rows that already exist: a new provider is inserted with either
    // value.
    Providers("Plain", false).AddToDatabase(false);
    Providers("Other", true).AddToDatabase(true);
    EXPECT_EQ(scalar("SELECT group_concat(ProviderName || NoDelete, ',') FROM Providers"), "Plain0,Other1");

    Providers("Plain", true).AddToDatabase(false);
    EXPECT_EQ(scalar("SELECT NoDelete FROM Providers WHERE ProviderName = 'Plain'"), "0");
    Providers("Plain", true).AddToDatabase(true);
    EXPECT_EQ(scalar("SELECT NoDelete FROM Providers WHERE ProviderName = 'Plain'"), "1");
    EXPECT_EQ(count("SELECT count(*) FROM Providers"), 2);

    // Found exactly as given: quotes are data, and letter case makes another provider.
    Providers("O'Neil \"Tools\"", false).AddToDatabase(true);
    Providers("O'Neil \"Tools\"", false).AddToDatabase(true);
    Providers("plain", false).AddToDatabase(true);
    EXPECT_EQ(count("SELECT count(*) FROM Providers WHERE ProviderName = ?", {"O'Neil \"Tools\""}), 1);
    // The four rows are Plain, Other, the quoted name and plain.
    EXPECT_EQ(count("SELECT count(*) FROM Providers"), 4);
}

TEST_F(StoredSources, FalsePositivesRoundTripInMegabasesForEveryProfile)
{
    App& a = app();
    const qint64 other = addProfile("Other");
    // The constructor takes base positions and the table holds megabases, so 1500000 is stored as
    // 1.5.
    ASSERT_TRUE(FalsePositive(5, profile, 1500000, 2250000, -1).AddToDatabase());
    ASSERT_TRUE(FalsePositive(7, other, 89392096, 95019980, -1).AddToDatabase());
    EXPECT_EQ(scalar("SELECT Start_Point || '-' || End_Point FROM FalsePositiveSegments WHERE Chr = 5"), "1.5-2.25");

    a.LoadFalsePositives();
    ASSERT_EQ(a.FalsePositives.size(), 2);
    const FalsePositive& mine = a.FalsePositives.at(0);
    EXPECT_EQ(mine.Chr, 5);
    EXPECT_EQ(mine.ProfileId, profile);
    EXPECT_DOUBLE_EQ(mine.StartPoint, 1.5);
    EXPECT_DOUBLE_EQ(mine.EndPoint, 2.25);
    // count() serves here to fetch the row's id as a number.
    EXPECT_EQ(mine.Id, count("SELECT Id FROM FalsePositiveSegments WHERE Chr = 5"));
    EXPECT_EQ(a.FalsePositives.at(1).ProfileId, other);
    // The tolerance of 1e-9 megabases is a thousandth of a base, enough to absorb rounding from
    // the conversion.
    EXPECT_NEAR(a.FalsePositives.at(1).StartPoint, 89.392096, 1e-9);

    // Once the last region has left the table, none survives in memory; nor does any of
    // one database after another is opened.
    exec("DELETE FROM FalsePositiveSegments");
    a.LoadFalsePositives();
    EXPECT_TRUE(a.FalsePositives.isEmpty());
    ASSERT_TRUE(FalsePositive(1, profile, 1, 2, -1).AddToDatabase());
    a.LoadFalsePositives();
    // The list must hold a region before the second database opens, or finding it empty afterwards
    // would prove nothing.
    ASSERT_EQ(a.FalsePositives.size(), 1);
    ASSERT_TRUE(openDatabase("Second.sqlite"));
    EXPECT_TRUE(a.FalsePositives.isEmpty());
}
