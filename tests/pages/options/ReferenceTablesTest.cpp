/*
 * Checks the three reference lists of the options page: false positive regions, groups and source
 * colours. The tests fill tables by SQL or through the page's own fields, call the page's handlers
 * as a click or menu choice would, and compare the list, the database and the shared lookups
 * afterwards. Rows put in by SQL are unknown to the page until a load method runs, so such a test
 * loads before it looks. Replies for questions and colour windows are queued in dlg before the
 * call that opens them.
 */
#include "OptionsTestSupport.h"

#include "app/RowSet.h"
#include "pages/segments/SegmentContainer.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "ui/PagePanel.h"
#include "rules/SegmentRules.h"
#include "ui/CustomControls.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>

#include <QApplication>
#include <QImage>
#include <QLineEdit>

namespace {

class ReferenceTablesTest : public OptionsPageTest
{
protected:
    QTableView* regions() const { return page()->FalsePositiveList(); }
    QTableView* groups() const { return page()->GroupListBox(); }

    // Calls the button's handler directly, without the handlers for leaving a field. Their
    // warnings therefore do not come up here, and values they would warn about still reach the add
    // step.
    void addRegion(const QString& chr, const QString& start, const QString& end)
    {
        page()->fpChr()->setText(chr);
        page()->fpStart()->setText(start);
        page()->fpEnd()->setText(end);
        page()->fpAdd_MouseUp();
    }
    // One text for each row with the first three columns joined, such as "23|0|2.7", so that a
    // single comparison covers both content and order.
    QStringList regionRows() const
    {
        QStringList out;
        for (int r = 0; r < regions()->model()->rowCount(); ++r)
            out << column(regions(), 0).at(r) + QLatin1Char('|') + column(regions(), 1).at(r) + QLatin1Char('|') +
                       column(regions(), 2).at(r);
        return out;
    }
    // The match is exact, letter case included, and the first row wins. A name not in the list
    // gives -1.
    int groupRow(const QString& name) const { return static_cast<int>(column(groups(), 1).indexOf(name)); }
    // Several records may hold the same name; the lowest Id is taken so the result does not depend
    // on the order SQLite reads them in.
    qint64 groupId(const QString& name)
    {
        return count(QStringLiteral("SELECT Id FROM GroupNames WHERE GroupName = ? ORDER BY Id LIMIT 1"), {name});
    }
    void addGroup(const QString& name)
    {
        page()->grpName()->setText(name);
        page()->grpAdd_MouseUp();
    }
    // Types a new name into the group's row and closes the editor.
    void typeGroupName(const QString& group, const QString& typed)
    {
        const int row = groupRow(group);
        // A fatal assertion in a helper ends only the helper. The calling test runs on, so its own
        // checks will fail as well when the group is not in the list.
        ASSERT_GE(row, 0) << group.toStdString();
        page()->GroupListBox_CellClick(row, 1);
        groups()->model()->setData(groups()->model()->index(row, 1), typed);
        // Lets work queued by the edit run before the caller looks at the database or the
        // messages.
        QApplication::processEvents();
    }
    // Turns a group_concat result with "|" between the values back into a list, one entry for each
    // label.
    QStringList labels(const QString& sql) { return scalar(sql).split(QLatin1Char('|')); }
};

TEST_F(ReferenceTablesTest, RegionsAreAddedAsTypedAfterTheirChecks)
{
    addRegion(QStringLiteral("23"), QStringLiteral("0"), QStringLiteral("2.7"));
    EXPECT_EQ(regionRows(), QStringList{QStringLiteral("23|0|2.7")});
    // SQLite writes a real number as "0.0" when it joins it to text, so this shows that the typed
    // "0" was stored as a real, while the list above shows plain "0".
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point || '-' || End_Point FROM FalsePositiveSegments")),
              QStringLiteral("0.0-2.7"));

