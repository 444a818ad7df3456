/*
 * Writes ancestor and profile records to a test database and compares the stored row with the
 * object in memory. An ancestor row is found by relative and number together, so a second write
 * updates it; a profile is found by its id, or by its name when it has none. The tests first add
 * the relatives or profiles whose ids the records need.
 */
#include "RecordFixture.h"

#include "records/Ahnentafel.h"
#include "records/Profile.h"

namespace {

class AhnentafelWriter : public RecordTest
{
protected:
    // A NULL column would make the whole joined text NULL, so a match also shows that none of the
    // seven is NULL.
    QString line(qint64 id)
    {
        return scalar("SELECT Sequence || '|' || Name || '|' || Surname || '|' || BirthYear || '|' || DeathYear || '|' || "
                      "BirthPlace || '|' || DeathPlace FROM Ahnentafel WHERE Id = ?",
                      {id});
    }
};
using ProfileRecord = RecordTest;

} // namespace

TEST_F(AhnentafelWriter, NamesAreBuiltCleanedAndWrittenPerNumber)
{
    const qint64 relative = addRelative("R", "R", 1);
    Ahnentafel none;
    none.Seq = 0;
    EXPECT_EQ(none.AddtoDatabase(relative), -1);
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel"), 0);

    Ahnentafel john;
    john.Seq = 2;
    john.GivenName = "john";
    john.Surname = "SMITH";
    john.Born = 1850;
    john.Died = 1900;
    john.BirthPlace = "butler county, ohio, united states";
    const qint64 id = john.AddtoDatabase(relative);
    ASSERT_GT(id, 0);
    EXPECT_EQ(john.Surname, "Smith");
    EXPECT_EQ(john.Name, "john Smith");
    EXPECT_EQ(john.BirthPlace, "butler county, ohio, united states"); // the record keeps the text as given
    EXPECT_EQ(line(id), "2|John Smith|Smith|1850|1900|Butler, Ohio, USA|");
    EXPECT_EQ(john.toAncestorString(), "Smith, john b. 1850 d. 1900");

    // The same number again updates the row and keeps what other pages put there.
    exec("UPDATE Ahnentafel SET isBold = 1, GrpName = 'G', StdSurname = 'S' WHERE Id = ?", {id});
    Ahnentafel again;
    again.Seq = 2;
    again.Name = "Johann \"Hans\" Smith";
    again.Surname = "smith";
    EXPECT_EQ(again.AddtoDatabase(relative), id);
    // The second write replaces the whole set, not just the filled fields: the years fall back to
    // 0 and the birth place is emptied.
    EXPECT_EQ(line(id), "2|Johann Hans Smith|Smith|0|0||");
    EXPECT_EQ(scalar("SELECT isBold || GrpName || StdSurname FROM Ahnentafel WHERE Id = ?", {id}), "1GS");

    Ahnentafel nobody;
    nobody.Seq = 3;
    const qint64 privateId = nobody.AddtoDatabase(relative);
    EXPECT_EQ(line(privateId), "3|Private||0|0||");

    const qint64 other = addRelative("O", "O", 1);
    Ahnentafel elsewhere;
    elsewhere.Seq = 2;
    elsewhere.Name = "Other";
    EXPECT_NE(elsewhere.AddtoDatabase(other), id);
    // Numbers 2 and 3 under the first relative plus number 2 under the other make three.
    EXPECT_EQ(count("SELECT count(*) FROM Ahnentafel"), 3);

    Ahnentafel plain;
    plain.Name = "Mary Jones";
    plain.Surname = "Jones";
    // The surname is taken out of the full name and put in front; unset years add no b. or d.
    // part.
    EXPECT_EQ(plain.toAncestorString(), "Jones, Mary");
}

TEST_F(AhnentafelWriter, FailureOnTheImportThreadIsLoggedNotShown)
{
    const qint64 relative = addRelative("R", "R", 1);
    failOn("INSERT", "Ahnentafel");
    Ahnentafel a;
    a.Seq = 1;
    a.Name = "Someone";
    qint64 id = 0;
    onImportThread([&] { id = a.AddtoDatabase(relative); });
    EXPECT_EQ(id, -1);
    EXPECT_EQ(a.ErrMsg, "Database Error: injected failure");
    EXPECT_EQ(tally("Database Error: injected failure"), 1);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());

    // Outside an import the same failure is shown.
    a.AddtoDatabase(relative);
    // One message in total, so the import run added none. The assertion stops the test before
    // first() could read an empty list.
    ASSERT_EQ(dialogsSeam.messages.size(), 1);
    EXPECT_EQ(dialogsSeam.messages.first().text, "Ahnentafel/AddtoDatabase Database Error: injected failure");
}

TEST_F(ProfileRecord, GedcomIdFindsTheRowByIdSoNamesakesStayApart)
{
    const Profile fresh;
    EXPECT_EQ(fresh.Id, -1);
    EXPECT_TRUE(fresh.ProfileName.isEmpty() && fresh.Surnames.isEmpty() && fresh.ProfileKeys.isEmpty());
    EXPECT_EQ(fresh.RelativeId, -1);

    const qint64 first = addProfile("Twin");
    const qint64 second = addProfile("Twin");
    Profile p;
    p.Id = second;
    p.ProfileName = "Twin";
    p.ProfileKeys << ProfileKey{7, second, "KIT", "GedMatch"};
    p.setGedcomId(42);
    EXPECT_EQ(p.GedcomId(), 42);
    // group_concat skips NULL, so without the '-' the result would be 42 alone and not show which
    // twin was changed.
    EXPECT_EQ(scalar("SELECT group_concat(ifnull(GedcomId, '-'), ',') FROM Profiles WHERE Id IN (?, ?)", {first, second}),
              "-,42");
    EXPECT_EQ(p.ProfileKeys.first().ProfileKey, "KIT");

    // A profile without an id is found by its name: the first of that name.
    Profile byName;
    byName.ProfileName = " Twin ";
    byName.setGedcomId(5);
    EXPECT_EQ(scalar("SELECT GedcomId FROM Profiles WHERE Id = ?", {first}), "5");

    // The earlier write by name left no id in the object, so the new name matches no row: reading
    // gives -1 and writing changes nothing.
    byName.ProfileName = "Renamed";
    EXPECT_EQ(byName.GedcomId(), -1);
    byName.setGedcomId(9);
    EXPECT_EQ(count("SELECT count(*) FROM Profiles WHERE GedcomId = 9"), 0);
    EXPECT_TRUE(dialogsSeam.messages.isEmpty());
}
