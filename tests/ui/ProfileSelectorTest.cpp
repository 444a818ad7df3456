#include "UiTestSupport.h"

#include "pages/segments/SegmentContainer.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

namespace {

class ProfileSelectorTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        // Listed by Profile_Order: Bea first, then Al.
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Al', 2), (2, 'Bea', 1)"));
        exec(QStringLiteral("INSERT INTO ProfileKeys (ProfileId, ProfileKey, SourceName) VALUES (1, 'A-1', 'FTDNA'), "
                            "(1, 'A-2', 'GedMatch')"));
        QObject::connect(main.get(), &Main::PageNotified,
                         [this](int page, const QString& what) { told << QStringLiteral("%1 %2").arg(page).arg(what); });
    }

    static QStringList profileChangeTo(std::initializer_list<int> pages)
    {
        QStringList out;
        for (int p : pages)
            out << QStringLiteral("%1 OnProfileChange").arg(p);
        return out;
    }

    QStringList told;
};

TEST_F(ProfileSelectorTest, AChoiceMakesTheProfileCurrentAndTellsThePagesInOrder)
{
    main->LoadProfileNames();
    ASSERT_EQ(main->myProfile()->count(), 2);
    EXPECT_EQ(main->myProfile()->itemText(0), QStringLiteral("Bea"));
    EXPECT_EQ(main->ProfileIds, (QVector<qint64>{2, 1}));
    EXPECT_TRUE(main->myProfile()->isEnabled());
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->Id, 2) << "the first listed profile when none was current";
    EXPECT_EQ(main->myProfile()->ListIndex(), 0);

    told.clear();
    main->SegmentPage()->CurrentGroup = {QStringLiteral("Smith-Jones")};
    main->LastPage = 4;
    main->myProfile()->SetListIndex(1);
    EXPECT_EQ(told, profileChangeTo({2, 7, 6, 3, 4})) << "the Segments page is off screen";
    EXPECT_EQ(main->CurrentProfile->Id, 1);
    EXPECT_EQ(main->CurrentProfile->ProfileName, QStringLiteral("Al"));
    ASSERT_EQ(main->CurrentProfile->ProfileKeys.size(), 2);
    EXPECT_EQ(main->CurrentProfile->ProfileKeys[0].ProfileKey, QStringLiteral("A-1"));
    EXPECT_EQ(main->CurrentProfile->ProfileKeys[1].SourceName, QStringLiteral("GedMatch"));
    EXPECT_TRUE(main->SegmentPage()->CurrentGroup.isEmpty());
    EXPECT_EQ(main->LastPage, -1);

    main->myPagePanel()->SetValue(5);
    told.clear();
    main->myProfile()->SetListIndex(0);
    EXPECT_EQ(told, profileChangeTo({2, 7, 6, 3, 4, 5})) << "the Segments page on screen is told last";
    EXPECT_EQ(main->CurrentProfile->Id, 2);
    EXPECT_TRUE(main->CurrentProfile->ProfileKeys.isEmpty());

    // The row of the current profile chosen again: no reload, LastPage kept, pages told.
    exec(QStringLiteral("UPDATE Profiles SET Name = 'Renamed' WHERE Id = 2"));
    main->LastPage = 5;
    told.clear();
    main->myProfile()->SetListIndex(0);
    EXPECT_EQ(told, profileChangeTo({2, 7, 6, 3, 4, 5}));
    EXPECT_EQ(main->CurrentProfile->ProfileName, QStringLiteral("Bea"));
    EXPECT_EQ(main->LastPage, 5);
}

TEST_F(ProfileSelectorTest, ListingKeepsTheCurrentProfileAndReplacesAMissingOne)
{
    main->LoadProfileNames();
    main->SetProfile(1);
    ASSERT_EQ(main->CurrentProfile->Id, 1);
    main->LoadProfileNames();
    main->LoadProfileNames();
    EXPECT_EQ(main->CurrentProfile->Id, 1);
    EXPECT_EQ(main->myProfile()->ListIndex(), 1);

    exec(QStringLiteral("DELETE FROM ProfileKeys WHERE ProfileId = 1"));
    exec(QStringLiteral("DELETE FROM Profiles WHERE Id = 1"));
    main->LoadProfileNames();
    EXPECT_EQ(main->CurrentProfile->Id, 2) << "a deleted current profile gives way to the first listed";
    EXPECT_EQ(main->myProfile()->ListIndex(), 0);

    // An id that is negative or names no profile changes nothing.
    main->SetCurrentProfile(-1);
    main->SetCurrentProfile(77);
    main->SetProfile(77);
    EXPECT_EQ(main->CurrentProfile->Id, 2);
    EXPECT_EQ(main->myProfile()->ListIndex(), 0);

    exec(QStringLiteral("DELETE FROM Profiles"));
    main->LoadProfileNames();
    EXPECT_EQ(main->myProfile()->count(), 0);
    EXPECT_FALSE(main->myProfile()->isEnabled());
    EXPECT_TRUE(main->ProfileIds.isEmpty());
    EXPECT_FALSE(main->CurrentProfile);
}

TEST_F(ProfileSelectorTest, PrivacyChangesTheShownNamesOnly)
{
    main->LoadProfileNames();
    main->SetProfile(1);
    App& a = app();
    a.Options->Privatize = true;
    // A made-up name may equal the real one by chance; the same seed repeats the same
    // draws, so the list must show exactly what the filter makes of its names in order.
    a.SeedRandomizer(7);
    main->LoadProfileNames();
    const QStringList shown{main->myProfile()->itemText(0), main->myProfile()->itemText(1)};
    a.SeedRandomizer(7);
    const QString bea = Globals::ToPrivitizedName(QStringLiteral("Bea"));
    const QString al = Globals::ToPrivitizedName(QStringLiteral("Al"));
    ASSERT_NE(bea, QStringLiteral("Bea")) << "the seed should make up other names";
    ASSERT_NE(al, QStringLiteral("Al")) << "the seed should make up other names";
    EXPECT_EQ(shown, (QStringList{bea, al}));

    // The stored names stay as they are: in the current profile and in the database.
    EXPECT_EQ(main->ProfileIds, (QVector<qint64>{2, 1}));
    EXPECT_EQ(main->myProfile()->ListIndex(), 1);
    EXPECT_EQ(main->CurrentProfile->ProfileName, QStringLiteral("Al"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM Profiles WHERE Id = 1")), QStringLiteral("Al"));
}

TEST_F(ProfileSelectorTest, EachDatabaseRemembersItsLastProfile)
{
    main->LoadProfileNames();
    main->SetProfile(1);
    app().SaveSettings();
    ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    ASSERT_TRUE(main->CurrentProfile);
    EXPECT_EQ(main->CurrentProfile->Id, 1);
    EXPECT_EQ(main->myProfile()->ListIndex(), 1);

    // A remembered profile that is gone: the first listed one.
    app().SaveSettings();
    exec(QStringLiteral("DELETE FROM ProfileKeys WHERE ProfileId = 1"));
    exec(QStringLiteral("DELETE FROM Profiles WHERE Id = 1"));
    ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
    EXPECT_EQ(main->CurrentProfile->Id, 2);
}

} // namespace
