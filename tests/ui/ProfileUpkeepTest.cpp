#include "ReaderCall.h"
#include "UiTestSupport.h"

#include "gate/Yield.h"

#include <QDir>

namespace {

class ProfileUpkeepTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    }

    QStringList keysOf(qint64 profile)
    {
        QStringList out;
        QueryResult r = app().db->query(
            QStringLiteral("SELECT SourceName, ProfileKey FROM ProfileKeys WHERE ProfileId = ? Order By Id"), {profile});
        for (; r.rows && !r.rows->eof(); r.rows->next())
            out << r.rows->text(QStringLiteral("SourceName")) + QLatin1Char(':') + r.rows->text(QStringLiteral("ProfileKey"));
        return out;
    }

    QString oldColumns(qint64 profile)
    {
        return scalar(QStringLiteral("SELECT coalesce(MatchKey_23andMe,'n') || '|' || coalesce(ProfileId_23andMe,'n') || "
                                     "'|' || coalesce(MatchKey_FTDNA,'n') || '|' || coalesce(Kit_FTDNA,'n') || '|' || "
                                     "coalesce(MatchKeys_GedMatch,'n') || '|' || coalesce(Ancestry_TestId,'n') FROM "
                                     "Profiles WHERE Id = ?"),
                      {profile});
    }
};

TEST_F(ProfileUpkeepTest, OldKeyColumnsMoveIntoProfileKeys)
{
    struct Case
    {
        const char* what;
        QVariantList columns; // 23andMe match key, 23andMe id, FTDNA key, FTDNA kit, GedMatch keys, archived id
        QStringList already;
        QStringList keys;
        const char* columnsAfter;
    };
    const QVariant null;
    const Case cases[] = {
        {"nothing but blanks", {null, QString(), QStringLiteral("   "), null, null, null}, {}, {}, "n||   |n|n|n"},
        {"one of each kind",
         {QStringLiteral("M23"), QStringLiteral("P23"), QStringLiteral("F1"), QStringLiteral("K1"),
          QStringLiteral("G1 G2"), QStringLiteral("T1")},
         {},
         {"23andMe:M23", "23andMe:P23", "FTDNA:F1", "FTDNA:K1", "Archived:T1", "GedMatch:G1", "GedMatch:G2"},
         "|||||"},
        {"two blanks between GedMatch keys", {null, null, null, null, QStringLiteral("G1  G2"), null}, {},
         {"GedMatch:G1", "GedMatch:G2"}, "|||||"},
        {"a key already stored", {null, null, QStringLiteral("F1"), null, null, null}, {"FTDNA:F1"}, {"FTDNA:F1"},
         "|||||"},
        {"blanks around a key are kept", {QStringLiteral(" M23 "), null, null, null, null, null}, {},
         {"23andMe: M23 "}, "|||||"},
    };
    qint64 id = 0;
    for (const Case& c : cases) {
        ++id;
        QVariantList values{id, QStringLiteral("P%1").arg(id), id};
        values << c.columns;
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order, MatchKey_23andMe, ProfileId_23andMe, "
                            "MatchKey_FTDNA, Kit_FTDNA, MatchKeys_GedMatch, Ancestry_TestId) VALUES (?, ?, ?, ?, ?, ?, "
                            "?, ?, ?)"),
             values);
        for (const QString& k : c.already)
            exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, SourceName, ProfileKey) VALUES (?, ?, ?)"),
                 {id, k.section(QLatin1Char(':'), 0, 0), k.section(QLatin1Char(':'), 1)});
    }
    main->LoadProfileNames();
    main->LoadProfileNames(); // a second listing adds nothing
    id = 0;
    for (const Case& c : cases) {
        ++id;
        EXPECT_EQ(keysOf(id), c.keys) << c.what;
        EXPECT_EQ(oldColumns(id), QLatin1String(c.columnsAfter)) << c.what;
    }
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ProfileUpkeepTest, OldColumnsStayWhenAKeyCouldNotBeStored)
{
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order, MatchKey_23andMe, Kit_FTDNA) VALUES (1, 'Al', 1, "
                        "'M23', 'K1')"));
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ProfileKeys WHEN NEW.SourceName = 'FTDNA' BEGIN SELECT "
                        "RAISE(ABORT, 'disk full'); END"));
    main->LoadProfileNames();
    EXPECT_EQ(keysOf(1), QStringList{"23andMe:M23"});
    EXPECT_EQ(oldColumns(1), QStringLiteral("M23|n|n|K1|n|n")) << "offered again at the next listing";
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("AddProfileKeys Database Error: disk full")));

    exec(QStringLiteral("DROP TRIGGER refuse"));
    main->LoadProfileNames();
    EXPECT_EQ(keysOf(1), (QStringList{"23andMe:M23", "FTDNA:K1"}));
    EXPECT_EQ(oldColumns(1), QStringLiteral("|||||"));
}

