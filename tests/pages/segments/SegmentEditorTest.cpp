// The "Segment Details" editor: its size, its three form states, its checks and writes,
// its colour, and Mark, UnMark and Delete with scripted dialogs.
#include "../../ui/UiTestSupport.h"

#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentDetails.h"
#include "shared/Globals.h"
#include "platform/ResizeMyControls.h"
#include "ui/CustomControls.h"
#include "ui/Shapes.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <tuple>
#include <vector>

namespace {

// The colour dialog answers from a script too.
class ColourDialogs : public UiDialogs
{
public:
    QString colour; // "" cancels
    QString chooseColor(const QString&, const QString&, QWidget*) override { return colour; }
};

// Gives each test a database with two profiles, one stored segment for each, and two matches from
// which the page derives temporary segments. Questions, messages and the colour dialog all go
// through `colours`, where a test sets the answers beforehand and reads the messages afterwards.
class SegmentEditorTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Replaces the dialogs the base class set up, so scripted answers and recorded messages
        // are found in `colours` and not in `ui`.
        setDialogSeam(&colours);
        ASSERT_TRUE(openDatabase(QStringLiteral("Editor.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Alice', 'A', 1), "
                            "(2, 'Bob', 'B', 2)"));
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status) VALUES (10, 'Ann Smith', 5)"));
        // Entered out of alphabetical order, so that the sorted list in the editor can be told
        // from the order of insertion.
        exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES ('Smith-Jones', '#112233'), "
                            "('Brown-Clark', '#445566'), ('Adams-Hill', '#778899')"));
        // One match on chromosome 1 and one on 7, both away from the stored segment on 2, so each
        // yields a temporary segment that its chromosome alone identifies.
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Match_Source, Grp, Side, Chr, Start_Point, "
                            "End_Point, cMs, SNPs) VALUES (1, 10, 1, 'Smith-Jones', 'P', 1, 10, 20, 12, 900), "
                            "(1, 10, 1, 'Smith-Jones', 'M', 7, 70, 80, 12, 900)"));
        stored = insert(QStringLiteral("Smith-Jones"), QStringLiteral("P"), 2, 30, 40);
        // Bob's segment has the same group and place as Alice's. Marking or unmarking the group
        // for Alice must leave it alone, and it is why the whole table starts with two rows.
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Chr, Start_Point, End_Point, Side, IsStatic) "
                            "VALUES (2, 'Smith-Jones', 2, 30, 40, 'P', 1)"));
        main->LoadProfileNames();
        main->SetProfile(1);
        ASSERT_TRUE(main->CurrentProfile);
        page = main->SegmentPage();
        // Comes last because the page builds its segments from the rows above and the current
        // profile.
        page->LoadSegmentMap();
    }

    void TearDown() override
    {
        // The base class's dialogs go back in before its teardown runs, and before `colours`, a
        // member of this class, is destroyed.
        setDialogSeam(&ui);
        MainWindowTest::TearDown();
    }

    // Stores a permanent segment for Alice without ancestor names, so its place can still be
    // edited. The page does not know of it until LoadSegmentMap runs again.
    qint64 insert(const QString& grp, const QString& side, qint64 chr, double start, double end)
    {
        exec(QStringLiteral("INSERT INTO Segments (ProfileId, SegmentName, Generation, Layer, Chr, Start_Point, End_Point, "
                            "Side, Paternal_Ancestor, Maternal_Ancestor, isConfirmed, IsStatic, ColorMe, Description) "
                            "VALUES (1, ?, 3, 0, ?, ?, ?, ?, '', '', 1, 1, '#112233', 'kept notes')"),
             {grp, chr, start, end, side});
        // Takes the highest id as that of the new row, which relies on ids growing with each
        // insert.
        return count(QStringLiteral("SELECT max(Id) FROM Segments"));
    }

    // Finds the segment in what the page has loaded, not in the database, so it can still return
    // one whose row has been deleted since. Null when the page has none with that id.
    MapSegmentPtr held(qint64 id) const
    {
        for (const MapSegmentPtr& s : page->MapSegments)
            if (s->Id == id)
                return s;
        return nullptr;
    }

    // Segments derived from matches carry ids below 0, which tells them from stored ones. Null
    // when the chromosome has none.
    MapSegmentPtr temporary(qint64 chr) const
    {
        for (const MapSegmentPtr& s : page->MapSegments)
            if (s->Id < 0 && s->Chr == chr)
                return s;
        return nullptr;
    }

    // A side other than M or P, such as the empty text, leaves both buttons as they were. chrIndex
    // counts from 0 in the list, so 0 is the first chromosome, 22 is X and -1 selects nothing.
    void fill(SegmentDetails& w, const char* side, int chrIndex, const QString& group, const QString& generation,
              const QString& start, const QString& end)
    {
        if (QLatin1String(side) == QLatin1String("M"))
            w.btnM()->setChecked(true);
        else if (QLatin1String(side) == QLatin1String("P"))
            w.btnP()->setChecked(true);
        w.btnChr()->setCurrentIndex(chrIndex);
        w.GroupName()->setEditText(group);
        w.Generation()->setText(generation);
        w.StartPoint()->setText(start);
        w.EndPoint()->setText(end);
    }

    // Returns an empty text when nothing was said, so a comparison fails in the usual way instead
    // of reading the last entry of an empty list.
    QString lastMessage() const { return colours.messages.isEmpty() ? QString() : colours.messages.last().text; }

    ColourDialogs colours;
    SegmentContainer* page = nullptr;
    qint64 stored = -1;
};

