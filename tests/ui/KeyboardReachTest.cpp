#include "SecondaryWindows.h"
#include "UiTestSupport.h"
#include "pages/relative/RelativePageSupport.h"
#include "pages/relatives_list/RelativeListDelegate.h"

#include "ui/CustomControls.h"
#include "ui/ListGridView.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"
#include "ui/TabContainer.h"
#include "ui/WindowRules.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using KeyboardReachTest = MainWindowTest;

// A control the user operates: what a click or a key acts on. Frames, labels and pictures
// are not; neither are the parts of another control (a popup's list, a spin box's field)
// nor Qt's own helpers.
bool operable(const QWidget* w, const QWidget* root)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return false;
    if (qobject_cast<const QHeaderView*>(w))
        return false;
    return Pressable::Is(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// The widgets the Tab key stops at, found as Qt finds them: along the window's focus chain,
// those that take the focus by Tab themselves.
QSet<const QWidget*> tabStops(QWidget* window)
{
    QSet<const QWidget*> stops;
    QWidget* w = window;
    for (int i = 0; i < 100000; ++i) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops.insert(w);
        w = w->nextInFocusChain();
        if (!w || w == window)
            break;
    }
    return stops;
}

// A radio button of an exclusive group is reached through the group: Qt's Tab stops at the
// group's checked button, and the arrow keys move within it.
bool reachedThroughItsGroup(const QWidget* w, const QSet<const QWidget*>& stops)
{
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button || !button->isCheckable())
        return false;
    QList<QAbstractButton*> group;
    if (button->group() && button->group()->exclusive())
        group = button->group()->buttons();
    else if (button->autoExclusive() && button->parentWidget())
        group = button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    for (const QAbstractButton* other : group)
        if (other != button && other->isCheckable() && other->isVisible() && other->isEnabled() && stops.contains(other))
            return true;
    return false;
}

// The operable controls of the page as it shows now that Tab never reaches.
QStringList unreached(QWidget* page)
{
    const QSet<const QWidget*> stops = tabStops(page->window());
    QStringList faults;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !operable(w, page))
            continue;
        const QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        if (!stops.contains(target) && !reachedThroughItsGroup(w, stops))
            faults << QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
    }
    return faults;
}

// The faults `faultsNow` finds in the page as shown and in each inner page its own tabs
// show, in turn; `walked` counts the states looked at.
QStringList inAllItsPages(QWidget* page, const std::function<QStringList(QWidget*)>& faultsNow, int* walked)
{
    QStringList faults = faultsNow(page);
    ++*walked;
    for (PagePanel* inner : page->findChildren<PagePanel*>()) {
        const int shown = inner->Value();
        for (int i = 0; i < inner->PanelCount(); ++i) {
            inner->SetValue(i);
            QApplication::processEvents();
            for (const QString& fault : faultsNow(page))
                if (!faults.contains(fault))
                    faults << fault;
            ++*walked;
        }
        inner->SetValue(shown);
    }
    return faults;
}

QStringList unreachedInAllItsPages(QWidget* page, int* walked)
{
    return inAllItsPages(page, unreached, walked);
}

TEST_F(KeyboardReachTest, TabReachesEveryControlOfEveryPageAndInnerPage)
{
    showMain();
    const std::pair<const char*, int> pages[] = {
        {"About", Main::AboutIndex},           {"Profiles", Main::ProfilesIndex},
        {"Chromosomes", Main::MatchIndex},     {"Relative", Main::RelativeIndex},
        {"Ancestors", Main::AncestorsIndex},   {"Segment Map", Main::SegmentsIndex},
        {"Options", Main::OptionsIndex},       {"Relative List", Main::RelativeListIndex},
    };
    int walked = 0;
    for (const auto& [name, index] : pages) {
        main->myPagePanel()->SetValue(index);
        QApplication::processEvents();
        QWidget* page = main->myPagePanel()->Page(index);
        ASSERT_NE(page, nullptr) << name;
        const QStringList faults = unreachedInAllItsPages(page, &walked);
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GT(walked, 8) << "the inner pages were walked too";
    // The window's own controls (the page tabs, the profile popup).
    const QStringList own = unreached(main.get());
    EXPECT_TRUE(own.isEmpty()) << own.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KeyboardReachTest, TabReachesEveryControlOfEverySecondaryWindow)
{
    showMain();
    const auto windows = SecondaryWindows(main.get());
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> window(make());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::processEvents();
        int walked = 0;
        const QStringList faults = unreachedInAllItsPages(window.get(), &walked);
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        window->hide();
    }
}

