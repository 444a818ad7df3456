/*
 * Drives the merge panel of the relative page and checks both what it shows and what it leaves in
 * the database. MergeTest writes small sets of rows by SQL and then takes one of two ways: it
 * loads a kept relative and a duplicate into the panel, ticks fields and reads the grid, or it
 * hands two records straight to AutoMerge. Results are read back as one line of text, so a single
 * comparison covers a whole set of rows. The panel keeps its Auto Check and Same/Other state
 * between calls in a test, so a test sets the mode it needs before it merges.
 */
#include "RelativePageSupport.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/relative/merge/MergeContainer.h"
#include "shared/ListGrid.h"
#include "shared/RecordAccess.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStandardItemModel>

namespace {

// Rows of the merge field table.
constexpr int RowName = 0;
// The row numbers follow the order of the panel's 15 fields, 0 to 14. A field added or moved in
// the panel shifts them, and these constants must shift with it.
constexpr int RowPhone = 2;
constexpr int RowEmail = 3;
constexpr int RowSex = 4;
constexpr int RowSurnames = 10;
constexpr int RowAncestors = 11;
constexpr int RowNotes = 14;

// Gives the tests short access to the field grid and to the tables a merge touches. Grid column 1
// holds the tick box, column 2 the duplicate's value and column 3 the preview of the merged value,
// bold while the row is ticked.
class MergeTest : public RelativePageFixture
{
protected:
    MergeContainer* merge() const { return page()->MergeRelatives(); }
    // The cast is unchecked, so the field table must keep a QStandardItemModel as its direct
    // model. A proxy put in between would break every helper below that reads through this one.
    QStandardItemModel* grid() const { return static_cast<QStandardItemModel*>(merge()->FieldListBox()->model()); }
    QString preview(int row) const { return grid()->item(row, 3)->text(); }
    bool bold(int row) const { return grid()->item(row, 3)->font().bold(); }
    bool ticked(int row) const { return grid()->item(row, 1)->checkState() == Qt::Checked; }
    // As the user clicks the tick box.
    void tick(int row, bool on) { grid()->item(row, 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

    // The kept relative goes first because LoadToRelative can choose a duplicate of its own and
    // sets MergeFrom. LoadFromRelative afterwards settles which duplicate the grid shows.
    void load(qint64 kept, qint64 dup)
    {
        merge()->LoadToRelative(kept, QString(), -1);
        merge()->LoadFromRelative(dup);
    }
    // Takes the duplicate first and the kept relative second, the reverse of load(). False can
    // also mean that one of the ids gave no record, so a test that expects false needs both
    // relatives to exist.
    bool autoMerge(qint64 dup, qint64 kept)
    {
        const auto from = Globals::ToRelative(dup);
        const auto to = Globals::ToRelative(kept);
        return from && to && merge()->AutoMerge(*from, *to);
    }
    QString field(qint64 id, const char* column)
    {
        // A column name cannot be bound as an SQL parameter, so it is put into the text and must
        // be a literal from the test. The value comes back as text, which is why numbers are
        // compared as "5" or "0".
        return scalar(QStringLiteral("SELECT %1 FROM Relatives WHERE Id = ?").arg(QLatin1String(column)), {id});
    }
    // Without further arguments the segment has 10 cM, source 1, side M and no group. SNPs are
    // fixed at 500.
    void segment(qint64 relative, qint64 profile, int chr, double start, double end, double cms = 10,
                 qint64 source = 1, const char* side = "M", const char* group = "")
    {
        exec(QStringLiteral("INSERT INTO Matches (RelativeId, ProfileId, Chr, Start_Point, End_Point, cMs, SNPs, "
                            "Match_Source, Side, Grp) VALUES (?, ?, ?, ?, ?, ?, 500, ?, ?, ?)"),
             {relative, profile, chr, start, end, cms, source, QLatin1String(side), QLatin1String(group)});
    }
    QString segments(qint64 relative)
    {
        // Writes each segment as chromosome:start-end/source, for example 2:1.00-12.00/1, and
        // joins them with blanks. The inner query sorts first so that the joined text has a stable
        // order, and two decimals keep an end such as 10.02 apart from 10.00.
        return scalar(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT printf('%d:%.2f-%.2f/%d', Chr, "
                                     "Start_Point, End_Point, Match_Source) AS x FROM Matches WHERE RelativeId = ? "
                                     "ORDER BY Chr, Start_Point)"),
                      {relative});
    }
    // The order of the two relatives is kept as given, so a test can store the same pair either
    // way round. Chromosome 0 with no stretch stands for a plain ICW link in these tests.
    void link(qint64 one, qint64 two, int chr, double start = 0, double end = 0)
    {
        exec(QStringLiteral("INSERT INTO Triangulations (RelativeId1, RelativeId2, MatchSource, Chr, Start_Point, "
                            "End_Point) VALUES (?, ?, 2, ?, ?, ?)"),
             {one, two, chr, start, end});
    }
};

// --- the panel as it loads ---

TEST_F(MergeTest, TheSegmentSummaryIsAFixedWidthTableSortedByProfileThenChromosome)
{
    // The same 15 must come back below as the number of grid rows once a relative is loaded.
    EXPECT_EQ(merge()->Fields.size(), 15);
    relative(1, QStringLiteral("Kept"));
    relative(2, QStringLiteral("Bare"));
    exec(QStringLiteral("UPDATE Profiles SET Profile_Initials = 'LONGINITIALS' WHERE Id = 2"));
    // The rows go in out of order and with values that need rounding or cutting. 100.4 to 120.6
    // becomes 100-121, and 12.5 cM becomes 13, so a half is rounded up and not to the even number.
    segment(1, Alice, 12, 100.4, 120.6, 12.5, 1, "M", "G1");
    segment(1, Alice, 1, 5.4, 20.6, 7.2, 1, "P", "");
    // Each value here is too wide for its column. 1000-1100 has nine characters and keeps its last
    // seven, 00-1100, while 99999 cM keeps its first three and the initials their first eight. The
    // empty side and group leave two blanks at the end of the line.
    segment(1, Bob, 3, 1000.2, 1100, 99999, 1, "", "");
    const QString header = QStringLiteral("Profile  -Segment- cMs * Group");
    const QStringList expected{
        header,
        // profile 8, chromosome 2, blank, segment 7, blank, cM 3, blank, side, blank, group
        QStringLiteral("A       ") + QStringLiteral(" 1") + ' ' + QStringLiteral("   5-21") + ' ' +
            QStringLiteral("  7") + QStringLiteral(" P "),
        QStringLiteral("A       ") + QStringLiteral("12") + ' ' + QStringLiteral("100-121") + ' ' +
            QStringLiteral(" 13") + QStringLiteral(" M G1"),
        QStringLiteral("LONGINIT") + QStringLiteral(" 3") + ' ' + QStringLiteral("00-1100") + ' ' +
            QStringLiteral("999") + QStringLiteral("  "),
    };
    // The text is built from the id alone, before the panel has loaded any relative.
    EXPECT_EQ(merge()->FormatMatchString(1), expected.join('\n'));
    EXPECT_EQ(merge()->FormatMatchString(2), QString()) << "no segment: not even the header";

    merge()->LoadToRelative(1, QString(), -1);
    EXPECT_EQ(merge()->r2Matches()->toPlainText(), expected.join('\n'));
    EXPECT_TRUE(merge()->r2Matches()->font().fixedPitch());
    EXPECT_EQ(grid()->rowCount(), 15);
    EXPECT_EQ(preview(RowName), QStringLiteral("Kept"));
}

TEST_F(MergeTest, AutoCheckTicksWhatTheKeptRelativeLacks)
{
    // One field of a kept relative and a duplicate, with the tick Auto Check should set and the
    // preview that follows from it.
    struct Case
    {
        int row;
        const char* column;
        const char* kept;
        const char* dup;
        bool ticked;
        const char* shown;
    };
    // A plain row is ticked only if the kept value is empty and the duplicate has one. A surname
    // row also adds to a filled value and puts the new name in front: brown before Smith;Jones. It
    // stays unticked if the duplicate's text already occurs in the kept text, whatever its case
    // and even inside a longer name, as smith in Smithson.
    const Case cases[] = {
        {RowPhone, "Contact_Phone", "", "555", true, "555"},
        {RowPhone, "Contact_Phone", "111", "555", false, "111"},
        {RowPhone, "Contact_Phone", "", "", false, ""},
        {RowSex, "Sex", "F", "", false, "F"},
        {RowSurnames, "Surname_List", "Smith;Jones", "brown", true, "brown;Smith;Jones"},
        {RowSurnames, "Surname_List", "Smith;Jones", "JONES", false, "Smith;Jones"},
        {RowSurnames, "Surname_List", "Smithson", "smith", false, "Smithson"},
        {RowSurnames, "Surname_List", "", "Brown", true, "Brown"},
    };
    // Every case gets its own pair of ids, 10 and 11, then 12 and 13, so no case sees values from
    // the one before.
    qint64 id = 10;
    for (const Case& c : cases) {
        relative(id, QStringLiteral("K"), {{QLatin1String(c.column), QLatin1String(c.kept)}});
        relative(id + 1, QStringLiteral("D"), {{QLatin1String(c.column), QLatin1String(c.dup)}});
        load(id, id + 1);
        EXPECT_EQ(ticked(c.row), c.ticked) << c.column << " " << c.kept << "/" << c.dup;
        EXPECT_EQ(preview(c.row), QLatin1String(c.shown)) << c.column << " " << c.kept << "/" << c.dup;
        EXPECT_EQ(bold(c.row), c.ticked);
        // Column 2 shows the duplicate's own value whether or not the row is ticked, so the user
        // can see what is being passed over.
        EXPECT_EQ(grid()->item(c.row, 2)->text(), QLatin1String(c.dup));
        id += 2;
    }
    // Without Auto Check only the duplicate's column fills.
    merge()->AutoCheck()->setChecked(false);
    // Pair 10 and 11 is the first case again, an empty phone against 555. It was ticked with Auto
    // Check on, so the unticked row here comes from the switch alone.
    load(10, 11);
    EXPECT_FALSE(ticked(RowPhone));
    EXPECT_EQ(preview(RowPhone), QString());
    EXPECT_EQ(grid()->item(RowPhone, 2)->text(), QStringLiteral("555"));
}

TEST_F(MergeTest, TheTickRuleCombinesMergeRowsAndRestoresTheStoredValue)
{
    relative(1, QStringLiteral("Kept"), {{"Sex", "F"}, {"Surname_List", ""}});
    relative(2, QStringLiteral("Dup"), {{"Sex", "M"}, {"Surname_List", "Brown"}});
    // Auto Check is off so that the ticks below are the only ones and each preview can be traced
    // to them.
    merge()->AutoCheck()->setChecked(false);
    load(1, 2);
    tick(RowSex, true);
    EXPECT_EQ(preview(RowSex), QStringLiteral("M"));
    EXPECT_TRUE(bold(RowSex));
    // Taking the tick away must bring back the kept relative's F, so the preview cannot be the
    // only place where the kept value is held.
    tick(RowSex, false);
    EXPECT_EQ(preview(RowSex), QStringLiteral("F"));
    EXPECT_FALSE(bold(RowSex));
    // The kept list is empty, and the hand tick still joins the two values, which leaves the
    // separator in Brown;. Auto Check gives plain Brown for the same pair of values.
    tick(RowSurnames, true);
    EXPECT_EQ(preview(RowSurnames), QStringLiteral("Brown;")) << "a hand tick always combines";
    merge()->FieldListBox_CellAction(RowSex, 2);
    EXPECT_EQ(preview(RowSex), QStringLiteral("F")) << "other columns do nothing";

    merge()->btnClearChecks_MouseUp();
    EXPECT_FALSE(ticked(RowSurnames));
    EXPECT_EQ(preview(RowSurnames), QString());
    // "Other" unticks Auto Check and every row.
    merge()->AutoCheck()->setChecked(true);
    // A new load is needed for the tick: Auto Check works while the duplicate is loaded, and the
    // kept surname list is empty, so the row starts ticked.
    load(1, 2);
    EXPECT_TRUE(ticked(RowSurnames));
    merge()->btnOther()->setChecked(true);
    EXPECT_FALSE(merge()->AutoCheck()->isChecked());
    EXPECT_FALSE(ticked(RowSurnames));
    // Going back to "Same" does not bring back the ticks that "Other" removed.
    merge()->btnSame()->setChecked(true);
    EXPECT_FALSE(ticked(RowSurnames));
}

TEST_F(MergeTest, CandidatesComeFromTheListTheNamesOrTheAddresses)
{
    // Relatives 1 and 2 match by name and by address only if case is ignored. The ";" at the end
    // of the first address leaves an empty part when the list is split.
    relative(1, QStringLiteral("Ann Lee"), {{"Contact_Email", "a@x.org;"}});
    relative(2, QStringLiteral("ann lee"), {{"Contact_Email", "A@X.org"}});
    relative(3, QStringLiteral("Bea"), {{"Contact_Email", "b@y.org"}});
    relative(4, QStringLiteral("Cal"), {{"Contact_Email", "c@z.org"}});
    relative(5, QStringLiteral("Dee"));
    page()->LoadRelativeRecord(1, -1);
    // With no choice named, the candidates are taken from the page's list, so that list has to
    // hold all five relatives first.
    chooseCriterion(QStringLiteral("Show All Relatives"));
    const QTableView* candidates = merge()->MergeFromList();

    // The third argument is a row of the page's list, not of the candidates. Row 3 is Cal, who
    // stands in row 2 once Ann Lee, the kept one, is left out.
    merge()->LoadToRelative(1, QString(), 3);
    EXPECT_EQ(column(candidates, 0), (QStringList{"ann lee", "Bea", "Cal", "Dee"})) << "the list without the kept one";
    EXPECT_EQ(merge()->MergeFrom, 4) << "row 3 of the page preselects candidate 2";
    EXPECT_EQ(merge()->r1Matches()->toPlainText(), QString());
    merge()->LoadToRelative(1, QString(), 9);
    EXPECT_EQ(merge()->MergeFrom, -1) << "past the candidates: none";
    // The first row of the page leads to no candidate either, so nothing is preselected and
    // MergeFrom stays at -1.
    merge()->LoadToRelative(1, QString(), 0);
    EXPECT_EQ(merge()->MergeFrom, -1);

    // The wording of the page's criterion selects the matching entry of the panel's own choice
    // box. With a single candidate left, that one becomes the duplicate although no row was given.
    merge()->LoadToRelative(1, QStringLiteral("Relatives with Identical Names"), -1);
    EXPECT_EQ(merge()->DisplayChoice()->currentText(), QStringLiteral("Identical Names"));
    EXPECT_EQ(column(candidates, 0), QStringList{"ann lee"});
    EXPECT_EQ(merge()->MergeFrom, 2);
    // "Identical Email" skips the empty part after the ";", which would offer everyone.
    merge()->LoadToRelative(1, QStringLiteral("Relatives with Identical Emails"), -1);
    EXPECT_EQ(column(candidates, 0), QStringList{"ann lee"});
    // Selecting the row already selected runs the change again.
    merge()->MergeFromList()->model()->removeRows(0, 1);
    // The candidate was just taken out of the model by hand, so a count of 1 afterwards can only
    // come from a list that was filled again.
    merge()->DisplayChoice()->SetListIndex(2);
    EXPECT_EQ(candidates->model()->rowCount(), 1);
}

// A copy of the database (a backup, a restore of it) leaves the panel on the same kept
// relative with the candidates it listed, the duplicate chosen and the fields ticked.
TEST_F(MergeTest, ACopyKeepsTheCandidatesTheDuplicateAndTheTicks)
{
    relative(1, QStringLiteral("Ann Lee"));
    relative(2, QStringLiteral("ann lee"));
    relative(3, QStringLiteral("Bea"));
    showMain();
    page()->LoadRelativeRecord(1, -1);
    chooseCriterion(QStringLiteral("Show All Relatives"));
    merge()->LoadToRelative(1, QString(), -1);
    ASSERT_GT(grid()->rowCount(), 2);
    // Each case names a way of listing candidates by its index in the choice box, the duplicate to
    // pick and the names that must be listed both before and after the copy.
    const struct
    {
        const char* name;
        int choice;
        qint64 duplicate;
        QStringList candidates;
    } cases[] = {
        {"the page's list", 0, 3, {"ann lee", "Bea"}},
        {"identical names", 1, 2, {"ann lee"}},
    };
    const QString backup = dataFile(QStringLiteral("Merge_Backup.sqlite"));
    for (const auto& c : cases) {
        // The backup has to run before the restore, since the restore reads the file the backup
        // has just written.
        for (void (Main::*command)() : {&Main::_BackupDatabase_Action, &Main::_RestoreDatabase_Action}) {
            SCOPED_TRACE(std::string(c.name) + (command == &Main::_BackupDatabase_Action ? ", backup" : ", restore"));
            merge()->DisplayChoice()->SetListIndex(c.choice);
            const QTableView* candidates = merge()->MergeFromList();
            // The duplicate is found by name because its row depends on the candidates listed. A
            // name that is not listed gives -1, which the assertion below stops before it is used
            // as a row.
            const int row = static_cast<int>(column(candidates, 0).indexOf(
                scalar(QStringLiteral("SELECT Relative_Name FROM Relatives WHERE Id = ?"), {c.duplicate})));
            ASSERT_GE(row, 0);
            merge()->MergeFromList()->selectRow(row);
            ASSERT_EQ(merge()->MergeFrom, c.duplicate);
            // The ticks come after the duplicate is selected, as they belong to the pair loaded.
            // Row 1 stays unticked between two ticked rows, so a copy that ticked everything again
            // would be noticed.
            tick(0, true);
            tick(2, true);
            ui.files = {backup};
            dialogs.files = {backup};
            (main.get()->*command)();
            // Runs what the command left in the event queue, so the panel is read in its settled
            // state.
            QApplication::processEvents();
            EXPECT_EQ(merge()->MergeTo, 1);
            EXPECT_EQ(merge()->DisplayChoice()->ListIndex(), c.choice);
            EXPECT_EQ(column(candidates, 0), c.candidates);
            EXPECT_EQ(merge()->MergeFrom, c.duplicate);
            EXPECT_TRUE(ticked(0));
            EXPECT_FALSE(ticked(1));
            EXPECT_TRUE(ticked(2));
            // Clears the ticks so that those found in the next round are its own and not left over
            // from this one.
            tick(0, false);
            tick(2, false);
        }
    }
}

TEST_F(MergeTest, TheKeyMenuCopiesAndDeletesKeys)
{
    relative(1, QStringLiteral("Kept"));
    relative(2, QStringLiteral("Dup"));
    // Source 99 has no name, which puts K-TWO above K-ONE although its id is higher. Row 1 is
    // therefore key 7, the one copied and deleted below.
    exec(QStringLiteral("INSERT INTO MatchKeys (Id, RelativeId, MatchSource, MatchKey, isPrimaryKey) VALUES "
                        "(7, 2, 1, 'K-ONE', 1), (8, 2, 99, 'K-TWO', 0)"));
    merge()->LoadToRelative(1, QString(), -1);
    merge()->LoadFromRelative(2);
    merge()->LoadMergeKeys(2);
    QTableView* keys = merge()->MergeKeys();
    ASSERT_EQ(keys->model()->rowCount(), 2);
    EXPECT_EQ(column(keys, 2), (QStringList{"K-TWO", "K-ONE"})) << "an unknown source has no name and sorts first";
    EXPECT_TRUE(merge()->MergeKeys_ConstructContextualMenu(0).isEmpty()) << "no selected key: no menu";
    // The menu needs both a selected key and a row under the click: without a selection, or with
    // row -1, it is empty.
    keys->selectRow(1);
    EXPECT_TRUE(merge()->MergeKeys_ConstructContextualMenu(-1).isEmpty()) << "no row under the click";
    EXPECT_EQ(merge()->MergeKeys_ConstructContextualMenu(0).size(), 3);

    merge()->FieldListBox()->selectRow(RowName);
    merge()->MergeKeys_ContextualMenuAction(QStringLiteral("Copy All Keys to Clipboard"));
    const QString source = Globals::ToMatchSource(1, true);
    // The copy of all keys has a heading and one line for each key, with the source name, a blank
    // and the key. The unnamed source leaves just the blank, and every line ends in CR LF. The
    // copy of a single key has neither source nor line end.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Relative Name keys\r\n") + QStringLiteral(" K-TWO\r\n") + source + QStringLiteral(" K-ONE\r\n"));
    merge()->MergeKeys_ContextualMenuAction(QStringLiteral("Copy Key to Clipboard"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("K-ONE"));

    // The answer "No" must leave both rows in place. Only "Yes" deletes the selected key, and the
    // list is then filled again without it.
    dialogs.answers = {QStringLiteral("No")};
    merge()->MergeKeys_ContextualMenuAction(QStringLiteral("Delete Source Key"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys")), 2);
    dialogs.answers = {QStringLiteral("Yes")};
    merge()->MergeKeys_ContextualMenuAction(QStringLiteral("Delete Source Key"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MatchKeys WHERE Id = 7")), 0);
    EXPECT_EQ(column(keys, 2), QStringList{"K-TWO"});
}

// --- the merge ---

TEST_F(MergeTest, FieldsNotesAndSamePersonColumnsFoldIntoTheKeptRelative)
{
    // The lists are chosen to show the clean-up. Smith;Jones and " Brown;;Smith" lose the blank,
    // the empty part and the repeated name and come out sorted as Brown;Jones;Smith. The surnames
    // are capitalised too, while the addresses stay in lower case.
    relative(1, QStringLiteral("Kept"),
             {{"Ancestor_List", "Smith;Jones"}, {"Surname_List", "smith"}, {"Contact_Email", "a@x.org"},
              {"Status_Date", "3/5/2020"}, {"Status", 2}, {"Data_Source", 3}, {"Ancestry_Admin", ""},
              {"Contact_Phone", "111"}});
    relative(2, QStringLiteral("Dup"),
             {{"Ancestor_List", " Brown;;Smith"}, {"Surname_List", "jones"}, {"Contact_Email", "b@y.org"},
              {"Status_Date", "12/1/2019"}, {"Status", 5}, {"Data_Source", 5}, {"Ancestry_Admin", "admin"},
              {"Ancestry_Segments", 4}, {"hasAncestryHint", 1}, {"Contact_Phone", ""}},
             {Alice, Bob});
    // The duplicate has one note page with text and one without. Only the page with text passes
    // over, with its creation date kept and a line in front naming the relative it came from.
    exec(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) VALUES "
                        "(1, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 'kept page'), "
                        "(2, '2023-01-01 10:00:00', '2023-02-01 10:00:00', 'dup page'), "
                        "(2, '2022-03-01 10:00:00', '2022-03-01 10:00:00', '')"));
    page()->LoadRelativeRecord(1, -1);
    chooseCriterion(QStringLiteral("Show All Relatives"));
    merge()->LoadToRelative(1, QString(), -1);
    merge()->LoadFromRelative(2);
    EXPECT_TRUE(ticked(RowAncestors));
    EXPECT_TRUE(ticked(RowNotes));
    tick(RowPhone, true); // a ticked plain row takes the duplicate's value, an empty one too
    ASSERT_TRUE(merge()->MergeTheseTwo());

    EXPECT_EQ(field(1, "Ancestor_List"), QStringLiteral("Brown;Jones;Smith"));
    EXPECT_EQ(field(1, "Surname_List"), QStringLiteral("Jones;Smith"));
    EXPECT_EQ(field(1, "Contact_Email"), QStringLiteral("a@x.org;b@y.org"));
    EXPECT_EQ(field(1, "Contact_Phone"), QString());
    // The earlier status date wins and brings its status with it, so 12/1/2019 and 5 replace
    // 3/5/2020 and 2. The data sources differ, 3 against 5, which gives 0 for mixed.
    EXPECT_EQ(field(1, "Status_Date"), QStringLiteral("12/1/2019"));
    EXPECT_EQ(field(1, "Status"), QStringLiteral("5"));
    EXPECT_EQ(field(1, "Data_Source"), QStringLiteral("0"));
    // The kept value was blank, so the duplicate's fills it. No tick in the grid is involved for
    // these columns.
    EXPECT_EQ(field(1, "Ancestry_Admin"), QStringLiteral("admin"));
    EXPECT_EQ(field(1, "Ancestry_Segments"), QStringLiteral("4"));
    EXPECT_EQ(field(1, "hasAncestryHint"), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Research_Notes FROM RelativeNotes WHERE RelativeId = 1 AND DateCreated "
                                    "LIKE '2023%'")),
              QStringLiteral("*** Merged from Dup ***\ndup page"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE RelativeId = 1")), 2)
        << "the empty page went with the duplicate";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeNotes WHERE RelativeId = 2")), 0);
    // The summary only the duplicate had (Bob's) passes to the kept relative.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE RelativeId = 1")), 2);
    // The page's list must follow the merge as well as the database, or the user could open a
    // relative that is gone.
    EXPECT_FALSE(listed().contains(QStringLiteral("Dup")));
    EXPECT_TRUE(listed().contains(QStringLiteral("Kept")));
    EXPECT_EQ(merge()->MergeTo, 1) << "the kept relative is shown again";
    EXPECT_EQ(page()->RelativeId, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MergeTest, StatusDatesAndOtherModeFollowTheirRules)
{
    struct Case
    {
        const char* keptDate;
        const char* dupDate;
        bool other;
        const char* date;
        const char* status;
        const char* source;
    };
    // In every case the kept relative has status 2 and source 3, the duplicate 5 and 5. An earlier
    // or equal kept date stays and keeps its status. In "Other" mode even an earlier date of the
    // duplicate is not taken, and the source stays 3 instead of becoming 0.
    const Case cases[] = {
        {"12/1/2019", "3/5/2020", false, "12/1/2019", "2", "0"},
        {"3/5/2020", "3/5/2020", false, "3/5/2020", "2", "0"},
        {"3/5/2020", "", false, "3/5/2020", "2", "0"}, // an empty date never replaces
        {"3/5/2020", "12/1/2019", true, "3/5/2020", "2", "3"},
    };
    qint64 id = 1;
    for (const Case& c : cases) {
        relative(id, QStringLiteral("K"), {{"Status_Date", QLatin1String(c.keptDate)}, {"Status", 2}, {"Data_Source", 3}});
        relative(id + 1, QStringLiteral("D"), {{"Status_Date", QLatin1String(c.dupDate)}, {"Status", 5}, {"Data_Source", 5}});
        (c.other ? merge()->btnOther() : merge()->btnSame())->setChecked(true);
        EXPECT_TRUE(autoMerge(id + 1, id));
        EXPECT_EQ(field(id, "Status_Date"), QLatin1String(c.date)) << c.keptDate << "/" << c.dupDate;
        EXPECT_EQ(field(id, "Status"), QLatin1String(c.status)) << c.keptDate << "/" << c.dupDate;
        EXPECT_EQ(field(id, "Data_Source"), QLatin1String(c.source));
        // The next case takes two new ids, because the merge has deleted this duplicate.
        id += 2;
    }
    // Relative 1 still exists as the kept one of the first case, so the refusal comes from the
    // equal ids and not from a missing record.
    EXPECT_FALSE(autoMerge(1, 1)) << "never into itself";
    relative(20, QStringLiteral("Alone"));
    const auto alone = Globals::ToRelative(20);
    const auto missing = app().GetData(QStringLiteral("SELECT * FROM Relatives WHERE Id = 20"));
    // The query gives one row, so a single step leaves the row set past its end.
    missing->next();
    EXPECT_FALSE(merge()->AutoMerge(*missing, *alone)) << "a row set past its end merges nothing";
}

TEST_F(MergeTest, SegmentsFoldIntoOverlapsOrMove)
{
    relative(1, QStringLiteral("Kept"));
    relative(2, QStringLiteral("Dup"));
    // A folded pair becomes one segment over both stretches, 5.00 to 20.00. It takes the larger cM
    // value, 30 and not the sum of 40, and source 0 because 1 and 2 differ.
    segment(1, Alice, 1, 5.0, 10.02, 10, 1);
    segment(2, Alice, 1, 10.04, 20.0, 30, 2);  // overlaps at one decimal: folds, source mixed
    segment(1, Alice, 2, 1.0, 10.0, 10, 1);
    segment(2, Alice, 2, 10.0, 15.0, 10, 1);   // only touches: moves
    segment(2, Bob, 1, 6.0, 8.0, 10, 1);       // another profile never folds
    segment(1, Alice, 3, 1.0, 50.0, 40, 1);
    segment(2, Alice, 3, 2.0, 3.0, 5, 1);      // inside, smaller: the kept one stays
    EXPECT_TRUE(autoMerge(2, 1));
    // Bob's 6.00 to 8.00 lies inside Alice's merged stretch on chromosome 1 and is still listed
    // apart. This is also why the cM query below must name the profile.
    EXPECT_EQ(segments(1), QStringLiteral("1:5.00-20.00/0 1:6.00-8.00/1 2:1.00-10.00/1 2:10.00-15.00/1 3:1.00-50.00/1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT printf('%.1f', cMs) FROM Matches WHERE RelativeId = 1 AND Chr = 1 AND "
                                    "ProfileId = 1")),
              QStringLiteral("30.0"));

    // "Other": what does not overlap stays with the duplicate and goes with it.
    relative(3, QStringLiteral("Kept"));
    relative(4, QStringLiteral("Child"));
    segment(3, Alice, 2, 1.0, 10.0);
    // Of these two, only 9 to 12 overlaps the kept 1 to 10 and stretches it to 12. The segment
    // from 20 to 25 is dropped in this mode.
    segment(4, Alice, 2, 20.0, 25.0);
    segment(4, Alice, 2, 9.0, 12.0);
    exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey, isPrimaryKey) VALUES (4, 1, 'C', 1)"));
    merge()->btnOther()->setChecked(true);
    EXPECT_TRUE(autoMerge(4, 3));
    EXPECT_EQ(segments(3), QStringLiteral("2:1.00-12.00/1"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE RelativeId = 4")), 0);
    // The key changes owner but loses its primary mark, so it does not become a second primary key
    // of the kept relative.
    EXPECT_EQ(scalar(QStringLiteral("SELECT RelativeId || ':' || isPrimaryKey FROM MatchKeys WHERE MatchKey = 'C'")),
              QStringLiteral("3:0"));
}

TEST_F(MergeTest, TriangulationsDropOnlyWhereTheKeptRelativeHoldsTheSameLink)
{
    for (qint64 id = 1; id <= 6; ++id)
        relative(id, QStringLiteral("R%1").arg(id));
    // 1 kept, 2 duplicate; 3, 4, 5 others.
    link(1, 3, 0);
    // Stored with the duplicate in second place, while the kept link has the kept relative first.
    // The comparison must therefore ignore the order of the two ids.
    link(3, 2, 0);          // the same ICW link: dropped
    link(1, 4, 5, 20, 30);
    // Sharing the other relative and the chromosome is not enough for a link to be dropped: 1 to
    // 10 and 20 to 30 have no common stretch, so both stay.
    link(2, 4, 5, 1, 10);   // same other, chromosome 5, no overlap: moves
    link(2, 4, 6, 1, 10);   // another chromosome: moves
    link(1, 5, 7, 1, 10);
    link(5, 2, 7, 5, 15);   // overlapping stretch: dropped
    link(1, 2, 0);          // between the two: deleted
    link(2, 6, 0);          // a relative the kept one has no link with: moves
    EXPECT_TRUE(autoMerge(2, 1));
    // Nine links go in and six come out. The two repeated ones and the one between the merged pair
    // are gone, and 1-4@5 is listed twice for its two separate stretches.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT RelativeId1 || '-' || RelativeId2 || '@' || "
                                    "Chr AS x FROM Triangulations ORDER BY Chr, RelativeId1, RelativeId2)")),
              QStringLiteral("1-3@0 1-6@0 1-4@5 1-4@5 1-4@6 1-5@7"));
}

TEST_F(MergeTest, TreesAndLinksPassOnlyWhereTheKeptRelativeHasNone)
{
    relative(1, QStringLiteral("Kept"));
    relative(2, QStringLiteral("Dup"));
    relative(3, QStringLiteral("Treed"));
    exec(QStringLiteral("INSERT INTO Ahnentafel (RelativeId, Sequence, Name) VALUES (2, 1, 'Dup'), (2, 2, 'Father'), "
                        "(3, 1, 'Treed')"));
    // A link counts as already held by profile and source together. For profile -1 the kept
    // relative has source 2, so only the duplicate's source 3 passes. For profile 1 it has source
    // 3, so source 2 passes. Source 4 has an empty address and is not carried over.
    exec(QStringLiteral("INSERT INTO RelativeLinks (ProfileId, RelativeId, Data_Source, The_URL, Type_URL) VALUES "
                        "(-1, 1, 2, 'https://kept.tree', 'Tree'), (-1, 2, 2, 'https://dup.tree', 'Tree'), "
                        "(-1, 2, 3, 'https://other.tree', 'Tree'), (1, 1, 3, 'https://kept.profile', 'Profile'), "
                        "(1, 2, 2, 'https://dup.profile', 'Profile'), (1, 2, 4, '', 'Profile')"));
    // Equal ids count as success with nothing to do, unlike AutoMerge, which returns false for
    // them.
    EXPECT_TRUE(merge()->MergeAhnentafel(1, 1));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel WHERE RelativeId = 1")), 0) << "equal ids: nothing";
    EXPECT_TRUE(autoMerge(2, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Ahnentafel WHERE RelativeId = 1 "
                                    "ORDER BY Sequence)")),
              QStringLiteral("Dup,Father"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT ProfileId || ':' || Data_Source || '=' || "
                                    "The_URL AS x FROM RelativeLinks WHERE RelativeId = 1 ORDER BY ProfileId, Data_Source)")),
              QStringLiteral("-1:2=https://kept.tree -1:3=https://other.tree 1:2=https://dup.profile "
                             "1:3=https://kept.profile"));
    // A kept relative with a tree keeps it; the duplicate's goes.
    EXPECT_TRUE(autoMerge(3, 1));
    // Counts the whole table: the two rows passed on by the first merge remain, and the row of
    // relative 3 is gone.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ahnentafel")), 2);
}

TEST_F(MergeTest, AFailureInTheDeleteLeavesBothRelativesUnchanged)
{
    relative(1, QStringLiteral("Kept"), {{"Ancestor_List", "Smith"}});
    relative(2, QStringLiteral("Dup"), {{"Ancestor_List", "Brown"}});
    segment(1, Alice, 1, 1, 5);
    // Chromosome 1 would fold, 4 to 9 onto 1 to 5, and chromosome 2 would move. The failure is
    // thus checked against both kinds of change.
    segment(2, Alice, 1, 4, 9);
    segment(2, Alice, 2, 4, 9);
    exec(QStringLiteral("INSERT INTO MatchKeys (RelativeId, MatchSource, MatchKey) VALUES (2, 1, 'D')"));
    exec(QStringLiteral("INSERT INTO RelativeNotes (RelativeId, DateCreated, DateUpdated, Research_Notes) VALUES "
                        "(2, '2023-01-01', '2023-01-01', 'note')"));
    // The trigger makes the delete of relative 2 abort, so whatever the merge has written by then
    // must be undone. Fields, segments, keys and notes are all compared, as each is changed by a
    // step of its own.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Relatives WHEN old.Id = 2 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The state is taken as text before the merge, so the later comparison covers position, source
    // and number of segments at once.
    const QString before1 = segments(1);
    const QString before2 = segments(2);
    EXPECT_FALSE(autoMerge(2, 1));
    EXPECT_EQ(field(1, "Ancestor_List"), QStringLiteral("Smith"));
    EXPECT_EQ(field(2, "Ancestor_List"), QStringLiteral("Brown"));
    EXPECT_EQ(segments(1), before1);
    EXPECT_EQ(segments(2), before2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RelativeId FROM MatchKeys")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT RelativeId FROM RelativeNotes WHERE Research_Notes = 'note'")),
              QStringLiteral("2"));
    ASSERT_EQ(dialogs.messages.size(), 1) << "reported once";
    EXPECT_TRUE(dialogs.messages.first().text.startsWith(MergeContainer::MergeTag()));
    EXPECT_EQ(merge()->MergeFrom, 2) << "nothing is refreshed after a failure";

    // Inside a caller's transaction the merge is a savepoint: the caller's work stays.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    // SQLite does not allow a BEGIN inside an open transaction, so a merge that always started its
    // own would fail here.
    exec(QStringLiteral("BEGIN"));
    exec(QStringLiteral("UPDATE Relatives SET Sex = 'F' WHERE Id = 1"));
    EXPECT_TRUE(autoMerge(2, 1));
    exec(QStringLiteral("COMMIT"));
    // The caller's F survives although the merge read and wrote the same relative after it was
    // set.
    EXPECT_EQ(field(1, "Sex"), QStringLiteral("F"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives WHERE Id = 2")), 0);
}

} // namespace
