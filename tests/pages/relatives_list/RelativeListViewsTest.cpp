/*
 * Drives the relative list through its in-common-with, mutual narrowing and top-relationship
 * displays and checks the names, status texts and messages that come out. SetUp builds a small
 * network of five relatives joined by Triangulations rows, and most expected values follow from
 * those rows. A test first chooses a source to fill the list, then selects a relative by name and
 * calls the page's own methods. Selection, the MutualrIds and MutuallyICWs sets and the listed
 * rows carry over from one step to the next, so the order of the steps matters.
 */
#include "RelativeListPageFixture.h"

#include "rules/TriangulationRules.h"

namespace {

class RelativeListViewsTest : public RelativeListPageFixture
{
protected:
    void SetUp() override
    {
        RelativeListPageFixture::SetUp();
        // The second argument falls with the size of ids: 500, 450, 400, 350, 300. The insertion
        // order gives ids[0] for A up to ids[4] for E, and E is left without any link.
        for (const char* name : {"A", "B", "C", "D", "E"})
            ids << relative(QLatin1String(name), 500 - 50 * ids.size(), 5);
        // A with B (in both columns and by an in-common-with row), C (as RelativeId2), D; B with C.
        link(ids[0], ids[1], 1, 100);
        link(ids[1], ids[0], 2, 100);
        // Chromosome 0 marks an in-common-with row: it links the two but adds no cM to their sum.
        link(ids[1], ids[0], 0, 0);
        link(ids[2], ids[0], 3, 150);
        link(ids[0], ids[3], 4, 12);
        link(ids[1], ids[2], 5, 40);
    }

    void link(qint64 a, qint64 b, qint64 chr, double cm)
    {
        // Positions derive from the chromosome, so chromosome 2 gives 2000 to 2500.
        exec("INSERT INTO Triangulations (RelativeId1, RelativeId2, Chr, Start_Point, End_Point, cMs) VALUES (?, ?, ?, "
             "?, ?, ?)",
             {a, b, chr, 1000 * chr, 1000 * chr + 500, cm});
    }

    void selectName(const QString& name)
    {
        const int row = static_cast<int>(names().indexOf(name));
        // A fatal assertion here leaves only this helper, not the test that called it; the caller
        // goes on with the selection it had.
        ASSERT_GE(row, 0) << name.toStdString();
        page()->RelativeListBox()->clearSelection();
        page()->RelativeListBox()->selectRow(row);
    }

    void mutualStep(const QString& name)
    {
        selectName(name);
        // The flag is set before each call, so a test can chain steps without knowing whether the
        // page clears it.
        page()->MutuallyICW = true;
        page()->ShowRelativesICW(true, true);
    }

