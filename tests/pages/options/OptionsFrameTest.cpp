/*
 * Checks the frame of the options page: where its controls sit, how a caption switches tabs, and
 * what happens without a profile or with an unwritable options file. The tests act on the page
 * through its handlers or real mouse events, then read back the visible state, such as list cells,
 * caption colours and the status line. Rows are inserted by SQL, past the page, so they can turn
 * up in a list only when the page loads its content again.
 */
#include "OptionsTestSupport.h"

#include "import/templates/widgets/DataTemplateContainer.h"
#include "pages/options/DatabaseCleanup.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/TabContainer.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

namespace {

using OptionsFrameTest = OptionsPageTest;

TEST_F(OptionsFrameTest, ThePageIsBuiltAtItsDesignPlaces)
{
    OptionsContainer* p = page();
    EXPECT_EQ(p->size(), QSize(1240, 570));
    EXPECT_EQ(p->OptionPages()->geometry(), QRect(202, 0, 1040, 570));
    EXPECT_EQ(p->OptionPages()->PanelCount(), 4);
    EXPECT_EQ(p->OptionPages()->Page(2), p->DatabaseCleanupPage());
    EXPECT_EQ(p->DatabaseCleanupPage()->ProfileId, -1);
    EXPECT_EQ(p->DatabaseCleanupPage()->NoReview,
              QStringLiteral("You will NOT have an opportunity to review what is to be deleted.  Please BACKUP first!"));
    EXPECT_EQ(p->btnTableTab()->geometry(), QRect(11, 93, 180, 25));
    EXPECT_EQ(p->btnAppOptionsTab()->Help, QStringLiteral("Show the KLN app settings options"));
    EXPECT_EQ(p->btnExportAhnentafel()->geometry(), QRect(11, 538, 180, 22));
    EXPECT_EQ(p->btnExportKeys()->Caption, QStringLiteral("Relative Keys"));
    // Controls of the tabs are placed in page coordinates.
    EXPECT_EQ(p->OptionsList()->mapTo(p, QPoint(0, 0)), QPoint(209, 8));
    // mapTo converts a position inside nested panels to one relative to the page, so the check
    // does not depend on how many panels lie between.
    EXPECT_EQ(p->AncestryAdd()->mapTo(p, QPoint(0, 0)), QPoint(886, 539));
    EXPECT_EQ(p->grpName()->mapTo(p, QPoint(0, 0)), QPoint(534, 540));
    EXPECT_EQ(p->Label16()->text().split(QLatin1Char('\n')).size(), 6);
    EXPECT_EQ(p->fpChr()->placeholderText(), QStringLiteral("Chr"));
    EXPECT_EQ(p->fpChr()->focusPolicy(), Qt::StrongFocus);
    // Headings: the region and ancestry lists have them, the group and source lists not.
    EXPECT_FALSE(p->FalsePositiveList()->horizontalHeader()->isHidden());
    EXPECT_TRUE(p->GroupListBox()->horizontalHeader()->isHidden());
    EXPECT_TRUE(p->SourceListBox()->horizontalHeader()->isHidden());
    EXPECT_EQ(p->AncestryList()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("End"));
    EXPECT_EQ(p->FalsePositiveList()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Stop"));
    EXPECT_TRUE(p->GroupListBox()->isColumnHidden(3));
    EXPECT_EQ(p->OptionPages()->Value(), OptionsContainer::TemplateTab);
}

TEST_F(OptionsFrameTest, ACaptionMarksItsTabAndLoadsItsContent)
{
    showMain();
    main->myPagePanel()->SetValue(Main::OptionsIndex);
    OptionsContainer* p = page();
    const QColor green(7, 255, 0), white(255, 255, 255);
    // The colour of the caption's label is what tells the user which tab is open, so the test
    // reads it from the palette: green for the open tab, white for the one just left.
    auto colour = [p](int tab) { return p->TabCaption(tab)->lblCaption()->palette().color(QPalette::WindowText); };

    // Changed in memory before the tab is opened, so 42 can appear in the list only if opening the
    // tab fills it afresh.
    app().Options->HideCMS = 42;
    p->TabCaption_MouseUp(OptionsContainer::SettingsTab);
    EXPECT_EQ(p->CurrentPage, OptionsContainer::SettingsTab);
    EXPECT_EQ(status(), QStringLiteral("Set display, import and app options here"));
    EXPECT_EQ(colour(1), green);
    EXPECT_EQ(colour(0), white);
    EXPECT_EQ(p->OptionsList()->model()->index(p->OptionsRowOf(1), 1).data().toString(), QStringLiteral("42"));

    exec(QStringLiteral("INSERT INTO GroupNames (GroupName, ColorMe) VALUES ('Moss-Reed', '#102030')"));
    exec(QStringLiteral("INSERT INTO AncestrySegments (ProfileId, Grp, Side, Chr, Start_Point, End_Point) "
                        "VALUES (?, 'Finnish', 'M', 3, 1.25, 2)"),
         {profileId});
    p->TabCaption_MouseUp(OptionsContainer::TablesTab);
    EXPECT_EQ(status(), QStringLiteral("Click on table entry to change.  Right click to delete."));
    EXPECT_EQ(colour(3), green);
    EXPECT_EQ(colour(1), white);
    EXPECT_EQ(column(p->GroupListBox(), 1), QStringList{QStringLiteral("Moss-Reed")});
    // 1.25 is a tie that binary holds exactly; the list rounds it up to 1.3 and not to the even
    // 1.2.
    EXPECT_EQ(column(p->AncestryList(), 3), QStringList{QStringLiteral("1.3")});

    // A real click on a caption does the same; hovering shows the caption's help.
    QTest::mouseClick(p->btnDBCleanupTab(), Qt::LeftButton);
    EXPECT_EQ(p->OptionPages()->Value(), OptionsContainer::CleanupTab);
    EXPECT_EQ(status(), QStringLiteral("BACKUP the database before running database routines"));
    enter(p->btnAppOptionsTab());
    EXPECT_EQ(status(), QStringLiteral("Show the KLN app settings options"));
    leave(p->btnAppOptionsTab());

    // Leaving and showing the page again comes back to the tab last shown.
    main->myPagePanel()->SetValue(Main::AboutIndex);
    main->myPagePanel()->SetValue(Main::OptionsIndex);
    EXPECT_EQ(p->OptionPages()->Value(), OptionsContainer::CleanupTab);
    EXPECT_EQ(colour(2), green);
}

TEST_F(OptionsFrameTest, WithNoProfileTheListsKeepTheirRows)
{
    exec(QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, Start_Point, End_Point) VALUES (?, 4, 1, 2)"),
         {profileId});
    // The row above went straight into the database, so it is loaded here before the page is told
    // of the profile.
    app().LoadFalsePositives();
    page()->OnProfileChange();
    EXPECT_EQ(page()->FalsePositiveList()->model()->rowCount(), 1);
    // From here no profile is current. The change notice must then leave the list as it was, with
    // its one row, and not empty it.
    main->CurrentProfile.reset();
    page()->OnProfileChange();
    EXPECT_EQ(page()->FalsePositiveList()->model()->rowCount(), 1);
    // All three fields are filled, so a blank field cannot be what keeps the table at one row; the
    // missing profile is.
    page()->fpChr()->setText(QStringLiteral("1"));
    page()->fpStart()->setText(QStringLiteral("1"));
    page()->fpEnd()->setText(QStringLiteral("2"));
    page()->fpAdd_MouseUp();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM FalsePositiveSegments")), 1);
}

TEST_F(OptionsFrameTest, AnOptionsFileThatCannotBeWrittenLeavesResizingAsItWas)
{
    const QString file = dataFile(QStringLiteral("KLNOptions.txt"));
    // The file has to go first, because mkpath cannot make a folder where a file of that name
    // exists. Opening the folder for writing then fails whatever rights the user has.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be
    app().UseResizeMyControls = false;
    dlg.answers = {QStringLiteral("Yes")};
    EXPECT_FALSE(page()->EnableWindowResizing(false));
    // The user said yes, but the choice could not be stored, so the flag is back at its old value
    // and the program is not asked to quit.
    EXPECT_FALSE(app().UseResizeMyControls);
    EXPECT_FALSE(app().quitRequested());
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("Save Options failed"));
    EXPECT_FALSE(dlg.texts().contains(QStringLiteral("Please restart")));

    // The same failure from the other side: resizing was on, so both the answer and the flag stay
    // true.
    app().UseResizeMyControls = true;
    dlg.answers = {QStringLiteral("Yes")};
    EXPECT_TRUE(page()->EnableWindowResizing(false));
    EXPECT_TRUE(app().UseResizeMyControls);
    EXPECT_FALSE(app().quitRequested());
}

} // namespace