TEST_F(SegmentEditorTest, SizeFollowsTheMainWindowsScale)
{
    // The base size is 700 by 204: at 1.25 it becomes 875 by 255, at 0.5 it becomes 350 by 102. A
    // ratio of 0.49 is no longer followed and gives the full size.
    const std::vector<std::tuple<float, int, int>> sizes{{1.0f, 700, 204}, {1.25f, 875, 255}, {0.5f, 350, 102},
                                                         {0.49f, 700, 204}};
    for (const auto& [r, w, h] : sizes) {
        // Set before the window is built, since the size is checked straight after construction.
        main->ResizeMyControls1()->ratio = r;
        SegmentDetails window(page);
        EXPECT_EQ(window.size(), QSize(w, h)) << r;
    }
    main->ResizeMyControls1()->ratio = 1.0f;
    SegmentDetails window(page);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Segment Details"));
    EXPECT_EQ(window.btnChr()->count(), 23);
    EXPECT_EQ(window.btnChr()->itemText(22), QStringLiteral("X"));
    QStringList names;
    for (int i = 0; i < window.GroupName()->count(); ++i)
        names << window.GroupName()->itemText(i);
    EXPECT_EQ(names, (QStringList{"Adams-Hill", "Brown-Clark", "Smith-Jones"}));
    EXPECT_EQ(window.GroupName()->currentText(), QString());
    // Neither AddForm nor LoadForm has been called, and until one is there is nothing to edit or
    // save.
    EXPECT_FALSE(window.SegmentGroupBox()->isEnabled());
    EXPECT_FALSE(window.btnSave()->isEnabled());
}

