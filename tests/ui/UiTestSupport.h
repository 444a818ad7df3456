#pragma once

#include "support/TestSupport.h"
#include "platform/ResizeMyControls.h"
#include "gate/YieldTesting.h"
#include "ui/CustomControls.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/ShownResult.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>

// Shows the page and the panels it shows on demand, as a user opens them.
inline void openPage(PagePanel* pages, int index)
{
    pages->SetValue(index);
    QApplication::processEvents();
    for (int pass = 0; pass < 3; ++pass) {
        for (QWidget* w : pages->Page(index)->findChildren<QWidget*>())
            if (!w->isWindow() && w->isHidden() && !qobject_cast<ResizeMyControls*>(w))
                w->show();
        QApplication::processEvents();
    }
}

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name().toStdString();
}

// Where a widget sits, for the failure messages: its object names up to the window.
inline QString pathOf(const QWidget* w)
{
    QStringList names;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(QLatin1Char('/'));
}

// The program's Escape watcher, as the started program has it: the page's Escape reset runs
// as the key reaches the control with the focus, before that control sees it.
struct EscapeWatch
{
    EscapeWatch()
    {
        qApp->installEventFilter(qApp);
        app().IsAppActive = true;
    }
    ~EscapeWatch() { qApp->removeEventFilter(qApp); }
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;
};

// Opens the editor of the cell `at` of `list`, the current cell as a click leaves it, types
// into it and presses Escape: gives what went further than ending the edit (the cell
// changed, the focus or the current cell gone, Down not moving on), or false in `edited`
// when the cell opens no line editor. The cell needs a row below it.
inline QStringList escapeInCell(QAbstractItemView* list, const QModelIndex& at, bool* edited)
{
    const QString name = list->objectName();
    const QPersistentModelIndex cell(at);
    const QString before = at.data().toString();
    list->setFocus(Qt::MouseFocusReason);
    list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    list->edit(at);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    *edited = editor && list->isAncestorOf(editor);
    if (!*edited)
        return {};
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    QStringList faults;
    const QModelIndex now = list->currentIndex();
    if (!cell.isValid() || cell.data().toString() != before)
        faults << QStringLiteral("%1 changes the cell").arg(name);
    if (QWidget* focus = QApplication::focusWidget(); focus != list)
        faults << QStringLiteral("%1 gives the focus to %2").arg(name, focus ? pathOf(focus) : QStringLiteral("nothing"));
    else if (now.row() != at.row() || now.column() != at.column())
        faults << QStringLiteral("%1 moves the current cell to %2,%3").arg(name).arg(now.row()).arg(now.column());
    else {
        QTest::keyClick(list, Qt::Key_Down);
        if (list->currentIndex().row() != at.row() + 1)
            faults << QStringLiteral("%1 ignores Down").arg(name);
    }
    return faults;
}

// A focus event a reader was sent: the control it names, the name heard (with the cell's
// text for a list's cell) and whether the control showed then.
struct Heard
{
    QPointer<QObject> control;
    QString name;
    bool shown = false;
};

inline QList<Heard>& focusHeard()
{
    static QList<Heard> heard;
    return heard;
}

// Every event a reader was sent, in order: its kind, the control it came from and whether
// that control showed then. The order matters to a reader: a caret or selection event of a
// control it was not told has the focus moves it there without a word, and the focus event
// after it then names nothing new.
struct ReaderEvent
{
    QAccessible::Event type;
    QPointer<QObject> control;
    bool shown = false;
    // The result shown in place it tells, as readers on the desktop get it spoken.
    QString result;
};

inline QList<ReaderEvent>& readerEvents()
{
    static QList<ReaderEvent> events;
    return events;
}

inline bool isTextEvent(QAccessible::Event type)
{
    return AccessibleControls::IsTextEvent(type);
}

// The controls a reader was told of while they did not show, each once, by path.
inline QStringList heardWhileHidden(QAccessible::Event type)
{
    QStringList hidden;
    for (const ReaderEvent& e : readerEvents())
        if (const auto* w = qobject_cast<const QWidget*>(e.control.data()))
            if (e.type == type && !e.shown && !hidden.contains(pathOf(w)))
                hidden << pathOf(w);
    return hidden;
}

// Where the events of `control` start: the kinds it sent up to its first focus event, that
// one included (all of them when it never had the focus).
inline QList<QAccessible::Event> eventsUntilFocus(const QObject* control)
{
    QList<QAccessible::Event> kinds;
    for (const ReaderEvent& e : readerEvents()) {
        if (e.control != control)
            continue;
        kinds << e.type;
        if (e.type == QAccessible::Focus)
            break;
    }
    return kinds;
}

// How often readers were told that the control's description changed, and what it reads now:
// a result shown in place is told as the description of the control with the keyboard.
inline int descriptionsTold(const QObject* control)
{
    int told = 0;
    for (const ReaderEvent& e : readerEvents())
        told += e.type == QAccessible::DescriptionChanged && e.control == control;
    return told;
}

// The results shown in place that readers were told on `control`, in order, each once.
inline QStringList resultsHeard(const QObject* control)
{
    QStringList results;
    for (const ReaderEvent& e : readerEvents())
        if (e.control == control && !e.result.isNull())
            results << e.result;
    return results;
}

inline QString descriptionOf(QObject* control)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Description) : QString();
}

inline QStringList heardNames()
{
    QStringList names;
    for (const Heard& h : focusHeard())
        names << h.name;
    return names;
}

