/*
 * Runs Globals::SearchResults over five relatives whose names, links, notes and lines overlap in
 * chosen places, and MultiMatch over plain lists. A table of cases gives the field, text, mode and
 * starting list, and compares ids in order as well as content. A second test repeats name searches
 * with results limited to the current profile.
 */
#include "records/RecordFixture.h"

#include "shared/Search.h"

namespace {

class Search : public RecordTest
{
protected:
    void SetUp() override
    {
        // The base setup has to run first, because the inserts below need the fixture to be ready.
        RecordTest::SetUp();
        a = addRelative("John Goldsmith", "KA1", 1);
        b = addRelative("Smithson Jones", "KB1", 1);
        c = addRelative("Ann Lee", "KC1", 2);
        d = addRelative("Émile Ölund", "KD1", 2);
        e = addRelative("Jonesy Smithers", "KE1", 2);
        // Two separators are in use, ";" here and "|" for c, so that a surname search is seen to
        // split on both.
        exec("UPDATE Relatives SET Surname_List = 'Jones;Smith', Family_Tree_URL = 'https://tree.example/a' WHERE Id = ?",
             {a});
        exec("UPDATE Relatives SET Surname_List = 'Smithson' WHERE Id = ?", {b});
        exec("UPDATE Relatives SET Surname_List = 'Jones|Smith' WHERE Id = ?", {c});
        // The first relative has a matching address in Relatives and another in RelativeLinks,
        // which would list it twice if the two finds were simply joined.
        exec("INSERT INTO RelativeLinks (ProfileId, RelativeId, Data_Source, The_URL, Type_URL) VALUES "
             "(-1, ?, 1, 'https://TREE.example/a2', 'Tree'), (-1, ?, 2, 'https://tree.example/c', 'Tree')",
             {a, c});
        // "Smith" and "Jones" stand in different lines of the same relative, so a search for both
        // terms has to combine lines instead of testing one at a time.
        exec("INSERT INTO Ahnentafel (RelativeId, Sequence, Name, GrpName, BirthPlace, DeathPlace) VALUES "
             "(?, 2, 'Smith', 'Smith-Jones', 'Ohio', NULL), (?, 3, 'Jones', '', NULL, NULL), "
             "(?, 2, 'Brown', '', NULL, 'Texas')",
             {a, a, c});
        exec("INSERT INTO RelativeNotes (RelativeId, Research_Notes) VALUES (?, 'met in the smith archive'), "
             "(?, 'jones letters')",
             {b, c});
        addSegment(a, 1, 1, 2, 10, 100, 1, "?", "Smith-Jones");
    }

    qint64 a = 0, b = 0, c = 0, d = 0, e = 0;
};

using Ids = QVector<qint64>;

// Compared as standard vectors: Qt 6.4's list comparison hands memcmp a null pointer when
// one of two empty lists has storage, which the sanitizer reports.
std::vector<qint64> v(const Ids& ids)
{
    return std::vector<qint64>(ids.cbegin(), ids.cend());
}

} // namespace

