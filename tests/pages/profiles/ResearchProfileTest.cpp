/*
 * Runs the ResearchProfile window against a small family database and checks what it lists, offers
 * and copies. The fixture fills the tables, makes Alice the current profile and points the window
 * at the research profile. A test then picks a group through the popup, which fills the relative
 * list, selects rows and passes a command to the context menu handler. Results are read back from
 * the list model, the recorded messages and the Matches and RelativeToProfile tables. Row numbers
 * refer to the order on screen, so a group has to be chosen before rows are selected.
 */
#include "../../ui/UiTestSupport.h"

#include "pages/profiles/ResearchProfile.h"
#include "pages/relative/RelativeContainer.h"
#include "shared/ListGrid.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QWheelEvent>

namespace {

// These must equal the Ids inserted in SetUp; some queries below also write the research profile
// as a literal 3.
constexpr qint64 Alice = 1, Bob = 2, Research = 3;

// Alice (current) and Bob with segments of two groups; "Research" is the research profile.
class ResearchProfileTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Initials, Profile_Order) VALUES (1, 'Alice', 'A', "
                            "1), (2, 'Bob', 'B', 2), (3, 'Research', 'R', 3)"));
        exec(QStringLiteral("INSERT INTO GroupNames (GroupName) VALUES ('Smith-Jones'), ('Brown-Green'), ('Empty-Group')"));
        // Status 5 is "MRCA", 1 "Emailed".
        exec(QStringLiteral("INSERT INTO Relatives (Id, Relative_Name, Status, Status_Date, Short_Note) VALUES "
                            "(10, 'Zed Smith', 5, '12-5-2020', 'via John'), (11, 'amy Jones', 5, '3/7/2021', ''), "
                            "(12, 'Bob Emailed', 1, '1-1-2020', ''), (13, 'Carl Bob', 5, '2-2-2022', 'Bob only'), "
                            "(14, 'Dora Green', 5, '', '')"));
        // Zed has a segment in Alice's and in Bob's profile, so he shows whether a relative is
        // listed once yet copied with both segments. Carl belongs to Bob alone, which makes him
        // the one to vanish when results are limited to Alice.
        segment(Alice, 10, 1, 10, 20, QStringLiteral("Smith-Jones"));
        segment(Bob, 10, 2, 30, 40, QStringLiteral("Smith-Jones"));
        segment(Alice, 11, 3, 10, 20, QStringLiteral("Smith-Jones"));
        segment(Alice, 12, 4, 10, 20, QStringLiteral("Smith-Jones"));
        segment(Bob, 13, 5, 10, 20, QStringLiteral("Smith-Jones"));
        segment(Alice, 14, 6, 10, 20, QStringLiteral("Brown-Green"));
        // A segment left behind by a relative whose Relatives row is gone.
        exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        segment(Alice, 99, 7, 10, 20, QStringLiteral("Smith-Jones"));
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // The profile rows must already be in the table when the names are loaded, and the window
        // is created only after a current profile is confirmed.
        main->LoadProfileNames();
        main->SetProfile(Alice);
        ASSERT_TRUE(main->CurrentProfile);
        window = std::make_unique<ResearchProfile>();
        window->SetProfile(Research);
    }

    void TearDown() override
    {
        // Without this the window would live until the fixture's destructor, after the base class
        // has torn down its environment.
        window.reset();
        MainWindowTest::TearDown();
    }

    void segment(qint64 profile, qint64 rel, qint64 chr, double start, double end, const QString& grp)
    {
        exec(QStringLiteral("INSERT INTO Matches (ProfileId, RelativeId, Match_Source, Grp, Chr, Start_Point, End_Point, "
                            "cMs, SNPs) VALUES (?, ?, 1, ?, ?, ?, ?, 12, 1000)"),
             {profile, rel, grp, chr, start, end});
    }

    void choose(const QString& group)
    {
        // Goes through the popup's index, so the window reacts as it does to a changed choice
        // instead of being told to refill directly.
        CustomPopupMenu* popup = window->btnSelectGroup();
        popup->SetListIndex(popup->findText(group));
    }

    QStringList groups() const
    {
        QStringList out;
        for (int i = 0; i < window->btnSelectGroup()->count(); ++i)
            out << window->btnSelectGroup()->itemText(i);
        return out;
    }

    // Each row's cells joined by "|", and its tag.
    QStringList rows() const
    {
        // An empty last cell still leaves its separator: amy, who has no note, gives "amy
        // Jones|MRCA|2021/03/07|#11", where 11 is her relative id from the row tag.
        const QAbstractItemModel* m = window->RelativeListBox()->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|')) + QLatin1Char('#') + m->index(r, 0).data(Globals::RowTagRole).toString();
        }
        return out;
    }

    void select(std::initializer_list<int> rowNumbers)
    {
        // Select adds to what is already selected, so the old selection is cleared first; the Rows
        // flag extends each index to its whole row.
        QItemSelectionModel* s = window->RelativeListBox()->selectionModel();
        s->clearSelection();
        const QAbstractItemModel* m = window->RelativeListBox()->model();
        for (int r : rowNumbers)
            s->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList menuItems(bool onRow)
    {
        // The caller owns the returned menu. A null menu yields a marker text, which keeps "no
        // menu" distinct from a menu without entries, whose list is empty.
        std::unique_ptr<QMenu> menu(window->RelativeListBox_ConstructContextualMenu(nullptr, onRow));
        if (!menu)
            return {QStringLiteral("<no menu>")};
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->data().toString());
        return out;
    }

    qint64 researchSegments(qint64 rel)
    {
        return count(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = 3 AND RelativeId = ?"), {rel});
    }

    std::unique_ptr<ResearchProfile> window;
};

