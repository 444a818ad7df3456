/*
 * Tests the estimate of a relationship from shared centimorgans and the cleaning of names.
 * SummarizeSharedCMS totals the Matches rows of a relative for each profile into
 * RelativeToProfile, while UpdateProfileToRelative writes one such row from given figures. Both
 * replace a label that the estimate could have produced and keep one the user typed, a distinction
 * that IsCalculated makes. The name tests compare plain text in and out; GetSurname alone reads an
 * option here and therefore runs on the application fixture.
 */
#include "records/RecordFixture.h"

#include "rules/NameRules.h"
#include "rules/Relationship.h"

namespace {

using SharedCentimorgans = RecordTest;

} // namespace

TEST(RelationshipEstimate, ThresholdsStartTheNextLabel)
{
    // A threshold belongs to the label it starts: 17.9 is still a Distant Cousin and 18 a 4th
    // Cousin. Zero means no estimate and gives an empty label.
    const std::pair<double, const char*> cases[] = {
        {0, ""},           {0.5, "Distant Cousin"}, {-3, "Distant Cousin"}, {17.9, "Distant Cousin"},
        {18, "4th Cousin"}, {71.99, "4th Cousin"},  {72, "3rd Cousin"},     {143.9, "3rd Cousin"},
        {144, "2nd Cousin"}, {417.9, "2nd Cousin"}, {418, "1st Cousin"},    {1138.9, "1st Cousin"},
        {1139, "Close Family"}, {3500, "Close Family"},
    };
    for (const auto& [total, label] : cases)
        EXPECT_EQ(Globals::CalcRelationship(total), label) << total;
    // The whole label must equal a computed one, in any case. "2nd Cousin once removed" merely
    // begins like one and so counts as the user's own.
    EXPECT_TRUE(Globals::IsCalculated("2nd Cousin"));
    EXPECT_TRUE(Globals::IsCalculated("close family"));
    for (const char* own : {"", "2nd Cousin once removed", "Half Sibling"})
        EXPECT_FALSE(Globals::IsCalculated(own)) << own;
}

TEST_F(SharedCentimorgans, SummaryPerProfileFromTheStoredSegments)
{
    const qint64 second = addProfile("Second");
    const qint64 rel = addRelative("R", "R", 1);
    // These make 37 cM in three segments, the largest 20, and 37 lies between 18 and 72, hence 4th
    // Cousin.
    for (double cm : {10.0, 20.0, 7.0})
        addSegment(rel, 1, 0, 1, cm, 0, 1);
    addSegment(rel, 2, 0, 1, 30, 0, 1, "?", QString(), second);
    // Chromosome 23 is the X, which the second argument of SummarizeSharedCMS takes in or leaves
    // out: 3 segments with 37 cM become 4 with 52.
    addSegment(rel, 23, 0, 1, 15, 0, 1);
    auto summary = [&](qint64 p) {
        return scalar("SELECT Segments || '|' || DNA_Shared || '|' || Largest_Segment || '|' || Relationship FROM "
                      "RelativeToProfile WHERE RelativeId = ? AND ProfileId = ?",
                      {rel, p});
    };
    ASSERT_FALSE(Globals::SummarizeSharedCMS(rel, false).failed());
    EXPECT_EQ(summary(profile), "3|37.0|20.0|4th Cousin");
    EXPECT_EQ(summary(second), "1|30.0|30.0|4th Cousin");
    ASSERT_FALSE(Globals::SummarizeSharedCMS(rel, true).failed());
    EXPECT_EQ(summary(profile), "4|52.0|20.0|4th Cousin");

    // Values stored as text are read as SQLite reads them as numbers: " 23" is the X.
    const qint64 typed = addRelative("T", "T", 1);
    // The numbered parameters let three rows share two bound values. The X row drops out, and
    // '12.5 cM' counts as 12.5, so the total is 12.5 + 7 = 19.5 in two segments.
    exec("INSERT INTO Matches (RelativeId, ProfileId, Chr, Start_Point, End_Point, cMs) VALUES (?1, ?2, ' 23', 0, 1, "
         "'50'), (?1, ?2, '4', 0, 1, '12.5 cM'), (?1, ?2, 5.0, 0, 1, '7')",
         {typed, profile});
    ASSERT_FALSE(Globals::SummarizeSharedCMS(typed, false).failed());
    EXPECT_EQ(scalar("SELECT Segments || '|' || DNA_Shared || '|' || Largest_Segment FROM RelativeToProfile WHERE "
                     "RelativeId = ?",
                     {typed}),
              "2|19.5|12.5");
    // Removed so that the count further down covers just the two rows of the first relative, one
    // for each profile.
    exec("DELETE FROM RelativeToProfile WHERE RelativeId = ?", {typed});

    // Only X segments with X left out, or no segments at all: nothing is written.
    const qint64 onlyX = addRelative("X", "X", 1);
    addSegment(onlyX, 23, 0, 1, 15, 0, 1);
    ASSERT_FALSE(Globals::SummarizeSharedCMS(onlyX, false).failed());
    ASSERT_FALSE(Globals::SummarizeSharedCMS(addRelative("N", "N", 1), false).failed());
    EXPECT_EQ(count("SELECT count(*) FROM RelativeToProfile"), 2);

    // A failed write goes back to the caller and leaves the earlier profile's row as it was.
    failOn("UPDATE", "RelativeToProfile");
    // Had the write succeeded, the row would read 4|137.0|100.0|3rd Cousin, so the old text shows
    // that nothing was stored.
    addSegment(rel, 3, 0, 1, 100, 0, 1);
    EXPECT_TRUE(Globals::SummarizeSharedCMS(rel, false).failed());
    EXPECT_EQ(summary(profile), "4|52.0|20.0|4th Cousin");
}