TEST_F(SegmentEditorTest, TheThreeFormStates)
{
    SegmentDetails added(page);
    // A row is selected first, so the -1 below shows that AddForm cleared the selection.
    page->SegmentList()->SetListIndex(0);
    added.AddForm();
    EXPECT_EQ(page->SegmentList()->ListIndex(), -1);
    EXPECT_EQ(added.Id()->text(), QStringLiteral("-1"));
    EXPECT_TRUE(added.Permanent()->isChecked());
    EXPECT_FALSE(added.Permanent()->isEnabled());
    EXPECT_TRUE(added.btnSave()->isEnabled());
    EXPECT_TRUE(added.btnDelete()->isHidden());
    EXPECT_TRUE(added.btnMark()->isHidden());
    EXPECT_TRUE(added.btnUnMark()->isHidden());
    EXPECT_TRUE(added.btnChr()->isEnabled());

    SegmentDetails permanent(page);
    MapSegmentPtr s = held(stored);
    ASSERT_TRUE(s);
    permanent.LoadForm(*s);
    EXPECT_EQ(permanent.Id()->text(), QString::number(stored));
    EXPECT_TRUE(permanent.Permanent()->isChecked());
    // A stored segment is permanent already, so the box is ticked but cannot be changed; a derived
    // one below has it free to tick.
    EXPECT_FALSE(permanent.Permanent()->isEnabled());
    EXPECT_TRUE(permanent.btnDelete()->isEnabled());
    EXPECT_TRUE(permanent.btnSave()->isEnabled());
    EXPECT_TRUE(permanent.btnP()->isChecked());
    EXPECT_EQ(permanent.StartPoint()->text(), QStringLiteral("30.0"));
    EXPECT_EQ(permanent.ResearchNotes()->toPlainText(), QStringLiteral("kept notes"));
    EXPECT_EQ(permanent.segmentColor(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(permanent.MRCAs()->text(), QString());

    SegmentDetails derived(page);
    MapSegmentPtr t = temporary(1);
    ASSERT_TRUE(t);
    // The pointer is shared with the page, so this changes the page's own segment. The name has to
    // be there before LoadForm, which shows it and locks the place because of it.
    t->PaternalMRCA = QStringLiteral("John Smith");
    derived.LoadForm(*t);
    EXPECT_EQ(derived.Id()->text(), QStringLiteral("-1"));
    EXPECT_FALSE(derived.Permanent()->isChecked());
    EXPECT_TRUE(derived.Permanent()->isEnabled());
    // Save stays off for a derived segment until Permanent is ticked.
    EXPECT_FALSE(derived.btnSave()->isEnabled());
    EXPECT_FALSE(derived.btnDelete()->isEnabled());
    EXPECT_FALSE(derived.Confirmed()->isEnabled());
    EXPECT_EQ(derived.ResearchNotes()->toPlainText(), QString()); // a bar's temporary notes stay out
    EXPECT_EQ(derived.MRCAs()->text(), QStringLiteral("John Smith"));
    EXPECT_FALSE(derived.StartPoint()->isEnabled()); // names lock the place
}

TEST_F(SegmentEditorTest, AStoredRowThatCannotBeReadLeavesOnlyClose)
{
    MatchListBox* list = page->SegmentList();
    // The row is looked up by its tag, which holds the segment's id as text, so the test does not
    // depend on how the list is sorted.
    int row = -1;
    for (int r = 0; r < list->RowCount(); ++r)
        if (list->RowTag(r) == QString::number(stored))
            row = r;
    ASSERT_NE(row, -1);
    list->SetListIndex(row);
    SegmentDetails good(page);
    // The cast picks the overload that takes a row of the list, not a segment or its id.
    good.LoadForm(qint64(row));
    EXPECT_EQ(good.Id()->text(), QString::number(stored));
    EXPECT_EQ(good.ResearchNotes()->toPlainText(), QStringLiteral("kept notes"));
    EXPECT_TRUE(good.btnSave()->isEnabled());

    // Deleted without reloading the page, so the list still shows a row whose id no longer exists.
    // The notes are empty of meaning then, and loading has to switch off all that could write.
    exec(QStringLiteral("DELETE FROM Segments WHERE Id = ?"), {stored});
    SegmentDetails stale(page);
    stale.LoadForm(qint64(row));
    EXPECT_FALSE(stale.btnMark()->isEnabled());
    EXPECT_FALSE(stale.btnUnMark()->isEnabled());
    EXPECT_FALSE(stale.btnSave()->isEnabled());
    EXPECT_FALSE(stale.btnDelete()->isEnabled());
    EXPECT_FALSE(stale.SegmentGroupBox()->isEnabled());
    EXPECT_TRUE(stale.btnClose()->isEnabled());
}

// Each case is valid up to the field it tests, so the message shows which check stopped the save.
// The first case has nothing filled in and still gets only the message about the side, since
// checking ends at the first failure.
TEST_F(SegmentEditorTest, SaveChecksInTheirOrder)
{
    // Values are typed as a user would. The name " , ,"  is empty once commas and blanks are gone,
    // generation 0.5 is cut to 0, and 155.1 lies past the end of X, where 155 is still accepted.
    struct Case
    {
        const char* name;
        const char* side;
        int chr;
        const char* group;
        const char* generation;
        const char* start;
        const char* end;
        const char* message;
    };
    const Case cases[] = {
        {"no side, no chromosome", "", -1, "", "", "", "", "Select either Maternal or Paternal"},
        {"no chromosome", "M", -1, "G", "2", "1", "2", "Select Chromosome"},
        {"commas and blanks only", "M", 0, " , ,", "2", "1", "2", "Must enter a group name"},
        {"generation 0", "M", 0, "G", "0", "1", "2", "Invalid Generation"},
        {"generation below 1 once whole", "M", 0, "G", "0.5", "1", "2", "Invalid Generation"},
        {"generation not a number", "M", 0, "G", "abc", "1", "2", "Invalid Generation"},
        {"blank start", "M", 0, "G", "2", "  ", "2", "Invalid Start Point"},
        {"start past X", "P", 22, "G", "2", "155.1", "155.1", "Invalid Start Point"},
        {"end past X", "P", 22, "G", "2", "150", "155.1", "Invalid End Point"},
        {"empty end", "P", 22, "G", "2", "150", "", "Invalid End Point"},
        {"end below start", "P", 3, "G", "2", "50", "20", "Invalid End Point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so no field keeps a value from the one before.
        SegmentDetails w(page);
        w.AddForm();
        fill(w, c.side, c.chr, QLatin1String(c.group), QLatin1String(c.generation), QLatin1String(c.start),
             QLatin1String(c.end));
        // Messages pile up over the cases, so the count is compared with the one before the save:
        // exactly one more is expected.
        const qsizetype before = colours.messages.size();
        w.btnSave_MouseUp(0, 0);
        ASSERT_EQ(colours.messages.size(), before + 1);
        EXPECT_EQ(lastMessage(), QLatin1String(c.message));
    }
    // Still Alice's row and Bob's; none of the refused saves wrote anything.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 2);
}

TEST_F(SegmentEditorTest, SaveANewSegment)
{
    SegmentDetails w(page);
    w.AddForm();
    // The comma and the outer blanks are dropped, which leaves WardLane. Generation 2.7 is stored
    // as 2, and list index 22 as chromosome 23.
    fill(w, "P", 22, QStringLiteral("  Ward,Lane "), QStringLiteral("2.7"), QStringLiteral("155"), QStringLiteral("155"));
    w.StartPoint()->setText(QStringLiteral("100"));
    colours.colour = QStringLiteral("#abcdef");
    w.SegmentColor_MouseUp(0, 0);
    EXPECT_TRUE(w.btnSave()->isEnabled());
    w.ResearchNotes()->setPlainText(QStringLiteral("from a chart"));
    w.btnSave_MouseUp(0, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("Segment Saved"));
    EXPECT_EQ(w.GroupName()->currentText(), QStringLiteral("WardLane"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Chr || ' ' || Start_Point || ' ' || End_Point || ' ' || Generation || ' ' || "
                                    "Side || ' ' || IsStatic || ' ' || Description || ' ' || ProfileId FROM Segments "
                                    "WHERE SegmentName = 'WardLane'")),
              QStringLiteral("23 100.0 155.0 2 P 1 from a chart 1"));
    // After the save the window holds the new row's id in place of -1.
    EXPECT_EQ(w.Id()->text(), scalar(QStringLiteral("SELECT Id FROM Segments WHERE SegmentName = 'WardLane'")));
    // The group was not in GroupNames before, so saving has to add it along with the chosen
    // colour.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'WardLane'")),
              Globals::ColorToText(QColor(0xab, 0xcd, 0xef)));
    // The page was reloaded with it.
    EXPECT_TRUE(std::any_of(page->MapSegments.cbegin(), page->MapSegments.cend(),
                            [](const MapSegmentPtr& s) { return s->Grp == QLatin1String("WardLane"); }));

    // Cancelling the colour dialog keeps the colour.
    colours.colour.clear();
    w.SegmentColor_MouseUp(0, 0);
    EXPECT_EQ(w.segmentColor(), QColor(0xab, 0xcd, 0xef));
}

TEST_F(SegmentEditorTest, SaveAStoredSegmentWithNamesWritesOnlyItsFlags)
{
    exec(QStringLiteral("UPDATE Segments SET Paternal_Ancestor = 'John Smith' WHERE Id = ?"), {stored});
    // Reloaded so that the page's copy, from which the form is filled, has the new ancestor name.
    page->LoadSegmentMap();
    SegmentDetails w(page);
    w.LoadForm(*held(stored));
    EXPECT_EQ(w.MRCAs()->text(), QStringLiteral("John Smith"));
    // Setting the text from code works even on a disabled field, so the save itself must leave the
    // place out: the row keeps 30.0 while the flag and the notes change.
    w.StartPoint()->setText(QStringLiteral("1"));
    w.Confirmed()->setChecked(false);
    w.ResearchNotes()->setPlainText(QStringLiteral("edited"));
    w.btnSave_MouseUp(0, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("Segment Saved"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Start_Point || ' ' || isConfirmed || ' ' || Description FROM Segments WHERE "
                                    "Id = ?"),
                     {stored}),
              QStringLiteral("30.0 0 edited"));

    // A row deleted meanwhile: nothing written, nothing said, the window stays.
    SegmentDetails gone(page);
    // Loaded while the row still exists and saved after it is gone, so the update finds no row to
    // change.
    gone.LoadForm(*held(stored));
    exec(QStringLiteral("DELETE FROM Segments WHERE Id = ?"), {stored});
    const qsizetype before = colours.messages.size();
    gone.btnSave_MouseUp(0, 0);
    EXPECT_EQ(colours.messages.size(), before);
}