TEST_F(Search, FieldsTermsAndModes)
{
    // One search: given is the list collected so far and expected the list after the call. With
    // all set the search normally narrows given; otherwise it adds to it.
    struct Case
    {
        const char* field;
        QString text;
        bool all;
        Ids given, expected;
    };
    // A plain term matches anywhere in the value, but one with % is a pattern for the whole value:
    // "smith" finds a, b and e, "smith%" only b. Surnames are compared entry by entry, so "Smith"
    // does not find "Smithson". When adding, the given ids stay in front and new ones follow: {d,
    // c} becomes {d, c, a, b, e}. With "smith;" the hits of the first term come before those that
    // only the empty term brings.
    const Case cases[] = {
        {"Relative_Name", "smith", true, {}, {a, b, e}},
        {"Relative_Name", "smith%", true, {}, {b}},
        {"Relative_Name", "%", true, {}, {a, b, c, d, e}},
        {"Relative_Name", "smith; jones", true, {}, {b, e}},
        {"relative_name", "SMITH;JONES", true, {}, {b, e}},
        {"Relative_Name", "smith;  jones", true, {}, {b}}, // the second term is " jones"
        {"Relative_Name", "smith;", true, {}, {a, b, e}},  // an empty term needs a value only
        {"Relative_Name", "smith;", false, {}, {a, b, e, c, d}},
        {"Relative_Name", "ÖLUND", true, {}, {d}}, // every letter ignores case, not only ASCII
        {"Relative_Name", "j_nes", true, {}, {b, e}},
        {"Relative_Name", "smith", true, {b, c, d}, {b}},
        {"Relative_Name", "smith", false, {d, c}, {d, c, a, b, e}},
        {"Relative_Name", "smith", false, {b}, {b, a, e}},
        {"Surname_List", "Smith", true, {}, {a, c}},
        {"Surname_List", "Smi%", true, {}, {}},
        {"Family_Tree_URL", "tree.example", false, {}, {a, c}}, // found in both tables, counted once
        {"Ahnentafel", "smith;jones", true, {}, {a}},          // two lines of one relative
        {"AhnentafelLocations", "texas", true, {}, {c}},
        {"AhnentafelLocations", "OHIO;texas", false, {}, {a, c}},
        {"AhnentafelGroups", "smith-", true, {}, {a}},
        {"MatchKey", "kb", true, {}, {b}},
        {"Grp", "JONES", true, {}, {a}},
        {"RelativeNotes", "smith;jones", true, {d}, {d, b, c}}, // always collects
        {"Relative_Name) or 1=1 --", "smith", true, {}, {}},    // not a search field
        {"Relative_Name) or 1=1 --", "smith", false, {a}, {a}},
        {"Relative_Name", "", true, {e, d}, {e, d}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(v(Globals::SearchResults(k.field, k.text, k.all, k.given)), v(k.expected))
            << k.field << " / " << k.text.toStdString() << (k.all ? " all" : " any");
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}

TEST_F(Search, ProfileSpecificResultsKeepOnlyTheCurrentProfilesRelatives)
{
    using Globals::SearchResults;
    // Only a and b belong to the profile. The name of e also contains "smith", so it is the one
    // the filter has to remove.
    exec("INSERT INTO RelativeToProfile (ProfileId, RelativeId) VALUES (?, ?), (?, ?)", {profile, a, profile, b});
    app().Options->ProfileSpecificSearchResults = true;
    EXPECT_EQ(v(SearchResults("Relative_Name", "smith", true, {})), v(Ids({a, b})));
    // Narrowing {c, e} by name leaves e, and the profile filter then removes it.
    EXPECT_EQ(v(SearchResults("Relative_Name", "smith", true, {c, e})), v(Ids())); // the list lost every member
    // Here the given ids are filtered as well: c, b, a, e shrinks to b, a with the order kept.
    EXPECT_EQ(v(SearchResults("Relative_Name", "smith", false, {c, b})), v(Ids({b, a})));
    // An empty search text returns the given list as it is, without applying the profile filter.
    EXPECT_EQ(v(SearchResults("Relative_Name", "", false, {c, e})), v(Ids({c, e})));
    mainSeam.profile = -1;
    // Without a current profile no relative passes the filter, not even one that was already in
    // the list.
    EXPECT_EQ(v(SearchResults("Relative_Name", "smith", false, {a})), v(Ids()));
}

TEST(MultiMatch, KeepsValuesOfExactlyTheCount)
{
    using Globals::MultiMatch;
    EXPECT_EQ(v(MultiMatch({3, 1, 3, 2, 3}, 3)), v(Ids({3})));
    // The count must be met exactly, not just reached: 1 occurs twice and is dropped, 2 occurs
    // once and is kept.
    EXPECT_EQ(v(MultiMatch({1, 1, 2}, 1)), v(Ids({2})));
    EXPECT_EQ(v(MultiMatch({5, 5, 6, 6}, 2)), v(Ids({5, 6})));
    // Equal values need not stand next to each other: the two nines are counted together across
    // the 2.
    EXPECT_EQ(v(MultiMatch({9, 2, 9}, 2)), v(Ids({9})));
    EXPECT_EQ(v(MultiMatch({}, 0)), v(Ids()));
    EXPECT_EQ(v(MultiMatch({}, 2)), v(Ids()));
}