TEST_F(SharedCentimorgans, ManyRelativesAtOnceGetTheSummariesEachWouldGetAlone)
{
    const qint64 second = addProfile("Second");
    // Stored as 0 by an old import, with a label typed by the user and one computed.
    const qint64 typed = addRelative("T", "T", 1);
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Segments, Relationship) VALUES (?, ?, 0, "
         "0, 'my cousin')",
         {profile, typed});
    for (double cm : {12.5, 40.0})
        addSegment(typed, 1, 0, 1, cm, 0, 1);
    // This becomes the one insert of the call, as the other two pairs of relative and profile
    // already have rows to update.
    addSegment(typed, 2, 0, 1, 75, 0, 1, "?", QString(), second); // no row for that profile yet
    const qint64 distant = addRelative("D", "D", 1);
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, DNA_Shared, Relationship) VALUES (?, ?, 0, "
         "'Distant Cousin')",
         {profile, distant});
    addSegment(distant, 7, 0, 1, 30, 0, 1);
    addSegment(distant, 23, 0, 1, 90, 0, 1);
    const qint64 none = addRelative("N", "N", 1);
    auto summaries = [&] {
        return scalar("SELECT group_concat(s, ' / ') FROM (SELECT RelativeId || ':' || ProfileId || '=' || Segments || "
                      "'|' || DNA_Shared || '|' || Largest_Segment || '|' || Relationship AS s FROM RelativeToProfile "
                      "ORDER BY Id)");
    };
    const QString before = summaries();

    // A failed write undoes the whole call: the earlier relatives' rows too.
    failOn("INSERT", "RelativeToProfile");
    EXPECT_TRUE(Globals::SummarizeSharedCMS(QVector<qint64>{distant, typed}, false).failed());
    EXPECT_EQ(summaries(), before);
    exec("DROP TRIGGER fail_INSERT_RelativeToProfile");

    // A relative named twice, or without segments, changes nothing more.
    ASSERT_FALSE(Globals::SummarizeSharedCMS(QVector<qint64>{distant, none, typed, distant}, false).failed());
    // The rows come in Id order, with the inserted one last. Typed gets 12.5 + 40 = 52.5 and keeps
    // its own label; distant has its computed one replaced, counts 30 cM once although named
    // twice, and leaves out the 90 on the X. The new row's 75 is past 72 and gives 3rd Cousin.
    EXPECT_EQ(summaries(), QStringLiteral("%1:%3=2|52.5|40.0|my cousin / %2:%3=1|30.0|30.0|4th Cousin / "
                                          "%1:%4=1|75.0|75.0|3rd Cousin")
                               .arg(typed)
                               .arg(distant)
                               .arg(profile)
                               .arg(second));
}