    QVector<qint64> ids;
};

TEST_F(RelativeListViewsTest, TheInCommonWithViewListsEachRelativeOnce)
{
    chooseSource(QStringLiteral("All Sources"));
    selectName(QStringLiteral("A"));
    page()->ShowRelativesICW(true, false);
    EXPECT_EQ(names(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(status(), QStringLiteral("Relatives in common with A"));
    EXPECT_TRUE(page()->MutualrIds.isEmpty());

    // A relative without links, and without DNA with the profile, lists alone.
    const qint64 lone = relative(QStringLiteral("Lone"));
    page()->RefillWithIds({lone}, true);
    selectName(QStringLiteral("Lone"));
    page()->ShowRelativesICW(true, false);
    EXPECT_EQ(names(), (QStringList{"Lone"}));
}

TEST_F(RelativeListViewsTest, MutualStepsNarrowTheListAndMarkThePickedRelatives)
{
    RelativeListContainer* p = page();
    chooseSource(QStringLiteral("All Sources"));
    mutualStep(QStringLiteral("A"));
    EXPECT_EQ(names(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(p->MutualrIds, (QVector<qint64>{ids[0]}));
    EXPECT_EQ(column(15), (QStringList{"0", "-1", "-1", "-1"}));
    EXPECT_EQ(p->RowBackgroundColor(p->FindRow(ids[0])), app().ColorPurple);

    mutualStep(QStringLiteral("B"));
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
    // Column 15 gives a row's place in MutualrIds, or -1: with A and then B picked, the rows A, B,
    // C read 0, 1, -1.
    EXPECT_EQ(column(15), (QStringList{"0", "1", "-1"}));

    // D shares nobody listed: a message, and nothing changes.
    p->RefillWithIds({ids[0], ids[1], ids[2], ids[3]}, true);
    const QVector<qint64> before = p->MutuallyICWs;
    mutualStep(QStringLiteral("D"));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("D is not ICW with others listed"));
    EXPECT_EQ(names(), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(p->MutuallyICWs, before);
    EXPECT_EQ(p->MutualrIds, (QVector<qint64>{ids[0], ids[1]}));
    EXPECT_EQ(status(), QStringLiteral("Relatives in common with D"));

    // A reload empties both sets, so the next narrowing starts from what is listed.
    p->LoadRelatives();
    EXPECT_TRUE(p->MutualrIds.isEmpty());
    EXPECT_TRUE(p->MutuallyICWs.isEmpty());
    EXPECT_EQ(column(15), (QStringList{"-1", "-1", "-1", "-1", "-1"}));
}

TEST_F(RelativeListViewsTest, TheFirstStepKeepsOnlyRelativesThatAreListed)
{
    chooseSource(QStringLiteral("All Sources"));
    choose(page()->btnSelectSide(), QStringLiteral("?"));
    page()->RefillWithIds({ids[0], ids[2], ids[4]}, true);
    mutualStep(QStringLiteral("A"));
    // A is linked with B, C and D, but of these only C was listed beforehand; E was listed but has
    // no link.
    EXPECT_EQ(names(), (QStringList{"A", "C"}));
}

TEST_F(RelativeListViewsTest, OpeningARelativeRemembersItsRow)
{
    RelativeListContainer* p = page();
    chooseSource(QStringLiteral("All Sources"));
    p->ShowRelativeRecord();
    // Nothing is selected yet, so the call leaves no relative remembered.
    EXPECT_EQ(p->SelectedRelative, -1);
    selectName(QStringLiteral("C"));
    p->ShowRelativeRecord();
    EXPECT_EQ(p->SelectedRelative, ids[2]);
    EXPECT_EQ(p->ScrollIndex, 2);
    EXPECT_EQ(main->RelativePage()->RelativeId, ids[2]);
    EXPECT_EQ(main->myPagePanel()->Value(), 3);
}

TEST_F(RelativeListViewsTest, TopRelationshipsSumBothColumnsAndSkipInCommonWithRows)
{
    // A and B share 100 + 100 cM, A and C 150, A and D only 12, which shows no line.
    link(ids[4], ids[3], 0, 900); // chromosome 0 makes no partner
    const QString ab = Globals::TriangulationRelationship(ids[0], ids[1]);
    const QString ac = Globals::TriangulationRelationship(ids[0], ids[2]);
    ASSERT_FALSE(ab.isEmpty());
    // Guards the expected lines below: the summed 200 cM of A and B must name another relationship
    // than 40 cM, or a missed row could go unnoticed.
    ASSERT_NE(ab, Globals::TriangulationRelationship(ids[1], ids[2])); // 200 cM is not 40
    page()->ShowRelativeRelationships(ids[0]);
    ASSERT_FALSE(ui.texts().isEmpty());
    const QStringList lines = ui.texts().last().split(QLatin1Char('\n'));
    QStringList expected{QStringLiteral("A's Top DNA Relationships"), QString(),
                         QStringLiteral("(%1) \tB \t").arg(ab), QStringLiteral("(%1) \tC \t").arg(ac)};
    // The two lines come in the order of their relationship texts, so the expectation is swapped
    // when C's text sorts first.
    if (ac < ab)
        expected.swapItemsAt(2, 3);
    EXPECT_EQ(lines, expected);

    page()->ShowRelativeRelationships(ids[4]);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("No triangulation data found"));
}

TEST_F(RelativeListViewsTest, FortyClosePartnersGiveThirtyTwoLinesClosestFirstThroughThePrivacyFilter)
{
    const qint64 centre = relative(QStringLiteral("Centre Person"), 10, 1);
    for (int i = 0; i < 40; ++i) {
        // No links or DNA are needed on the partner itself; its relationship to the centre comes
        // from the link alone.
        const qint64 partner =
            relative(QStringLiteral("Partner %1").arg(i), -1, 0, QString(), {{"FamilyGroup", "Grp"}});
        // The first is close family, the rest third cousins or closer.
        link(centre, partner, 1 + i % 22, i == 0 ? 3000 : 200);
    }
    page()->ShowRelativeRelationships(centre);
    const QStringList lines = ui.texts().last().split(QLatin1Char('\n'));
    // A title and an empty line come before the 32 partners kept of 40.
    ASSERT_EQ(lines.size(), 2 + 32);
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("(Close Family) \tPartner 0 \tGrp"))) << lines.at(2).toStdString();

    app().Options->Privatize = true;
    page()->ShowRelativeRelationships(centre);
    // The text is taken while the option is on, and the option goes off before the checks.
    const QString shown = ui.texts().last();
    app().Options->Privatize = false;
    EXPECT_FALSE(shown.contains(QStringLiteral("Partner"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Centre Person"))) << shown.toStdString();
}

} // namespace