TEST_F(ProfileUpkeepTest, EveryProfileGetsOneRelativeOfItsOwn)
{
    // 1: keys none of which is known; 2: the second key known under relative 50;
    // 3: no keys at all; 4: a key of a source that does not exist.
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order, RelativeId) VALUES (1, 'Al', 1, -1), "
                        "(2, 'Bea', 2, -1), (3, 'Cy', 3, 9), (4, 'Di', 4, -1)"));
    exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, SourceName, ProfileKey) VALUES (1, '23andMe', 'A1'), "
                        "(1, 'FTDNA', 'A2'), (2, '23andMe', 'B1'), (2, 'FTDNA', 'B2'), (2, 'GedMatch', 'B3'), "
                        "(4, 'Nowhere', 'D1')"));
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (50, 'Bea as a match')"));
    exec(QStringLiteral("INSERT INTO MatchKeys (MatchSource, MatchKey, RelativeId, IsNew, isPrimaryKey) VALUES (2, 'B2', "
                        "50, 0, 1)"));
    main->LoadProfileNames();

    const qint64 al = count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = 1"));
    ASSERT_GT(al, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Relative_Name FROM Relatives WHERE Id = ?"), {al}), QStringLiteral("Al"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys WHERE RelativeId = ?"), {al}), 2);

    // A known key wins: no second relative for Bea, and her other keys join relative 50.
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = 2")), 50);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Relative_Name = 'Bea'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys WHERE RelativeId = 50")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT isPrimaryKey FROM MatchKeys WHERE MatchKey = 'B1'")), 1);

    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = 3")), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT MatchSource FROM MatchKeys WHERE MatchKey = 'D1'")), -1);

    const qint64 relatives = count(QStringLiteral("SELECT count(*) FROM Relatives"));
    const qint64 keys = count(QStringLiteral("SELECT count(*) FROM MatchKeys"));
    main->LoadProfileNames();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), relatives) << "the repair is idempotent";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), keys);
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = 1")), al);
}

TEST_F(ProfileUpkeepTest, WithoutNewRelativesAProfileStaysWithoutOne)
{
    app().Options->ImportAddRelatives = false;
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order, RelativeId) VALUES (1, 'Al', 1, 7)"));
    exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, SourceName, ProfileKey) VALUES (1, '23andMe', 'A1')"));
    main->LoadProfileNames();
    EXPECT_EQ(count(QStringLiteral("SELECT RelativeId FROM Profiles WHERE Id = 1")), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 0);
}

// A file opened while the profiles are listed (a click the listing's yield let in) ends the
// listing: the upkeep of the profiles read from the first file is not written into the
// second, whose own profiles are listed instead.
TEST_F(ProfileUpkeepTest, AFileOpenedWhileProfilesAreListedGetsNoneOfTheirUpkeep)
{
    const QString family = dataFile(QStringLiteral("Family.sqlite"));
    ASSERT_TRUE(openDatabase(QStringLiteral("Other.sqlite")));
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'O1', 1), (2, 'O2', 2), "
                        "(3, 'O3', 3)"));
    const QString other = dataFile(QStringLiteral("Other.sqlite"));
    main->SwitchDatabases(family);
    exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order, Kit_FTDNA) VALUES (1, 'F1', 1, 'K1'), "
                        "(2, 'F2', 2, 'K2'), (3, 'F3', 3, 'K3')"));
    bool switched = false;
    {
        const Yield::EveryTime yields;
        ReaderCall::post([&] {
            switched = true;
            main->SwitchDatabases(other);
        });
        main->LoadProfileNames();
    }
    ASSERT_TRUE(switched);
    ASSERT_EQ(QDir::fromNativeSeparators(app().db->path()), QDir::fromNativeSeparators(other));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileKeys")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 0);
    QStringList listed;
    for (int i = 0; i < main->myProfile()->count(); ++i)
        listed << main->myProfile()->itemText(i);
    EXPECT_EQ(listed, (QStringList{"O1", "O2", "O3"}));
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->ProfileName, QStringLiteral("O1"));
}

} // namespace