// The Relative page shows its record, its panels and their controls only with a relative.
class KeyboardReachRecordTest : public RelativePageFixture
{
};

TEST_F(KeyboardReachRecordTest, TabReachesEveryControlOfARelativesRecordAndItsPanels)
{
    relative(1, QStringLiteral("Carol Smith"));
    relative(2, QStringLiteral("Dan Smith"));
    showMain();
    page()->LoadRelativeRecord(1, -1);
    QApplication::processEvents();
    int walked = 0;
    const QStringList faults = unreachedInAllItsPages(page(), &walked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(walked, 3);
}

// The lists of the page as it shows now that Tab, Shift+Tab or Ctrl+Tab does not leave: a list
// that steps from cell to cell keeps the keyboard, and nothing after it can be reached. A
// list without rows is lent two rows of two cells for the look, so it shows a trap too.
QStringList trappingLists(QWidget* page)
{
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    const Key keys[] = {{Qt::Key_Tab, Qt::NoModifier, "Tab"},
                        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
                        {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"}};
    QStringList faults;
    for (QAbstractItemView* list : page->findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || !list->isEnabled() || !operable(list, page))
            continue;
        QAbstractItemModel* own = list->model();
        QStandardItemModel standIn(2, 2);
        const bool lent = !own || own->rowCount() == 0 || own->columnCount() == 0;
        if (lent)
            list->setModel(&standIn);
        for (const Key& k : keys) {
            list->setFocus(Qt::TabFocusReason);
            list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
            QTest::keyClick(list, k.key, k.modifiers);
            const QWidget* now = QApplication::focusWidget();
            if (now == list || list->isAncestorOf(now))
                faults << QStringLiteral("%1 keeps %2").arg(list->objectName(), QLatin1String(k.name));
        }
        if (lent)
            list->setModel(own);
    }
    return faults;
}

QStringList trapsInAllItsPages(QWidget* page)
{
    int walked = 0;
    return inAllItsPages(page, trappingLists, &walked);
}

TEST_F(KeyboardReachTest, TabShiftTabAndCtrlTabLeaveEveryListOfEveryPageAndWindow)
{
    showMain();
    activate(main.get());
    int lists = 0;
    for (int index = 0; index < main->myPagePanel()->PanelCount(); ++index) {
        main->myPagePanel()->SetValue(index);
        QApplication::processEvents();
        QWidget* page = main->myPagePanel()->Page(index);
        lists += int(page->findChildren<QAbstractItemView*>().size());
        const QStringList faults = trapsInAllItsPages(page);
        EXPECT_TRUE(faults.isEmpty()) << page->objectName().toStdString() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GT(lists, 10) << "the pages' lists were walked";

    const auto windows = SecondaryWindows(main.get());
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QWidget> window(make());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        activate(window.get());
        const QStringList faults = trapsInAllItsPages(window.get());
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        window->hide();
    }
}

TEST_F(KeyboardReachRecordTest, TabLeavesEveryListOfARelativesRecordWithItsRows)
{
    relative(1, QStringLiteral("Carol Smith"));
    relative(2, QStringLiteral("Dan Smith"));
    showMain();
    activate(main.get());
    page()->LoadRelativeRecord(1, -1);
    QApplication::processEvents();
    const QStringList faults = trapsInAllItsPages(page());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Return on a row is the row's double click: the row is selected alone, then the list
// answers as it answers the mouse.
TEST_F(KeyboardReachTest, ReturnOnAListRowDoesItsDoubleClick)
{
    QWidget window;
    window.resize(400, 300);
    QStandardItemModel rows(3, 2);
    for (int r = 0; r < 3; ++r)
        rows.setItem(r, 0, new QStandardItem(QStringLiteral("row %1").arg(r)));
    QTableView* list = Look::PlaceList(&window, "List", {0, 0, 400, 200}, &rows,
                                       QAbstractItemView::ExtendedSelection, 20);
    window.show();
    activate(&window);
    QList<int> opened;
    QObject::connect(list, &QAbstractItemView::doubleClicked, list, [&](const QModelIndex& at) {
        opened << at.row();
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(list->selectionModel()->isRowSelected(at.row(), QModelIndex()));
    });
    // The rule given again where a list is made twice over still answers a key once.
    WindowRules::ListKeys(list);
    list->setFocus();
    list->selectionModel()->select(rows.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->setCurrentIndex(rows.index(2, 1), QItemSelectionModel::NoUpdate);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(opened, (QList<int>{2, 2}));
}

// The lists of the page as it shows now where Return that ends a cell edit does more than
// end it: the list's double click, a cell left unstored or the focus gone from the list.
// Each list is lent two rows of editable cells, the edit in another row than the current
// one, as a click on a cell leaves it.
QStringList editsThatGoFurther(QWidget* page, int* edited)
{
    QStringList faults;
    for (QAbstractItemView* list : page->findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || !list->isEnabled() || !operable(list, page))
            continue;
        const QString name = list->objectName();
        QAbstractItemModel* own = list->model();
        QStandardItemModel standIn(2, 2);
        list->setModel(&standIn);
        int opened = 0;
        const QMetaObject::Connection counting =
            QObject::connect(list, &QAbstractItemView::doubleClicked, list, [&opened] { ++opened; });
        list->setFocus(Qt::TabFocusReason);
        list->selectionModel()->setCurrentIndex(standIn.index(0, 0), QItemSelectionModel::NoUpdate);
        list->edit(standIn.index(1, 1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // A cell whose editor takes Return as text has no edit for Return to end.
        if (editor && list->isAncestorOf(editor)) {
            ++*edited;
            editor->setText(QStringLiteral("typed"));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            if (opened != 0)
                faults << QStringLiteral("%1 opens its row").arg(name);
            // The Relatives list hands the edit to the page, which stores it in its rows.
            if (!qobject_cast<RelativeListDelegate*>(list->itemDelegate()) &&
                standIn.index(1, 1).data().toString() != QLatin1String("typed"))
                faults << QStringLiteral("%1 leaves the cell unstored").arg(name);
            if (QApplication::focusWidget() != list)
                faults << QStringLiteral("%1 gives the focus to %2").arg(name, QApplication::focusWidget()
                                                                                  ? pathOf(QApplication::focusWidget())
                                                                                  : QStringLiteral("nothing"));
        }
        QObject::disconnect(counting);
        list->setModel(own);
    }
    return faults;
}

QStringList editFaultsInAllItsPages(QWidget* page, int* edited)
{
    int walked = 0;
    return inAllItsPages(page, [edited](QWidget* p) { return editsThatGoFurther(p, edited); }, &walked);
}

// Runs the key walk over every page, inner page and secondary window of the main window;
// the page and each window stay, and no other window opens.
void walkEveryPageAndWindow(Main* main, const std::function<QStringList(QWidget*)>& faultsIn)
{
    for (int index = 0; index < main->myPagePanel()->PanelCount(); ++index) {
        main->myPagePanel()->SetValue(index);
        QApplication::processEvents();
        QWidget* page = main->myPagePanel()->Page(index);
        const QStringList faults = faultsIn(page);
        EXPECT_TRUE(faults.isEmpty()) << page->objectName().toStdString() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(main->myPagePanel()->Value(), index) << "the page stays";
    }
    const QWidgetList before = QApplication::topLevelWidgets();
    for (const auto& [name, make] : SecondaryWindows(main)) {
        std::unique_ptr<QWidget> window(make());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        activate(window.get());
        const QStringList faults = faultsIn(window.get());
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(window->isVisible()) << name << ": the key closed it";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_TRUE(!w->isVisible() || w == window.get() || w == main || before.contains(w))
                << name << " opened " << w->objectName().toStdString();
        window->hide();
    }
}

TEST_F(KeyboardReachTest, ReturnThatEndsACellEditOnlyEndsItInEveryListOfEveryPageAndWindow)
{
    showMain();
    activate(main.get());
    int edited = 0;
    walkEveryPageAndWindow(main.get(), [&edited](QWidget* p) { return editFaultsInAllItsPages(p, &edited); });
    EXPECT_GT(edited, 10) << "the lists' cells were edited";
}

TEST_F(KeyboardReachRecordTest, ReturnThatEndsACellEditOnlyEndsItInTheListsOfARelativesRecord)
{
    relative(1, QStringLiteral("Carol Smith"));
    showMain();
    activate(main.get());
    page()->LoadRelativeRecord(1, -1);
    QApplication::processEvents();
    int edited = 0;
    const QStringList faults = editFaultsInAllItsPages(page(), &edited);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(edited, 2);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::RelativeIndex);
}

// The lists of the page as it shows now where Escape in a cell editor does more than end
// the edit. A list with rows is tried on its own rows, at its first editable cell with a
// row below it, so a page reset that reloads them shows; any other list is lent rows of
// editable cells.
QStringList escapesThatGoFurther(QWidget* page, int* edited)
{
    QStringList faults;
    for (QAbstractItemView* list : page->findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || !list->isEnabled() || !operable(list, page))
            continue;
        QAbstractItemModel* own = list->model();
        QModelIndex at;
        for (int r = 0; own && r + 1 < own->rowCount() && !at.isValid(); ++r)
            for (int c = 0; c < own->columnCount() && !at.isValid(); ++c)
                if (own->flags(own->index(r, c)) & Qt::ItemIsEditable)
                    at = own->index(r, c);
        bool tried = false;
        if (at.isValid())
            faults << escapeInCell(list, at, &tried);
        if (!tried) {
            QStandardItemModel standIn(3, 2);
            for (int r = 0; r < 3; ++r)
                standIn.setItem(r, 1, new QStandardItem(QStringLiteral("cell %1").arg(r)));
            list->setModel(&standIn);
            faults << escapeInCell(list, standIn.index(0, 1), &tried);
            list->setModel(own);
        }
        *edited += tried ? 1 : 0;
    }
    return faults;
}

QStringList escapeFaultsInAllItsPages(QWidget* page, int* edited)
{
    int walked = 0;
    return inAllItsPages(page, [edited](QWidget* p) { return escapesThatGoFurther(p, edited); }, &walked);
}

TEST_F(KeyboardReachTest, EscapeInACellEditorKeepsTheCellInEveryListOfEveryPageAndWindow)
{
    const EscapeWatch watching;
    showMain();
    activate(main.get());
    int edited = 0;
    walkEveryPageAndWindow(main.get(), [&edited](QWidget* p) { return escapeFaultsInAllItsPages(p, &edited); });
    EXPECT_GT(edited, 10) << "the lists' cells were edited";
}

TEST_F(KeyboardReachRecordTest, EscapeInACellEditorKeepsTheCellInTheListsOfARelativesRecord)
{
    const EscapeWatch watching;
    relative(1, QStringLiteral("Carol Smith"));
    relative(2, QStringLiteral("Dan Smith"));
    showMain();
    activate(main.get());
    chooseCriterion(QStringLiteral("Show All Relatives"));
    page()->LoadRelativeRecord(1, -1);
    QApplication::processEvents();
    int edited = 0;
    const QStringList faults = escapeFaultsInAllItsPages(page(), &edited);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(edited, 2);
    EXPECT_EQ(main->myPagePanel()->Value(), Main::RelativeIndex);
}

TEST_F(KeyboardReachTest, ShiftF10OpensAListsMenuAndReadersFindTheMenuWhileItIsOpen)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Window"));
    window.resize(400, 300);
    QStandardItemModel rows(3, 2);
    QTableView* list =
        Look::PlaceList(&window, "List", {0, 0, 400, 200}, &rows, QAbstractItemView::SingleSelection, 20);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    window.show();
    activate(&window);
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->role(), QAccessible::Application);

    // The page builds its menu when it opens, as the program's lists do.
    QPoint asked(-1, -1);
    QStringList itemsHeard;
    bool menuIsAWindowOfTheProgram = false;
    bool menuLeadsBackToTheProgram = false;
    QObject::connect(list, &QWidget::customContextMenuRequested, list, [&](const QPoint& at) {
        asked = at;
        QMenu menu(list);
        menu.addAction(QStringLiteral("Copy"));
        menu.addAction(QStringLiteral("Delete"));
        QTimer::singleShot(0, &menu, [&] {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&menu);
            for (int i = 0; i < program->childCount(); ++i)
                menuIsAWindowOfTheProgram |= program->child(i) == face;
            menuLeadsBackToTheProgram = face->parent() == program && program->indexOfChild(face) >= 0;
            for (int i = 0; i < face->childCount(); ++i)
                itemsHeard << face->child(i)->text(QAccessible::Name);
            menu.close();
        });
        menu.exec(list->viewport()->mapToGlobal(at));
    });
    list->setFocus();
    list->setCurrentIndex(rows.index(1, 0));
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(asked, list->visualRect(rows.index(1, 0)).center()) << "at the current row, in the list's own place";
    EXPECT_TRUE(menuIsAWindowOfTheProgram);
    EXPECT_TRUE(menuLeadsBackToTheProgram);
    EXPECT_EQ(itemsHeard, (QStringList{QStringLiteral("Copy"), QStringLiteral("Delete")}));
    // Closed, the menu is gone from the program's windows.
    for (int i = 0; i < program->childCount(); ++i)
        EXPECT_NE(program->child(i)->role(), QAccessible::PopupMenu);
}

