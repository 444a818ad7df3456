/*
 * Checks the shared helpers that look up and write relatives, profiles and links, and the text
 * functions that clean imported values. The database tests plant rows, call a helper and read the
 * table back, and options or the current profile are switched between steps, so later lines depend
 * on earlier ones. The text tests need no database and run on the plain base fixture. They pin
 * exact output, including spacing and separators, because stored values and comparisons are built
 * from it.
 */
#include "RecordFixture.h"

#include "app/RowSet.h"
#include "shared/RecordAccess.h"
#include "shared/TextFunctions.h"

namespace {

using RecordAccess = RecordTest;
using TextFunctions = KinloomTest;

} // namespace

TEST_F(RecordAccess, LookupsBindTheirKeysAndNamesExactly)
{
    using namespace Globals;
    // The double quote inside the key would end a quoted literal if the key were pasted into the
    // statement instead of bound.
    const qint64 rel = addRelative("R", "K\"1", 2);
    const qint64 odd = addRelative("Odd", "MatchKey", 2);
    EXPECT_EQ(ToRelativeId("K\"1", 2), rel);
    EXPECT_EQ(ToRelativeId("K\"1", 3), -1);
    // Source -1 matches the key under any source, whereas 3 finds nothing because the key is
    // stored under 2.
    EXPECT_EQ(ToRelativeId("K\"1", -1), rel);
    EXPECT_EQ(ToRelativeId("MatchKey", 2), odd); // a key that reads like a column name is still a value
    EXPECT_EQ(ToRelativeId("k\"1", 2), -1);

    const qint64 named = addProfile("Jane Doe");
    // With 0 the text is looked up as a name, trimmed but case-sensitive. With 5 the same function
    // finds the row by its id, and with 1 the name matches nothing.
    auto byName = ToProfile("  Jane Doe ", 0);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->integer("Id"), named);
    EXPECT_FALSE(ToProfile("jane doe", 0));
    auto byId = ToProfile(QStringLiteral(" %1 ").arg(named), 5);
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->text("Name"), "Jane Doe");
    EXPECT_FALSE(ToProfile("Jane Doe", 1));

    exec("UPDATE Relatives SET Ahnentafel_is_Locked = 1 WHERE Id = ?", {rel});
    // The column name is matched without regard to case and a flag comes back as the word "True"
    // or "False". A missing relative gives an empty text.
    EXPECT_EQ(ToRelativeField(rel, "ahnentafel_is_locked"), "True");
    EXPECT_EQ(ToRelativeField(odd, "Ahnentafel_is_Locked"), "False");
    EXPECT_EQ(ToRelativeField(rel, "Relative_Name"), "R");
    EXPECT_EQ(ToRelativeField(999, "Relative_Name"), "");

    app().Options->UsePrimaryKey = true;
    exec("UPDATE MatchKeys SET isPrimaryKey = 0, IsNew = 1 WHERE RelativeId = ?", {odd});
    EXPECT_FALSE(isPrimaryKey("MatchKey", 2));
    // No row exists for this key under source 3. An unknown key counts as primary, and further
    // down as new, so a first import is not turned away by these checks.
    EXPECT_TRUE(isPrimaryKey("MatchKey", 3));
    EXPECT_TRUE(isPrimaryKey("K\"1", 2));
    EXPECT_TRUE(isRelativeNew("MatchKey", 2));
    EXPECT_FALSE(isRelativeNew("K\"1", 2));
    EXPECT_TRUE(isRelativeNew("K\"1", 3));
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(RecordAccess, MergeRuleAndSideWriters)
{
    using namespace Globals;
    struct Merge
    {
        const char* old;
        const char* incoming;
        bool replaceOption, allow;
        const char* result;
    };
    // A stored text gives way when both the option and the allow flag are on. An empty incoming
    // text never erases, a stored text made of nothing but quotes counts as empty, and double
    // quotes are dropped from either side: "n\"ew" becomes "new".
    for (const Merge& m : {Merge{"kept", "", true, true, "kept"}, Merge{"", "new", false, false, "new"},
                           Merge{"\"\"", "new", false, true, "new"}, Merge{"old", "new", false, true, "old"},
                           Merge{"old", "new", true, false, "old"}, Merge{"old", "n\"ew", true, true, "new"},
                           Merge{"o\"ld", "", false, false, "old"}}) {
        app().Options->ReplaceData = m.replaceOption;
        EXPECT_EQ(UpdateValueIfEmpty(m.old, m.incoming, m.allow), m.result) << m.old << " / " << m.incoming;
    }

    const qint64 rel = addRelative("R", "R", 1);
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, Specific_Note) VALUES (?, ?, 0)", {profile, rel});
    // Known codes are upper-cased and everything else becomes "?". The text is not trimmed, so "M
    // " is unknown too.
    const std::pair<const char*, const char*> sides[] = {{"m", "M"},     {"pgf", "PGF"}, {"?", "?"}, {"MP", "?"},
                                                         {"", "?"},      {"X", "?"},     {"b", "B"}, {"M ", "?"}};
    for (const auto& [given, stored] : sides) {
        EXPECT_EQ(SetRelativeSide(rel, given), stored) << given;
        EXPECT_EQ(scalar("SELECT Side FROM RelativeToProfile WHERE RelativeId = ?", {rel}), stored) << given;
    }
    // Writing MRCA_Note raises Specific_Note from 0 to 1, even when the note is empty.
    EXPECT_EQ(SetRTPField(rel, "MRCA_Note", ""), "");
    EXPECT_EQ(scalar("SELECT Specific_Note FROM RelativeToProfile WHERE RelativeId = ?", {rel}), "1");
    // The words false and true are stored as 0 and 1, in whatever case they are written.
    SetRTPField(rel, "Specific_Note", "false");
    EXPECT_EQ(scalar("SELECT Specific_Note FROM RelativeToProfile WHERE RelativeId = ?", {rel}), "0");
    SetRTPField(rel, "Specific_Note", "tRUE");
    EXPECT_EQ(scalar("SELECT Specific_Note FROM RelativeToProfile WHERE RelativeId = ?", {rel}), "1");

    // No row for the current profile, or no current profile: nothing written, code returned.
    const qint64 loose = addRelative("L", "L", 1);
    EXPECT_EQ(SetRelativeSide(loose, "p"), "P");
    mainSeam.profile = -1;
    EXPECT_EQ(SetRelativeSide(rel, "P"), "P");
    // The "?" is what the last entry of the loop, "M ", left behind, so the refused "P" would be
    // visible here.
    EXPECT_EQ(scalar("SELECT Side FROM RelativeToProfile WHERE RelativeId = ?", {rel}), "?");
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile"), 1);
    // A column outside the table is refused rather than pasted into the statement.
    mainSeam.profile = profile;
    EXPECT_EQ(SetRTPField(rel, "Side = 'X', Relationship", "v"), "");
    EXPECT_EQ(dialogsSeam.messages.size(), 1);
}