TEST_F(ResearchProfileTest, ListsTheMrcaRelativesOfTheChosenGroup)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Add DNA Segments to a Research Profile"));
    EXPECT_EQ(window->ProfileName()->text(), QStringLiteral("Research"));
    EXPECT_EQ(window->Steps()->text().split(QStringLiteral("\r\n")).size(), 10);
    // The popup lists groups by name, not in insertion order, and includes one that has no
    // segments.
    EXPECT_EQ(groups(), (QStringList{"Select Group", "Brown-Green", "Empty-Group", "Smith-Jones"}));
    EXPECT_EQ(window->btnSelectGroup()->ListIndex(), 0);
    EXPECT_TRUE(rows().isEmpty());

    // Zed is listed once for his two profiles; the Emailed relative and the id without a
    // Relatives row are left out; letter case does not steer the order.
    choose(QStringLiteral("Smith-Jones"));
    // Dates are stored month first with either separator and shown year first with padding:
    // '3/7/2021' becomes 2021/03/07 and '12-5-2020' becomes 2020/12/05.
    const QStringList group{"amy Jones|MRCA|2021/03/07|#11", "Carl Bob|MRCA|2022/02/02|Bob only#13",
                            "Zed Smith|MRCA|2020/12/05|via John#10"};
    EXPECT_EQ(rows(), group);

    // The wheel over the popup never changes the group.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->btnSelectGroup(), &wheel);
    EXPECT_EQ(window->btnSelectGroup()->currentText(), QStringLiteral("Smith-Jones"));

    // "Select Group" keeps the rows; another group replaces them; a group without
    // segments empties the list.
    choose(QStringLiteral("Select Group"));
    EXPECT_EQ(rows(), group);
    choose(QStringLiteral("Brown-Green"));
    EXPECT_EQ(rows(), (QStringList{"Dora Green|MRCA||#14"}));
    choose(QStringLiteral("Empty-Group"));
    EXPECT_TRUE(rows().isEmpty());

    // With profile-specific results only the current profile's segments count.
    app().Options->ProfileSpecificSearchResults = true;
    // The option takes effect at the next listing. Alice has segments for amy and Zed, so Carl, at
    // index 1, drops out.
    choose(QStringLiteral("Smith-Jones"));
    EXPECT_EQ(rows(), (QStringList{group[0], group[2]}));

    // The user sorts by another column; a new listing keeps that order.
    window->RelativeListBox()->sortByColumn(2, Qt::DescendingOrder);
    // The detour through another group forces a fresh listing of Smith-Jones, which must not fall
    // back to name order.
    choose(QStringLiteral("Brown-Green"));
    choose(QStringLiteral("Smith-Jones"));
    EXPECT_EQ(rows(), (QStringList{group[0], group[2]}));
    // Descending dates happen to match name order here (2021 amy, 2020 Zed); ascending puts Zed
    // first, which proves that the date column decides.
    window->RelativeListBox()->sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(rows(), (QStringList{group[2], group[0]}));
}

