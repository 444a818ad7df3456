/*
 * Runs the lookup functions against a small database and compares the ids, texts and flags that
 * come back. The tests insert their own rows, move mainSeam.profile to change the current profile,
 * and read dialogsSeam.messages to learn whether the user was shown anything. Rows, renamed tables
 * and message counts stay in place through a test, so later expectations build on earlier lines
 * and the steps cannot be reordered freely.
 */
#include "records/RecordFixture.h"

#include "app/RowSet.h"
#include "shared/RecordAccess.h"

#include <limits>

namespace {

using RecordLookups = RecordTest;

// Takes over the row set and drains it, one value per row in the order the query delivers. A null
// pointer gives an empty list, so a lookup without rows can be compared like any other.
QVector<qint64> idsOf(std::unique_ptr<RowSet> rows, const char* column = "Id")
{
    QVector<qint64> ids;
    for (; rows && !rows->eof(); rows->next())
        ids << rows->integer(column);
    return ids;
}

} // namespace

TEST_F(RecordLookups, FetchersByKey)
{
    using namespace Globals;
    exec("UPDATE Profiles SET Profile_Initials = 'ME' WHERE Id = ?", {profile});
    EXPECT_EQ(ToProfileName(profile), "Me");
    EXPECT_EQ(ToProfileInitials(profile), "ME");
    // No profile has the id 999; the text lookups answer that with an empty string, and the last
    // line of the test confirms that no message was shown for it.
    EXPECT_EQ(ToProfileName(999), "");
    EXPECT_EQ(ToProfileInitials(999), "");
    // The id may arrive as text. Blanks around the number are accepted, but trailing letters make
    // the whole text invalid instead of being cut off after the leading digits.
    EXPECT_FALSE(ToProfile(QStringLiteral("%1abc").arg(profile), 5)); // not an id
    EXPECT_TRUE(ToProfile(QStringLiteral(" %1 ").arg(profile), 5));

    const qint64 other = addProfile("Other");
    const qint64 rel = addRelative("R", "K1", 2);
    exec("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (3, 'K1b', ?)", {rel});
    EXPECT_EQ(idsOf(ToMatchKeyRecords(rel), "MatchSource"), QVector<qint64>({2, 3}));

    // Inserted out of order on purpose. Sorted by the second argument, then start, then end, they
    // must come out as (1, 2, 40), (1, 10, 20), (1, 10, 30), (2, 5, 9). The narrow one belongs to
    // the other profile and still has to be listed.
    const qint64 late = addSegment(rel, 2, 5, 9, 10, 100, 2);
    const qint64 wide = addSegment(rel, 1, 10, 30, 10, 100, 2);
    const qint64 narrow = addSegment(rel, 1, 10, 20, 10, 100, 2, "M", "G", other);
    const qint64 first = addSegment(rel, 1, 2, 40, 10, 100, 2);
    EXPECT_EQ(idsOf(ToMatches(rel)), QVector<qint64>({first, narrow, wide, late})); // every profile's
    EXPECT_EQ(ToMatchField(narrow, "Side"), "M");
    EXPECT_EQ(ToMatchField(narrow, "Start_Point"), "10");
    EXPECT_EQ(ToMatchField(999, "Side"), "");
    EXPECT_FALSE(GetMatch(999));

    exec("INSERT INTO Profiles (Id, Name) VALUES (0, 'Zero')"); // 0 is a profile id like any other
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (0, ?), (?, ?)", {rel, other, rel});
    EXPECT_EQ(idsOf(ToProfileToRelative(rel, 0), "ProfileId"), QVector<qint64>({0}));
    // Minus one lifts the profile filter and brings both rows, which is why 0 must not be treated
    // as "no profile". The fixture's own profile has no row for this relative and gets a null
    // result.
    EXPECT_EQ(idsOf(ToProfileToRelative(rel, -1), "ProfileId"), QVector<qint64>({0, other}));
    EXPECT_FALSE(ToProfileToRelative(rel, profile));

    exec("INSERT INTO Ancestors (ProfileId, GedcomId) VALUES (?, 7), (?, 7)", {other, profile});
    // The current profile's row is inserted second and so has the highest id; mine - 1 is the
    // other profile's row with the same GedcomId.
    const qint64 mine = count("SELECT max(Id) FROM Ancestors");
    auto byNumber = ToAncestor(7, false);
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->integer("Id"), mine); // only the current profile's staging rows
    // A lookup by row id finds the other profile's row too: the current profile filters only the
    // lookup by GedcomId. Without a current profile, both kinds return null.
    EXPECT_TRUE(ToAncestor(mine - 1, true));
    mainSeam.profile = -1;
    EXPECT_FALSE(ToAncestor(7, false));
    EXPECT_FALSE(ToAncestor(mine, true));
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(RecordLookups, ProfileMembershipAndKits)
{
    using namespace Globals;
    const qint64 other = addProfile("Other");
    // Each total belongs to the relative at the same index of rel. 19.9 and 20 sit on either side
    // of the limit that the flag of GetProfileRelatives applies.
    const double totals[] = {19.9, 0, 25, 20};
    QVector<qint64> rel;
    for (double total : totals) {
        rel << addRelative("R", QStringLiteral("K%1").arg(rel.size()), 1);
        exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared) VALUES (?, ?, ?)", {profile, rel.last(), total});
    }
    rel << addRelative("Empty", "KE", 1);
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared) VALUES (?, ?, '')", {profile, rel.last()});
    // This 900 would move rel[0] to the front if the other profile's totals were read. The row
    // also gives rel[0] a second profile for the IsOnlyProfile checks.
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared) VALUES (?, ?, 900)", {other, rel[0]});

    // Results run from the largest total down: 25, 20, 0, then the empty text. With the flag set,
    // 19.9 is left out while 0 and the empty total stay; without it, 19.9 takes its place after
    // 20.
    EXPECT_EQ(GetProfileRelatives(other, true), QVector<qint64>({rel[2], rel[3], rel[1], rel[4]})); // current profile
    EXPECT_EQ(GetProfileRelatives(profile, false), QVector<qint64>({rel[2], rel[3], rel[0], rel[1], rel[4]}));
    mainSeam.profile = -1;
    // The profile argument does not stand in for a missing current profile: the list is empty
    // although the named profile has five relatives.
    EXPECT_TRUE(GetProfileRelatives(profile, false).isEmpty());
    mainSeam.profile = profile;

    EXPECT_FALSE(IsOnlyProfile(rel[0], profile));
    EXPECT_FALSE(IsOnlyProfile(rel[0], other));
    EXPECT_TRUE(IsOnlyProfile(rel[1], profile));
    const qint64 loose = addRelative("Loose", "KL", 1);
    // A relative linked to no profile counts as belonging to no one else, so the answer is true
    // even for a profile id that does not exist.
    EXPECT_TRUE(IsOnlyProfile(loose, 12345));

    // A profile's own RelativeId is what makes rel[2] a profile relative. The flag only decides
    // whether the user is warned, and the warning appears only when the answer is true.
    exec("UPDATE Profiles SET RelativeId = ? WHERE Id = ?", {rel[2], other});
    EXPECT_TRUE(IsProfileRelative(rel[2], false));
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    EXPECT_FALSE(IsProfileRelative(rel[3], true));
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
    EXPECT_TRUE(IsProfileRelative(rel[2], true));
    EXPECT_EQ(dialogsSeam.texts(), QStringList({"Cannot delete a Profile relative record.  Remove Profile first."}));

    // A query that fails is no "no rows": the answers keep a deleting caller from deleting.
    exec("ALTER TABLE RelativeToProfile RENAME TO RTPAside");
    exec("ALTER TABLE Profiles RENAME TO ProfilesAside");
    DbError e;
    // With its table in place this same relative answered true above; the failed query turns the
    // answer to false. IsProfileRelative goes the other way and answers true.
    EXPECT_FALSE(IsOnlyProfile(loose, 1, &e));
    EXPECT_TRUE(e.failed());
    // Cleared so that the next check cannot pass on the error left by the previous call.
    e = {};
    EXPECT_TRUE(IsProfileRelative(loose, true, &e));
    EXPECT_TRUE(e.failed());
    EXPECT_EQ(dialogsSeam.messages.size(), 1); // the error went to the caller, no warning was shown
    exec("ALTER TABLE RTPAside RENAME TO RelativeToProfile");
    exec("ALTER TABLE ProfilesAside RENAME TO Profiles");

    // A key of blanks alone is refused with false. A key that is already stored counts as success,
    // although no row is written for it.
    EXPECT_FALSE(AddProfileKeys(profile, "   ", "FTDNA"));
    EXPECT_TRUE(AddProfileKeys(profile, "KitA", "FTDNA"));
    EXPECT_TRUE(AddProfileKeys(profile, "kita", "ftdna")); // already there in other letter case
    EXPECT_TRUE(AddProfileKeys(profile, "KitA", "GedMatch"));
    EXPECT_TRUE(AddProfileKeys(profile, "KitB", "FTDNA"));
    EXPECT_EQ(GetProfileKeys(profile, "ftDNA"), QStringList({"KitA", "KitB"}));
    // The three rows are KitA and KitB for FTDNA and KitA for GedMatch: the same key under another
    // source is a separate entry, "kita" is not.
    EXPECT_EQ(count("SELECT count(*) FROM ProfileKeys"), 3);
    EXPECT_TRUE(GetProfileKeys(other, "FTDNA").isEmpty());
    EXPECT_EQ(ToProfileId("KitB"), profile);
    // Finding a profile by key is strict about letter case, unlike the duplicate check when a key
    // is added.
    EXPECT_EQ(ToProfileId("kitb"), -1);

    // Keys that cannot be read are not "none": nothing is added twice.
    failOn("INSERT", "ProfileKeys");
    // The return value does not tell the caller about the failed insert; the dialog message does,
    // and it brings the count from one to two.
    EXPECT_TRUE(AddProfileKeys(profile, "KitC", "FTDNA"));
    EXPECT_EQ(dialogsSeam.messages.size(), 2);
    EXPECT_TRUE(dialogsSeam.messages.last().text.startsWith("AddProfileKeys Database Error: "));
}

