#include "SecondaryWindows.h"
#include "UiTestSupport.h"

#include "ui/CustomControls.h"
#include "ui/ListGridView.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

using ReaderOrderTest = MainWindowTest;

// Why a reader would not hear the field `edit` (or the popup `target` it belongs to) take
// the focus just given: no focus event for it, or a text event of it first. Empty when the
// focus came first.
QString textBeforeFocus(const QObject* target, const QLineEdit* edit)
{
    for (const ReaderEvent& e : readerEvents()) {
        if (e.control == target && e.type == QAccessible::Focus)
            return {};
        if ((e.control == target || e.control == edit) && isTextEvent(e.type))
            return QStringLiteral("text event %1 before the focus").arg(int(e.type), 0, 16);
    }
    return QStringLiteral("no focus event");
}

// The fields Tab stops at in `root` as it shows now: text fields and editable popups.
QList<QWidget*> shownFields(QWidget* root)
{
    QList<QWidget*> fields;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        auto* combo = qobject_cast<QComboBox*>(w);
        if ((combo && combo->lineEdit()) || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parent())))
            fields << w;
    }
    return fields;
}

// Gives each field the focus as Tab gives it, for the first time in this window, and
// names those a reader hears of only after their text.
QStringList unheardFields(QWidget* root)
{
    QStringList faults;
    for (QWidget* field : shownFields(root)) {
        auto* combo = qobject_cast<QComboBox*>(field);
        QLineEdit* edit = combo ? combo->lineEdit() : static_cast<QLineEdit*>(field);
        // The window's first field has the focus as it opens: Tab comes back to it.
        if (QWidget* had = QApplication::focusWidget())
            had->clearFocus();
        const ReaderEar listening;
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (const QString why = textBeforeFocus(field, edit); !why.isEmpty())
            faults << pathOf(field) + QStringLiteral(": ") + why;
        // Tab still selects the text, to be replaced by typing.
        if (!edit->text().isEmpty() && edit->selectedText() != edit->text())
            faults << pathOf(field) + QStringLiteral(": its text is not selected");
    }
    return faults;
}

// A window of three fields after a button: one with text, one empty, an editable popup.
struct FieldsWindow
{
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("Go"), &window);
    QLineEdit* named = new QLineEdit(QStringLiteral("Smith"), &window);
    QLineEdit* empty = new QLineEdit(&window);
    QComboBox* popup = new QComboBox(&window);

    FieldsWindow()
    {
        popup->setEditable(true);
        popup->addItem(QStringLiteral("Ann"));
        auto* column = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(named), static_cast<QWidget*>(empty),
                           static_cast<QWidget*>(popup)})
            column->addWidget(w);
    }
};

TEST_F(ReaderOrderTest, ATabbedFieldIsAnnouncedBeforeItsTextAndStillHasItSelectedForTyping)
{
    AccessibleControls::Install();
    FieldsWindow f;
    f.window.show();
    ASSERT_NO_FATAL_FAILURE(activate(&f.window));
    f.button->setFocus();
    {
        const ReaderEar listening;
        QTest::keyClick(f.button, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.named);
        QApplication::processEvents();
        EXPECT_EQ(textBeforeFocus(f.named, f.named), QString());
        EXPECT_EQ(f.named->selectedText(), QStringLiteral("Smith"));
        // The selection reaches the reader after the focus.
        const QList<QAccessible::Event> after = [&] {
            QList<QAccessible::Event> kinds;
            for (const ReaderEvent& e : readerEvents())
                if (e.control == f.named)
                    kinds << e.type;
            return kinds;
        }();
        EXPECT_TRUE(after.contains(QAccessible::TextSelectionChanged));
    }
    for (QWidget* next : {static_cast<QWidget*>(f.empty), static_cast<QWidget*>(f.popup)}) {
        const ReaderEar listening;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next);
        QApplication::processEvents();
        EXPECT_EQ(textBeforeFocus(next, f.popup->lineEdit()), QString()) << pathOf(next).toStdString();
    }
    EXPECT_EQ(f.popup->lineEdit()->selectedText(), QStringLiteral("Ann"));
    // Keys typed at once, before the program turns to anything else, replace the text as
    // they do after Tab; a Tab away before then leaves nothing selected.
    QTest::keyClick(f.popup, Qt::Key_Backtab);
    QTest::keyClick(f.empty, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), f.named);
    QTest::keyClicks(f.named, QStringLiteral("Jo"));
    EXPECT_EQ(f.named->text(), QStringLiteral("Jo"));
    QTest::keyClick(f.named, Qt::Key_Tab);
    QTest::keyClick(f.empty, Qt::Key_Tab);
    QTest::keyClick(f.popup, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_FALSE(f.popup->lineEdit()->hasSelectedText());
    // A click selects nothing, as before.
    QTest::mouseClick(f.named, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_FALSE(f.named->hasSelectedText());
}

// A page filled out of sight selects rows in its lists; readers hear of a list's selection
// only while it shows.
TEST_F(ReaderOrderTest, AListTellsReadersOfItsSelectionOnlyWhileItShows)
{
    QWidget window;
    QStandardItemModel rows(30, 4);
    QTableView* list = Look::PlaceList(&window, "List", {0, 0, 400, 200}, &rows, QAbstractItemView::SingleSelection, 20);
    const auto selectionNews = [] {
        int n = 0;
        for (const ReaderEvent& e : readerEvents())
            n += e.type == QAccessible::SelectionAdd || e.type == QAccessible::SelectionRemove ||
                 e.type == QAccessible::Selection;
        return n;
    };
    const ReaderEar listening;
    for (int row = 0; row < 30; ++row)
        list->selectRow(row);
    EXPECT_EQ(selectionNews(), 0);
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 29);
    window.show();
    QApplication::processEvents();
    list->selectRow(3);
    EXPECT_GT(selectionNews(), 0);
}