TEST_F(ResearchProfileTest, NoCellCanBeEdited)
{
    choose(QStringLiteral("Smith-Jones"));
    QTableView* list = window->RelativeListBox();
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < list->model()->rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(list->model()->flags(list->model()->index(r, c)) & Qt::ItemIsEditable) << r << "," << c;
    // A direct edit call does not depend on the view's edit triggers, so here the item flags have
    // to keep an editor from opening.
    list->edit(list->model()->index(0, 3));
    EXPECT_TRUE(list->viewport()->findChildren<QLineEdit*>().isEmpty());
}

TEST_F(ResearchProfileTest, NamesGoThroughThePrivacyFilter)
{
    App& a = app();
    a.Options->Privatize = true;
    a.SeedRandomizer(7);
    // SetUp filled in the profile name before the option was on, so it has to be set again to pass
    // through the filter.
    window->SetProfile(Research);
    choose(QStringLiteral("Brown-Green"));
    const QString shownProfile = window->ProfileName()->text();
    const QString shownRelative = window->RelativeListBox()->model()->index(0, 0).data().toString();

    // Restarting from the same seed reproduces the made-up names only if they are drawn in the
    // window's order: profile first, then relative. Brown-Green has a single relative, so no other
    // name comes between them.
    a.SeedRandomizer(7);
    const QString profile = Globals::ToPrivitizedName(QStringLiteral("Research"));
    const QString relative = Globals::ToPrivitizedName(QStringLiteral("Dora Green"));
    ASSERT_NE(profile, QStringLiteral("Research")) << "the seed should make up other names";
    ASSERT_NE(relative, QStringLiteral("Dora Green")) << "the seed should make up other names";
    EXPECT_EQ(shownProfile, profile);
    EXPECT_EQ(shownRelative, relative);
}

TEST_F(ResearchProfileTest, TheMenuOffersItsCommandsOnlyOverASelectedRow)
{
    choose(QStringLiteral("Smith-Jones"));
    // No row is selected yet, so even a click over a row gives no menu.
    EXPECT_EQ(menuItems(true), QStringList{"<no menu>"});
    select({1});
    EXPECT_TRUE(menuItems(false).isEmpty());
    EXPECT_EQ(menuItems(true), (QStringList{ResearchProfile::OpenRelativeCommand(), "-",
                                            ResearchProfile::AddSegmentsCommand()}));
    // An unknown command is still reported as handled and shows no message.
    EXPECT_TRUE(window->RelativeListBox_ContextualMenuAction(QStringLiteral("No Such Command")));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ResearchProfileTest, AddsTheSegmentsOfTheSelectedRelatives)
{
    choose(QStringLiteral("Smith-Jones"));
    // amy and Zed; Carl stays out.
    select({0, 2});
    EXPECT_TRUE(window->RelativeListBox_ContextualMenuAction(ResearchProfile::AddSegmentsCommand()));
    EXPECT_EQ(ui.texts(), QStringList{"Data added to research profile"});
    EXPECT_EQ(researchSegments(11), 1);
    // Both of Zed's segments are copied, Alice's and Bob's, although he is a single row in the
    // list.
    EXPECT_EQ(researchSegments(10), 2);
    EXPECT_EQ(researchSegments(13), 0);
    // One link per relative, not per segment: three segments were copied but two rows are
    // expected.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE ProfileId = 3")), 2);
    EXPECT_TRUE(window->RelativeListBox()->isEnabled());
    EXPECT_TRUE(window->btnSelectGroup()->isEnabled());
}

