/*
 * Pins down where the user stands once an import ends. The set-up stores three relatives and opens
 * the relatives page, and a helper lists them and puts focus and current row on Mary. The tests
 * then call ProgressSetup and ProgressEnd as an import does: started from Mary's row, the import
 * must refill the list and return focus to her row; started from another page, it must empty the
 * list and leave focus on that page's control.
 */
#include "RelativeListPageFixture.h"

#include "pages/profiles/ProfileContainer.h"

#include <QItemSelectionModel>

namespace {

class RelativeListImportPlaceTest : public RelativeListPageFixture
{
protected:
    void SetUp() override
    {
        RelativeListPageFixture::SetUp();
        relative(QStringLiteral("Ann Lee"), 80, 3);
        mary = relative(QStringLiteral("Mary Smith"), 200, 6);
        relative(QStringLiteral("Zed Jones"), 50, 2);
        showMain();
        openPage(main->myPagePanel(), Main::RelativeListIndex);
        activate(main.get());
    }

    // The user on Mary's row of the list.
    QTableView* onMarysRow()
    {
        chooseSource(QStringLiteral("All Sources"));
        QTableView* list = page()->RelativeListBox();
        // Looked up by id because the list sorts by shared cM, not by order of entry: with 200 cM
        // against 80 and 50 Mary comes first, though she was added second.
        const int row = model()->FindRow(mary);
        EXPECT_GE(row, 0);
        list->setFocus(Qt::TabFocusReason);
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return list;
    }

    qint64 mary = 0;
};

TEST_F(RelativeListImportPlaceTest, AnImportStartedFromARowEndsOnThatRow)
{
    QTableView* list = onMarysRow();
    // Disables the page panel, and Qt takes the focus from a disabled widget. The focus check
    // after ProgressEnd proves a return only because the focus was really gone in between.
    main->ProgressSetup(1);
    ASSERT_FALSE(main->myPagePanel()->isEnabled());
    ASSERT_NE(QApplication::focusWidget(), list) << "the disabled page took the keyboard away";
    // What the import stored shows: a relative it added is listed when it ends.
    relative(QStringLiteral("New Import"), 90, 4);
    const ReaderEar ear;
    main->ProgressEnd(QStringLiteral("Completed"), QString());
    QApplication::processEvents(); // the list tells its cell after itself
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(model()->Tag(list->currentIndex().row()), mary);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(list->currentIndex().row(), QModelIndex()));
    EXPECT_TRUE(names().contains(QStringLiteral("New Import")));
    ASSERT_FALSE(focusHeard().isEmpty());
    EXPECT_EQ(focusHeard().last().control, list);
    EXPECT_TRUE(focusHeard().last().name.contains(QStringLiteral("Mary Smith"))) << focusHeard().last().name.toStdString();
}

TEST_F(RelativeListImportPlaceTest, AnImportStartedElsewhereEmptiesTheListAndGivesTheUserTheirControl)
{
    onMarysRow();
    openPage(main->myPagePanel(), Main::ProfilesIndex);
    QWidget* profiles = nullptr;
    // Takes the first control that the Tab key could reach, so the test depends on no particular
    // one.
    for (QWidget* w : main->ProfilePage()->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            profiles = w;
            break;
        }
    ASSERT_NE(profiles, nullptr);
    profiles->setFocus(Qt::TabFocusReason);
    main->ProgressSetup(1);
    main->ProgressEnd(QStringLiteral("Completed"), QString());
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(page()->SourceList()->ListIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), profiles);
}

} // namespace