// The kinds of events `control` sent readers.
QList<QAccessible::Event> told(const QObject* control)
{
    QList<QAccessible::Event> kinds;
    for (const ReaderEvent& e : readerEvents())
        if (e.control == control)
            kinds << e.type;
    return kinds;
}

// A reader takes every event in turn before the focus that follows: a hidden control's
// text, selection, value and popup row reach none; what readers keep of it (whether it is
// enabled, a label's name) they hear once it shows, and only when it changed.
TEST_F(ReaderOrderTest, AHiddenControlTellsReadersNothingUntilItShowsAndThenOnlyWhatChanged)
{
    QWidget window;
    auto* page = new QWidget(&window);
    auto* edit = new QLineEdit(page);
    auto* popup = new QComboBox(page);
    popup->addItems({QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")});
    auto* caption = new QLabel(QStringLiteral("One"), page);
    auto* column = new QVBoxLayout(page);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(popup), static_cast<QWidget*>(caption)})
        column->addWidget(w);
    window.show();
    page->hide();
    QApplication::processEvents();
    const auto change = [&](const QString& text, int row) {
        edit->setText(text);
        edit->selectAll();
        popup->setCurrentIndex(row);
        caption->setText(text);
        // A window being set up gives its controls their descriptions twice over.
        caption->setAccessibleDescription(text);
        caption->setAccessibleDescription(text + QLatin1Char('.'));
        edit->setEnabled(!edit->isEnabled());
    };
    {
        const ReaderEar listening;
        change(QStringLiteral("Smith"), 2);
        EXPECT_TRUE(told(edit).isEmpty()) << std::hex << told(edit).value(0);
        EXPECT_TRUE(told(popup).isEmpty()) << std::hex << told(popup).value(0);
        EXPECT_TRUE(told(caption).isEmpty()) << std::hex << told(caption).value(0);
        page->show();
        AccessibleControls::TellNewsNow();
        EXPECT_TRUE(told(edit).contains(QAccessible::StateChanged));
        EXPECT_TRUE(told(caption).contains(QAccessible::NameChanged));
        EXPECT_EQ(told(caption).count(QAccessible::DescriptionChanged), 1);
        // Disabled and enabled again out of sight: nothing to tell.
        page->hide();
        readerEvents().clear();
        const bool enabled = edit->isEnabled();
        edit->setEnabled(!enabled);
        edit->setEnabled(enabled);
        page->show();
        AccessibleControls::TellNewsNow();
        EXPECT_FALSE(told(edit).contains(QAccessible::StateChanged));
    }
    const ReaderEar listening;
    change(QStringLiteral("Jones"), 1);
    EXPECT_FALSE(told(caption).contains(QAccessible::DescriptionChanged)) << "news of a control away from the focus";
    AccessibleControls::TellNewsNow();
    EXPECT_EQ(told(caption).count(QAccessible::DescriptionChanged), 1);
    EXPECT_FALSE(told(edit).contains(QAccessible::TextSelectionChanged)) << "a field the user is not in";
    EXPECT_FALSE(told(edit).contains(QAccessible::TextCaretMoved));
    activate(&window);
    edit->setFocus(Qt::OtherFocusReason);
    change(QStringLiteral("Berg"), 0);
    EXPECT_TRUE(told(edit).contains(QAccessible::TextSelectionChanged));
    EXPECT_TRUE(told(popup).contains(QAccessible::ValueChanged) || told(popup).contains(QAccessible::NameChanged));
}