TEST_F(RecordAccess, LinkWritersKeepOneLinkPerRelativeAndSource)
{
    using namespace Globals;
    const qint64 rel = addRelative("R", "R", 1);
    // The table is emptied first because SaveFTLink keeps a link that is already there, and each
    // call would otherwise report the first one.
    auto treeSource = [&](const char* url) {
        exec("DELETE FROM RelativeLinks");
        SaveFTLink(rel, 1, url, false);
        return scalar("SELECT Data_Source FROM RelativeLinks WHERE Type_URL = 'Tree'");
    };
    // A 23andMe relative's tree link is filed under the company that holds the tree.
    EXPECT_EQ(treeSource("https://www.ancestry.com/tree"), "5");
    // The host is recognised in any case. Another web address gets 0, a text that is no address
    // keeps the relative's source 1, and blanks store no row.
    EXPECT_EQ(treeSource("https://MYHERITAGE.com/x"), "6");
    EXPECT_EQ(treeSource("http://other.org"), "0");
    EXPECT_EQ(treeSource("tree notes"), "1");
    EXPECT_EQ(treeSource("   "), "");

    exec("DELETE FROM RelativeLinks");
    SaveFTLink(rel, 2, "first", false);
    SaveFTLink(rel, 2, "second", false);
    EXPECT_EQ(scalar("SELECT group_concat(The_URL) FROM RelativeLinks"), "first");
    // The replace argument alone does not overwrite; the ReplaceData option has to be on as well.
    SaveFTLink(rel, 2, "second", true);
    EXPECT_EQ(scalar("SELECT group_concat(The_URL) FROM RelativeLinks"), "first");
    app().Options->ReplaceData = true;
    SaveFTLink(rel, 2, "second", true);
    EXPECT_EQ(scalar("SELECT group_concat(The_URL) FROM RelativeLinks"), "second");

    exec("DELETE FROM RelativeLinks");
    // An empty link creates no row, but it does blank an existing one. The "1:" below means one
    // row holding an empty text; a null would read "1:-".
    UpdateProfileLink(rel, profile, 3, "", false);
    EXPECT_EQ(count("SELECT count(*) FROM RelativeLinks"), 0);
    UpdateProfileLink(rel, profile, 3, "p1", false);
    UpdateProfileLink(rel, profile, 3, "p2", false);
    EXPECT_EQ(scalar("SELECT group_concat(The_URL) FROM RelativeLinks"), "p2");
    UpdateProfileLink(rel, profile, 3, "", false);
    EXPECT_EQ(scalar("SELECT count(*) || ':' || ifnull(The_URL, '-') FROM RelativeLinks"), "1:");
    exec("INSERT INTO RelativeLinks (ProfileId, RelativeId, Data_Source, The_URL, Type_URL) "
         "VALUES (?, ?, 3, 'second row', 'Profile')",
         {profile, rel});
    // With the last argument true the blanked row is removed and the other stays. Were it still
    // there, group_concat would return ",second row".
    UpdateProfileLink(rel, profile, 3, "", true);
    EXPECT_EQ(scalar("SELECT group_concat(The_URL) FROM RelativeLinks"), "second row");
}

