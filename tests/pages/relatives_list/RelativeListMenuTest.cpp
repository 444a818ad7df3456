/*
 * Exercises the context menu of the relatives list and the commands behind it. Relatives 10, 11
 * and 12 sit on rows 0, 1 and 2. Some tests let the page fill an empty QMenu and compare its
 * texts, one opens the real menu and plays the keyboard on it, and the others call a command
 * directly by its text. Together they cover the guards before a command, the common end after it,
 * a database error, the locked page while a question is open, and the CSV export.
 */
#include "RelativeListCommandTestFixture.h"

#include "pages/relative/RelativeContainer.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"

#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

class RelativeListMenuTest : public RelativeListCommandFixture
{
protected:
    void SetUp() override
    {
        RelativeListCommandFixture::SetUp();
        relative(10, QStringLiteral("abc def"));
        relative(11, QStringLiteral("GHI JKL"));
        relative(12, QStringLiteral("mno"));
        // Relative 11 alone gets a segment, so renaming it also has to update a row of Matches.
        // The failing trigger further down relies on this: a row trigger does not fire when the
        // update touches no row.
        segment(Alice, 11, 1, 20);
        showMain();
        show({10, 11, 12});
    }

    // The items added for a right click at the point, "-" for a separator and the
    // submenus' items after their title as "title/item"; "<handled>" when the handler
    // reported the click as handled.
    QStringList menuAt(const QPoint& at)
    {
        QMenu base;
        const bool handled = page->RelativeListBox_ConstructContextualMenu(&base, at.x(), at.y());
        QStringList out;
        if (handled)
            out << QStringLiteral("<handled>");
        // A std::function rather than auto, because the lambda calls itself for submenus. It reads
        // the text stored as the action's data, not the caption on screen.
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& prefix) {
            for (QAction* a : m->actions()) {
                if (a->isSeparator())
                    out << prefix + QStringLiteral("-");
                else if (a->menu()) {
                    out << prefix + a->data().toString();
                    walk(a->menu(), a->data().toString() + QLatin1Char('/'));
                } else
                    out << prefix + a->data().toString();
            }
        };
        walk(&base, QString());
        return out;
    }

    // The point lies 5 pixels in from the left and 2 below the row's top edge, in viewport
    // coordinates as the menu handler expects them.
    QPoint onRow(int row) const
    {
        const QTableView* list = page->RelativeListBox();
        return QPoint(5, list->rowViewportPosition(row) + 2);
    }
    // Lands 20 pixels under the bottom edge of the last row, so at least one row must be listed.
    QPoint belowRows() const
    {
        const QTableView* list = page->RelativeListBox();
        const int last = page->RowCount() - 1;
        return QPoint(5, list->rowViewportPosition(last) + list->rowHeight(last) + 20);
    }
};