    // Equal points are refused too: 10 to 10 brings the message and the table keeps its one row.
    addRegion(QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("10"));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("End point may not be less that start point"));
    EXPECT_EQ(regionRows().size(), 1);

    // The checks on leaving a field only warn.
    struct Check
    {
        CustomTextField* field;
        void (OptionsContainer::*leave)();
        const char* text;
        const char* message; // nullptr: none
    };
    // Each row is one visit to a field. 249 draws the message in both point fields, as does an end
    // of 0. A chromosome of 2.9 passes, and an empty one passes silently.
    const Check checks[] = {
        {page()->fpChr(), &OptionsContainer::fpChr_LostFocus, "30", "Chromosome can only be 1-23"},
        {page()->fpChr(), &OptionsContainer::fpChr_LostFocus, "2.9", nullptr},
        {page()->fpChr(), &OptionsContainer::fpChr_LostFocus, "", nullptr},
        {page()->fpStart(), &OptionsContainer::fpStart_LostFocus, "249", "Chromosome start point can only be 0-249"},
        {page()->fpEnd(), &OptionsContainer::fpEnd_LostFocus, "249", "Chromosome end point can only be less than 249"},
        {page()->fpEnd(), &OptionsContainer::fpEnd_LostFocus, "0", "Chromosome end point can only be less than 249"},
    };
    for (const Check& c : checks) {
        // Emptied for each check, so that the comparison sees this field's message alone and an
        // empty list really means that nothing was said.
        dlg.messages.clear();
        c.field->setText(QLatin1String(c.text));
        (page()->*c.leave)();
        EXPECT_EQ(dlg.texts(), c.message ? QStringList{QLatin1String(c.message)} : QStringList()) << c.text;
    }
    // Chromosome 30 drew a warning above but is still stored by the add step, which is what "only
    // warn" means for the caller.
    addRegion(QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("2"));
    // The chromosome is cut to its whole part, not rounded: 2.9 is listed as 2.
    addRegion(QStringLiteral("2.9"), QStringLiteral("100.2"), QStringLiteral("101"));
    // Covers 25.5 to 25.9, the stretch that the rule check below asks about for chromosome 2.
    addRegion(QStringLiteral("2"), QStringLiteral("25.1"), QStringLiteral("26"));
    addRegion(QString(), QStringLiteral("1"), QStringLiteral("2")); // silently nothing
    // The order is by number, chromosome first and then start. 25.1 comes before 100.2, although
    // as text "100.2" would come first, and 2 comes before 23 and 30.
    EXPECT_EQ(regionRows(), (QStringList{QStringLiteral("2|25.1|26"), QStringLiteral("2|100.2|101"),
                                         QStringLiteral("23|0|2.7"), QStringLiteral("30|1|2")}));
    // The segment rules see the new regions at once.
    EXPECT_TRUE(Globals::isFalsePositive(2, profileId, 25.5, 25.9));
    // Sorting on "Start" compares texts.
    regions()->sortByColumn(1, Qt::AscendingOrder);
    // As texts the four starts sort to 0, 1, 100.2, 25.1, because "1" is less than "2" in the
    // first place. By number 25.1 would stand third, so the third check is the one that tells the
    // two orders apart.
    EXPECT_EQ(column(regions(), 1).first(), QStringLiteral("0"));
    EXPECT_EQ(column(regions(), 1).at(1), QStringLiteral("1"));
    EXPECT_EQ(column(regions(), 1).at(2), QStringLiteral("100.2"));
}