// A window that shows for the first time is walked whole by readers: each of its controls'
// showing would only keep them from its focus. A control shown in it afterwards is told.
TEST_F(ReaderOrderTest, AWindowShownTheFirstTimeIsNotToldControlByControl)
{
    const ReaderEar listening;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* one = new QPushButton(QStringLiteral("One"), &window);
    auto* two = new QPushButton(QStringLiteral("Two"), &window);
    column->addWidget(one);
    column->addWidget(two);
    two->setAccessibleDescription(QStringLiteral("set up before it shows"));
    window.show();
    QApplication::processEvents();
    AccessibleControls::TellNewsNow();
    EXPECT_TRUE(told(&window).contains(QAccessible::ObjectShow));
    EXPECT_FALSE(told(one).contains(QAccessible::ObjectShow));
    EXPECT_TRUE(told(two).isEmpty()) << std::hex << told(two).value(0);

    two->hide();
    AccessibleControls::TellNewsNow();
    two->show();
    AccessibleControls::TellNewsNow();
    EXPECT_EQ(told(two), (QList<QAccessible::Event>{QAccessible::ObjectHide, QAccessible::ObjectShow}));
}

// A menu over a list: readers hear the menu's item and, once it closes, the list's row the
// user is on again, not the whole window taking back an activation it never lost.
TEST_F(ReaderOrderTest, AMenuOverAListIsFollowedByTheRowAndNotByTheWindow)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QStandardItemModel rows(3, 2);
    for (int r = 0; r < 3; ++r)
        rows.setItem(r, 0, new QStandardItem(QStringLiteral("Row %1").arg(r)));
    auto* list = new QTableView(&window);
    list->setModel(&rows);
    column->addWidget(list);
    window.show();
    activate(&window);
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(rows.index(1, 0));
    QApplication::processEvents();

    const ReaderEar listening;
    QAccessible::State active;
    active.active = true;
    const auto tellActive = [&](QWidget* w) {
        QAccessibleStateChangeEvent changed(w, active);
        QAccessible::updateAccessibility(&changed);
    };
    const auto activations = [&] { return int(told(&window).count(QAccessible::StateChanged)); };
    tellActive(&window);
    EXPECT_EQ(activations(), 1);
    QMenu menu(&window);
    menu.addAction(QStringLiteral("One"));
    menu.popup(list->mapToGlobal(QPoint(5, 5)));
    QApplication::processEvents();
    tellActive(&menu); // a popup is no window readers go to
    tellActive(&window);
    EXPECT_EQ(activations(), 1) << "told again while its menu is open";

    focusHeard().clear();
    QTest::keyClick(&menu, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    ASSERT_FALSE(focusHeard().isEmpty());
    EXPECT_EQ(focusHeard().last().control, list);
    EXPECT_TRUE(focusHeard().last().name.endsWith(QStringLiteral("[Row 1]"))) << focusHeard().last().name.toStdString();
    tellActive(&window);
    EXPECT_EQ(activations(), 1) << "told again after its menu closed";

    // A window Qt first tells active as a menu opens over it (it had the focus from the start,
    // before readers listened): the menu came to the user, no window did.
    QWidget started;
    started.setAttribute(Qt::WA_ShowWithoutActivating);
    started.show();
    QApplication::processEvents();
    const qsizetype shown = told(&started).count(QAccessible::StateChanged);
    QMenu its(&started);
    its.addAction(QStringLiteral("Two"));
    its.popup(started.mapToGlobal(QPoint(5, 5)));
    QApplication::processEvents();
    tellActive(&started);
    EXPECT_EQ(told(&started).count(QAccessible::StateChanged), shown);
    its.close();
}