TEST_F(SharedCentimorgans, StoredLabelsSurviveUnlessComputed)
{
    struct Case
    {
        const char* stored;
        double storedCm;
        double total;
        const char* relationship;
        const char* expected; // Relationship|DNA_Shared
    };
    // Whether a label is computed is judged by its text, not by the stored total: Distant Cousin
    // does not fit 100 cM, yet it is replaced. A relationship passed by the caller wins over any
    // stored label, as the last case shows.
    const Case cases[] = {
        {"my uncle", 100, 900, "", "my uncle|900.0"},
        {"3rd Cousin", 100, 900, "", "1st Cousin|900.0"},
        {"3rd Cousin", 100, 80, "", "3rd Cousin|80.0"},
        {"Distant Cousin", 100, 80, "", "3rd Cousin|80.0"},
        // A total that falls to nothing (or below) leaves any stored label alone.
        {"Distant Cousin", 100, 0, "", "Distant Cousin|100.0"},
        {"3rd Cousin", 100, -5, "", "3rd Cousin|100.0"},
        {"", 100, 0, "", "|100.0"},
        {"", 100, 50, "", "4th Cousin|50.0"},
        {"anything", 100, 50, "Half Sibling", "Half Sibling|50.0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const qint64 rel = addRelative("R", QString::number(++n), 1);
        // Segments starts at 4 while the call passes zeros. The "4" added to each expected text
        // checks that a zero does not overwrite the stored count.
        exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId, Relationship, DNA_Shared, Segments) "
             "VALUES (?, ?, ?, ?, 4)",
             {profile, rel, c.stored, c.storedCm});
        ASSERT_FALSE(Globals::UpdateProfileToRelative(rel, profile, 0, c.total, 0, c.relationship).failed());
        EXPECT_EQ(scalar("SELECT Relationship || '|' || DNA_Shared || Segments FROM RelativeToProfile WHERE RelativeId = ?",
                         {rel}),
                  QString::fromLatin1(c.expected) + "4")
            << c.stored << " " << c.total;
    }
    // Without a stored row there is nothing to keep, so the zeros and the empty label are written
    // as a new row.
    const qint64 fresh = addRelative("F", "F", 1);
    ASSERT_FALSE(Globals::UpdateProfileToRelative(fresh, profile, 0, 0, 0, "").failed());
    EXPECT_EQ(scalar("SELECT Segments || '|' || DNA_Shared || '|' || Largest_Segment || '|' || Relationship FROM "
                     "RelativeToProfile WHERE RelativeId = ?",
                     {fresh}),
              "0|0.0|0.0|");
}

TEST(NameRules, SurnamesAndListsAreCleaned)
{
    using namespace Globals;
    // Words are put in title case, runs of blanks shrink to one, and apostrophes go without
    // splitting the word. Brackets and commas do separate words, so "Unknown,Jones" loses the
    // marker and keeps Jones, and "(LNU)" leaves nothing.
    const std::pair<const char*, const char*> surnames[] = {
        {"  o'brien ", "Obrien"}, {"Smith (Smyth)", "Smith Smyth"}, {"SMITH, JR.", "Smith Jr."},
        {"LNU", ""},              {"UnKnown", ""},                  {"Private", ""},
        {"van  der   Berg", "Van Der Berg"}, {"", ""},
        // The markers go only as words of their own.
        {"Milnuk", "Milnuk"},     {"Smith Lnu", "Smith"},           {"(LNU)", ""},
        {"Privateer", "Privateer"}, {"Unknown,Jones", "Jones"},
    };
    for (const auto& [raw, fixed] : surnames)
        EXPECT_EQ(FixSurname(raw), fixed) << raw;

    // Lists are stricter than single surnames: text in brackets goes altogether, and the dot of
    // "St." is dropped. A hyphen or a line end turns into a blank and does not split the entry,
    // whereas "/" does. The surnames are then sorted and duplicates removed.
    const std::pair<const char*, const char*> lists[] = {
        {"smith; jones;smith", "Jones;Smith"}, {"Mary-Ann", "Mary Ann"},     {"St. Clair", "St Clair"},
        {"Smith (Smyth)", "Smith"},            {"smith\r\njones", "Smith Jones"}, {"", ""},
        {"smith/smyth;adams", "Adams;Smith;Smyth"}, {"?;_;\"", ""},
        // "/"-joined alternatives are sorted and counted as surnames of their own.
        {"smyth/smith;smith", "Smith;Smyth"}, {"Jones (of Wales/Cornwall)", "Jones"},
    };
    for (const auto& [raw, formatted] : lists)
        EXPECT_EQ(ToFormatedSurnameList(raw, ";"), formatted) << raw;
    // The second argument says where to split the input. The result is joined with ";" even when
    // the input used commas.
    EXPECT_EQ(ToFormatedSurnameList("smith, jones", ","), "Jones;Smith");

    // Blanks around the entries and empty entries are dropped, and Smith and smith count as one.
    EXPECT_EQ(SortedAncestorList("Jones; Smith;;  Adams ;smith"), "Adams;Jones;Smith");
    EXPECT_EQ(SortedAncestorList(";;"), "");
    EXPECT_EQ(SortedAncestorList(""), "");
}

