/*
 * Imports an ancestry file through the page's button and follows its rows through three places:
 * the list on the page, the AncestrySegments table and the ancestry layer (-1) of the Segments
 * table. An edit in the list does not reach the other two by itself: a swap is stored when the
 * segments are added to the map, a typed side when its row is selected again. The helpers turn
 * list and tables into the same kind of text lines, so that they can be compared. Dialogs are
 * answered from queues that have to be filled before the action.
 */
#include "OptionsTestSupport.h"

#include "shared/Globals.h"

#include <QApplication>

namespace {

class AncestrySegmentsTest : public OptionsPageTest
{
protected:
    QTableView* list() const { return page()->AncestryList(); }
    // Joins the first five columns of each row as shown, in the order of the list.
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < list()->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << list()->model()->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList stored(const QString& table)
    {
        const QString cols = table == QLatin1String("Segments")
                                 ? QStringLiteral("SegmentName || '|' || Side || '|' || Chr || '|' || Start_Point || '|' || "
                                                  "End_Point || '|' || Layer || '|' || ColorMe")
                                 : QStringLiteral("Grp || '|' || Side || '|' || Chr || '|' || Start_Point || '|' || End_Point");
        // Segments also holds other layers, so it is narrowed to the ancestry layer;
        // AncestrySegments is read whole.
        const QString where = table == QLatin1String("Segments") ? QStringLiteral(" WHERE Layer = -1") : QString();
        // The inner query fixes the order by Id before the rows are joined. A row with a NULL in
        // one of its columns is left out, since || then gives NULL and group_concat skips it.
        const QString text =
            scalar(QStringLiteral("SELECT group_concat(x, ';') FROM (SELECT %1 AS x FROM %2%3 ORDER BY Id)")
                       .arg(cols, table, where));
        // Splitting an empty text would give one empty entry, not an empty list.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
    }
    // Writes the file and imports it through the button.
    void importFile(const QByteArray& content)
    {
        const QString path = dataFile(QStringLiteral("ancestry.csv"));
        writeFile(path, content);
        // The queued path is what the file dialog opened by the button returns.
        dlg.files = {path};
        page()->AncestryAdd_MouseUp();
    }
    void selectRows(const QVector<int>& rs)
    {
        list()->clearSelection();
        // Select without Clear adds each row to the selection, whereas selectRow would replace the
        // one before.
        for (int r : rs)
            list()->selectionModel()->select(list()->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Four usable rows in mixed order, then one with four fields and one with six, both of which
    // must be skipped. The first row has its start behind its end and is still taken.
    const QByteArray file = "Ancestry,Copy,Chromosome,Start Point,End Point\r\n"
                            "British & Irish,2,chr10,100000,61795\r\n"
                            "Finnish,1,chrX,12345678,20000000\r\n"
                            "Broadly European,1,chr2,61795,12345678\r\n"
                            "Iberian,2,chr2,5000000,6000000\r\n"
                            "Too,Few,Fields,1\r\n"
                            "Too,Many,Fields,1,2,3\r\n";
};

TEST_F(AncestrySegmentsTest, AFileIsReadMaternalFirstAndStoredForTheProfile)
{
    importFile(file);
    // Copy 1 becomes side M and copy 2 side P; chrX becomes 23. Positions are shown in millions
    // with one decimal, so 61795 and 100000 both read 0.1. Chromosomes sort as numbers within a
    // side: 2 comes before 10.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Broadly European|M|2|0.1|12.3"), QStringLiteral("Finnish|M|23|12.3|20.0"),
                                   QStringLiteral("Iberian|P|2|5.0|6.0"), QStringLiteral("British & Irish|P|10|0.1|0.1")}));
    EXPECT_EQ(stored(QStringLiteral("AncestrySegments")),
              (QStringList{QStringLiteral("Broadly European|M|2|0.1|12.3"), QStringLiteral("Finnish|M|23|12.3|20.0"),
                           QStringLiteral("Iberian|P|2|5.0|6.0"), QStringLiteral("British & Irish|P|10|0.1|0.1")}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AncestrySegments WHERE ProfileId <> ?"), {profileId}), 0);
    // Each listed row carries the Id of its stored row as its tag, which later edits and deletions
    // need.
    EXPECT_GT(list()->model()->index(0, 0).data(Globals::RowTagRole).toLongLong(), 0);

    // A second import adds: the list shows the file, the table both copies.
    importFile(file);
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM AncestrySegments")), 8);
    // A profile change reads the list from the table again, and now both copies appear.
    page()->OnProfileChange();
    EXPECT_EQ(rows().size(), 8);

    // An empty path stands for a cancelled dialog: it is reported and the list stays.
    dlg.files = {QString()};
    page()->AncestryAdd_MouseUp();
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Import cancelled"));
    EXPECT_EQ(rows().size(), 8);
}

TEST_F(AncestrySegmentsTest, NothingIsReadWithoutACurrentProfile)
{
    main->CurrentProfile.reset();
    dlg.files = {dataFile(QStringLiteral("never.csv"))};
    page()->AncestryAdd_MouseUp();
    // The queued path is still there, so the dialog did not open to take it.
    EXPECT_EQ(dlg.files.size(), 1u); // no dialog
    EXPECT_FALSE(page()->AddAncestrySegmentsToMap());
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(AncestrySegmentsTest, SwapAndSideEditsReachTheTableAndTheMap)
{
    importFile(file);
    // Iberian gets a group colour beforehand, which the map has to take over. The "Mine" segment
    // on layer 0 must survive whatever is done to the ancestry layer.
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES ('Iberian', '#102030')"));
    exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Layer) VALUES (?, 'Mine', 0)"), {profileId});
    // Select a chromosome-2 row and swap.
    list()->selectRow(0);
    EXPECT_EQ(commands(page()->AncestryList_ConstructContextualMenu(onRow(list(), 0))),
              (QStringList{QStringLiteral("Swap"), QStringLiteral("-"), QStringLiteral("Delete Selected Entries"),
                           QStringLiteral("-"), QStringLiteral("Export Displayed Data to .csv file"), QStringLiteral("-"),
                           QStringLiteral("Add Ancestry Segments to Segment Map"),
                           QStringLiteral("Remove Ancestry Segments from Segment Map")}));
    // A point far below the last row belongs to no entry, so there is no menu.
    EXPECT_TRUE(commands(page()->AncestryList_ConstructContextualMenu(QPoint(5, 5000))).isEmpty());
    dlg.answers = {QStringLiteral("Yes")};
    page()->AncestryList_ContextualMenuAction(QStringLiteral("Swap"));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Swapped but add to Segment Map to make change permanent"));
    // The swap covers the whole chromosome of the selected row: both rows of chromosome 2 change
    // sides, while 23 and 10 keep theirs.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Broadly European|P|2|0.1|12.3"), QStringLiteral("Finnish|M|23|12.3|20.0"),
                                   QStringLiteral("Iberian|M|2|5.0|6.0"), QStringLiteral("British & Irish|P|10|0.1|0.1")}));
    // The table still has the old side; it follows when the segments are added to the map.
    EXPECT_EQ(stored(QStringLiteral("AncestrySegments")).first(), QStringLiteral("Broadly European|M|2|0.1|12.3"));

    // Twice onto the map: one copy, with the swapped sides; the other layer untouched.
    for (int i = 0; i < 2; ++i) {
        list()->selectRow(1);
        dlg.answers = {QStringLiteral("Yes")};
        page()->AncestryList_ContextualMenuAction(QStringLiteral("Add Ancestry Segments to Segment Map"));
        EXPECT_EQ(dlg.texts().last(), QStringLiteral("Ancestry Segments Added"));
    }
    const QStringList map = stored(QStringLiteral("Segments"));
    ASSERT_EQ(map.size(), 4);
    // Broadly European had no group before, so its colour is checked only by the leading "#".
    EXPECT_TRUE(map.first().startsWith(QStringLiteral("Broadly European|P|2|0.1|12.3|-1|#")));
    EXPECT_EQ(map.at(2), QStringLiteral("Iberian|M|2|5.0|6.0|-1|#102030"));
    // The table is brought up to date with the swapped sides and still has four rows after two
    // rounds.
    EXPECT_EQ(stored(QStringLiteral("AncestrySegments")).size(), 4);
    EXPECT_EQ(stored(QStringLiteral("AncestrySegments")).first(), QStringLiteral("Broadly European|P|2|0.1|12.3"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE Layer = 0")), 1);
    // Labels became groups, each with its colour on the map.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments s JOIN GroupNames g ON g.GroupName = s.SegmentName "
                                   "WHERE s.ColorMe <> g.ColorMe")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE Description = '23andMe Ancestry Segment' AND "
                                   "IsStatic = 1 AND isConfirmed = 1 AND Generation = 1")),
              4);

    // A side typed into a row is stored when the row is selected again.
    list()->model()->setData(list()->model()->index(3, 1), QStringLiteral("B"));
    // The edit sits in the model until the selection moves away and returns to the row.
    list()->selectRow(0);
    list()->selectRow(3);
    EXPECT_EQ(stored(QStringLiteral("AncestrySegments")).last(), QStringLiteral("British & Irish|B|10|0.1|0.1"));

    // "No" leaves the map as it is; the removal takes only the ancestry layer.
    dlg.answers = {QStringLiteral("No")};
    EXPECT_FALSE(page()->AddAncestrySegmentsToMap());
    EXPECT_EQ(stored(QStringLiteral("Segments")).size(), 4);
    dlg.answers = {QStringLiteral("Yes")};
    page()->AncestryList_ContextualMenuAction(QStringLiteral("Remove Ancestry Segments from Segment Map"));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("23andMe Ancestry Segments Removed"));
    EXPECT_TRUE(stored(QStringLiteral("Segments")).isEmpty());
    // "Mine" on layer 0 is the one row left.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 1);
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(AncestrySegmentsTest, SelectedEntriesAreDeletedWithoutAQuestion)
{
    importFile(file);
    // The chosen rows are not all adjacent, so removing one must not shift the others' meaning:
    // row 1 has to be the one that remains.
    selectRows({0, 2, 3});
    dlg.messages.clear();
    page()->AncestryList_ContextualMenuAction(QStringLiteral("Delete Selected Entries"));
    EXPECT_TRUE(dlg.messages.isEmpty());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Finnish|M|23|12.3|20.0")});
    EXPECT_EQ(stored(QStringLiteral("AncestrySegments")), QStringList{QStringLiteral("Finnish|M|23|12.3|20.0")});

    // A map write that fails changes nothing and is reported.
    exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Layer) VALUES (?, 'Old', -1)"), {profileId});
    // The trigger stops the insert of the new rows. "Old" being still there at the end shows that
    // a failed write does not cost the map its former ancestry layer.
    exec(QStringLiteral("CREATE TRIGGER no_map BEFORE INSERT ON Segments BEGIN SELECT RAISE(ABORT, 'full'); END"));
    list()->selectRow(0);
    dlg.answers = {QStringLiteral("Yes")};
    EXPECT_FALSE(page()->AddAncestrySegmentsToMap());
    EXPECT_TRUE(dlg.texts().last().contains(QStringLiteral("full")));
    EXPECT_EQ(stored(QStringLiteral("AncestrySegments")).size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE SegmentName = 'Old'")), 1);
}

} // namespace