TEST_F(ResearchProfileTest, SelectGroupCopiesNothingAndSaysSo)
{
    choose(QStringLiteral("Smith-Jones"));
    choose(QStringLiteral("Select Group"));
    // The rows of Smith-Jones are still listed and selectable, but the popup no longer names a
    // group, so there is nothing to copy.
    select({0, 1, 2});
    EXPECT_TRUE(window->RelativeListBox_ContextualMenuAction(ResearchProfile::AddSegmentsCommand()));
    // Asserted, not just expected, because first() on an empty list is undefined.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first().text, QStringLiteral("Nothing was added to the research profile"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Matches WHERE ProfileId = 3")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RelativeToProfile WHERE ProfileId = 3")), 0);
}

TEST_F(ResearchProfileTest, AFailedCopyEndsTheCommandWithoutTheCompletionMessage)
{
    // The trigger refuses only Zed's rows in the research profile, so the copies of amy and Carl
    // before him succeed.
    exec(QStringLiteral("CREATE TRIGGER NoZed BEFORE INSERT ON Matches WHEN NEW.ProfileId = 3 AND NEW.RelativeId = 10 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    choose(QStringLiteral("Smith-Jones"));
    select({0, 1, 2}); // amy, Carl, Zed in this order
    EXPECT_TRUE(window->RelativeListBox_ContextualMenuAction(ResearchProfile::AddSegmentsCommand()));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().text.startsWith(QStringLiteral("ResearchProfile"))) << ui.messages.first().text.toStdString();
    // Copies finished before the failure stay in place; the command does not roll back earlier
    // relatives.
    EXPECT_EQ(researchSegments(11), 1);
    EXPECT_EQ(researchSegments(13), 1);
    EXPECT_EQ(researchSegments(10), 0);
    EXPECT_TRUE(window->RelativeListBox()->isEnabled());
}

TEST_F(ResearchProfileTest, OpenTheRelativesPageLoadsTheTopSelectedRelativeAndCloses)
{
    showMain();
    main->myPagePanel()->SetValue(Main::ProfilesIndex);
    choose(QStringLiteral("Smith-Jones"));
    window->show();
    // Selected bottom row first, so relative 13 at row 1 is expected for its position and not for
    // being selected first.
    select({2, 1});
    EXPECT_TRUE(window->RelativeListBox_ContextualMenuAction(ResearchProfile::OpenRelativeCommand()));
    EXPECT_EQ(main->RelativePage()->RelativeId, 13);
    EXPECT_FALSE(window->isVisible());
    // Loading the relative leaves the main window on the page it was showing.
    EXPECT_EQ(main->myPagePanel()->Value(), Main::ProfilesIndex);
}

TEST_F(ResearchProfileTest, RunKeepsTheWindowWhileItIsShown)
{
    // Drops the fixture's window so that the one seen below is the one Run creates.
    window.reset();
    ResearchProfile* shown = nullptr;
    // The script runs while the window is shown modally. A failed ASSERT inside it leaves only the
    // lambda, so the checks after Run still execute.
    ui.modalScripts.push_back([&](QWidget* w) {
        shown = qobject_cast<ResearchProfile*>(w);
        ASSERT_TRUE(shown);
        EXPECT_EQ(app().ResearchProfileWindow.data(), w);
        EXPECT_EQ(shown->ProfileId, Research);
        EXPECT_EQ(shown->ProfileName()->text(), QStringLiteral("Research"));
        // Cancelling from within the script closes the window and lets Run return.
        shown->btnCancel_MouseUp(1, 1);
    });
    ResearchProfile::Run(Research);
    // Tests only that the script got a window; the pointer may be stale by now and must not be
    // dereferenced.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(app().ResearchProfileWindow.isNull());
    EXPECT_TRUE(ui.modalScripts.empty());
}

} // namespace
