/*
 * Writes single cells through the field setters and moves old link columns into RelativeLinks,
 * then reads the tables with plain SQL. The returned text and the stored cell are checked apart
 * because they can differ: a setter may hand back what was typed while the cell holds a converted
 * value. Messages pile up in dialogsSeam through a test, so the expected counts depend on the
 * steps before them.
 */
#include "records/RecordFixture.h"

#include "app/RowSet.h"
#include "shared/RecordAccess.h"

namespace {

using FieldWriters = RecordTest;
using LinkConversion = RecordTest;

} // namespace

TEST_F(FieldWriters, CellsAreConvertedByColumn)
{
    using namespace Globals;
    const qint64 rel = addRelative("R", "K1", 2);
    const qint64 seg = addSegment(rel, 1, 1, 2, 10, 100, 2);
    const auto side = [&] { return scalar("SELECT Side FROM Matches WHERE Id = ?", {seg}); };
    // The side has to match as a whole. "m" is accepted and keeps its case, while "M " with a
    // blank, longer texts and unknown letters become "?". Unlike the other setters here, this one
    // returns the text as stored.
    for (const auto& [given, stored] : {std::pair<const char*, const char*>{"m", "m"}, {"I", "I"}, {"?", "?"},
                                        {"", "?"}, {"M ", "?"}, {"MP", "?"}, {"MGM", "?"}, {"X", "?"}}) {
        EXPECT_EQ(SetMatchSide(seg, given), stored) << given;
        EXPECT_EQ(side(), stored) << given;
    }
    // The quotes are removed on the way into the table, but the caller gets the group name back as
    // typed.
    EXPECT_EQ(SetMatchGroup(seg, "O'Brien \"Clan\""), "O'Brien \"Clan\"");
    EXPECT_EQ(scalar("SELECT Grp FROM Matches WHERE Id = ?", {seg}), "OBrien Clan");

    // The type is put before the value because "1" as text and 1 as a number would otherwise read
    // alike; "integer:1" proves the conversion took place.
    const auto stored = [&](const char* column) {
        return scalar(QStringLiteral("SELECT typeof(%1) || ':' || %1 FROM Relatives WHERE Id = ?").arg(column), {rel});
    };
    // The column name is accepted in any letter case, and so is the word. It is stored as 1 but
    // returned as "True".
    EXPECT_EQ(SetRelativeField(rel, "ahnentafel_is_locked", "True", -1), "True");
    EXPECT_EQ(stored("Ahnentafel_is_Locked"), "integer:1");
    SetRelativeField(rel, "hasAncestryHint", "false", -1);
    EXPECT_EQ(stored("hasAncestryHint"), "integer:0");
    // Only the Boolean columns read the words as a Boolean: a note saying "true" is a note.
    SetRelativeField(rel, "Short_Note", "true", -1);
    EXPECT_EQ(stored("Short_Note"), "text:true");
    // For Status the number in the last argument is stored and the text is not used.
    SetRelativeField(rel, "Status", "ignored", 4);
    EXPECT_EQ(stored("Status"), "integer:4");
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    // A row deleted since it was shown takes nothing, and the user is told.
    EXPECT_EQ(SetRelativeField(999, "Short_Note", "x", -1), "");
    EXPECT_EQ(dialogsSeam.texts(),
              QStringList{"This relative is no longer in the database: the change was not saved."});
    // Cleared so that the checks for an empty list and the count of refusals below start from
    // zero.
    dialogsSeam.messages.clear();

    exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 1, 'Self')", {rel});
    const qint64 line = count("SELECT max(Id) FROM Ahnentafel");
    const auto cell = [&](const char* column) {
        return scalar(QStringLiteral("SELECT typeof(%1) || ':' || %1 FROM Ahnentafel WHERE Id = ?").arg(column), {line});
    };
    // Number columns keep the whole part of a leading number: "1850.7" is stored as 1850. Text
    // that does not begin with a number, such as "abt 1900" or an empty string, is stored as 0.
    EXPECT_EQ(SetAhnentafelField(line, "BirthYear", "1850.7"), "1850.7");
    EXPECT_EQ(cell("BirthYear"), "integer:1850");
    SetAhnentafelField(line, "DeathYear", "abt 1900");
    EXPECT_EQ(cell("DeathYear"), "integer:0");
    SetAhnentafelField(line, "Sequence", "");
    EXPECT_EQ(cell("Sequence"), "integer:0");
    SetAhnentafelField(line, "isBold", "TRUE");
    EXPECT_EQ(cell("isBold"), "integer:1");
    SetAhnentafelField(line, "Name", "1850");
    // Digits in a text column stay text, so the column decides the type and not the look of the
    // value.
    EXPECT_EQ(cell("Name"), "text:1850");
    // An id of -1 hands the text straight back, and no message follows. That differs from the
    // relative 999 above, where the missing row is reported.
    EXPECT_EQ(SetAhnentafelField(-1, "Name", "kept"), "kept");

    exec("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name) VALUES (?, 1, 'Me')", {profile});
    const qint64 mine = count("SELECT max(Id) FROM ProfileAhnentafel");
    SetProfileAhnentafelField(mine, "Birth_Date", "12 MAR 1850");
    SetProfileAhnentafelField(mine, "Seq", "3.9");
    EXPECT_EQ(scalar("SELECT Birth_Date || '|' || typeof(Seq) || Seq FROM ProfileAhnentafel WHERE Id = ?", {mine}),
              "12 MAR 1850|integer3");
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());

    // Keys and names outside the table are refused, never pasted into a statement.
    EXPECT_EQ(SetRelativeField(rel, "Id", "5", -1), "");
    EXPECT_EQ(SetAhnentafelField(line, "Name = 'x', Surname", "y"), "");
    EXPECT_EQ(SetRTPField(rel, "RelativeId", "5"), "");
    EXPECT_EQ(count("SELECT count(*) FROM Relatives WHERE Id = ?", {rel}), 1);
    // One message for each of the three refusals, counted from the empty list checked before them.
    EXPECT_EQ(dialogsSeam.messages.size(), 3);

    failOn("UPDATE", "Matches");
    EXPECT_EQ(SetMatchSide(seg, "P"), "");
    // The cell still holds the "?" left by the last round of the loop at the top, so nothing of
    // the failed write remained.
    EXPECT_EQ(side(), "?");
    EXPECT_TRUE(dialogsSeam.messages.last().text.startsWith("SetMatchSide Database Error: "));
}