TEST(NameRules, MrcaNamesTakeTheGenerationToTheEnd)
{
    // The last word moves to the front as the surname, and the rest follows before the generation:
    // "John Paul" stays together. A name already in stored form comes back unchanged, so
    // formatting it twice does no harm.
    const std::pair<const char*, const char*> names[] = {
        {"(5) John Smith", "Smith, John (5)"},
        {"(5) John Paul Smith", "Smith, John Paul (5)"},
        {"(5) Smith", "Smith, (5)"},
        {"(5)", "(5)"},
        {"Smith, John (5)", "Smith, John (5)"},
        {"(5) John Smith ", ", John Smith (5)"},
        {"", ""},
    };
    for (const auto& [given, stored] : names)
        EXPECT_EQ(Globals::FormatMRCAName(given), stored) << given;
}

namespace {
using NameRuleOptions = KinloomTest;
} // namespace

TEST_F(NameRuleOptions, SurnameOfAFullName)
{
    // Titles, suffixes and a final single letter are passed over, so "Mary Ann A" gives Ann. The
    // case of the name is kept, and Private yields no surname.
    const std::pair<const char*, const char*> names[] = {
        {"John Smith Jr.", "Smith"}, {"Dr. John Smith III", "Smith"}, {"John V Smith", "Smith"},
        {"Mary Ann A", "Ann"},       {"JOHN SMITH", "SMITH"},          {"Private", ""},
        {"Smith", ""},               {"Mary A", ""},                   {"Dr.  Smith", "Smith"},
        {"  ", ""},                  {"Dr John", "John"},
    };
    app().Options->AssumeSingleNameIsSurname = false;
    for (const auto& [name, surname] : names)
        EXPECT_EQ(Globals::GetSurname(name), surname) << name;
    // The option decides what a lone name means. Without its final A, "Mary A" is such a name too:
    // empty with the option off, Mary with it on.
    app().Options->AssumeSingleNameIsSurname = true;
    EXPECT_EQ(Globals::GetSurname("Smith"), "Smith");
    EXPECT_EQ(Globals::GetSurname("Mary A"), "Mary");
}

TEST(NameRules, TreeNamesAreFilteredAndTheMarksGoAsWholeWordsOnly)
{
    // Digits, quotes and signs such as * and $ are removed, while brackets and hyphens stay, which
    // turns "(1850-1920)" into "(-)". The marks are runs of g ending in f or m, in either case.
    // They are matched after the digits have gone, so "3ggf" disappears, while Eggford and
    // Ggfather hold the letters as part of a longer word and remain whole.
    const std::pair<const char*, const char*> names[] = {
        {"  John* Smith 3ggf  ", "John Smith"},
        {"Eggford", "Eggford"},
        {"O'Brien (1850-1920)", "OBrien (-)"},
        {"Mary GGM Jones", "Mary Jones"},
        {"Ann (ggggggm) Lee", "Ann () Lee"},
        {"{Sam} $+? \"Ray\"", "Sam Ray"},
        {"Ggfather", "Ggfather"},
    };
    for (const auto& [given, filtered] : names)
        EXPECT_EQ(Globals::toFilteredAhnentafelName(given), filtered) << given;
}