TEST_F(SegmentEditorTest, PermanentBoxColoursByGeneration)
{
    SegmentDetails w(page);
    w.LoadForm(*temporary(1));
    w.Permanent()->setChecked(true);
    EXPECT_TRUE(w.btnSave()->isEnabled());
    // Fractions are cut, so 3.9 counts as 3. Blank text and letters count as 0, 25 takes colour
    // index 99, and -2 takes -1.
    const std::vector<std::pair<const char*, int>> generations{{"3", 3}, {"3.9", 3}, {"", 0}, {"x", 0}, {"25", 99}, {"-2", -1}};
    for (const auto& [text, index] : generations) {
        // Ticked again in each round, because Qt signals a check box only when its state changes
        // and the colour follows from unticking it.
        w.Permanent()->setChecked(true);
        w.Generation()->setText(QLatin1String(text));
        w.Permanent()->setChecked(false);
        EXPECT_EQ(w.segmentColor(), app().GetColor(index)) << text;
        EXPECT_FALSE(w.btnSave()->isEnabled());
    }
}

TEST_F(SegmentEditorTest, MarkGivesTheGroupOneColourAndStoresItsSegments)
{
    SegmentDetails w(page);
    w.LoadForm(*held(stored));
    colours.colour = QStringLiteral("#010203");
    w.SegmentColor_MouseUp(0, 0);
    // Answering No must leave the table as it was, with Alice's row and Bob's.
    colours.answers = {QStringLiteral("No")};
    w.btnMark_MouseUp(0, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments")), 2);

    // Typed in another case, the name still has to find Smith-Jones, whose GroupNames row is
    // checked at the end.
    w.GroupName()->setEditText(QStringLiteral("smith-JONES"));
    colours.answers = {QStringLiteral("Yes")};
    w.btnMark_MouseUp(0, 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("Segments Marked Permanent"));
    // Both derived segments (chromosomes 1 and 7, both sides) stored; Bob's row untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = 1")), 3);
    // The stored segment and the two newly stored ones must all have the chosen colour, so one
    // distinct value is left.
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT ColorMe) FROM Segments WHERE ProfileId = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM Segments WHERE Id = ?"), {stored}),
              Globals::ColorToText(QColor(1, 2, 3)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ColorMe FROM GroupNames WHERE GroupName = 'Smith-Jones'")),
              Globals::ColorToText(QColor(1, 2, 3)));
}