TEST_F(LinkConversion, OldLinkColumnsMoveOnceIntoTheLinkTable)
{
    using namespace Globals;
    const qint64 other = addProfile("Other");
    const qint64 rel = addRelative("R", "K1", 1);
    // The links cover the different cases: a host in capitals, a host in an "other" link, and
    // Ancestry_URL, which the conversion must leave alone.
    exec("UPDATE Relatives SET ConvertedLinks = 0, Family_Tree_URL = 'https://www.ANCESTRY.com/t', "
         "Other_Link_URL = 'https://myheritage.com/p', Ancestry_URL = 'kept' WHERE Id = ?",
         {rel});
    // The empty comparison link of the first row must not produce a link row, which leaves three
    // values to move out of these two rows.
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, Compare_23andMe_URL, Compare_Ancestry_URL) "
         "VALUES (?, ?, 'c23-me', ''), (?, ?, 'c23-other', 'anc-other')",
         {profile, rel, other, rel});

    // With an "other" link but no current profile the relative waits, untouched.
    mainSeam.profile = -1;
    // An "other" link is stored under the current profile, so it has no owner until there is one.
    // The whole relative is put off, not just that link.
    EXPECT_FALSE(ConvertURLs(rel));
    EXPECT_EQ(count("SELECT count(*) FROM RelativeLinks"), 0);
    mainSeam.profile = profile;

    // A failing link write leaves every old column as it was.
    failOn("INSERT", "RelativeLinks");
    EXPECT_FALSE(ConvertURLs(rel));
    EXPECT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.last().text.startsWith("ConvertURLs Database Error: "));
    // ConvertedLinks and the old address are read as one text: the leading 0 shows that the
    // relative is still marked as not converted and can be tried again.
    EXPECT_EQ(scalar("SELECT ConvertedLinks || Family_Tree_URL FROM Relatives WHERE Id = ?", {rel}),
              "0https://www.ANCESTRY.com/t");
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile WHERE Compare_23andMe_URL <> ''"), 2);
    exec("DROP TRIGGER fail_INSERT_RelativeLinks");

    EXPECT_TRUE(ConvertURLs(rel));
    // Each piece reads type, profile, source and address. "Tree-1:5:" is a tree link under profile
    // -1 with source 5, taken from the ancestry host although it was written in capitals. The
    // inner query fixes the order by Id before the pieces are joined.
    EXPECT_EQ(scalar("SELECT group_concat(Type_URL || ProfileId || ':' || Data_Source || ':' || The_URL, ' ') FROM "
                     "(SELECT * FROM RelativeLinks ORDER BY Id)"),
              QStringLiteral("Tree-1:5:https://www.ANCESTRY.com/t Profile%1:6:https://myheritage.com/p "
                             "Profile%1:1:c23-me Profile%2:1:c23-other Profile%2:5:anc-other")
                  .arg(profile)
                  .arg(other));
    // The moved columns are now empty and the mark is 1, while Ancestry_URL still holds its text.
    EXPECT_EQ(scalar("SELECT ConvertedLinks || '|' || Family_Tree_URL || '|' || Other_Link_URL || '|' || Ancestry_URL "
                     "FROM Relatives WHERE Id = ?",
                     {rel}),
              "1|||kept");
    EXPECT_EQ(scalar("SELECT group_concat(Compare_23andMe_URL || Compare_Ancestry_URL, '') FROM RelativeToProfile"), "");

    // Converted once: a second run changes nothing, and so does an unknown relative.
    exec("UPDATE Relatives SET Family_Tree_URL = 'http://again' WHERE Id = ?", {rel});
    EXPECT_TRUE(ConvertURLs(rel));
    EXPECT_TRUE(ConvertURLs(999));
    // Still five links: the new address in the old column is not picked up once the relative is
    // marked as converted.
    EXPECT_EQ(count("SELECT count(*) FROM RelativeLinks"), 5);

    // As a profile, -1 selects the links stored under -1, here the single tree link, and not those
    // of every profile.
    auto trees = ToRelativeLinks(rel, -1, -1);
    ASSERT_TRUE(trees);
    EXPECT_EQ(trees->rowCount(), 1);
    auto mine = ToRelativeLinks(rel, other, 5);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->rowCount(), 1);
    EXPECT_EQ(mine->text("The_URL"), "anc-other");
    // As a source, -1 means any source, so both links of the other profile are counted.
    EXPECT_EQ(ToRelativeLinks(rel, other, -1)->rowCount(), 2);
    // No matching link gives a null pointer and not an empty row set, so callers must test the
    // result before using it.
    EXPECT_FALSE(ToRelativeLinks(rel, -1, 3));
    EXPECT_FALSE(ToRelativeLinks(999, -1, -1));
}