TEST_F(KeyboardReachTest, SpaceTogglesACheckBoxThatTabReached)
{
    showMain();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // The chromosome browser's check boxes took the focus by click only.
    main->myPagePanel()->SetValue(Main::MatchIndex);
    QApplication::processEvents();
    QWidget* page = main->myPagePanel()->Page(Main::MatchIndex);
    page->setFocus();
    QCheckBox* box = nullptr;
    for (int i = 0; i < 400 && !box; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        box = qobject_cast<QCheckBox*>(QApplication::focusWidget());
    }
    ASSERT_NE(box, nullptr) << "no check box of the chromosome browser is reached by Tab";
    const bool was = box->isChecked();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->isChecked(), !was) << box->objectName().toStdString();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->isChecked(), was) << box->objectName().toStdString();
}

// A field where Tab is text lets Ctrl+Tab and Ctrl+Shift+Tab move on, so it traps no one.
TEST_F(KeyboardReachTest, CtrlTabLeavesAFieldThatTakesTabAsText)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* field = new QPlainTextEdit(&window);
    field->setTabChangesFocus(false);
    WindowRules::LeaveByControlTab(field);
    auto* hidden = new QLineEdit(&window);
    hidden->hide();
    auto* after = new QLineEdit(&window);
    before->move(0, 0);
    field->setGeometry(0, 30, 200, 80);
    after->move(0, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("\t")) << "plain Tab is still text";
    QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(after->hasFocus()) << "the hidden field is passed over";
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("\t"));
}