// A cell's editor ended by Tab (the next cell's editor opens), Return or Escape: the value
// the model keeps comes back into the editor as it closes (here changed, as a key put in
// capitals is), and Escape drops its selection. Readers hear no text of an editor after the
// key that ended it, and a reader still working through the typing finds the editor it asks
// about, hidden, until the next one closes: either would otherwise make it read the whole
// window again. The focus goes on as before.
TEST_F(ReaderOrderTest, AClosingCellEditorTellsReadersNoTextAfterTheKeyThatEndsItAndStaysUntilTheNext)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QStandardItemModel rows(1, 2);
    rows.setItem(0, 0, new QStandardItem);
    rows.setItem(0, 1, new QStandardItem);
    QObject::connect(&rows, &QStandardItemModel::itemChanged, [](QStandardItem* item) {
        if (item->column() == 1 && item->text() != item->text().toUpper())
            item->setText(item->text().toUpper());
    });
    QTableView* list = Look::PlaceList(&window, "List", {0, 0, 300, 100}, &rows, QAbstractItemView::SingleSelection, 20);
    column->addWidget(list);
    window.show();
    activate(&window);
    list->setFocus(Qt::TabFocusReason);
    const ReaderEar listening;
    list->edit(rows.index(0, 0));
    const auto editor = [&]() -> QLineEdit* {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return e && list->isAncestorOf(e) ? e : nullptr;
    };
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("Ann"));

    const auto end = [&](Qt::Key key) {
        QPointer<QLineEdit> ended = editor();
        readerEvents().clear();
        QTest::keyClick(ended, key);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::string after = QKeySequence(key).toString().toStdString();
        EXPECT_TRUE(ended && !ended->isVisible()) << "gone or showing after " << after;
        for (const ReaderEvent& e : readerEvents())
            EXPECT_FALSE(isTextEvent(e.type) && e.control == ended)
                << "text event " << std::hex << e.type << " of the closed editor after " << after;
        return ended;
    };
    const QPointer<QLineEdit> name = end(Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(list->currentIndex(), rows.index(0, 1));
    QTest::keyClicks(editor(), QStringLiteral("k-1"));
    focusHeard().clear();
    const QPointer<QLineEdit> key = end(Qt::Key_Return);
    EXPECT_TRUE(name.isNull()) << "kept after the next editor closed";
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(rows.item(0, 0)->text(), QStringLiteral("Ann"));
    EXPECT_EQ(rows.item(0, 1)->text(), QStringLiteral("K-1"));
    ASSERT_FALSE(focusHeard().isEmpty());
    EXPECT_TRUE(focusHeard().last().name.endsWith(QStringLiteral("[K-1]"))) << focusHeard().last().name.toStdString();
    // Opened again, its text selected: Escape drops the selection as the editor goes.
    list->edit(rows.index(0, 0));
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(editor()->hasSelectedText());
    end(Qt::Key_Escape);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(QApplication::focusWidget(), list);
}

// A window taken off the screen while a message shows and brought back: readers hear of
// the window, not of each of its controls, and of the controls that came or went meanwhile.
TEST_F(ReaderOrderTest, AWindowTakenAwayAndBackTellsReadersOfItselfAndOfWhatChangedMeanwhile)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 4; ++i)
        column->addWidget(buttons.emplace_back(new QPushButton(QStringLiteral("B%1").arg(i), &window)));
    buttons[3]->hide();
    window.show();
    QApplication::processEvents();
    const auto shownOrHidden = [](const QObject* control) {
        QList<QAccessible::Event> kinds;
        for (const QAccessible::Event kind : told(control))
            if (kind == QAccessible::ObjectShow || kind == QAccessible::ObjectHide)
                kinds << kind;
        return kinds;
    };
    const ReaderEar listening;
    {
        const AccessibleControls::WindowTurn away(&window, false);
        window.hide();
    }
    buttons[0]->hide();
    buttons[3]->show();
    {
        const AccessibleControls::WindowTurn back(&window, true);
        window.show();
    }
    using Kinds = QList<QAccessible::Event>;
    // The window at once; what changed inside it after, behind the focus it gives.
    EXPECT_EQ(shownOrHidden(&window), (Kinds{QAccessible::ObjectHide, QAccessible::ObjectShow}));
    EXPECT_EQ(shownOrHidden(buttons[3]), Kinds{});
    AccessibleControls::TellNewsNow();
    EXPECT_EQ(shownOrHidden(buttons[0]), Kinds{QAccessible::ObjectHide});
    EXPECT_EQ(shownOrHidden(buttons[1]), Kinds{});
    EXPECT_EQ(shownOrHidden(buttons[3]), Kinds{QAccessible::ObjectShow});
}

