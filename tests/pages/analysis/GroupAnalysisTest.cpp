/*
 * Checks how group names on tree rows become a list of groups, and how the group panel hands
 * relatives to merging and to the comparison. A case stores relatives with withCouple(), calls
 * LoadRelatives() with their ids and a flag (false for groups held in common, true for the groups
 * of the current profile's pedigree), then selects a group to fill the relative list. The
 * numbering of the tree matters throughout: the parents of row n are rows 2n and 2n + 1, so a
 * row's number also gives its generation.
 */
#include "AnalysisFixture.h"

#include "app/App.h"
#include "pages/relative/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/CustomControls.h"

namespace {

class GroupAnalysisTest : public AnalysisFixture
{
protected:
    // Each group as "name=count" in the order shown, so one comparison covers names, counts and
    // order.
    QStringList groupRows() const
    {
        QStringList out;
        const AnalysisListModel* m = groups()->GroupListModel();
        for (int r = 0; r < m->RowCount(); ++r)
            out << m->Cell(r, 0) + QLatin1Char('=') + m->Cell(r, 1);
        return out;
    }

    // A relative whose tree row `seq` names the couple at 2 seq and 2 seq + 1.
    qint64 withCouple(const QString& name, qint64 seq, const QString& group, const QString& father = "John Smith",
                      const QString& mother = "Mary Jones")
    {
        const qint64 id = relative(name, 10);
        // Only the child's row carries the group; the couple's rows supply the names. With seq 3
        // the father is row 6 and the mother row 7.
        person(id, seq, QStringLiteral("Child"), group);
        person(id, 2 * seq, father);
        person(id, 2 * seq + 1, mother);
        return id;
    }
};

TEST_F(GroupAnalysisTest, EntriesAreRecordsAndSkippedNamesAddNothing)
{
    const qint64 r57 = withCouple(QStringLiteral("Ann"), 3, QStringLiteral("Smith-Jones"));
    // An end-of-line marker, a private line and an empty name are the three kinds of group name
    // expected to be passed over.
    person(r57, 8, QStringLiteral("X"), QStringLiteral("* End of Line *"));
    person(r57, 9, QStringLiteral("Y"), QStringLiteral("My Private Line"));
    person(r57, 10, QStringLiteral("Z"), QString());
    groups()->LoadRelatives({r57}, false);
    ASSERT_EQ(groups()->Grp, (QStringList{QStringLiteral("Smith-Jones")}));
    // The last field is the number of the row that carries the group, 3, not that of the couple's
    // rows 6 and 7.
    EXPECT_EQ(groups()->GrpData.at(0).Text(), QString::number(r57) + QStringLiteral("~John Smith~Mary Jones~3"));
    // A "~" inside a name stays inside its field.
    Analysis::GroupEntry e{r57, QStringLiteral("A~B"), QStringLiteral("C"), 3};
    EXPECT_EQ(e.father, QStringLiteral("A~B"));
    EXPECT_EQ(e.mother, QStringLiteral("C"));
}

TEST_F(GroupAnalysisTest, CommonGroupsCountCouplesOfAtLeastTwoRelativesIgnoringCase)
{
    const qint64 a = withCouple(QStringLiteral("Ann"), 1, QStringLiteral("Smith-Jones"));
    const qint64 b = withCouple(QStringLiteral("Bob"), 3, QStringLiteral("smith-jones"));
    // Held by one relative only, at two places.
    person(a, 5, QStringLiteral("P"), QStringLiteral("Brown-Green"));
    person(a, 7, QStringLiteral("Q"), QStringLiteral("Brown-Green"));

    // The page must be set before LoadRelatives(), which keeps it in LastPage for the way back.
    main->myPagePanel()->SetValue(7);
    groups()->LoadRelatives({a, b, a, a}, false);
    // Ann's id is passed three times but counts once, and Brown-Green has two places in one tree
    // but a single relative, so it is not listed. The two spellings of Smith-Jones make one group.
    EXPECT_EQ(groupRows(), (QStringList{QStringLiteral("Smith-Jones=2")}));
    EXPECT_EQ(groups()->UniqueRelatives(QStringLiteral("SMITH-JONES")), 2);
    EXPECT_EQ(listPage(), 1);
    EXPECT_EQ(groups()->LastPage, 7);
    EXPECT_EQ(groups()->RelativeListModel()->RowCount(), 0);

    AnalysisList::Select(groups()->GroupList(), 0);
    AnalysisListModel* m = groups()->RelativeListModel();
    ASSERT_EQ(m->RowCount(), 2);
    // Seq 1: the relative's own parents at generation 2.
    const int annRow = m->Tag(0) == a ? 0 : 1;
    EXPECT_EQ(m->Cell(annRow, 1), QStringLiteral("John Smith"));
    EXPECT_EQ(m->Cell(annRow, 2), QStringLiteral("Mary Jones"));
    EXPECT_EQ(m->Cell(annRow, 3), QStringLiteral("2"));
    // Bob's group is on row 3, so his couple is rows 6 and 7, in the third generation (rows 4 to
    // 7).
    EXPECT_EQ(m->Cell(1 - annRow, 3), QStringLiteral("3"));
    EXPECT_EQ(m->Cell(annRow, 4), QStringLiteral("Emailed"));
}

TEST_F(GroupAnalysisTest, ProfileGroupsListOnlyThePedigreesNamesWithEveryPlace)
{
    const qint64 a = withCouple(QStringLiteral("Ann"), 1, QStringLiteral("Smith-Jones"));
    // A second place of the group in the same tree: the couple of row 4 is rows 8 and 9, in the
    // fourth generation.
    person(a, 4, QStringLiteral("John Smith"), QStringLiteral("Smith-Jones"));
    person(a, 8, QStringLiteral("John Smith"));
    person(a, 9, QStringLiteral("Mary Jones"));
    withCouple(QStringLiteral("Bob"), 1, QStringLiteral("Other-Group"));
    exec("INSERT INTO ProfileAhnentafel (ProfileId, Seq, Name, GrpName) VALUES (1, 2, 'x', 'SMITH-JONES'), "
         "(1, 3, 'y', '')");

    groups()->LoadRelatives({a}, true);
    // One relative is enough in this mode, and the count is of places. Other-Group is missing
    // because Bob is not passed and the pedigree does not name it.
    EXPECT_EQ(groupRows(), (QStringList{QStringLiteral("Smith-Jones=2")}));
    AnalysisList::Select(groups()->GroupList(), 0);
    EXPECT_EQ(columnOf(groups()->RelativeListModel(), 3), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));

