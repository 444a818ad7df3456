#include "ui/UiTestSupport.h"

#include "shared/ListGrid.h"
#include "gate/UserPlace.h"
#include "gate/Yield.h"
#include "ui/ListGridView.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <utility>

namespace {

// A window with a list of three tagged rows on a panel and a button beside the panel: the
// panel is what a command disables.
class UserPlaceTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        window.resize(400, 300);
        panel = new QWidget(&window);
        panel->setGeometry(0, 0, 400, 250);
        list = new ListGridView(panel);
        list->setGeometry(0, 0, 300, 200);
        model = new QStandardItemModel(0, 2, list);
        fill({10, 20, 30});
        list->setModel(model);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        button = new QPushButton(QStringLiteral("Start"), &window);
        button->setGeometry(0, 260, 100, 24);
        window.show();
        activate(&window);
    }

    void fill(const QList<int>& tags)
    {
        model->removeRows(0, model->rowCount());
        for (int tag : tags) {
            auto* first = new QStandardItem(QStringLiteral("Row %1").arg(tag));
            first->setData(QString::number(tag), Globals::RowTagRole);
            model->appendRow({first, new QStandardItem(QStringLiteral("cell %1").arg(tag))});
        }
    }

    void onRow(int row, int column = 0)
    {
        list->setFocus(Qt::TabFocusReason);
        list->selectionModel()->setCurrentIndex(model->index(row, column),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QString currentTag() const { return list->model()->index(list->currentIndex().row(), 0).data(Globals::RowTagRole).toString(); }

    QWidget window;
    QWidget* panel = nullptr;
    ListGridView* list = nullptr;
    QStandardItemModel* model = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(UserPlaceTest, TheListAndItsRowComeBackAfterTheCommandDisabledAndRefilledThem)
{
    onRow(1, 1);
    const UserPlace place(&window, button);
    panel->setEnabled(false);
    ASSERT_NE(QApplication::focusWidget(), list) << "Qt takes the keyboard from a disabled control";
    fill({30, 10, 20}); // the user's row is now the last one, and the list has no current row
    panel->setEnabled(true);

    const ReaderEar ear;
    place.giveBack();
    QApplication::processEvents(); // the list tells its cell after itself
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(currentTag(), QStringLiteral("20"));
    EXPECT_EQ(list->currentIndex().column(), 1);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, QModelIndex()));
    ASSERT_FALSE(focusHeard().isEmpty()) << "readers hear where the keyboard is";
    EXPECT_EQ(focusHeard().last().control, list);
    EXPECT_TRUE(focusHeard().last().name.contains(QStringLiteral("cell 20"))) << focusHeard().last().name.toStdString();
}

// The place outside code keeps, handed on as an import hands its place from start to end.
TEST_F(UserPlaceTest, APlaceHandedOnGivesBackWhatItTookAndTheOneLeftBehindNothing)
{
    onRow(2);
    Yield::Place held(&window);
    const Yield::Place taken = std::exchange(held, Yield::Place());
    EXPECT_EQ(taken.control(), list);
    EXPECT_EQ(held.control(), nullptr);
    button->setFocus(Qt::TabFocusReason);
    held.giveBack();
    EXPECT_EQ(QApplication::focusWidget(), button);

    fill({30, 20, 10});
    taken.giveBack();
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(currentTag(), QStringLiteral("30"));
}

TEST_F(UserPlaceTest, WhereTheControlCannotTakeItTheStarterDoes)
{
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    other->setGeometry(150, 260, 100, 24);
    other->show();
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "still disabled");
        QPointer<QLineEdit> typed = new QLineEdit(panel);
        typed->show();
        typed->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), typed.data());
        const UserPlace withStarter(&window, button);
        const UserPlace without(&window);
        if (deleted)
            delete typed.data();
        else
            typed->setEnabled(false);
        other->setFocus(Qt::TabFocusReason);
        without.giveBack();
        // A field the command disabled hands the keyboard on to the control after it in Tab
        // order (the window's first, as it was the last); one it deleted leaves it where it is.
        EXPECT_EQ(QApplication::focusWidget(), deleted ? static_cast<QWidget*>(other) : list)
            << "nothing can take it back";
        withStarter.giveBack();
        EXPECT_EQ(QApplication::focusWidget(), button);
        delete typed.data();
    }

    // Another page shows: the user went there, and nothing is taken from it.
    onRow(0);
    const UserPlace place(&window);
    panel->hide();
    other->setFocus(Qt::TabFocusReason);
    place.giveBack();
    EXPECT_EQ(QApplication::focusWidget(), other);
}

// The command took every row of the list the user was on: the keyboard goes on to the next
// control that has something to act on, past an empty list; a list empty before the command
// keeps it.
TEST_F(UserPlaceTest, AListTheCommandEmptiedPassesTheKeyboardOn)
{
    auto* emptyToo = new ListGridView(panel);
    emptyToo->setModel(new QStandardItemModel(0, 1, emptyToo));
    emptyToo->setGeometry(310, 0, 80, 200);
    emptyToo->show();
    QWidget::setTabOrder(list, emptyToo);
    QWidget::setTabOrder(emptyToo, button);
    onRow(1);
    const UserPlace place(&window);
    fill({});
    place.giveBack();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button);

    // Refilled by work posted before the end, the list keeps the keyboard.
    list->setFocus(Qt::TabFocusReason);
    fill({1});
    onRow(0);
    const UserPlace refilled(&window);
    fill({});
    QMetaObject::invokeMethod(list, [&] { fill({1, 2}); }, Qt::QueuedConnection);
    refilled.giveBack();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), list);

    list->setFocus(Qt::TabFocusReason);
    fill({});
    const UserPlace onEmpty(&window);
    onEmpty.giveBack();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), list);
}

} // namespace