TEST_F(SegmentEditorTest, UnMarkAndDelete)
{
    SegmentDetails derived(page);
    derived.LoadForm(*temporary(1));
    derived.btnUnMark_MouseUp(0, 0); // asks nothing for a temporary segment
    EXPECT_TRUE(colours.messages.isEmpty());

    SegmentDetails w(page);
    // Nothing has been said up to here, so the first message is the question and the last one the
    // result.
    w.LoadForm(*held(stored));
    colours.answers = {QStringLiteral("Yes")};
    w.btnUnMark_MouseUp(0, 0);
    EXPECT_EQ(colours.messages.first().text,
              QStringLiteral("Remove all permanent segments for the group named Smith-Jones?"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Permanent Segments Removed"));
    // Unmarking removes the group's stored segments of the current profile only; Bob's, under the
    // same name, is still counted next.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = 2")), 1);

    const qint64 again = insert(QStringLiteral("Brown-Clark"), QStringLiteral("M"), 4, 1, 9);
    page->LoadSegmentMap();
    SegmentDetails d(page);
    d.LoadForm(*held(again));
    const qsizetype before = colours.messages.size();
    d.btnDelete_MouseUp(0, 0); // asks nothing
    // One message in all: the notice that the segment is gone, with no question before it.
    EXPECT_EQ(colours.messages.size(), before + 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("Segment deleted but may be replaced with a temporary one."));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Segments WHERE Id = ?"), {again}), 0);

    // An id of no row deletes nothing and says nothing.
    SegmentDetails stale(page);
    stale.AddForm();
    // Id 0 belongs to no row, so the delete matches nothing and the message count stays where it
    // was.
    stale.Id()->setText(QStringLiteral("0"));
    stale.btnDelete_MouseUp(0, 0);
    EXPECT_EQ(colours.messages.size(), before + 1);
}

TEST_F(SegmentEditorTest, OpenSegmentWindowHoldsTheWindowWhileItIsOpen)
{
    QWidget* seen = nullptr;
    // Runs while the editor is open, as OpenSegmentWindow does not return until the window closes;
    // what app().SegmentWindow holds in between can be seen only from here.
    colours.modalScripts.push_back([&](QWidget* window) {
        seen = app().SegmentWindow;
        auto* w = qobject_cast<SegmentDetails*>(window);
        // Leaves just this function when it fails, not the test; the checks after
        // OpenSegmentWindow still run.
        ASSERT_TRUE(w);
        EXPECT_EQ(w->Id()->text(), QStringLiteral("-1"));
        EXPECT_TRUE(w->btnMark()->isHidden());
    });
    // Opens the form for a new segment, with no segment passed, which is why the script expects id
    // -1 and a hidden Mark button.
    page->OpenSegmentWindow(true, nullptr);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(app().SegmentWindow, nullptr);
}

} // namespace