TEST_F(ReferenceTablesTest, RegionMenuCommandsWorkOnTheCurrentProfile)
{
    exec(QStringLiteral("INSERT INTO Profiles (Name) VALUES ('Other')"));
    const qint64 other = count(QStringLiteral("SELECT max(Id) FROM Profiles"));
    // Five regions for the current profile, on chromosomes 1 to 5, and then one for the other
    // profile on chromosome 9. That last row is the control: it must outlive each command below.
    for (int i = 1; i <= 5; ++i)
        exec(QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) VALUES (?, ?, 1, 2)"),
             {profileId, i});
    exec(QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) VALUES (?, 9, 1, 2)"),
         {other});
    // The rows came in by SQL, behind the page's back. The application and the page each have a
    // load of their own, and both are run before the list is compared.
    app().LoadFalsePositives();
    page()->LoadFalsePositiveList();
    ASSERT_EQ(regions()->model()->rowCount(), 5);

    // Offered without a selected row too, so a profile without regions can get them.
    EXPECT_EQ(commands(page()->FalsePositiveList_ConstructContextualMenu({})),
              QStringList{QStringLiteral("Set Default False Positives for this Profile")});
    regions()->selectRow(0);
    EXPECT_EQ(commands(page()->FalsePositiveList_ConstructContextualMenu({})),
              (QStringList{QStringLiteral("Set Default False Positives for this Profile"), QStringLiteral("-"),
                           QStringLiteral("Remove False Positives from Segment Map"), QStringLiteral("-"),
                           QStringLiteral("Delete a False Positive Region from Table"),
                           QStringLiteral("Delete All False Positive Regions for this Profile"), QStringLiteral("-"),
                           QStringLiteral("Export Displayed Data to .csv file")}));

    // Remembers the highest Id so that replaced rows can be told from kept ones. The other
    // profile's region was inserted last and holds this Id; as it stays in the table, new rows are
    // numbered above it.
    const qint64 maxBefore = count(QStringLiteral("SELECT max(Id) FROM FalsePositiveSegments"));
    dlg.answers = {QStringLiteral("Yes")};
    page()->FalsePositiveList_ContextualMenuAction(QStringLiteral("Set Default False Positives for this Profile"));
    // The command replaces and does not add: 33 rows in all, and none of the current profile's
    // rows has an Id from before. Adding to the five old rows would have left them in the second
    // count.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FalsePositiveSegments WHERE ProfileId = ?"), {profileId}), 33);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FalsePositiveSegments WHERE ProfileId = ? AND Id <= ?"),
                    {profileId, maxBefore}),
              0);
    EXPECT_EQ(regions()->model()->rowCount(), 33);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FalsePositiveSegments WHERE ProfileId = ?"), {other}), 1);

    regions()->selectRow(0);
    // The record's Id travels with the row under RowTagRole. It is read before the delete, since
    // afterwards index 0 belongs to another region.
    const qint64 first = regions()->model()->index(0, 0).data(Globals::RowTagRole).toLongLong();
    page()->FalsePositiveList_ContextualMenuAction(QStringLiteral("Delete a False Positive Region from Table"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FalsePositiveSegments WHERE Id = ?"), {first}), 0);
    EXPECT_EQ(regions()->model()->rowCount(), 32);

    // The labelled segment is put under the other profile on purpose. It goes all the same, so the
    // segment's name decides here and not its profile, while "Keep" of the current profile stays.
    exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName) VALUES (?, 'False_Positive_Region'), (?, 'Keep')"),
         {other, profileId});
    regions()->selectRow(0);
    dlg.answers = {QStringLiteral("Yes")};
    page()->FalsePositiveList_ContextualMenuAction(QStringLiteral("Remove False Positives from Segment Map"));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("False Positives Removed"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(SegmentName) FROM Segments")), QStringLiteral("Keep"));

    dlg.answers = {QStringLiteral("Yes")};
    page()->FalsePositiveList_ContextualMenuAction(QStringLiteral("Delete All False Positive Regions for this Profile"));
    EXPECT_EQ(regions()->model()->rowCount(), 0);
    // The one row left over is the other profile's region, so the command emptied the current
    // profile only.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FalsePositiveSegments")), 1);

    // Another profile shows only its own.
    main->SetCurrentProfile(other);
    page()->OnProfileChange();
    EXPECT_EQ(regionRows(), QStringList{QStringLiteral("9|1|2")});
}

