/*
 * Rebuilds one relative's surname, place and ancestor lists from its Ahnentafel rows and compares
 * the stored text with the expected joins. SetUp fills the three columns with old text, so a list
 * that was rewritten can be told from one left alone. The tests add tree rows with entry(), run
 * UpdateLists on the same id, then read the result back through column().
 */
#include "support/TestSupport.h"

#include "pages/relative/AhnentafelContainer.h"

namespace {

class AhnentafelUpdateListsTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Lists.sqlite")));
        exec("INSERT INTO Relatives (Relative_Name, Surname_List, Ancestor_List, Family_Locations) VALUES ('R', "
             "'old surnames', 'old ancestors', 'old places')");
        id = count("SELECT max(Id) FROM Relatives");
    }

    void entry(const QVariant& surname, const QVariant& name, const QVariant& born, const QVariant& birthPlace,
               const QVariant& died, const QVariant& deathPlace)
    {
        exec("INSERT INTO Ahnentafel (RelativeId, Surname, Name, BirthYear, BirthPlace, DeathYear, DeathPlace) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, surname, name, born, birthPlace, died, deathPlace});
    }

    QString column(const char* name)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Relatives WHERE Id = ?").arg(QLatin1String(name)), {id});
    }

    AhnentafelContainer panel;
    qint64 id = -1;
};

TEST_F(AhnentafelUpdateListsTest, RebuildsTheThreeListsFromTheTree)
{
    // The outer blanks of " Smith " are trimmed and "smith" folds into it, so Surname_List holds
    // one Smith. Ancestor_List still shows both people, each with the surname as typed, and the
    // years 0 and -3 print nothing.
    entry(" Smith ", "John Smith", 1850, "Kent", QVariant(), "Ohio");
    entry("smith", "Mary smith", 0, "Essex", -3, "Ohio");
    entry("", "John", QVariant(), "", QVariant(), "");
    entry("", "", QVariant(), "", QVariant(), "");       // no entry: its text would be ","
    entry("Brown", "", QVariant(), " kent ", QVariant(), "");
    entry("Jones", "Ann Jones", 1900, "", 1950, "");
    entry("Jones", "Ann Jones", 1900, "", 1950, "");      // a repeated entry
    panel.UpdateLists(id);
    EXPECT_EQ(column("Surname_List"), QStringLiteral("Brown;Jones;Smith"));
    EXPECT_EQ(column("Family_Locations"), QStringLiteral("Essex:Kent:Ohio"));
    EXPECT_EQ(column("Ancestor_List"),
              QStringLiteral(", John;Brown,;Jones, Ann  b. 1900 d. 1950;Smith, John  b. 1850;smith, Mary"));
}

TEST_F(AhnentafelUpdateListsTest, ListsWithoutItemsKeepTheirStoredText)
{
    panel.UpdateLists(id); // no tree at all
    EXPECT_EQ(column("Surname_List"), QStringLiteral("old surnames"));
    // This row has a name but no surname or place, so Ancestor_List alone gets an item and is
    // rewritten.
    entry("", "John", QVariant(), "", QVariant(), "");
    panel.UpdateLists(id);
    EXPECT_EQ(column("Surname_List"), QStringLiteral("old surnames"));
    EXPECT_EQ(column("Family_Locations"), QStringLiteral("old places"));
    EXPECT_EQ(column("Ancestor_List"), QStringLiteral(", John"));
    // The empty dialog list covers the earlier calls as well: none of the three showed a message.
    panel.UpdateLists(id + 100); // no such relative
    EXPECT_TRUE(dialogsSeam.texts().isEmpty());
}

} // namespace