TEST_F(RelativeListMenuTest, TreeOpensOnlyOverARowWithASelection)
{
    EXPECT_EQ(menuAt(onRow(0)), QStringList()) << "no selected row: nothing added, no menu";
    select({1});
    // Below the rows the click counts as handled with nothing added, even with a row selected.
    EXPECT_EQ(menuAt(belowRows()), QStringList(QStringLiteral("<handled>")));

    // Row 2 is clicked while row 1 is selected: the clicked row need not be part of the selection
    // for the tree to appear.
    const QStringList tree = menuAt(onRow(2));
    const QStringList expected = {
        "Open the Relative's page",
        "Capitalize Relative Name",
        "-",
        "Display",
        "Display/Show Relatives ICW",
        "Display/-",
        "Display/Show Recent Relative Adds",
        "Display/Show Relatives with same Email",
        "Display/-",
        "Display/Show Relatives with Ahnentafel",
        "Display/Show Relatives without an Ahnentafel",
        "Display/-",
        "Display/Show Relatives with Tree URLs",
        "Display/Show Relatives without Tree URLs",
        "Display/-",
        "Display/Show Relatives Unique to this Profile",
        "Display/Show Relatives on Multiple Profiles",
        "Display/-",
        "Display/Show Relatives Without ICW",
        "Analysis Tools",
        "Analysis Tools/Show Relative's Top Relationships",
        "Analysis Tools/Show Mutually ICW for Selected",
        "Analysis Tools/-",
        "Analysis Tools/Show Common Ahnentafel Groups",
        "Analysis Tools/Show Common Ahnentafel Surnames",
        "Analysis Tools/-",
        "Analysis Tools/Show Profile Ahnentafel Groups",
        "Mark Side/Group",
        "Mark Side/Group/Set the Side Values",
        "Mark Side/Group/Mark Family Group for Selected Relatives",
        "Mark Side/Group/Mark Family Group from DNA Segments",
        "Merge Relatives",
        "Merge Relatives/Merge Selected Relatives",
        "Merge Relatives/-",
        "Merge Relatives/Merge Relatives of Identical Names",
        "Merge Relatives/Merge Relatives of Identical Emails",
        "Modify Relative Data",
        "Modify Relative Data/Remove * and () from Relative Names",
        "Modify Relative Data/Remove Titles from Relative Names",
        "Modify Relative Data/-",
        "Modify Relative Data/Compute Shared cMs",
        "Modify Relative Data/Set Relative Lists to Ahnentafel Values",
        "Modify Relative Data/-",
        "Modify Relative Data/Remove Relative to Profile Association",
        "Modify Relative Data/Remove Ahnentafel for Displayed Relatives",
        "Delete Relatives",
        "Delete Relatives/Delete Selected Relatives",
        "Delete Relatives/Remove Relatives < Minimum cMs",
        "Delete Relatives/Delete Relatives without Chromosome Data",
        "-",
        "Export Displayed Data to .csv file",
    };
    EXPECT_EQ(tree, expected);

    // Every leaf is a command of the frame, and the frame knows no other.
    QStringList leaves;
    for (const QString& item : tree) {
        // The last part after a slash is the item's own text. The title "Mark Side/Group" contains
        // a slash itself and so shrinks to "Group", which is why the list of titles to skip holds
        // that word.
        const QString leaf = item.section(QLatin1Char('/'), -1);
        if (leaf != QLatin1String("-") && !QStringList{"Display", "Analysis Tools", "Group", "Merge Relatives",
                                                       "Modify Relative Data", "Delete Relatives"}
                                               .contains(leaf))
            leaves << (item.startsWith(QLatin1String("Mark Side/Group/")) ? item.mid(16) : leaf);
    }
    EXPECT_EQ(leaves, RelativeListContainer::MenuCommandTexts());
    // Two commands at the top, 10 + 5 + 3 + 3 + 6 + 3 in the six submenus and the export at the
    // end make 33.
    EXPECT_EQ(leaves.size(), 33);

    // The same tree with many rows selected.
    select({0, 1, 2});
    EXPECT_EQ(menuAt(onRow(0)), expected);
}