TEST_F(ReferenceTablesTest, GroupsAreAddedOnceByExactNameWithAPaletteColour)
{
    page()->LoadGroupTable();
    EXPECT_EQ(groups()->model()->rowCount(), 0);
    EXPECT_TRUE(commands(page()->GroupListBox_ConstructContextualMenu({})).isEmpty());

    // Outer spaces and the comma are dropped, so " Carter, Lane " is stored as "Carter Lane". An
    // accepted name also empties the field.
    addGroup(QStringLiteral(" Carter, Lane "));
    EXPECT_TRUE(page()->grpName()->text().isEmpty());
    EXPECT_EQ(column(groups(), 1), QStringList{QStringLiteral("Carter Lane")});
    const QColor colour = Globals::TextToColor(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames")));
    // The first two palette entries are not handed out to a new group, so neither may come back
    // here.
    EXPECT_NE(colour, app().GetColor(0));
    EXPECT_NE(colour, app().GetColor(1));
    EXPECT_EQ(column(groups(), 3).first(), Globals::ColorToText(colour));

    addGroup(QStringLiteral("Carter Lane"));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Group already exists"));
    // A refused name stays in the field, unlike an accepted one, so the user can change it instead
    // of typing it again.
    EXPECT_EQ(page()->grpName()->text(), QStringLiteral("Carter Lane"));
    addGroup(QStringLiteral("carter lane")); // another case is another group
    addGroup(QStringLiteral("O'Neil"));
    // Nothing is left of this name once the comma and the spaces are gone, so no group is made.
    // The three counted below are the two spellings of the first name and the one with the
    // apostrophe.
    addGroup(QStringLiteral(" , "));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames")), 3);

    // A typed double quote takes every double quote out of the field.
    page()->grpName()->setText(QStringLiteral("A\"b"));
    // Only the key release is sent, which types nothing by itself. The change from A"b to Ab
    // therefore comes from the field's reaction to the release, working on the text already there.
    QKeyEvent quote(QEvent::KeyRelease, Qt::Key_QuoteDbl, Qt::NoModifier, QStringLiteral("\""));
    QApplication::sendEvent(page()->grpName(), &quote);
    EXPECT_EQ(page()->grpName()->text(), QStringLiteral("Ab"));
}

TEST_F(ReferenceTablesTest, RenamingOntoAnotherGroupMergesItEverywhere)
{
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'R')"));
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe, SurnameList) VALUES ('Carter-Lane', '#112233', 'Carter'), "
                        "('Moss-Reed', '#445566', 'Moss')"));
    // Kept to show later that the renamed record itself survives the merge, under its own Id.
    const qint64 carter = groupId(QStringLiteral("Carter-Lane"));
    // Four labels go into each of five tables: the group's name, the same name in small letters,
    // the name it will be renamed to, and one that has nothing to do with either. After the merge
    // the first three must read alike and the fourth must be unchanged.
    for (const char* name : {"Carter-Lane", "carter-lane", "Moss-Reed", "Other"}) {
        const QString n = QLatin1String(name);
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Grp) VALUES (?, 1, ?)"), {profileId, n});
        exec(QStringLiteral("INSERT INTO AncestrySegments (ProfileId, Grp) VALUES (?, ?)"), {profileId, n});
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName) VALUES (?, ?)"), {profileId, n});
        exec(QStringLiteral("INSERT INTO Narratives (GrpName) VALUES (?)"), {n});
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, GrpName) VALUES (?, ?)"), {profileId, n});
    }
    page()->LoadGroupTable();

    // Letter case alone: no question, nothing changed.
    typeGroupName(QStringLiteral("Carter-Lane"), QStringLiteral("CARTER-LANE"));
    EXPECT_TRUE(dlg.messages.isEmpty());
    EXPECT_EQ(groupId(QStringLiteral("Carter-Lane")), carter);

    // Puts the stored names back into the list. typeGroupName finds its row by exact name, so a
    // row still reading CARTER-LANE would not be found as "Carter-Lane".
    page()->LoadGroupTable();
    dlg.answers = {QStringLiteral("No")};
    typeGroupName(QStringLiteral("Carter-Lane"), QStringLiteral("Moss-Reed"));
    EXPECT_EQ(dlg.messages.last().text, QStringLiteral("Rename group Carter-Lane to Moss-Reed?"));
    // After "No" the database still has the old name under the old Id, although the list shows the
    // typed one. List and table differ until the question is answered with "Yes" or the list is
    // loaded again.
    EXPECT_EQ(groupId(QStringLiteral("Carter-Lane")), carter);
    EXPECT_EQ(column(groups(), 1).count(QStringLiteral("Moss-Reed")), 2); // the typed name stays
    // Selecting the row again asks again.
    const int edited = static_cast<int>(column(groups(), 3).indexOf(QStringLiteral("#112233")));
    // Both rows now read "Moss-Reed", so edited was found by its colour. The selection first moves
    // to the other row, because selecting a row that is already selected changes nothing and would
    // not set off the question.
    groups()->selectRow(edited == 0 ? 1 : 0);
    dlg.answers = {QStringLiteral("Yes")};
    groups()->selectRow(edited);
    QApplication::processEvents();

    // Two records became one. The survivor is the renamed record, with its own Id, colour #112233
    // and surname list "Carter"; from the other group it takes the name alone. The joined text is
    // Id, colour, name and surnames, in that order.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id || ColorMe || GroupName || SurnameList FROM GroupNames")),
              QString::number(carter) + QStringLiteral("#112233Moss-ReedCarter"));
    // The inner SELECT sorts by Id, so the labels come in the order the loop inserted them and can
    // be compared place by place. "Other" must be last and unchanged, and the small-letter
    // spelling must have followed the rename.
    for (const char* table : {"SELECT group_concat(Grp, '|') FROM (SELECT Grp FROM Matches ORDER BY Id)",
                              "SELECT group_concat(Grp, '|') FROM (SELECT Grp FROM AncestrySegments ORDER BY Id)",
                              "SELECT group_concat(SegmentName, '|') FROM (SELECT SegmentName FROM Segments ORDER BY Id)",
                              "SELECT group_concat(GrpName, '|') FROM (SELECT GrpName FROM Narratives ORDER BY Id)",
                              "SELECT group_concat(GrpName, '|') FROM (SELECT GrpName FROM ProfileAhnentafel ORDER BY Id)"})
        EXPECT_EQ(labels(QLatin1String(table)),
                  (QStringList{QStringLiteral("Moss-Reed"), QStringLiteral("Moss-Reed"), QStringLiteral("Moss-Reed"),
                               QStringLiteral("Other")}))
            << table;
    EXPECT_EQ(column(groups(), 1), QStringList{QStringLiteral("Moss-Reed")});
}