    // Without a current profile the mode lists nothing.
    main->clearCurrentProfile();
    groups()->LoadRelatives({a}, true);
    EXPECT_TRUE(groupRows().isEmpty());
}

TEST_F(GroupAnalysisTest, MergeSelectedRelativesHandsThemToTheMergeTab)
{
    const qint64 a = withCouple(QStringLiteral("A"), 1, QStringLiteral("G"));
    const qint64 b = withCouple(QStringLiteral("B"), 1, QStringLiteral("G"));
    const qint64 c = withCouple(QStringLiteral("C"), 1, QStringLiteral("G"));
    main->myPagePanel()->SetValue(7);
    groups()->LoadRelatives({a, b, c}, false);
    AnalysisList::Select(groups()->GroupList(), 0);
    QTableView* list = groups()->RelativeListBox();
    ASSERT_EQ(groups()->RelativeListModel()->RowCount(), 3);
    selectRows(list, {0, 1, 2});
    // Taken before the action: the topmost selected row has to become both the relative shown and
    // the target of the merge.
    const qint64 top = groups()->RelativeListModel()->Tag(0);

    ASSERT_TRUE(groups()->RelativeListBox_ContextualMenuAction(QStringLiteral("Merge Selected Relatives")));
    RelativeContainer* rp = main->RelativePage();
    EXPECT_EQ(rp->RelativeId, top);
    EXPECT_EQ(rp->MergeRelatives()->MergeTo, top);
    EXPECT_EQ(rp->RelativeList()->model()->rowCount(), 3);
    EXPECT_EQ(mainPage(), 3);

    // The group list's double click runs the whole hand-over; Close of the comparison
    // comes back here, and Close here returns to the page the analysis started on.
    main->myPagePanel()->SetValue(7);
    // Merging moved the program to page 3, so both pagers are put back to where the double click
    // would happen.
    page()->rlistPanel()->SetValue(1);
    groups()->GroupList_DoubleClick();
    EXPECT_EQ(listPage(), 3);
    EXPECT_EQ(compare()->GrpName()->text(), QStringLiteral("G"));
    EXPECT_EQ(page()->LastListPage, 1);
    compare()->btnClose_MouseUp();
    EXPECT_EQ(listPage(), 1);
    // Moves away on purpose, so the 7 expected after Close can only come from the page kept when
    // the groups were loaded.
    main->myPagePanel()->SetValue(2);
    groups()->btnClose_MouseUp();
    EXPECT_EQ(listPage(), 0);
    EXPECT_EQ(page()->LastListPage, 0);
    EXPECT_EQ(mainPage(), 7);
    EXPECT_TRUE(groups()->Grp.isEmpty());
}

TEST(GroupRowsTest, NotesSortBySourceAndCountsAsNumbers)
{
    // Column 5 ties on "n", so the counts in the next cell decide: 5 comes before 12 as a number,
    // although "12" would come first as text.
    EXPECT_EQ(GroupAnalysisContainer::CompareRelativeRows({"", "", "", "", "", "n", "5"}, {"", "", "", "", "", "n", "12"}, 5),
              -1);
    // No value means this function has no rule of its own for the column.
    EXPECT_FALSE(GroupAnalysisContainer::CompareRelativeRows({"a"}, {"b"}, 0).has_value());
}

} // namespace