// A window of a button and a page of `count` fields, the page hidden.
struct PageWindow
{
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("Before"), &window);
    QWidget* page = new QWidget(&window);
    QList<QLineEdit*> fields;

    explicit PageWindow(int count)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(button);
        column->addWidget(page);
        auto* inner = new QVBoxLayout(page);
        for (int i = 0; i < count; ++i)
            inner->addWidget(fields.emplace_back(new QLineEdit(page)));
        page->hide();
    }

    // Shown and active, the focus on the button.
    void show()
    {
        window.show();
        ASSERT_NO_FATAL_FAILURE(activate(&window));
        button->setFocus();
        QApplication::processEvents();
    }
};

// A page filled out of sight takes the focus and shows: a reader hears the focus where it
// ended first, then the news of the page's other controls, each once; a control shown and
// hidden again before the reader heard of it tells nothing.
TEST_F(ReaderOrderTest, APageShownTellsReadersItsFocusFirstAndThenEachControlOnce)
{
    PageWindow shown(6);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    QWidget* page = shown.page;
    QPushButton* button = shown.button;
    const QList<QLineEdit*>& fields = shown.fields;
    const ReaderEar listening;
    fields[1]->setEnabled(false);
    fields[4]->setFocus();
    fields[2]->setFocus();
    page->show();
    ASSERT_EQ(QApplication::focusWidget(), fields[2]);
    QList<QObject*> toldFirst;
    for (const ReaderEvent& e : readerEvents())
        toldFirst << e.control.data();
    ASSERT_EQ(told(fields[2]).value(told(fields[2]).size() - 1), QAccessible::Focus) << "focus told at once";
    const qsizetype focusAt = toldFirst.lastIndexOf(fields[2]);
    for (qsizetype i = 0; i < focusAt; ++i)
        EXPECT_TRUE(toldFirst[i] == fields[2] || toldFirst[i] == page) << "before the focus: " << i;
    EXPECT_GT(AccessibleControls::NewsWaiting(), 0);
    AccessibleControls::TellNewsNow();
    for (QLineEdit* field : fields) {
        EXPECT_EQ(told(field).count(QAccessible::ObjectShow), 1) << fields.indexOf(field);
        EXPECT_EQ(told(field).count(QAccessible::Focus), field == fields[2] ? 1 : 0) << fields.indexOf(field);
    }
    EXPECT_EQ(told(fields[1]).count(QAccessible::StateChanged), 1);
    // Hidden and shown again before the reader heard of it.
    readerEvents().clear();
    button->setFocus();
    page->hide();
    page->show();
    AccessibleControls::TellNewsNow();
    for (QLineEdit* field : fields)
        EXPECT_FALSE(told(field).contains(QAccessible::ObjectShow) || told(field).contains(QAccessible::ObjectHide))
            << fields.indexOf(field);
    // Left alone, the news reach the reader by themselves.
    page->hide();
    EXPECT_GT(AccessibleControls::NewsWaiting(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(AccessibleControls::NewsWaiting(), 0, 20000);
    EXPECT_EQ(told(fields[5]).count(QAccessible::ObjectHide), 1);
}

// A Tab pressed while a page's news goes out: the control Tab reaches is told first, with
// its own news before its focus, and the rest waits the first pause again, so a reader that
// is still taking in the news speaks the focus before more comes. Nothing is dropped.
TEST_F(ReaderOrderTest, AFocusWhileAPagesNewsGoesOutIsToldFirstAndTheRestWaitsAgain)
{
    PageWindow shown(12);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    QWidget* page = shown.page;
    const QList<QLineEdit*>& fields = shown.fields;
    const ReaderEar listening;
    fields[0]->setFocus();
    page->show();
    const int firstPause = AccessibleControls::NewsPauseMs();
    ASSERT_GT(firstPause, 0);
    const int waiting = AccessibleControls::NewsWaiting();
    AccessibleControls::TellNewsPartNow();
    ASSERT_LT(AccessibleControls::NewsWaiting(), waiting);
    ASSERT_GT(AccessibleControls::NewsWaiting(), 0);
    EXPECT_LT(AccessibleControls::NewsPauseMs(), firstPause) << "the later parts follow sooner";
    QLineEdit* last = fields.last();
    ASSERT_TRUE(told(last).isEmpty()) << "its news is still waiting";
    last->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(told(last).mid(0, 2), (QList<QAccessible::Event>{QAccessible::ObjectShow, QAccessible::Focus}));
    EXPECT_GT(AccessibleControls::NewsWaiting(), 0) << "the other fields' news still waits";
    EXPECT_EQ(AccessibleControls::NewsPauseMs(), firstPause);
    AccessibleControls::TellNewsNow();
    for (QLineEdit* field : fields)
        EXPECT_EQ(told(field).count(QAccessible::ObjectShow), 1) << fields.indexOf(field);
}

// A box shown over the window while the window's page news waits, the window taken off the
// screen meanwhile: the box's own news goes, the window's waits until it is back, and then
// all of it is told.
TEST_F(ReaderOrderTest, TheNewsOfAWindowTakenAwayForABoxWaitsUntilItIsBack)
{
    PageWindow shown(6);
    ASSERT_NO_FATAL_FAILURE(shown.show());
    const ReaderEar listening;
    // A box shown before: its controls' showing is news as well.
    QWidget box;
    auto* text = new QLabel(QStringLiteral("Opened"), &box);
    auto* okay = new QPushButton(QStringLiteral("Okay"), &box);
    auto* column = new QVBoxLayout(&box);
    column->addWidget(text);
    column->addWidget(okay);
    box.show();
    box.hide();
    ASSERT_NO_FATAL_FAILURE(activate(&shown.window));
    AccessibleControls::TellNewsNow();
    shown.fields[0]->setFocus();
    shown.page->show();
    ASSERT_GT(AccessibleControls::NewsWaiting(), 0);
    {
        const AccessibleControls::WindowTurn away(&shown.window, false);
        shown.window.hide();
    }
    readerEvents().clear();
    box.show();
    ASSERT_NO_FATAL_FAILURE(activate(&box));
    okay->setFocus();
    while (AccessibleControls::NewsPauseMs() >= 0)
        AccessibleControls::TellNewsPartNow();
    EXPECT_TRUE(told(text).contains(QAccessible::ObjectShow)) << "the box's news goes";
    // The field with the focus was told with it; the others wait.
    for (QLineEdit* field : shown.fields.mid(1))
        EXPECT_FALSE(told(field).contains(QAccessible::ObjectShow)) << shown.fields.indexOf(field);
    EXPECT_GT(AccessibleControls::NewsWaiting(), 0);
    box.hide();
    {
        const AccessibleControls::WindowTurn back(&shown.window, true);
        shown.window.show();
    }
    EXPECT_GE(AccessibleControls::NewsPauseMs(), 0) << "the window's news goes on by itself";
    AccessibleControls::TellNewsNow();
    for (QLineEdit* field : shown.fields.mid(1))
        EXPECT_EQ(told(field).count(QAccessible::ObjectShow), 1) << shown.fields.indexOf(field);
}

TEST_F(ReaderOrderTest, EveryFieldOfEveryPageAndWindowIsAnnouncedBeforeItsTextOnItsFirstFocus)
{
    showMain();
    ASSERT_NO_FATAL_FAILURE(activate(main.get()));
    int fields = 0;
    for (int index = 0; index < main->myPagePanel()->PanelCount(); ++index) {
        openPage(main->myPagePanel(), index);
        QWidget* page = main->myPagePanel()->Page(index);
        QStringList faults = unheardFields(page);
        fields += int(shownFields(page).size());
        for (PagePanel* inner : page->findChildren<PagePanel*>())
            for (int i = 0; i < inner->PanelCount(); ++i) {
                inner->SetValue(i);
                QApplication::processEvents();
                faults << unheardFields(inner->Page(i));
                fields += int(shownFields(inner->Page(i)).size());
            }
        EXPECT_TRUE(faults.isEmpty()) << "page " << index << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    for (const auto& [name, make] : SecondaryWindows(main.get(), &ui)) {
        const std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
        {
            SCOPED_TRACE(name);
            ASSERT_NO_FATAL_FAILURE(activate(window.get()));
        }
        const QStringList faults = unheardFields(window.get());
        fields += int(shownFields(window.get()).size());
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        window->hide();
    }
    EXPECT_GT(fields, 30) << "the pages' and windows' fields were walked";
}

// The controls a reader meets walking the window's tree from the top, as Orca does to find
// the focus after a click: each is a question answered across the bus.
void walkTree(QAccessibleInterface* node, QSet<QObject*>& met)
{
    if (QObject* o = node->object())
        met << o;
    for (int i = 0, n = node->childCount(); i < n; ++i)
        if (QAccessibleInterface* c = node->child(i)) {
            EXPECT_EQ(node->indexOfChild(c), i);
            walkTree(c, met);
        }
}

TEST_F(ReaderOrderTest, AReaderWalkingTheWindowMeetsThePageShownAndNoneOfTheHiddenOnes)
{
    showMain();
    ASSERT_NO_FATAL_FAILURE(activate(main.get()));
    PagePanel* panel = main->myPagePanel();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(main.get());
    ASSERT_NE(window, nullptr);
    for (int index = 0; index < panel->PanelCount(); ++index) {
        SCOPED_TRACE(index);
        openPage(panel, index);
        QSet<QObject*> met;
        walkTree(window, met);
        EXPECT_TRUE(met.contains(panel->Page(index)));
        for (int other = 0; other < panel->PanelCount(); ++other)
            if (other != index) {
                QWidget* hidden = panel->Page(other);
                EXPECT_FALSE(std::any_of(met.cbegin(), met.cend(), [&](QObject* o) {
                    return o == hidden || (o->isWidgetType() && hidden->isAncestorOf(static_cast<QWidget*>(o)));
                })) << "page " << other << " is met while hidden";
                // Its controls still name their place, for the news they tell when shown.
                QAccessibleInterface* page = QAccessible::queryAccessibleInterface(hidden);
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(page->parent(), QAccessible::queryAccessibleInterface(panel));
            }
    }
}

} // namespace

// A selection grown by thousands of rows, as Shift+Page Down grows it a page at a time, is
// told to readers by the row the user is on, a few events a key: a reader told of the
// selection asks about every selected cell, again at each change, and falls minutes behind
// the user. Made small again, or of every row, the selection is told as before.
TEST_F(ReaderOrderTest, ASelectionGrownByThousandsOfRowsIsToldByTheRowTheUserIsOn)
{
    QWidget window;
    QStandardItemModel rows(7073, 6);
    for (int r = 0; r < rows.rowCount(); ++r)
        rows.setItem(r, 0, new QStandardItem(QStringLiteral("Relative %1").arg(r)));
    ListGridView* list = Look::PlaceList(&window, "List", {0, 0, 600, 400}, &rows, QAbstractItemView::ExtendedSelection, 20);
    window.resize(600, 400);
    window.show();
    activate(&window);
    list->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(rows.index(0, 0)).center());
    QApplication::processEvents();
    const auto isSelectionNews = [](const ReaderEvent& e) {
        return e.type == QAccessible::Selection || e.type == QAccessible::SelectionAdd ||
               e.type == QAccessible::SelectionRemove || e.type == QAccessible::SelectionWithin;
    };
    const ReaderEar listening;
    int pages = 0, toldLarge = 0;
    while (list->selectionModel()->selectedRows().size() < 2000) {
        const qsizetype before = readerEvents().size();
        const bool large = list->selectionModel()->selectedRows().size() > 64;
        QTest::keyClick(list, Qt::Key_PageDown, Qt::ShiftModifier);
        QApplication::processEvents();
        ++pages;
        ASSERT_LT(pages, 1000);
        if (large)
            toldLarge += int(std::count_if(readerEvents().cbegin() + before, readerEvents().cend(), isSelectionNews));
        ASSERT_FALSE(focusHeard().isEmpty());
        EXPECT_TRUE(focusHeard().constLast().name.contains(list->currentIndex().siblingAtColumn(0).data().toString()))
            << pages << ": " << focusHeard().constLast().name.toStdString();
    }
    EXPECT_EQ(toldLarge, 0);
    EXPECT_LE(readerEvents().size(), 3 * pages);

    const qsizetype before = readerEvents().size();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->currentIndex()).center());
    QApplication::processEvents();
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_GT(std::count_if(readerEvents().cbegin() + before, readerEvents().cend(), isSelectionNews), 0);
    const qsizetype beforeAll = readerEvents().size();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), rows.rowCount());
    EXPECT_GT(std::count_if(readerEvents().cbegin() + beforeAll, readerEvents().cend(), isSelectionNews), 0);
}