TEST_F(ReferenceTablesTest, DeletingAGroupClearsLabelsByCaseAndDeletesExactSegments)
{
    exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name) VALUES (1, 'R')"));
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES ('O''Neil', '#010203'), ('Keep', '#040506')"));
    // Each table gets the exact name and a spelling that differs only in letter case, since the
    // tables treat the second one differently. The apostrophe would also break any statement that
    // put the name into its SQL unescaped.
    for (const char* name : {"O'Neil", "o'neil"}) {
        const QString n = QLatin1String(name);
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Grp) VALUES (?, 1, ?)"), {profileId, n});
        exec(QStringLiteral("INSERT INTO AncestrySegments (ProfileId, Grp) VALUES (?, ?)"), {profileId, n});
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName) VALUES (?, ?)"), {profileId, n});
        exec(QStringLiteral("INSERT INTO Narratives (GrpName) VALUES (?)"), {n});
        exec(QStringLiteral("INSERT INTO ProfileAhnentafel (ProfileId, GrpName) VALUES (?, ?)"), {profileId, n});
    }
    // The segment page is made to show the group about to be deleted, so that the check at the end
    // can see it let go of the name.
    main->SegmentPage()->CurrentGroup = QStringList{QStringLiteral("O'Neil")};
    page()->LoadGroupTable();
    const int row = groupRow(QStringLiteral("O'Neil"));

    dlg.answers = {QStringLiteral("No")};
    // A click in column 2 asks before it deletes; with "No" both groups are still there.
    page()->GroupListBox_CellClick(row, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames")), 2);

    dlg.answers = {QStringLiteral("Yes")};
    page()->GroupListBox_CellClick(row, 2);
    EXPECT_EQ(dlg.messages.last().text, QStringLiteral("O'Neil Group removed"));
    // Two messages come in a row, the question and then the confirmation, so the question is the
    // last but one.
    EXPECT_EQ(dlg.messages.at(dlg.messages.size() - 2).text,
              QStringLiteral("Do you want to delete the O'Neil group and set the associated group names in DNA "
                             "segments to blank?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(GroupName) FROM GroupNames")), QStringLiteral("Keep"));
    // Here the label is cleared for both spellings. A NULL compared with <> '' is not true in SQL,
    // so the count accepts an empty text and a NULL alike.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE Grp <> ''")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ProfileAhnentafel WHERE GrpName <> ''")), 0);
    // In these two tables only the exact spelling is affected and "o'neil" stays. group_concat
    // skips NULL but not an empty text, which would add a comma, so the exact row was not just set
    // to an empty text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Grp) FROM AncestrySegments")), QStringLiteral("o'neil"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(SegmentName) FROM Segments")), QStringLiteral("o'neil"));
    // Narratives are left alone by a delete: both rows are still there, whereas a rename does
    // change their names.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Narratives")), 2);
    EXPECT_TRUE(main->SegmentPage()->CurrentGroup.isEmpty());
    EXPECT_EQ(column(groups(), 1), QStringList{QStringLiteral("Keep")});
}