TEST_F(TextFunctions, ListsPlacesAndTitleCase)
{
    using namespace Globals;
    // Slashes and line breaks all act as separators, and the parts are sorted. "ohio" and "Ohio"
    // are one entry in the first spelling, while dots and hyphens turn into spaces and repeated
    // spaces shrink to one.
    const std::pair<const char*, const char*> data[] = {
        {"Ohio/Texas\\Utah\r\nIowa\rMaine\nIdaho", "Idaho;Iowa;Maine;Ohio;Texas;Utah"},
        {"new  york;ohio;Ohio", "New York;ohio"},
        {"St. Louis;west-end", "St Louis;west end"},
        {";/\\\r\n", ""},
        {"", ""},
    };
    for (const auto& [raw, formatted] : data)
        EXPECT_EQ(ToFormatedData(raw), formatted) << raw;

    // "County" and a leading "unknown" are dropped, but an empty middle part is kept. Here the dot
    // in "St." becomes a space beside the existing one and both stay, unlike in ToFormatedData.
    const std::pair<const char*, const char*> places[] = {
        {"dayton, ohio, united states of america", "Dayton, Ohio, USA"},
        {"Butler County, Ohio, UNITED STATES", "Butler, Ohio, USA"},
        {"unknown, Paris, France", "Paris, France"},
        {"Lyon,,France", "Lyon, , France"},
        {"St. \"Old\" Town, Jerusalem", "St  Old Town, Jerusalem"},
        {"Tuscany, Italy", "Tuscany, Italy"},
        {"usagi, japan", "Usagi, Japan"}, // the country code is restored only as a word of its own
    };
    for (const auto& [raw, fixed] : places)
        EXPECT_EQ(FixLocationString(raw), fixed) << raw;

    // A letter after a space, hyphen or semicolon is raised, one after an apostrophe is not.
    EXPECT_EQ(ToTitleCase("mary-ann o'brien SMITH;smyth 1st"), "Mary-Ann O'brien Smith;Smyth 1st");
    EXPECT_EQ(NoQuote("\"O'Brien Bud\""), "OBrien Bud");
    EXPECT_EQ(NoDoubleQuote("O'Brien"), "O'Brien");
    // Builds an SQL text literal: single quotes around it and the inner one doubled.
    EXPECT_EQ(DoubleQuote("O'Brien"), "'O''Brien'");
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    // Reading stops at the "x" and the fraction is cut off towards zero, giving -12 and not -13.
    EXPECT_EQ(toInt("-12.9x"), -12);
    EXPECT_EQ(toMMDDYYYY(), QDate::currentDate().toString("MM/dd/yyyy"));
}