// The page tabs paint a mark while the keyboard is on them, and only then.
TEST_F(KeyboardReachTest, APageTabShowsAFocusMarkWhileTabHasItsFocus)
{
    QWidget window;
    window.resize(300, 100);
    auto* first = new QLineEdit(&window);
    auto* tab = new TabContainer(&window);
    tab->Caption = QStringLiteral("Notes");
    tab->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    const QImage plain = tab->grab().toImage();

    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(tab->hasFocus());
    const QImage focused = tab->grab().toImage();
    EXPECT_NE(focused, plain);

    // Away again, the mark goes; a focus given by code (a window's first control) shows none.
    QTest::keyClick(tab, Qt::Key_Tab);
    ASSERT_FALSE(tab->hasFocus());
    EXPECT_EQ(tab->grab().toImage(), plain);
    tab->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(tab->hasFocus());
    EXPECT_EQ(tab->grab().toImage(), plain);
}

// The pressable controls of the page as it shows now that look the same with the focus the
// keyboard gives them as without it; `marked` collects the class of each control looked at.
QStringList unmarkedFocus(QWidget* page, QStringList* marked)
{
    QStringList faults;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!Pressable::Is(w) || !w->isVisible() || !w->isEnabled())
            continue;
        w->clearFocus();
        const QImage plain = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        if (!w->hasFocus())
            faults << pathOf(w) + QStringLiteral(" takes no focus");
        else if (w->grab().toImage() == plain)
            faults << pathOf(w);
        w->clearFocus();
        if (w->grab().toImage() != plain)
            faults << pathOf(w) + QStringLiteral(" keeps its mark");
        *marked << QLatin1String(w->metaObject()->className());
    }
    return faults;
}