TEST_F(RecordLookups, NotesStatusAndKeyLookups)
{
    using namespace Globals;
    const qint64 rel = addRelative("R", "K1", 2);
    // Rewrites the note, status and date of the one relative and returns the text built from them,
    // so each expectation below stands on its own set of values.
    const auto note = [&](const char* shortNote, qint64 status, const QVariant& date) {
        exec("UPDATE Relatives SET Short_Note = ?, Status = ?, Status_Date = ? WHERE Id = ?",
             {QString::fromUtf8(shortNote), status, date, rel});
        return ToRelativeNote(rel);
    };
    // A short note with visible text wins over the status and is trimmed. Blank notes fall through
    // to a phrase for the status code, with the date appended for some codes; a null date leaves
    // "Added on " with its closing blank.
    EXPECT_EQ(note("  see tree  ", 7, "01/02/2020"), "see tree");
    EXPECT_EQ(note("   ", 0, QVariant()), "Added on ");
    EXPECT_EQ(note("", 1, "01/02/2020"), "Sent Email on 01/02/2020");
    EXPECT_EQ(note("", 11, "01/02/2020"), "Sharing Requested 01/02/2020");
    EXPECT_EQ(note("", 3, ""), "No Information");
    EXPECT_EQ(note("", 12, ""), "No Sharing");
    EXPECT_EQ(note("", 99, ""), "None");
    EXPECT_EQ(ToRelativeNote(999), "");
    // The status is still 99 from the last note call, a code without a name.
    EXPECT_EQ(ToRelativeStatus(rel), "None");
    exec("UPDATE Relatives SET Status = 3 WHERE Id = ?", {rel});
    // The same code 3 reads "No Info" here and "No Information" in the note, so the two functions
    // do not share their wording.
    EXPECT_EQ(ToRelativeStatus(rel), "No Info");
    EXPECT_EQ(ToRelativeStatus(999), "");

    exec("UPDATE Relatives SET Short_Note = 'general' WHERE Id = ?", {rel});
    // The relative's general note is the fallback twice: when the profile has no row for the
    // relative, and when the row exists but Specific_Note is 0, even though it holds the text
    // "own".
    EXPECT_EQ(GetProfileMRCANote(profile, rel), "general"); // no summary row
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, MRCA_Note, Specific_Note) VALUES (?, ?, 'own', 0)",
         {profile, rel});
    EXPECT_EQ(GetProfileMRCANote(profile, rel), "general");
    exec("UPDATE RelativeToProfile SET Specific_Note = 1, MRCA_Note = ''");
    // A profile-specific note that is switched on but empty gives "~" and does not fall back to
    // "general", so the caller can tell the two cases apart.
    EXPECT_EQ(GetProfileMRCANote(profile, rel), "~");
    EXPECT_EQ(GetProfileMRCANote(profile, 999), "");
    mainSeam.profile = -1;
    EXPECT_EQ(GetProfileMRCANote(profile, rel), "");
    mainSeam.profile = profile;

    exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 2, 'Dad')", {rel});
    // Having lines is not enough: the relative counts as having an Ahnentafel only once a line
    // with Sequence 1 exists.
    EXPECT_FALSE(hasAhnentafel(rel));
    exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (?, 1, 'Self')", {rel});
    EXPECT_TRUE(hasAhnentafel(rel));
    // The lines come back as they were inserted here, not ordered by Sequence.
    EXPECT_EQ(idsOf(ToRelativeAhnentafel(rel), "Sequence"), QVector<qint64>({2, 1}));

    exec("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId) VALUES (3, 'K1', ?)", {rel});
    // addRelative stored K1 under source 2 and the insert above added it under source 3. One id is
    // returned for each key row, so the relative appears twice; callers that need it once must
    // remove repeats.
    EXPECT_EQ(GetSearchKeys("K1"), QVector<qint64>({rel, rel}));
    EXPECT_TRUE(GetSearchKeys("").isEmpty());
    EXPECT_TRUE(GetSearchKeys("k1").isEmpty());
    EXPECT_TRUE(IsSource(rel, 3));
    EXPECT_FALSE(IsSource(rel, 4));

    QVector<qint64> ids{5, 3, 5, 1};
    // The result is sorted and free of repeats, and the caller's list is emptied by the call, so
    // its values must not be needed afterwards.
    EXPECT_EQ(ToSortedIntegerList(ids), QVector<qint64>({1, 3, 5}));
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_TRUE(ToSortedIntegerList(ids).isEmpty());
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(RecordLookups, StoredSourcesAndProvidersSkipRepeatsWithoutDeleting)
{
    using namespace Globals;
    exec("DELETE FROM Sources");
    exec("INSERT INTO Sources (SourceCode, SourceName, ColorMe) VALUES (2, 'FTDNA', '#010203'), (7, 'FTDNA', '#000000'), "
         "(3, 'GedMatch', ''), (8, 'gedmatch', ''), (-1, 'Hidden', ''), (9, 'hidden', ''), (10, '', ''), (11, NULL, '')");
    QStringList names;
    QVector<qint64> codes;
    for (const Sources& s : GetSources()) {
        names << s.Name;
        codes << s.SourceCode;
    }
    // Name order is the database's (capitals first): "Hidden" (a negative code) is skipped
    // without becoming the name the next row is compared with, so "gedmatch" repeats
    // "GedMatch"; empty names repeat the starting one.
    EXPECT_EQ(names, QStringList({"FTDNA", "GedMatch", "hidden"}));
    EXPECT_EQ(codes, QVector<qint64>({2, 3, 9}));
    EXPECT_EQ(count("SELECT count(*) FROM Sources"), 8); // the table is left as it is
    EXPECT_EQ(GetSources().first().ColorMe, QColor(1, 2, 3));

    exec("DELETE FROM Providers");
    EXPECT_TRUE(GetProviders().isEmpty());
    // Capitals sort first, so "Tool" comes before "tool" and is the entry that stays, along with
    // its NoDelete mark. Only the returned list is shortened; the table keeps its three rows.
    exec("INSERT INTO Providers (ProviderName, NoDelete) VALUES ('Tool', 1), ('tool', 0), ('Other', 0)");
    const QVector<Providers> providers = GetProviders();
    ASSERT_EQ(providers.size(), 2);
    EXPECT_EQ(providers[0].Name, "Other");
    EXPECT_EQ(providers[1].Name, "Tool");
    EXPECT_TRUE(providers[1].NoDelete);
    EXPECT_EQ(count("SELECT count(*) FROM Providers"), 3);

    // The in-memory list decides the colours: the first entry of a code wins.
    App& a = app();
    // Both entries share code 2. Lookups by code stop at the first, giving its colour and "FT",
    // while the name "Twin" can still be found and leads to the same code.
    a.SourceList = {Sources(2, "FTDNA", "FT", QColor(10, 20, 30), "", "", "", false, false, false),
                    Sources(2, "Twin", "TW", QColor(1, 1, 1), "", "", "", false, false, false)};
    EXPECT_EQ(ColorMe(2), QColor(10, 20, 30));
    EXPECT_EQ(ToMatchSource(2, true), "FT");
    EXPECT_EQ(ToMatchSource(-1, false), "");
    EXPECT_EQ(ToMatchSourceCode("twin"), 2);
    // Names ignore letter case but must otherwise match in full: a trailing blank or the short
    // form "TW" gives -1.
    EXPECT_EQ(ToMatchSourceCode("Twin "), -1);
    EXPECT_EQ(ToMatchSourceCode("TW"), -1);
    // The code arrives as a double and its fraction is cut off, so 2.9 is read as 2. NaN has no
    // integer value and must be caught before the conversion, which C++ leaves undefined for it.
    EXPECT_EQ(ColorMe(2.9), QColor(10, 20, 30));
    EXPECT_EQ(ColorMe(-1), a.ColorBlack);
    EXPECT_EQ(ColorMe(std::numeric_limits<double>::quiet_NaN()), a.ColorBlack);
    a.SourceList.clear();
    EXPECT_EQ(ColorMe(2), a.ColorBlack);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}
