/*
 * Tests two PedigreeNames functions against an open test database: SetGroupNames, which rewrites
 * the names of a stored pedigree, and UpdateProfileSurnames, which rewrites a profile's surname
 * list. The tests fill tables and the MySurnames map, call a function for profile 1 and compare
 * what the tables and the map hold afterwards.
 */
#include "support/TestSupport.h"

#include "app/RowSet.h"
#include "import/trees/PedigreeNames.h"

namespace {

class PedigreeNamesTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        ASSERT_TRUE(openDatabase());
    }

    // Seq numbers the pedigree: the father of n is 2n, the mother 2n + 1. GrpName starts as 'Old',
    // so a value that was cleared can be told from one never touched.
    void entry(qint64 seq, const char* surname, const char* name, qint64 generation)
    {
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Generation, Surname, Name, GrpName) "
                            "VALUES (1, ?, ?, ?, ?, 'Old')"),
             {seq, generation, QString::fromUtf8(surname), QString::fromUtf8(name)});
    }

    QString column(const char* name)
    {
        // NULL joined with || gives NULL, which group_concat skips: without coalesce such a row
        // would drop out of the text instead of showing as '7:'.
        return scalar(QStringLiteral("SELECT group_concat(Seq || ':' || coalesce(%1, ''), ' ') FROM "
                                     "(SELECT * FROM ProfileAhnentafel ORDER BY Seq)")
                          .arg(QLatin1String(name)));
    }
};

} // namespace

TEST_F(PedigreeNamesTest, StandardSurnamesPassUpTheFatherLinesAndNameTheCouples)
{
    entry(1, "Smith", "Smith, Ann", 0);
    entry(2, "smyth", "Smyth, John", 1);
    entry(3, "Jones", "Jones, Mary", 1);
    entry(4, "LNU", "Lnu, Peter", 2);
    entry(6, "Brown", "Brown, Carl", 2);
    entry(7, "Unknown", "Unknown, Mary", 2);
    entry(14, "Green", "Green, Tom", 3);
    entry(40000, "Far", "Far, Away", 16);
    bool mapChanged = false;
    ASSERT_FALSE(PedigreeNames::SetGroupNames(*app().db, 1, &mapChanged).failed());
    // Number 2 follows 1 and 4 follows 2, so LNU becomes Smith; 6 takes Jones from 3. Entry 7 is
    // Unknown and passes nothing on, so 14 keeps Green.
    EXPECT_EQ(column("StandardSurname"), QStringLiteral("1:Smith 2:Smith 3:Jones 4:Smith 6:Jones 7: 14:Green 40000:Far"));
    // There is no entry 5, so the mother of 2 reads Unknown; 4, 6 and 14 have no parents and lose
    // their 'Old'.
    EXPECT_EQ(column("GrpName"), QStringLiteral("1:Smith-Jones 2:Smith-Unknown 3:Jones-Unknown Mary LNU 4: 6: "
                                                "7:Green-Unknown 14: 40000:Old"));
    EXPECT_TRUE(mapChanged);
    EXPECT_EQ(app().MySurnames.value(QStringLiteral("smyth")), QStringLiteral("Smith"));
    EXPECT_EQ(app().MySurnames.value(QStringLiteral("LNU")), QStringLiteral("Smith"));
    EXPECT_FALSE(app().MySurnames.contains(QStringLiteral("Unknown")));
}

TEST_F(PedigreeNamesTest, ProfileSurnameListsKeepOneRowPerStandardSurname)
{
    app().MySurnames.insert(QStringLiteral("Smyth"), QStringLiteral("Smith"));
    exec(QStringLiteral("INSERT INTO ProfileSurnames (ProfileId, Surname) VALUES (1, 'Gone')"));
    exec(QStringLiteral("INSERT INTO Surnames (Surname, Alternate_List) VALUES ('Smith', 'Smith')"));
    // Smyth maps to Smith and SMITH differs only in case, so three inputs give one row; lnu,
    // Private and the empty name give none.
    ASSERT_FALSE(PedigreeNames::UpdateProfileSurnames(
                     *app().db, 1, {"Smith", "SMITH", "Smyth", "lnu", "Private", "", "Berg"})
                     .failed());
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Surname) FROM (SELECT Surname FROM ProfileSurnames "
                                    "WHERE ProfileId = 1 ORDER BY Surname)")),
              QStringLiteral("Berg,Smith"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Alternate_List FROM Surnames WHERE Surname = 'Smith'")),
              QStringLiteral("Smith,Smyth"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Alternate_List FROM Surnames WHERE Surname = 'Berg'")), QStringLiteral("Berg"));
    ASSERT_FALSE(PedigreeNames::UpdateProfileSurnames(*app().db, 1, {}).failed());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileSurnames")), 0);
}