TEST_F(KeyboardReachTest, EveryPressableControlOfEveryPageAndWindowMarksTheFocusTheKeyboardGivesIt)
{
    showMain();
    activate(main.get());
    QStringList marked;
    const auto faultsIn = [&marked](QWidget* root) {
        int walked = 0;
        return inAllItsPages(root, [&marked](QWidget* p) { return unmarkedFocus(p, &marked); }, &walked);
    };
    for (int index = 0; index < main->myPagePanel()->PanelCount(); ++index) {
        main->myPagePanel()->SetValue(index);
        QApplication::processEvents();
        QWidget* page = main->myPagePanel()->Page(index);
        const QStringList faults = faultsIn(page);
        EXPECT_TRUE(faults.isEmpty()) << page->objectName().toStdString() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
    // The window's own page tabs, with the page shown last.
    const QStringList faults = unmarkedFocus(main.get(), &marked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (const auto& [name, make] : SecondaryWindows(main.get())) {
        const std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
        activate(window.get());
        const QStringList inWindow = faultsIn(window.get());
        EXPECT_TRUE(inWindow.isEmpty()) << name << ":\n" << inWindow.join(QLatin1Char('\n')).toStdString();
        window->hide();
    }
    // Links, buttons, tabs, the pictures that act as buttons and the pedigree boxes.
    for (const char* kind : {"CustomLabelAction", "CustomButton", "TabContainer", "Canvas", "PedigreeContainer"})
        EXPECT_TRUE(marked.contains(QLatin1String(kind))) << kind;
}

// --- no nameless stops ---

// The Tab stops of the window within `root` as it shows now that a reader would hear
// without a name; an editable popup's field, where the caret stands, is heard too.
QStringList namelessStops(QWidget* root)
{
    const auto heard = [](QWidget* w) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        return face ? face->text(QAccessible::Name).trimmed() : QString();
    };
    const auto describe = [](const QWidget* w) {
        return QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
    };
    QStringList faults;
    for (const QWidget* stop : tabStops(root->window())) {
        auto* w = const_cast<QWidget*>(stop);
        if (!w->isVisible() || !w->isEnabled() || (w != root && !root->isAncestorOf(w)))
            continue;
        if (heard(w).isEmpty())
            faults << describe(w);
        else if (auto* popup = qobject_cast<QComboBox*>(w); popup && popup->lineEdit() && heard(popup->lineEdit()).isEmpty())
            faults << describe(w) + QStringLiteral(": its field");
    }
    return faults;
}

QStringList namelessInAllItsPages(QWidget* page)
{
    int walked = 0;
    return inAllItsPages(page, namelessStops, &walked);
}

TEST_F(KeyboardReachTest, EveryTabStopOfEveryPageAndWindowHasAName)
{
    showMain();
    for (int index = 0; index < main->myPagePanel()->PanelCount(); ++index) {
        main->myPagePanel()->SetValue(index);
        QApplication::processEvents();
        QWidget* page = main->myPagePanel()->Page(index);
        ASSERT_NE(page, nullptr) << index;
        const QStringList faults = namelessInAllItsPages(page);
        EXPECT_TRUE(faults.isEmpty()) << page->objectName().toStdString() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
    const QStringList own = namelessStops(main.get());
    EXPECT_TRUE(own.isEmpty()) << own.join(QLatin1Char('\n')).toStdString();

    for (const auto& [name, make] : SecondaryWindows(main.get())) {
        const std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
        const QStringList faults = namelessInAllItsPages(window.get());
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        window->hide();
    }
}

TEST_F(KeyboardReachRecordTest, EveryTabStopOfARelativesRecordHasAName)
{
    relative(1, QStringLiteral("Carol Smith"));
    showMain();
    page()->LoadRelativeRecord(1, -1);
    QApplication::processEvents();
    const QStringList faults = namelessInAllItsPages(page());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A typed letter on a cell no click edits finds the next row whose name starts with it, in
// the column the user walks the rows by, and leaves the user in the column they were on; a
// cell a click edits takes the letter into its editor.
TEST_F(KeyboardReachTest, ATypedLetterThatStartsNoEditFindsTheRowByItsName)
{
    struct Case
    {
        const char* name;
        int keyColumn;    // -1: none
        QPoint start;     // row, column the user is on
        const char* typed;
        int row;          // the row the user is on afterwards
    };
    // Column 0 a swatch without text, 1 the names, 2 values.
    const Case cases[] = {
        {"on the swatch, the names are searched", -1, {0, 0}, "c", 2},
        {"on the names", -1, {0, 1}, "c", 2},
        {"on the values of a names-and-values list", 2, {0, 2}, "b", 1},
        {"on the values of a list without a key column", -1, {0, 2}, "9", 3},
        {"the same letter again goes on", -1, {0, 0}, "cc", 4},
        {"letters typed together make one name", -1, {0, 0}, "ca", 4},
        {"past the last row it goes round", -1, {4, 1}, "a", 0},
        {"no row starts with it: the user stays", -1, {1, 0}, "z", 1},
    };
    const QStringList names = {"Ada", "Bell", "Cole", "Dunn", "Carter"};
    const QStringList values = {"1", "2", "3", "9", "5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* list = new ListGridView(&window);
        QStandardItemModel model(0, 3);
        for (int r = 0; r < names.size(); ++r) {
            QList<QStandardItem*> row{new QStandardItem(), new QStandardItem(names.at(r)), new QStandardItem(values.at(r))};
            for (QStandardItem* item : row)
                item->setEditable(false);
            model.appendRow(row);
        }
        list->setModel(&model);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setKeyColumn(c.keyColumn);
        WindowRules::ListKeys(list);
        window.resize(300, 200);
        list->resize(300, 200);
        window.show();
        activate(&window);
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(model.index(c.start.x(), c.start.y()));
        QTest::keyClicks(list, QLatin1String(c.typed));
        EXPECT_EQ(list->currentIndex().row(), c.row);
        EXPECT_EQ(list->currentIndex().column(), c.start.y());
        EXPECT_TRUE(list->selectionModel()->isRowSelected(c.row, {}));
        EXPECT_EQ(QApplication::focusWidget(), list);
    }
}

} // namespace
