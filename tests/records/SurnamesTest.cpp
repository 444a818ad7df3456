/*
 * Runs the surname dictionary against the fixture's database, from the Surnames table into
 * App::MySurnames and back. In the map a key is one cleaned spelling and its value is the standard
 * surname, so several keys can share a value. The table holds the inverse, one row per standard
 * surname with its spellings joined in Alternate_List. The saves replace the table's content,
 * which is why the last test checks that a save that fails or cannot run leaves the old row in
 * place.
 */
#include "RecordFixture.h"

namespace {

using SurnameDictionaryTest = RecordTest;

} // namespace

TEST_F(SurnameDictionaryTest, LoadMapsEveryCleanedFormToTheFirstRowThatListsIt)
{
    const std::pair<const char*, const char*> rows[] = {
        {"Smith", "Smyth, smithe,  SMITH,"}, // two blanks before SMITH, an empty piece at the end
        {"Jones", ""},
        {"LNU", ""},                         // nothing but a removed marker: no key
        {"Miller", "(Miller), mac_donald?"},
        {"Smythe", "Smyth"},                 // Smyth already belongs to Smith
    };
    for (const auto& [surname, alternates] : rows)
        exec("INSERT INTO Surnames (Surname, Alternate_List) VALUES (?, ?)", {surname, alternates});

    App& a = app();
    a.LoadMySurnames();
    // Five rows give seven keys: (Miller) cleans to the Miller already there, and mac_donald?
    // loses its marks to become Macdonald.
    const std::pair<const char*, const char*> expected[] = {
        {"Smith", "Smith"},   {"Smithe", "Smith"},     {"Smyth", "Smith"}, {"Jones", "Jones"},
        {"Miller", "Miller"}, {"Macdonald", "Miller"}, {"Smythe", "Smythe"},
    };
    // The size check catches stray keys, such as an empty one from the comma that ends Smith's
    // list.
    EXPECT_EQ(a.MySurnames.size(), std::size(expected));
    for (const auto& [key, standard] : expected) {
        EXPECT_TRUE(a.MySurnames.contains(key)) << key;
        EXPECT_EQ(a.MySurnames.value(key), standard) << key;
    }
    EXPECT_EQ(a.MySurnames.value("SMYTH"), "Smith"); // keys compare without regard to case
    EXPECT_FALSE(a.MySurnames.contains("Lnu"));
}

TEST_F(SurnameDictionaryTest, SaveWritesOneRowPerStandardSurnameAndLoadsBackTheSame)
{
    App& a = app();
    // This row is not in the map, so its absence afterwards shows that a save replaces the table
    // instead of adding to it.
    exec("INSERT INTO Surnames (Surname, Alternate_List) VALUES ('Old', 'Gone')");
    a.MySurnames.insert("Smyth", "Smith");
    a.MySurnames.insert("Smith", "Smith");
    a.MySurnames.insert("Jones", "Jones");
    a.SaveMySurnames();
    // Two keys with the value Smith become one row, listed in sorted order although Smyth was
    // inserted first.
    EXPECT_EQ(scalar("SELECT group_concat(Surname || ':' || Alternate_List, '|') FROM "
                     "(SELECT * FROM Surnames ORDER BY Surname)"),
              "Jones:Jones|Smith:Smith, Smyth");

    a.LoadMySurnames();
    EXPECT_EQ(a.MySurnames.size(), 3);
    EXPECT_EQ(a.MySurnames.value("Smyth"), "Smith");
    EXPECT_EQ(a.MySurnames.value("Jones"), "Jones");

    // An empty map is a valid thing to save and empties the table.
    a.MySurnames.clear();
    a.SaveMySurnames();
    EXPECT_EQ(count("SELECT count(*) FROM Surnames"), 0);
}

TEST_F(SurnameDictionaryTest, FailedOrImpossibleSaveLeavesTheTableAsItWas)
{
    App& a = app();
    exec("INSERT INTO Surnames (Surname, Alternate_List) VALUES ('Kept', 'Kept')");
    a.MySurnames.insert("New", "New");

    failOn("INSERT", "Surnames");
    a.SaveMySurnames();
    EXPECT_EQ(scalar("SELECT Surname FROM Surnames"), "Kept"); // the delete went with the rollback
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_TRUE(dialogsSeam.messages.first().text.startsWith("Database Error: ")) << dialogsSeam.texts().join('|').toStdString();

    a.isConnected = false;
    // With the trigger gone, the cleared connection flag is what must keep this save from
    // replacing Kept.
    exec("DROP TRIGGER fail_INSERT_Surnames");
    a.SaveMySurnames();
    a.isConnected = true;
    EXPECT_EQ(scalar("SELECT Surname FROM Surnames"), "Kept");
}
