/*
 * Checks how the options record packs its fields into lists of strings and unpacks them again. The
 * Update methods write a list from the current state and the Set methods read one back, purely by
 * position, so an index has to mean the same field in both directions. Import and display options
 * are tried on records of their own; the match page options go through the program's record,
 * because they read and change the window state that mainSeam stands in for.
 */
#include "support/TestSupport.h"

namespace {

class UserOptionsTest : public KinloomTest
{
};

TEST_F(UserOptionsTest, ANewRecordPacksItsDefaults)
{
    UserOptions o;
    o.UpdateImportOptions();
    // Sixteen entries. Later tests rely on two of these places: index 3 is ImportAddRelatives and
    // index 12 is PauseImport.
    EXPECT_EQ(o.ImportOptions.join(','),
              QStringLiteral("7,200,10,True,False,False,False,True,False,True,False,False,0,False,False,False"));
    o.UpdateDisplayOptions();
    // Ends the test on a wrong size, since the at() calls below need indexes up to 11 to exist.
    ASSERT_EQ(o.DisplayOptions.size(), 23);
    EXPECT_EQ(o.DisplayOptions.mid(0, 7).join(','), QStringLiteral("7,500,5,5,2,10,0"));
    EXPECT_EQ(o.DisplayOptions.mid(12, 2).join(','), QStringLiteral("False,False"));
    EXPECT_EQ(o.DisplayOptions.mid(15).join(','), QStringLiteral("20,10,False,False,-1,True,False,True"));
    for (int i = 7; i <= 11; ++i)
        EXPECT_EQ(o.DisplayOptions.at(i), QStringLiteral("#000000"));
    EXPECT_EQ(o.dbFolder, dataFolder());
    EXPECT_TRUE(o.BackupLocation.isEmpty());
}

TEST_F(UserOptionsTest, UnpackingTakesLeadingNumbersAndOnlyTrueAsTrue)
{
    UserOptions o;
    // Only two entries: -3.7 becomes -3, so fractions are cut off towards zero and not rounded
    // down. The fields past the end of the list keep their defaults, such as 10 for ImportXCMS.
    o.ImportOptions = {QStringLiteral("12.9"), QStringLiteral("-3.7")};
    o.SetImportOptions();
    EXPECT_EQ(o.ImportCMS, 12);
    EXPECT_EQ(o.ImportSNPs, -3);
    EXPECT_EQ(o.ImportXCMS, 10);
    EXPECT_TRUE(o.ImportAddRelatives);

    const std::pair<const char*, bool> booleans[] = {
        {"true", true}, {"TRUE", true}, {"True", true}, {"1", false}, {"Yes", false}, {"", false},
    };
    for (const auto& [text, value] : booleans) {
        o.ImportOptions = QStringList(4, QStringLiteral("0"));
        o.ImportOptions[3] = QString::fromLatin1(text);
        // Set to the opposite first, so that an unpack which left the field alone would fail.
        o.ImportAddRelatives = !value;
        o.SetImportOptions();
        EXPECT_EQ(o.ImportAddRelatives, value) << text;
    }

    // Digits at the start count and the rest is dropped. Text without a leading number gives 0 and
    // does not keep the old value: "abc" turns the default 7 into 0.
    const std::pair<const char*, qint64> numbers[] = {{"abc", 0}, {"42abc", 42}, {" 8", 8}, {"", 0}, {"-0.5", 0}};
    for (const auto& [text, value] : numbers) {
        o.DisplayOptions = {QString::fromLatin1(text)};
        o.SetDisplayOptions();
        EXPECT_EQ(o.HideCMS, value) << text;
    }
}

TEST_F(UserOptionsTest, ListsOfTheWrongLengthAndPlaceholdersChangeOnlyWhatTheyHold)
{
    UserOptions o;
    o.UpdateDisplayOptions();
    QStringList longList = o.DisplayOptions;
    longList[0] = QStringLiteral("11");
    longList[14] = QStringLiteral("  https://example.org  ");
    // These five places hold no setting that is read back here; junk in them must not disturb the
    // entries on either side.
    for (int i = 7; i <= 11; ++i)
        longList[i] = QStringLiteral("junk");
    // Seven entries too many. They are ignored on unpacking and gone after the next packing, which
    // gives 23 again.
    while (longList.size() < 30)
        longList << QStringLiteral("99");
    o.DisplayOptions = longList;
    o.SetDisplayOptions();
    EXPECT_EQ(o.HideCMS, 11);
    EXPECT_EQ(o.ArchivedDomain, QStringLiteral("  https://example.org  "));
    EXPECT_TRUE(o.HideWindow);
    o.UpdateDisplayOptions();
    EXPECT_EQ(o.DisplayOptions.size(), 23);
    EXPECT_EQ(o.DisplayOptions.at(14), QStringLiteral("  https://example.org  "));

    UserOptions fresh;
    fresh.ImportOptions = QStringList(16, QStringLiteral("False"));
    fresh.ImportOptions[9] = QStringLiteral("nonsense");
    fresh.ImportOptions[0] = QStringLiteral("7");
    fresh.ImportOptions[1] = QStringLiteral("200");
    fresh.ImportOptions[2] = QStringLiteral("10");
    fresh.ImportOptions[12] = QStringLiteral("5");
    fresh.SetImportOptions();
    EXPECT_FALSE(fresh.ImportAddRelatives);
    EXPECT_EQ(fresh.PauseImport, 5);
    // An empty list resets nothing: PauseImport stays at the 5 just read and does not return to 0.
    fresh.ImportOptions.clear();
    fresh.SetImportOptions();
    EXPECT_EQ(fresh.PauseImport, 5);
}

TEST_F(UserOptionsTest, SegmentGridStateIsRestoredAndSaved)
{
    UserOptions& o = *app().Options;
    mainSeam.knownProfiles = {3};
    // Values from outside the range give row 0. Since "23" follows "22" and "x" follows "5", the
    // row must really be reset and not just left as it was.
    const std::pair<const char*, int> chromosomes[] = {{"-1", 0}, {"22", 22}, {"23", 0}, {"5", 5}, {"x", 0}};
    for (const auto& [text, row] : chromosomes) {
        o.MatchPageOptions = {QString::fromLatin1(text)};
        o.SetMatchPageOptions();
        EXPECT_EQ(mainSeam.grid.chr, row) << text;
    }

    // Indexes 1 to 5 and 13 are switches, 12 is the profile, and 6 to 11 are left empty. "x"
    // counts as false.
    o.MatchPageOptions = QStringList{"3", "True", "false", "TRUE", "x", "True", "", "", "", "", "", "", "3", "true"};
    o.SetMatchPageOptions();
    EXPECT_TRUE(mainSeam.grid.m);
    EXPECT_FALSE(mainSeam.grid.p);
    EXPECT_TRUE(mainSeam.grid.u);
    EXPECT_FALSE(mainSeam.grid.h);
    EXPECT_TRUE(mainSeam.grid.minC);
    EXPECT_TRUE(mainSeam.grid.maxC);
    EXPECT_EQ(mainSeam.profile, 3);
    // Made current only: the profile list filled next selects it.
    EXPECT_TRUE(mainSeam.calls.contains(QStringLiteral("setCurrentProfile 3")));
    EXPECT_FALSE(mainSeam.calls.contains(QStringLiteral("setProfile 3")));

    o.MatchPageOptions[12] = QStringLiteral("99");
    o.SetMatchPageOptions();
    EXPECT_EQ(mainSeam.profile, 3); // a deleted profile changes nothing

    // Packing needs a loaded application and a current profile.
    const QStringList before = o.MatchPageOptions;
    // The list still has 99 at index 12 while the current profile is 3, so a packing that ran here
    // would show as a changed entry.
    app().AppLoaded = false;
    o.UpdateMatchPageOptions();
    EXPECT_EQ(o.MatchPageOptions, before);
    app().AppLoaded = true;
    mainSeam.profile = -1;
    o.UpdateMatchPageOptions();
    EXPECT_EQ(o.MatchPageOptions, before);
    mainSeam.profile = 3;
    // Two values are changed after unpacking, so the packed list must come from the grid's present
    // state: 22 and the True at index 4 are new, the other switches are those restored above.
    mainSeam.grid.chr = 22;
    mainSeam.grid.h = true;
    o.UpdateMatchPageOptions();
    EXPECT_EQ(o.MatchPageOptions.join(','), QStringLiteral("22,True,False,True,True,True,,,,,,,3,True"));
}

} // namespace