TEST_F(RelativeListMenuTest, ARightClickRunsTheChosenCommand)
{
    select({1});
    bool opened = false;
    // Plays the user on the menu once it is open: walks to the item by the texts stored
    // with the items (Right opens a submenu) and presses Return on it.
    const auto choose = [&](const QString& path) {
        // Queued before the click is sent, because the emit below returns only when the menu is
        // done; the timer fires while the menu is open. The path is copied, as the parameter of
        // choose is gone by then.
        QTimer::singleShot(0, [&, path] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            // Steps are split at "|" because a slash can be part of a title. "Modify Relative
            // Data|Remove Titles from Relative Names" takes two rounds: the first opens the
            // submenu and goes on inside it, the second presses Return.
            for (const QString& step : path.split(QLatin1Char('|'))) {
                QAction* found = nullptr;
                for (QAction* a : menu->actions())
                    if (a->data().toString() == step)
                        found = a;
                // The menu has to be closed on a missing item too, or the emit that opened it
                // would keep waiting.
                if (!found) {
                    ADD_FAILURE() << step.toStdString();
                    menu->close();
                    return;
                }
                menu->setActiveAction(found);
                if (found->menu()) {
                    QTest::keyClick(menu, Qt::Key_Right);
                    menu = found->menu();
                    continue;
                }
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        // Never left hanging: whatever is still open after a while is closed.
        QTimer::singleShot(3000, [] {
            while (QWidget* w = QApplication::activePopupWidget())
                w->close();
        });
    };
    QTableView* list = page->RelativeListBox();
    choose(QStringLiteral("Capitalize Relative Name"));
    Q_EMIT list->customContextMenuRequested(onRow(1));
    EXPECT_TRUE(opened);
    EXPECT_EQ(name(11), QStringLiteral("Ghi Jkl"));
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(page->SourceList()->isEnabled());

    // Cleared so that the next check speaks for the second menu and not the first.
    opened = false;
    choose(QStringLiteral("Modify Relative Data|Remove Titles from Relative Names"));
    // The name changes in the database only, and row 1 is still the selected one. Ending with
    // "Mno" shows that this command reads the stored names and is not limited to the selection.
    exec(QStringLiteral("UPDATE Relatives SET Relative_Name = 'Dr. Mno' WHERE Id = 12"));
    Q_EMIT list->customContextMenuRequested(onRow(0));
    EXPECT_TRUE(opened);
    EXPECT_EQ(name(12), QStringLiteral("Mno"));
}

TEST_F(RelativeListMenuTest, FrameGuardsAndCommonEnd)
{
    EXPECT_FALSE(run(QStringLiteral("Capitalize Relative Name"))) << "no selected row";

    select({1});
    // Kept as a copy and put back afterwards, because the commands further down need a current
    // profile again.
    const std::optional<Profile> current = main->CurrentProfile;
    main->CurrentProfile.reset();
    EXPECT_FALSE(run(QStringLiteral("Capitalize Relative Name")));
    EXPECT_EQ(name(11), QStringLiteral("GHI JKL"));
    main->CurrentProfile = current;

    // A text that names no command goes straight to the common end; the saved row is the
    // selected one.
    select({2, 1});
    // Row and pointer start from values the command must change, so the checks cannot pass on what
    // an earlier step left behind.
    page->ScrollIndex = -1;
    app().SetPointer(App::Pointer::Wait);
    EXPECT_TRUE(run(QStringLiteral("No Such Command")));
    EXPECT_FALSE(waitPointer());
    EXPECT_EQ(page->ScrollIndex, 1);

    // Dispatch ignores letter case; the first selected row counts.
    EXPECT_TRUE(run(QStringLiteral("capitalize relative name")));
    EXPECT_EQ(name(11), QStringLiteral("Ghi Jkl"));
    EXPECT_EQ(name(12), QStringLiteral("mno"));
    // Matches carries its own copy of the name and the list cell holds another. A rename has to
    // reach both, or the list and the segments would disagree with the Relatives row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Relative_Name FROM Matches WHERE RelativeId = 11")), QStringLiteral("Ghi Jkl"));
    EXPECT_EQ(page->CellText(1, 0), QStringLiteral("Ghi Jkl"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(RelativeListMenuTest, DatabaseErrorIsOneMessageAndChangesNothing)
{
    // Lets the rename fail halfway for real: relative 11 has a segment, and updating that row
    // raises the error.
    exec(QStringLiteral("CREATE TRIGGER failMatches BEFORE UPDATE ON Matches BEGIN SELECT RAISE(ABORT, 'forced "
                        "failure'); END"));
    select({1});
    EXPECT_TRUE(run(QStringLiteral("Capitalize Relative Name")));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(QStringLiteral("RelativeListBox/MenuAction Database Error: ")));
    EXPECT_TRUE(shown().first().contains(QStringLiteral("forced failure")));
    // The name and its segments change together or not at all.
    EXPECT_EQ(name(11), QStringLiteral("GHI JKL"));
    EXPECT_EQ(page->CellText(1, 0), QStringLiteral("GHI JKL"));
    // The page is usable again.
    EXPECT_FALSE(page->isBusy());
    // With the trigger gone the same command succeeds, so the failed run left neither an open
    // transaction nor a busy page behind.
    exec(QStringLiteral("DROP TRIGGER failMatches"));
    EXPECT_TRUE(run(QStringLiteral("Capitalize Relative Name")));
    EXPECT_EQ(name(11), QStringLiteral("Ghi Jkl"));
}

// Answers like the scripted dialogs and runs a probe while a question is up.
class ProbingDialogs : public UiDialogs
{
public:
    std::function<void()> probe;
    int message(const MessageRequest& request) override
    {
        // Calling an empty std::function throws, and the probe stays empty until a test sets it.
        if (probe)
            probe();
        return UiDialogs::message(request);
    }
};

TEST_F(RelativeListMenuTest, WhileACommandRunsTheMenuFiltersAndSearchAreShut)
{
    ProbingDialogs probing;
    // The answer is scripted on this object and not on ui, because it is the one that receives the
    // question.
    probing.answers = {QStringLiteral("No")};
    // The checks inside the probe count only if the question was really asked, so the flag is
    // tested afterwards.
    bool probed = false;
    probing.probe = [&] {
        probed = true;
        EXPECT_TRUE(page->isBusy());
        EXPECT_FALSE(page->SourceList()->isEnabled());
        EXPECT_FALSE(page->btnSelectGroup()->isEnabled());
        EXPECT_FALSE(page->Search()->isEnabled());
        QMenu base;
        // Handled but empty: while a command waits for its answer, a right click opens no menu.
        EXPECT_TRUE(page->RelativeListBox_ConstructContextualMenu(&base, onRow(0).x(), onRow(0).y()));
        EXPECT_TRUE(base.isEmpty());
        // A second command started from inside the first is refused before it touches a name.
        EXPECT_FALSE(run(QStringLiteral("Capitalize Relative Name")));
    };
    setDialogSeam(&probing);
    select({0});
    EXPECT_FALSE(run(QStringLiteral("Delete Selected Relatives"))) << "No: not handled";
    // Put back before probing goes out of scope, as the seam holds only a pointer to it.
    setDialogSeam(&ui);
    EXPECT_TRUE(probed);
    EXPECT_EQ(name(10), QStringLiteral("abc def"));
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(page->SourceList()->isEnabled());
    EXPECT_TRUE(page->Search()->isEnabled());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Relatives")), 3);
}

TEST_F(RelativeListMenuTest, OpenTheRelativesPageTakesTheFirstSelectedRow)
{
    // Row 1 holds relative 11 and row 2 relative 12, so 11 is expected although row 2 is named
    // first.
    select({2, 1});
    EXPECT_TRUE(run(QStringLiteral("Open the Relative's page")));
    EXPECT_EQ(page->SelectedRelative, 11);
    EXPECT_EQ(main->RelativePage()->RelativeId, 11);
    EXPECT_EQ(main->myPagePanel()->Value(), 3);
}

TEST_F(RelativeListMenuTest, ExportWritesTheDisplayedRowsReadBack)
{
    // Only the rows displayed, in display order, whatever is selected.
    page->Model()->RemoveRow(0);
    // Column 13 is hidden in the list, and its text must not turn up in the file.
    page->Model()->SetCellText(0, 13, QStringLiteral("Profiles: A"));
    select({1});
    const QString file = dataFile(QStringLiteral("out.csv"));
    ui.files = {file};
    EXPECT_TRUE(run(QStringLiteral("Export Displayed Data to .csv file")));
    ASSERT_EQ(ui.fileRequests.size(), 1);
    EXPECT_EQ(ui.fileRequests.first().suggestedName, QStringLiteral("RelativeListBox.csv"));
    // Lines end in CR LF, so the split leaves an empty piece after the last one, which is skipped.
    // A heading and two relatives remain, though only one row is selected.
    const QStringList lines = readFile(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // The ten visible columns follow a leading "Key", which holds the relative's id, and a comma
    // also closes the last field.
    EXPECT_EQ(lines.at(0), QStringLiteral("\"Key\",\"Relative\",\"Side\",\"Family Group\",\"Relationship\",\"cMs\","
                                          "\"Segs\",\"Status\",\"Date\",\"*\",\"MRCA Note\","));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\"11\",\"GHI JKL\",\"?\",")));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("\"12\",\"mno\",")));
    EXPECT_FALSE(lines.at(1).contains(QStringLiteral("Profiles:"))) << "hidden columns stay out";
}

} // namespace