TEST_F(ReferenceTablesTest, DuplicatesAndColoursOfTheGroupList)
{
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES ('Ames', '#000010'), ('ames', '#000020'), "
                        "('AMES', '#000030'), ('Bell', '#000040')"));
    page()->LoadGroupTable();
    // Names that differ in letter case only stand together, in table order.
    EXPECT_EQ(column(groups(), 1), (QStringList{QStringLiteral("Ames"), QStringLiteral("ames"), QStringLiteral("AMES"),
                                                QStringLiteral("Bell")}));
    groups()->selectRow(0);
    EXPECT_EQ(commands(page()->GroupListBox_ConstructContextualMenu(onRow(groups(), 0))),
              (QStringList{QStringLiteral("Delete"), QStringLiteral("Remove Duplicates"),
                           QStringLiteral("Export Displayed Data to .csv file")}));
    // Names are compared without letter case and the first in table order is kept: of Ames, ames
    // and AMES only "Ames" stays. Nothing is asked or reported.
    page()->GroupListBox_ContextualMenuAction(QStringLiteral("Remove Duplicates"));
    EXPECT_EQ(column(groups(), 1), (QStringList{QStringLiteral("Ames"), QStringLiteral("Bell")}));
    EXPECT_TRUE(dlg.messages.isEmpty());

    // A picked colour is stored when the dialog closes; a cancelled one keeps the colour.
    const int bell = groupRow(QStringLiteral("Bell"));
    dlg.colours = {QStringLiteral("#ABCDEF")};
    page()->GroupListBox_CellClick(bell, 0);
    EXPECT_EQ(dlg.colourTitles.last(), QStringLiteral("Select a Color"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'Bell'")), QStringLiteral("#ABCDEF"));
    // The row is looked up again after the change instead of reusing bell, so the check holds even
    // if storing the colour built the list anew.
    EXPECT_EQ(column(groups(), 3).at(groupRow(QStringLiteral("Bell"))), QStringLiteral("#ABCDEF"));
    dlg.colours = {QString()};
    page()->GroupListBox_CellClick(groupRow(QStringLiteral("Bell")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'Bell'")), QStringLiteral("#ABCDEF"));
    // Painting the list creates no group for a name only typed.
    groups()->model()->setData(groups()->model()->index(groupRow(QStringLiteral("Bell")), 1), QStringLiteral("Typed"));
    // The typed name may bring up the rename question once events run. "No" keeps "Bell" in the
    // table, so a "Typed" record could come only from the painting below.
    dlg.answers = {QStringLiteral("No")};
    QApplication::processEvents();
    groups()->resize(250, 498);
    // grab() renders the list at once, even though the window was not shown, so the paint code has
    // run when the groups are counted.
    groups()->grab();
    QApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupNames WHERE GroupName = 'Typed'")), 0);
}

TEST_F(ReferenceTablesTest, SourceColoursAreStoredAndSeenByTheOtherLists)
{
    page()->LoadSourceListBox();
    QTableView* list = page()->SourceListBox();
    ASSERT_GT(list->model()->rowCount(), 0);
    // Only sources with a code above zero are offered for colouring, which also keeps "Combined"
    // out of the list.
    EXPECT_EQ(list->model()->rowCount(),
              count(QStringLiteral("SELECT count(*) FROM Sources WHERE SourceCode > 0")));
    EXPECT_FALSE(column(list, 1).contains(QStringLiteral("Combined")));
    // The row carries the record's Id, but the shared colour lookup goes by source code. Both are
    // needed to check the table and the lookup after the same click.
    const qint64 id = list->model()->index(0, 0).data(Globals::RowTagRole).toLongLong();
    const qint64 code = count(QStringLiteral("SELECT SourceCode FROM Sources WHERE Id = ?"), {id});

    dlg.colours = {QStringLiteral("#123456")};
    EXPECT_TRUE(page()->SourceListBox_CellClick(0, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM Sources WHERE Id = ?"), {id}), QStringLiteral("#123456"));
    // Read through the shared lookup and not from the table: a colour stored only in the database
    // would leave the other lists painting the old one.
    EXPECT_EQ(Globals::ColorMe(code), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(column(list, 2).first(), QStringLiteral("#123456"));

    // The swatch shows the stored colour; the name column is striped from light grey.
    ASSERT_GE(list->model()->rowCount(), 2);
    const QImage shot = list->viewport()->grab().toImage();
    // Takes one pixel from the picture of a cell. The swatch is sampled in its middle; the name
    // column near its right edge, two pixels in, where the name's text is unlikely to cover the
    // background.
    auto at = [&](int row, int col, bool right) {
        const QRect r = list->visualRect(list->model()->index(row, col));
        return shot.pixelColor(right ? r.right() - 2 : r.center().x(), r.center().y());
    };
    EXPECT_EQ(at(0, 0, false), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(at(0, 1, true), QColor(234, 234, 234));
    EXPECT_EQ(at(1, 1, true), QColor(255, 255, 255));

    dlg.colours = {QString()}; // cancelled
    EXPECT_TRUE(page()->SourceListBox_CellClick(0, 0));
    EXPECT_EQ(Globals::ColorMe(code), QColor(0x12, 0x34, 0x56));

    // The list follows the open database, so a click never stores into another's source.
    ASSERT_TRUE(openDatabase(QStringLiteral("Second.sqlite")));
    // Removes from the second database the very source that led the list before. If the list still
    // showed the first database, its first row would carry this Id.
    exec(QStringLiteral("DELETE FROM Sources WHERE Id = ?"), {id});
    page()->LoadOptionsPage();
    EXPECT_NE(list->model()->index(0, 0).data(Globals::RowTagRole).toLongLong(), id);
    // Rows count from 0, so rowCount() is one past the last row. A click there is turned down with
    // false.
    EXPECT_FALSE(page()->SourceListBox_CellClick(list->model()->rowCount(), 1));
}

// The keys on "Change Source Color": a typed letter goes to the source whose name starts with
// it, from the swatch the Tab key lands on as from the name; Space opens the colour window.
TEST_F(ReferenceTablesTest, ALetterOnTheSourceColoursFindsTheSourceAndOpensNoColourWindow)
{
    // Key presses go to a focused widget, so the window is shown, made active and turned to the
    // options page first.
    showMain();
    activate(main.get());
    openPage(main->myPagePanel(), Main::OptionsIndex);
    page()->LoadSourceListBox();
    QTableView* list = page()->SourceListBox();
    const QStringList names = column(list, 1);
    ASSERT_GT(names.size(), 2);
    const QString wanted = names.last();
    int expected = -1;
    // The search for a typed letter goes on from the current row, which is row 0 in both rounds,
    // so the expected row is looked for from 1 on. The loop finds one at the latest in the last
    // row, because wanted is that row's own name.
    for (int r = 1; r < names.size() && expected < 0; ++r)
        if (names.at(r).startsWith(wanted.left(1), Qt::CaseInsensitive))
            expected = r;
    // Column 0 is the swatch and column 1 the name. Inside the loop column is this number and
    // hides the helper of the same name, so the names were read beforehand.
    for (const int column : {0, 1}) {
        SCOPED_TRACE(column);
        list->setFocus(Qt::TabFocusReason);
        // Each round starts at row 0 again. Otherwise the second would begin on the row the first
        // one found, and expected would no longer apply.
        list->setCurrentIndex(list->model()->index(0, column));
        QTest::keyClick(list, wanted.at(0).toLatin1());
        EXPECT_EQ(list->currentIndex().row(), expected) << wanted.toStdString();
        EXPECT_TRUE(list->selectionModel()->isRowSelected(expected, {}));
        EXPECT_TRUE(dlg.colourRequests.isEmpty()) << dlg.colourRequests.join(' ').toStdString();
    }
    dlg.colours = {QString()};
    QTest::keyClick(list, Qt::Key_Space);
    // Exactly one request in the whole test: neither letter opened the colour window and Space
    // did.
    EXPECT_EQ(dlg.colourRequests.size(), 1);
}

} // namespace

namespace {

TEST_F(ReferenceTablesTest, AGroupNameTooLongForItsColumnIsShownWholeInItsTooltip)
{
    // Shown as the text it is, though it looks like markup.
    const QString longName = QStringLiteral("Vasquez-Hartmann <br><b>Lindqvist-Oyelaran-Bergstrom-Fitzgerald");
    // One name far too long for the column and one short one, so both branches of the tooltip are
    // seen in the same list.
    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES (?, '#112233'), ('Ames', '#445566')"),
         {longName});
    // The page and its tab are brought up before the list is loaded, and events are run after it,
    // so that visualRect gives the places the rows really have.
    main->myPagePanel()->SetValue(Main::OptionsIndex);
    page()->OptionPages()->SetValue(OptionsContainer::TablesTab);
    page()->LoadGroupTable();
    QApplication::processEvents();

    const auto tipAt = [this](int row) {
        return toolTipAt(groups()->viewport(), groups()->visualRect(groups()->model()->index(row, 1)).center());
    };
    // The tooltip must equal the name character for character, with <br> and <b> still in it. Were
    // it escaped for display, the comparison would have to change too.
    EXPECT_EQ(tipAt(groupRow(longName)), longName);
    // A name that fits shows the list's own tooltip.
    EXPECT_EQ(tipAt(groupRow(QStringLiteral("Ames"))), groups()->toolTip());
    // Qt has one tooltip for the whole application; left open, it could still be there when the
    // next test asks for one.
    QToolTip::hideText();
}

} // namespace