// Listens as a screen reader does while it lives: every focus event the program sends
// goes into focusHeard(). Qt sends its events only while a reader is on; the offscreen
// platform never has one, so the ear turns its accessibility on as a reader would.
class ReaderEar
{
public:
    ReaderEar()
    {
        focusHeard().clear();
        readerEvents().clear();
        // It hears what the program lets through to readers.
        AccessibleControls::Install();
        AccessibleControls::SetReaderSink(&ReaderEar::hear);
        setOn(true);
    }
    ~ReaderEar()
    {
        setOn(false);
        AccessibleControls::SetReaderSink(nullptr);
    }
    ReaderEar(const ReaderEar&) = delete;
    ReaderEar& operator=(const ReaderEar&) = delete;

private:
    static void setOn(bool on)
    {
        QtInternals::setAccessibilityActive(on);
    }

    static void hear(QAccessibleEvent* event)
    {
        const auto* w = qobject_cast<const QWidget*>(event->object());
        readerEvents() << ReaderEvent{event->type(), event->object(), w && w->isVisible(),
                                      AccessibleControls::ShownText(event)};
        if (event->type() != QAccessible::Focus)
            return;
        Heard h;
        h.control = event->object();
        h.shown = w && w->isVisible();
        if (QAccessibleInterface* face = event->object() ? QAccessible::queryAccessibleInterface(event->object())
                                                          : nullptr) {
            h.name = face->text(QAccessible::Name);
            if (event->child() >= 0)
                if (QAccessibleInterface* cell = face->child(event->child()))
                    h.name += QStringLiteral(" [%1]").arg(cell->text(QAccessible::Name));
        }
        if (h.name.isEmpty() && event->object())
            h.name = event->object()->objectName();
        focusHeard() << h;
    }
};

// Answers the dialogs like ScriptedDialogs and records the web addresses handed to the
// browser instead of opening them.
class UiDialogs : public ScriptedDialogs
{
public:
    QStringList opened;
    bool openUrl(const QUrl& url) override
    {
        opened << url.toString();
        return true;
    }
};

// Answers as UiDialogs does, as the dialog seam while it lives (the one given back after);
// once a question has been answered, `afterAnswer` runs, once: what the user does as the
// command that asked goes on.
class UiDialogsThen : public UiDialogs
{
public:
    explicit UiDialogsThen(DialogSeam* restore) : m_restore(restore) { setDialogSeam(this); }
    ~UiDialogsThen() override { setDialogSeam(m_restore); }
    UiDialogsThen(const UiDialogsThen&) = delete;
    UiDialogsThen& operator=(const UiDialogsThen&) = delete;

    std::function<void()> afterAnswer;
    int message(const MessageRequest& request) override
    {
        const int answer = UiDialogs::message(request);
        if (afterAnswer && request.buttons.size() > 1)
            std::exchange(afterAnswer, {})();
        return answer;
    }

private:
    DialogSeam* m_restore;
};

// Makes the window the active one, as the user's click on it does.
inline void activate(QWidget* window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

// Presses the keyboard's Menu key in the window of `focused`, which has the focus, as the
// platform delivers it: a keyboard context-menu event to the window, which Qt hands to the
// focus widget. Gives the items of the menu that opened ("-" for a separator), closed
// with nothing chosen; none when no menu opened. `active` takes the item that has the focus
// as the menu opens.
inline QStringList menuKeyItems(QWidget* focused, QString* active = nullptr)
{
    QStringList items;
    QTimer::singleShot(0, [&items, active] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (active)
                *active = menu->activeAction() ? menu->activeAction()->text() : QString();
            for (QAction* a : menu->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            menu->close();
        }
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(focused->window()->windowHandle(), &menuKey);
    QApplication::processEvents(); // the timer's turn, when no menu held the loop
    return items;
}

// Sends a tool tip request at the point of the widget and gives the tool tip then shown as
// a reader hears it (the name of its label, the text as shown), or nothing.
inline QString toolTipAt(QWidget* widget, const QPoint& at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    if (!QToolTip::isVisible())
        return {};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            if (QAccessibleInterface* tip = QAccessible::queryAccessibleInterface(w))
                return tip->text(QAccessible::Name);
    return {};
}

// Builds the real main window and makes it the window the application core talks to.
class MainWindowTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        setDialogSeam(&ui);
        // The offscreen screen is smaller than the main window's design; the tests stand in
        // a screen that holds it, and those about small screens set their own.
        WindowPlacement::SetAvailableAreaHook([](const QWidget*) { return QRect(0, 0, 1920, 1080); });
        newMain();
    }

    // A main window of its own, as at a start; the one before goes first.
    void newMain()
    {
        app().setMainSeam(&mainSeam);
        main.reset();
        main = std::make_unique<Main>();
        app().setMainSeam(main.get());
    }

    void TearDown() override
    {
        // The window's widgets may still report hovers while they go; the recording seam
        // takes them.
        app().setMainSeam(&mainSeam);
        app().ConfirmAncestorsWindow = nullptr;
        main.reset();
        WindowPlacement::SetAvailableAreaHook({});
        setDialogSeam(&dialogsSeam);
        KinloomTest::TearDown();
    }

    // Shows the window, which runs its open event.
    void showMain()
    {
        main->show();
        QApplication::processEvents();
    }

    static void enter(QWidget* w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(w, &e);
    }

    static void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }

    QString status() const { return main->Status()->text(); }

    UiDialogs ui;
    std::unique_ptr<Main> main;
};

// The main window over "Family.sqlite" with one profile, Al (Id 1), in its selector: the
// database the File commands copy, restore and open again.
class FamilyWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(openDatabase(QStringLiteral("Family.sqlite")));
        exec(QStringLiteral("INSERT INTO Profiles (Id, Name, Profile_Order) VALUES (1, 'Al', 1)"));
        main->LoadProfileNames();
        ui.messages.clear();
    }
};

