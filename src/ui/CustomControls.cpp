#include "ui/CustomControls.h"

#include "app/App.h"
#include "platform/ResizeMyControls.h"
#include "gate/YieldHost.h"
#include "gate/Yield.h"
#include "ui/FieldAccessible.h"
#include "ui/Look.h"
#include "ui/ShownResult.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

void setBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    w->setFont(f);
}

QPoint at(const QMouseEvent* e)
{
    return e->position().toPoint();
}

// Remembers the name Follow gave a control, to tell it from a name a window gave.
const char* const kFollowedName = "followedAccessibleName";

// The caret of an editable popup stands in its text field, which a reader announces: the
// field is heard by the popup's name.
void nameField(QWidget* control)
{
    if (auto* popup = qobject_cast<QComboBox*>(control); popup && popup->lineEdit() &&
                                                          popup->lineEdit()->accessibleName() != popup->accessibleName())
        popup->lineEdit()->setAccessibleName(popup->accessibleName());
}

void giveName(QWidget* control, const QString& name)
{
    control->setProperty(kFollowedName, name);
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
    nameField(control);
}

const char* const kPressable = "pressableControl";
const char* const kLink = "pressableLink";
const char* const kPageTab = "pageTab";
const char* const kCurrentPageTab = "currentPageTab";
const char* const kShownRowWatched = "shownRowWatched";
// Set while the control has a focus the keyboard gave it: only that focus is marked, not the
// one a window hands its first control when it opens.
const char* const kKeyFocus = "keyboardFocus";
const char* const kFocusMarked = "focusMarked";

void noteFocus(QWidget* w, const QFocusEvent* e)
{
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        w->setProperty(kKeyFocus, true);
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break; // the focus comes back as it was
    default:
        w->setProperty(kKeyFocus, false);
    }
}

bool keyFocused(const QWidget* w)
{
    return w->hasFocus() && w->property(kKeyFocus).toBool();
}

bool isPressKey(const QKeyEvent* e)
{
    if ((e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Space and Return on a focused pressable control press it; the key goes no further, so a
// dialog's default button does not answer it too.
class PressKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isPressKey(key))
            return false;
        if (!key->isAutoRepeat())
            Pressable::Press(static_cast<QWidget*>(watched));
        return true;
    }
};

// Gives a text area the keyboard when a button working on it is pressed by the mouse,
// before the button acts: the click takes no focus of its own, and the text keeps the
// selection the button styles. A text the keyboard cannot reach now is left alone.
class TextTool final : public QObject
{
public:
    TextTool(QWidget* control, QWidget* text) : QObject(control), m_text(text) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (m_text && m_text->isEnabled() && m_text->isVisible() && !m_text->hasFocus())
            m_text->setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    QPointer<QWidget> m_text;
};

// A focus frame laid over a pressable control whose look has no mark of its own: its
// children cover it, so the frame is a child of its own, raised above them while the
// keyboard has given the control the focus. The style's frame takes a colour near the
// control's own, which on a segment bar of a group's colour nobody can tell apart; two
// rings, a dark one outside and a light one inside, show on any colour, since whatever
// the fill, one of them stands far from it.
class FocusMark final : public QWidget
{
public:
    explicit FocusMark(QWidget* control) : QWidget(control)
    {
        setObjectName(QStringLiteral("FocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            noteFocus(control, static_cast<QFocusEvent*>(event));
            follow(control);
            break;
        case QEvent::FocusOut:
            follow(control);
            break;
        case QEvent::Resize:
            setGeometry(control->rect());
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Pressable::DrawFocusMark(painter, rect());
    }

private:
    void follow(const QWidget* control)
    {
        const bool shown = keyFocused(control);
        if (shown) {
            setGeometry(control->rect());
            raise();
        }
        setVisible(shown);
    }
};

// A pressable control as a push button, or as a link. Its frame and caption label are its
// look, so the reader sees no children.
class PushButtonInterface : public QAccessibleWidget
{
public:
    PushButtonInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                s = label->text();
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Link)
            s.linked = true;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            Pressable::Press(widget());
        else
            QAccessibleWidget::doAction(action);
    }
};

// A window that is a plain widget or a dialog, named by its title. Qt names a minimised
// window by its icon text, which the program never sets, so a reader would find it
// nameless from the minimise on.
class WindowInterface : public QAccessibleWidget
{
public:
    WindowInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// A page caption as a page tab, selected while its page is shown; pressing it shows that page.
class PageTabInterface : public PushButtonInterface
{
public:
    explicit PageTabInterface(QWidget* w) : PushButtonInterface(w, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = PushButtonInterface::state();
        s.selectable = true;
        s.selected = PageTab::IsCurrent(widget());
        return s;
    }
};

// Qt selects the shown row in a popup's list only when the list opens; a reader that looks
// into the closed popup finds it selected there too. An open list is left to the user. The
// closed list is not told, so it sends readers no news of rows nobody sees; it is drawn
// anew when it opens.
void selectShownRow(QComboBox* combo)
{
    QAbstractItemView* list = combo->view();
    QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!selection || !combo->model() || list->isVisible())
        return;
    const QSignalBlocker quiet(selection);
    const QModelIndex shown = combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    if (!shown.isValid()) {
        if (selection->hasSelection())
            selection->clearSelection();
        return;
    }
    if (!selection->isSelected(shown) || selection->selectedIndexes().size() != 1)
        selection->select(shown, QItemSelectionModel::ClearAndSelect);
}

// A popup: named by its caption label or hint, the row it shows as its value and as its
// read-only text, that row selected in its list. Qt on this platform would read the row as
// its name and leave the caption to a relation; here the name stays the caption that finds
// the control, and a reader hears the row through the text and the list.
class PopupInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit PopupInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox)
    {
        if (!combo()->property(kShownRowWatched).toBool()) {
            combo()->setProperty(kShownRowWatched, true);
            QObject::connect(combo(), &QComboBox::currentIndexChanged, combo(), [box = combo()] { selectShownRow(box); });
        }
        selectShownRow(combo());
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // An editable popup's text is its field's, a child of its own.
        if (t == QAccessible::TextInterface && !combo()->isEditable())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // --- the text: the shown row, read only, with no selection and the caret at its start
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = value();
        startOffset = qBound(0, startOffset, int(shown.size()));
        endOffset = qBound(startOffset, endOffset, int(shown.size()));
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) {
            selectShownRow(combo());
            return QAccessible::queryAccessibleInterface(combo()->view());
        }
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (combo()->isEditable() && combo()->lineEdit()->rect().contains(combo()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return value();
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = value();
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool open = combo()->view()->isVisible();
        s.expandable = true;
        s.expanded = open;
        s.collapsed = !open;
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

private:
    QString value() const { return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText(); }
};

// A context menu is a popup window, which Qt leaves out of the program's windows: open, it
// could be found by no reader walking from the program. This is the program as Qt shows
// it, with the menus that are open among its windows.
class ApplicationInterface : public QAccessibleObject
{
public:
    ApplicationInterface() : QAccessibleObject(qApp) {}

    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return int(windows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList all = windows();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        QWindow* focused = QGuiApplication::focusWindow();
        return focused ? focused->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return QGuiApplication::applicationName();
        case QAccessible::Description:
            return QGuiApplication::applicationFilePath();
        default:
            return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    static QObjectList windows()
    {
        QObjectList all;
        const QWindowList top = QGuiApplication::topLevelWindows();
        for (QWindow* w : top) {
            if (w->type() == Qt::Desktop)
                continue;
            QAccessibleInterface* root = w->accessibleRoot();
            QObject* shown = root ? root->object() : nullptr;
            if (!shown)
                continue;
            if (w->type() == Qt::Popup) {
                const auto* menu = qobject_cast<const QMenu*>(shown);
                if (!menu || !menu->isVisible())
                    continue;
            }
            all << shown;
        }
        return all;
    }
};

QAccessibleInterface* controlsFactory(const QString& className, QObject* object)
{
    if (object && object == QCoreApplication::instance())
        return new ApplicationInterface;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (PageTab::Is(w))
        return new PageTabInterface(w);
    if (Pressable::Is(w))
        return new PushButtonInterface(w, Pressable::IsLink(w) ? QAccessible::Link : QAccessible::Button);
    if (className == QLatin1String("QComboBox"))
        return new PopupInterface(w);
    if (className == QLatin1String("QLineEdit"))
        return FieldAccessible::Create(w);
    if (className == QLatin1String("QDialog") && w->isWindow())
        return new WindowInterface(w, QAccessible::Dialog);
    // Asked last for a window that derives from the plain widget; Qt would report it as a
    // filler.
    if (className == QLatin1String("QWidget") && w->isWindow() &&
        (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
        const bool dialog = w->windowType() == Qt::Dialog || w->windowModality() != Qt::NonModal;
        return new WindowInterface(w, dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    return nullptr;
}

// A text field the keyboard reaches selects its text as it takes the focus, before Qt
// tells readers of that focus: the reader first hears of a caret or a selection in a
// control it does not know has the focus, moves there without a word and then takes the
// focus news for one it has. The field is told of its focus as a click tells it, which
// selects nothing, and the selection follows once the focus has been announced, or earlier
// when a key or a click reaches the field first, so typing still replaces the text.
class SelectAfterFocus : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Asked without the cast to the field: a field being destroyed tells of its lost
        // focus from inside its own destructor, when it is no longer one.
        if (!m_edit.isNull() && watched == m_focused) {
            switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                select();
                break;
            case QEvent::FocusOut:
                m_edit = nullptr;
                break;
            default:
                break;
            }
        }
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        const auto* focus = static_cast<QFocusEvent*>(event);
        const Qt::FocusReason reason = focus->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
        if (!edit)
            if (auto* combo = qobject_cast<QComboBox*>(widget))
                edit = combo->lineEdit();
        if (!edit || !edit->inputMask().isEmpty() || edit->hasSelectedText())
            return false;
        QFocusEvent quiet(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(widget, &quiet);
        m_focused = widget;
        m_edit = edit;
        // For the field's window: in a window a command opened (its question) it runs there
        // and then, as that window takes the keys.
        Yield::later(widget, [this] { select(); });
        return true;
    }

private:
    void select()
    {
        QPointer<QLineEdit> edit = std::exchange(m_edit, nullptr);
        if (edit && m_focused && m_focused->hasFocus() && !edit->hasSelectedText())
            edit->selectAll();
    }

    QPointer<QWidget> m_focused;
    QPointer<QLineEdit> m_edit;
};

// Qt hands the focus back to the control a menu or popup list came from without telling
// readers, who stay on the closed menu's item; they are told of the control (of a list's
// cell the user is on) as of any focus. Qt tells of the window's activation instead, which
// readers would read whole (see newActivation).
class FocusBackFromPopup : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason ||
            !watched->isWidgetType() || !QAccessible::isActive())
            return false;
        auto* control = static_cast<QWidget*>(watched);
        // Once the control has taken it: a list's own focus-in moves its current cell first.
        Yield::later(control, [control = QPointer<QWidget>(control)] { tellFocus(control); });
        return false;
    }

private:
    static void tellFocus(QWidget* control)
    {
        if (control && !QApplication::activePopupWidget())
            AccessibleControls::TellFocus(control);
    }
};

} // namespace

// --- keyboard and assistive technology ---

namespace AccessibleControls {

namespace {

ReaderSink g_sink = nullptr;
// The windows being taken off the screen or brought back whole, innermost last.
QList<QPointer<QWidget>> g_turning;
// The editors whose text news is kept from readers (QuietText).
QList<QPointer<QWidget>> g_quietText;

bool quietText(const QWidget* control)
{
    for (const QPointer<QWidget>& editor : std::as_const(g_quietText))
        if (editor && (editor == control || editor->isAncestorOf(control)))
            return true;
    return false;
}

// What a hidden control changed that readers keep and were not told yet: its caption, its
// description, and whether it is enabled (as they last knew it). A page filled out of sight
// disables and enables its panels, each change one event per control inside; readers hear
// the outcome once the control shows.
struct Held
{
    bool name = false;
    bool description = false;
    int enabledTold = -1;
};
QHash<const QObject*, Held>& held()
{
    static QHash<const QObject*, Held> changes;
    return changes;
}

// Forgets what a control held when it goes; connected once per control.
class HeldForgetter : public QObject
{
public:
    using QObject::QObject;
    void forget(QObject* gone) { held().remove(gone); }
};

Held& holdFor(QWidget* control)
{
    auto found = held().find(control);
    if (found == held().end()) {
        static auto* forgetter = new HeldForgetter(qApp);
        QObject::connect(control, &QObject::destroyed, forgetter, &HeldForgetter::forget, Qt::UniqueConnection);
        found = held().insert(control, Held{});
    }
    return *found;
}

bool onlyEnabling(const QAccessibleEvent* event)
{
    if (event->type() != QAccessible::StateChanged)
        return false;
    QAccessible::State enabling;
    enabling.disabled = true;
    return static_cast<const QAccessibleStateChangeEvent*>(event)->changedStates() == enabling;
}

// A window's controls that showed when it was taken off the screen.
QHash<const QWidget*, QList<QPointer<QWidget>>>& shownWhenHidden()
{
    static QHash<const QWidget*, QList<QPointer<QWidget>>> shown;
    return shown;
}

bool beingTurned(const QWidget* control)
{
    for (const QPointer<QWidget>& window : std::as_const(g_turning))
        if (window && window != control && window->isAncestorOf(control))
            return true;
    return false;
}

void toPlatform(QAccessibleEvent* event)
{
    if (SendShownToBus(event))
        return;
    QtInternals::toPlatformAccessibility(event);
}

void tell(QAccessibleEvent* event)
{
    (g_sink ? g_sink : toPlatform)(event);
}

// What showed or hid of controls, and the captions, descriptions and enabled states of
// controls away from the focus: told a little later and a few at a time. A reader takes every
// event it has got before it speaks the focus: a page shown sends one event per control on
// it, and its panels' captions and enabled states; told at once they would keep the reader
// silent for a second or two. Told in small parts with pauses between, they leave the reader
// time to speak the focus first. A control that takes the focus has its own news told before.
struct News
{
    QPointer<QObject> control;
    QAccessible::Event type;
};
QList<News> g_news;
// The focus taken by a control that did not show yet: told as it shows.
QPointer<QWidget> g_heldFocus;
int g_heldFocusChild = -1;

// Measured with a reader that asks the program about each event: the focus is spoken
// within the first pause, and a part takes it about half of the pause after it.
constexpr int kNewsAtOnce = 4;
constexpr int kNewsPauseMs = 40;
constexpr int kNewsFirstMs = 250;

void tellNews(const News& news)
{
    QObject* control = news.control.data();
    if (!control)
        return;
    if (news.type == QAccessible::StateChanged) {
        QAccessible::State enabling;
        enabling.disabled = true;
        QAccessibleStateChangeEvent changed(control, enabling);
        tell(&changed);
        return;
    }
    QAccessibleEvent event(control, news.type);
    tell(&event);
}

void tellSomeNews();

QTimer& newsTimer()
{
    static QTimer* timer = [] {
        auto* t = new QTimer(qApp);
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, t, &tellSomeNews);
        return t;
    }();
    return *timer;
}

// The news of a control in a window off the screen (the main window while a box or file
// dialog shows) waits until the window is back: readers would take it in ahead of the box's
// own focus and text, about controls nobody can reach meanwhile.
bool windowAway(const News& news)
{
    const auto* control = qobject_cast<const QWidget*>(news.control.data());
    return control && !control->isWindow() && !control->window()->isVisible();
}

void tellSomeNews()
{
    bool more = false;
    for (qsizetype i = 0, told = 0; i < g_news.size();) {
        if (!g_news.at(i).control) {
            g_news.removeAt(i);
        } else if (windowAway(g_news.at(i))) {
            ++i;
        } else if (told == kNewsAtOnce) {
            more = true;
            break;
        } else {
            tellNews(g_news.takeAt(i));
            ++told;
        }
    }
    if (more)
        newsTimer().start(kNewsPauseMs);
}

// A focus told while news waits: the rest waits the first pause again. A reader still
// taking in parts told before has the focus next, and speaks it before more news comes;
// a Tab pressed as a page shows is not lost behind the page's news.
void pauseNews()
{
    if (!g_news.isEmpty())
        newsTimer().start(kNewsFirstMs);
}

void addNews(QObject* control, QAccessible::Event type)
{
    // Shown and hidden again (or the other way) before readers heard of it: nothing changed.
    const QAccessible::Event opposite = type == QAccessible::ObjectShow   ? QAccessible::ObjectHide
                                        : type == QAccessible::ObjectHide ? QAccessible::ObjectShow
                                                                          : type;
    if (opposite != type)
        for (qsizetype i = g_news.size() - 1; i >= 0; --i)
            if (g_news.at(i).control == control && g_news.at(i).type == opposite) {
                g_news.removeAt(i);
                return;
            }
    // A caption or state changed twice is told once: readers read it as it is then.
    if (opposite == type)
        for (const News& waiting : std::as_const(g_news))
            if (waiting.control == control && waiting.type == type)
                return;
    g_news << News{control, type};
    if (!newsTimer().isActive())
        newsTimer().start(kNewsFirstMs);
}

// The news of `focus` and of the controls it is in, told now, ahead of its focus: a reader
// takes a control it believes hidden for one it cannot reach.
void tellNewsOf(const QWidget* focus)
{
    for (qsizetype i = 0; i < g_news.size();) {
        const auto* control = qobject_cast<const QWidget*>(g_news.at(i).control.data());
        if (control && (control == focus || control->isAncestorOf(focus))) {
            const News news = g_news.takeAt(i);
            tellNews(news);
        } else {
            ++i;
        }
    }
}

// A window showing for the first time: readers walk it whole as it comes and knew nothing of
// its controls before; the showing of each control (Qt tells of them before the window
// itself) would only hold the reader back from its focus.
const char* const kWindowShown = "windowShownToReaders";

bool showsWithNewWindow(const QWidget* control)
{
    const QWidget* window = control->window();
    return window != control && !window->property(kWindowShown).toBool() &&
           (!window->windowHandle() || !window->windowHandle()->isVisible());
}

void tellHeldFocus()
{
    QPointer<QWidget> focus = std::exchange(g_heldFocus, nullptr);
    if (!focus || focus != QApplication::focusWidget() || !focus->isVisible())
        return;
    tellNewsOf(focus);
    QAccessibleEvent focused(focus.data(), QAccessible::Focus);
    focused.setChild(g_heldFocusChild);
    tell(&focused);
    pauseNews();
}

// Readers hear what `control` changed while hidden, now that it shows.
void tellHeld(QWidget* control)
{
    const auto found = held().constFind(control);
    if (found == held().constEnd())
        return;
    const Held h = *found;
    held().remove(control);
    if (h.name)
        addNews(control, QAccessible::NameChanged);
    if (h.description)
        addNews(control, QAccessible::DescriptionChanged);
    if (h.enabledTold >= 0 && bool(h.enabledTold) != control->isEnabled())
        addNews(control, QAccessible::StateChanged);
}

// The window readers were last told had become active. Qt tells of a window's activation
// again when a menu of its own opens over it, and again when the menu closes, with no end of
// it between; readers then name the whole window after the menu's first item.
QPointer<QObject> g_activeTold;

// False for a window's activation that readers already know of.
bool newActivation(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::StateChanged ||
        !static_cast<const QAccessibleStateChangeEvent*>(event)->changedStates().active)
        return true;
    QAccessibleInterface* window = event->accessibleInterface();
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    // A menu or popup list is no window to readers: the focus goes into it, not the window.
    if (!window || !widget || !widget->isWindow() || widget->windowType() == Qt::Popup ||
        widget->windowType() == Qt::ToolTip)
        return true;
    if (!window->state().active) {
        if (g_activeTold == event->object())
            g_activeTold = nullptr;
        return true;
    }
    if (g_activeTold == event->object())
        return false;
    g_activeTold = event->object();
    // Qt tells of it first as a menu opens over a window that had the focus since the start:
    // no window came to the user, the menu did.
    return !QApplication::activePopupWidget();
}

// A command that takes a list's rows away one at a time (Delete Selected Relatives of
// thousands) tells of each row, and of the selection and current cell moving with it; a
// reader asks the program about every event, and the command ran several times as long
// with one listening. While a command runs, a list's table, selection and cell focus news is
// held, and readers are told the list anew (a reset, and the cell the user is on) once the
// command has ended, as the list is next painted or the event loop next turns, whichever
// comes first. Not at each paint meanwhile: every reset gives the list's cells new objects
// and every focus one more cell to ask about, and a reader, whose questions the program
// answers only between the command's steps, still asked about them long after the command.
QList<QPointer<QAbstractItemView>> g_heldLists;
bool g_tellingList = false;

bool isSelectionNews(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
        return true;
    default:
        return false;
    }
}

bool isListNews(const QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus)
        return event->child() >= 0;
    return event->type() == QAccessible::TableModelChanged || isSelectionNews(event->type());
}

void tellList(QAbstractItemView* list)
{
    g_heldLists.removeAll(list);
    const bool wasTelling = std::exchange(g_tellingList, true);
    // Through Qt, which drops the list's cells it made meanwhile, then on to readers.
    QAccessibleTableModelChangeEvent renewed(list, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&renewed);
    TellFocus(list);
    g_tellingList = wasTelling;
}

class HeldListPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !g_heldLists.isEmpty() && !Yield::Busy::running())
            if (auto* list = qobject_cast<QAbstractItemView*>(watched->parent()); list && g_heldLists.contains(list))
                tellList(list);
        return false;
    }
};

// True for list news held back; news of a list that holds some, arriving when no command
// holds it, comes after what was held.
bool holdListNews(const QAccessibleEvent* event)
{
    if (g_tellingList)
        return false;
    auto* list = qobject_cast<QAbstractItemView*>(event->object());
    if (!list)
        return false;
    if (!isListNews(event) || !Yield::Busy::running()) {
        if (g_heldLists.contains(list))
            tellList(list);
        return false;
    }
    if (!g_heldLists.contains(list)) {
        g_heldLists << list;
        static auto* watch = new HeldListPaint(qApp);
        list->viewport()->installEventFilter(watch);
        // Posted work waits for the command's end.
        Yield::later(list, [list] {
            if (g_heldLists.contains(list))
                tellList(list);
        });
    }
    return true;
}

// A list's rows taken away one at a time move its scroll bar at each row, and a reader asks
// the program about every move it hears: after a delete of 2,000 rows it was still working
// through them, and spoke the row with the keyboard, many seconds after the command's end.
// While a command runs, a scroll bar's value news is held and told once, with the value it
// has then, when the command has ended.
QList<QPointer<QScrollBar>> g_heldBars;

bool holdScrollNews(const QAccessibleEvent* event)
{
    if (event->type() != QAccessible::ValueChanged || !Yield::Busy::running())
        return false;
    auto* bar = qobject_cast<QScrollBar*>(event->object());
    if (!bar)
        return false;
    if (!g_heldBars.contains(bar)) {
        g_heldBars << bar;
        // Posted work waits for the command's end.
        Yield::later(bar, [bar] {
            g_heldBars.removeAll(bar);
            QAccessibleValueChangeEvent moved(bar, bar->value());
            QAccessible::updateAccessibility(&moved);
        });
    }
    return true;
}

// A reader told that a list's selection changed asks the list for every selected cell, each
// an object of its own that it then asks about, and asks again at the next change: with
// thousands of rows selected a page at a time (Shift+Page Down) it fell minutes behind the
// user and never spoke the menu, the question or the end of the command that came next. Past
// a few rows the list tells readers of its rows by its focus alone: the row the user is on,
// with each move. A selection made small again (a click on one row), or of every row, is told
// as before.
constexpr qsizetype kToldSelectionRows = 64;

bool selectionTooLargeToTell(const QAccessibleEvent* event)
{
    if (!isSelectionNews(event->type()))
        return false;
    const auto* list = qobject_cast<const QAbstractItemView*>(event->object());
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!selection)
        return false;
    // Overlapping ranges count twice: the count errs towards the quiet side.
    const QItemSelection ranges = selection->selection();
    qsizetype rows = 0;
    for (const QItemSelectionRange& range : ranges)
        if ((rows += range.height()) > kToldSelectionRows)
            break;
    if (rows <= kToldSelectionRows)
        return false;
    // Every row selected (Ctrl+A) is told: readers say so from the count, and ask no further.
    const QAbstractItemModel* model = list->model();
    return !(ranges.size() == 1 && model && ranges.first().top() == 0 &&
             ranges.first().bottom() == model->rowCount(list->rootIndex()) - 1);
}

void passOn(QAccessibleEvent* event)
{
    if (holdListNews(event) || holdScrollNews(event))
        return;
    if (selectionTooLargeToTell(event))
        return;
    auto* control = qobject_cast<QWidget*>(event->object());
    if (control && !control->isVisible() && !control->isWindow() && !beingTurned(control)) {
        // Held back until the control shows.
        if (event->type() == QAccessible::NameChanged && !qobject_cast<QComboBox*>(control)) {
            holdFor(control).name = true;
            return;
        }
        if (event->type() == QAccessible::DescriptionChanged) {
            holdFor(control).description = true;
            return;
        }
        if (onlyEnabling(event)) {
            Held& h = holdFor(control);
            if (h.enabledTold < 0)
                h.enabledTold = !control->isEnabled();
            return;
        }
        // A page being filled out of sight moves the focus as it goes; readers hear where
        // it is once the page shows.
        if (event->type() == QAccessible::Focus) {
            g_heldFocus = control;
            g_heldFocusChild = event->child();
            return;
        }
    }
    if (!ReachesReaders(event) || !newActivation(event))
        return;
    const QAccessible::Event type = event->type();
    if (control && !control->isWindow() &&
        (type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged || onlyEnabling(event)) &&
        !qobject_cast<QComboBox*>(control)) {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != control && !control->isAncestorOf(focus))) {
            addNews(control, type);
            return;
        }
        tellNewsOf(control);
    }
    if (control && control->isWindow() && type == QAccessible::ObjectShow)
        control->setProperty(kWindowShown, true);
    if (control && !control->isWindow() && (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide)) {
        if (type == QAccessible::ObjectShow && showsWithNewWindow(control))
            held().remove(control); // readers read it as it is when they walk the window
        else
            addNews(control, type);
        if (type == QAccessible::ObjectShow) {
            tellHeld(control);
            if (g_heldFocus && g_heldFocus->isVisible() && (control == g_heldFocus || control->isAncestorOf(g_heldFocus)))
                tellHeldFocus();
        }
        return;
    }
    const bool focus = control && type == QAccessible::Focus;
    if (focus) {
        g_heldFocus = nullptr;
        tellNewsOf(control);
    }
    tell(event);
    if (focus)
        pauseNews();
}

} // namespace

bool ReachesReaders(const QAccessibleEvent* event)
{
    const auto* control = qobject_cast<const QWidget*>(event->object());
    if (!control)
        return true;
    const QAccessible::Event type = event->type();
    if ((type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) && beingTurned(control))
        return false;
    if (IsTextEvent(type) && quietText(control))
        return false;
    // A caret or a selection is the user's only where they type: readers speak those of the
    // focus alone, and would take the ones of every field a window fills as it opens, one
    // by one, before its focus.
    if ((type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged) && !control->hasFocus())
        return false;
    if (control->isVisible() || control->isWindow())
        return true;
    if (IsTextEvent(type))
        return false;
    switch (type) {
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
    case QAccessible::ValueChanged:
        return false;
    case QAccessible::NameChanged:
        // A popup keeps its caption as its name; Qt tells of the row it shows as a new name.
        return !qobject_cast<const QComboBox*>(control);
    default:
        // States and names a reader keeps: told even of a hidden control, or it would
        // read the old ones once the control shows.
        return true;
    }
}

bool IsTextEvent(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
        return true;
    default:
        return false;
    }
}

namespace {

void tellFocusAt(QWidget* control, const QModelIndex& current)
{
    QAccessibleEvent focus(control, QAccessible::Focus);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(control);
    if (current.isValid() && shown && shown->tableInterface())
        if (QAccessibleInterface* cell = shown->tableInterface()->cellAt(current.row(), current.column()))
            focus.setChild(shown->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

} // namespace

void TellFocus(QWidget* control)
{
    if (!control || !control->hasFocus() || !QAccessible::isActive())
        return;
    auto* list = qobject_cast<QAbstractItemView*>(control);
    tellFocusAt(control, list ? list->currentIndex() : QModelIndex());
}

void TellCellChanged(QAbstractItemView* list, const QModelIndex& cell)
{
    if (!list || !list->hasFocus() || !cell.isValid() || !QAccessible::isActive())
        return;
    // Readers take a focus on the object they are on for no news; a table's reset gives its
    // cells new objects. The focus goes to the changed cell, which readers then speak.
    QAccessibleTableModelChangeEvent renewed(list, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&renewed);
    tellFocusAt(list, cell);
}

void SetReaderSink(ReaderSink sink)
{
    // What was waiting was meant for the listener before.
    g_news.clear();
    g_heldLists.clear();
    g_heldFocus = nullptr;
    g_sink = sink;
}

void TellNewsNow()
{
    newsTimer().stop();
    while (!g_news.isEmpty())
        tellNews(g_news.takeFirst());
}

int NewsWaiting()
{
    return int(g_news.size());
}

void TellNewsPartNow()
{
    newsTimer().stop();
    tellSomeNews();
}

int NewsPauseMs()
{
    return newsTimer().isActive() ? newsTimer().interval() : -1;
}

QuietText::QuietText(QWidget* editor) : m_editor(editor)
{
    if (editor)
        g_quietText << m_editor;
}

QuietText::~QuietText()
{
    g_quietText.removeOne(m_editor);
}

WindowTurn::WindowTurn(QWidget* window, bool showing) : m_window(window), m_showing(showing)
{
    if (!window)
        return;
    g_turning << m_window;
    if (!showing) {
        QList<QPointer<QWidget>>& shown = shownWhenHidden()[window];
        shown.clear();
        for (QWidget* control : window->findChildren<QWidget*>())
            if (control->isVisible())
                shown << control;
    }
}

WindowTurn::~WindowTurn()
{
    g_turning.removeOne(m_window);
    if (!m_window || !m_showing)
        return;
    // What changed while the window was away, told as it would have been had it stayed.
    const QList<QPointer<QWidget>> before = shownWhenHidden().take(m_window);
    QSet<const QWidget*> wasShown;
    for (const QPointer<QWidget>& control : before)
        if (control) {
            wasShown << control.data();
            if (!control->isVisible() && m_window->isAncestorOf(control)) {
                QAccessibleEvent hidden(control.data(), QAccessible::ObjectHide);
                QAccessible::updateAccessibility(&hidden);
            }
        }
    for (QWidget* control : m_window->findChildren<QWidget*>())
        if (control->isVisible() && !wasShown.contains(control)) {
            QAccessibleEvent shown(control, QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        } else if (control->isVisible() && QAccessible::isActive()) {
            tellHeld(control);
        }
    // The news that waited for the window goes on.
    if (!g_news.isEmpty() && !newsTimer().isActive())
        newsTimer().start(kNewsFirstMs);
}

void Install()
{
    // Factories installed later are asked first, so this one must follow the one the
    // application object installs for Qt's own widgets.
    static bool installed = false;
    if (installed || !QApplication::instance())
        return;
    installed = true;
    QAccessible::installFactory(controlsFactory);
    QAccessible::installUpdateHandler(&passOn);
    qApp->installEventFilter(new SelectAfterFocus(qApp));
    qApp->installEventFilter(new FocusBackFromPopup(qApp));
    // Qt's own interface of the program, if made already, gives way to the one above.
    if (QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
        program && !dynamic_cast<ApplicationInterface*>(program))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(program));
}

} // namespace AccessibleControls

namespace {

// An interface Qt made while the control was being built has the plain widget's role (or a
// push button's, for a pressable control made a link or a page tab); dropped, the next
// query makes the one the control has now.
void dropStaleInterface(QWidget* control, QAccessible::Role role)
{
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control); face && face->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

} // namespace

namespace Pressable {

void Make(QWidget* control)
{
    if (!control || Is(control))
        return;
    AccessibleControls::Install();
    control->setProperty(kPressable, true);
    // A click leaves the keyboard on it, as on any button: the window it opens gives it back.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new PressKeys(control));
    dropStaleInterface(control, QAccessible::Button);
}

void ServeText(QWidget* control, QWidget* text)
{
    if (!control || !text)
        return;
    Make(control);
    control->setFocusPolicy(Qt::TabFocus);
    control->installEventFilter(new TextTool(control, text));
}

void DrawFocusMark(QPainter& painter, const QRect& place)
{
    const auto ring = [&painter](const QRect& r, const QColor& colour) {
        if (r.isEmpty())
            return;
        painter.fillRect(r.left(), r.top(), r.width(), 1, colour);
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, colour);
        painter.fillRect(r.left(), r.top(), 1, r.height(), colour);
        painter.fillRect(r.right(), r.top(), 1, r.height(), colour);
    };
    ring(place, QColor(0x10, 0x10, 0x10));
    ring(place.adjusted(1, 1, -1, -1), Qt::white);
}

void MarkFocus(QWidget* control)
{
    if (!control || control->property(kFocusMarked).toBool())
        return;
    control->setProperty(kFocusMarked, true);
    new FocusMark(control);
}

void MakeLink(QWidget* control)
{
    if (!control)
        return;
    Make(control);
    control->setProperty(kLink, true);
    dropStaleInterface(control, QAccessible::Link);
}

bool Is(const QWidget* control)
{
    return control && control->property(kPressable).toBool();
}

bool IsLink(const QWidget* control)
{
    return Is(control) && control->property(kLink).toBool();
}

void Press(QWidget* control)
{
    if (!control || !control->isEnabled() || !control->isVisible())
        return;
    const QPoint centre = control->rect().center();
    QMetaObject::invokeMethod(control, "MouseUp", Qt::DirectConnection, Q_ARG(int, centre.x()), Q_ARG(int, centre.y()));
}

void NoteFocus(QWidget* control, const QFocusEvent* event)
{
    if (control && event)
        noteFocus(control, event);
}

bool KeyFocused(const QWidget* control)
{
    return control && keyFocused(control);
}

} // namespace Pressable

namespace PageTab {

void Make(QWidget* tab)
{
    if (!tab || Is(tab))
        return;
    Pressable::Make(tab);
    tab->setProperty(kPageTab, true);
    dropStaleInterface(tab, QAccessible::PageTab);
}

bool Is(const QWidget* tab)
{
    return tab && tab->property(kPageTab).toBool();
}

void MarkCurrent(const QList<QWidget*>& tabs, qsizetype current)
{
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        QWidget* tab = tabs.at(i);
        if (!tab)
            continue;
        const bool shown = i == current;
        if (IsCurrent(tab) == shown)
            continue;
        tab->setProperty(kCurrentPageTab, shown);
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(tab, changed);
        QAccessible::updateAccessibility(&event);
    }
}

bool IsCurrent(const QWidget* tab)
{
    return tab && tab->property(kCurrentPageTab).toBool();
}

} // namespace PageTab

// --- accessible names ---

namespace AccessibleName {

void FromLabel(QLabel* label, QWidget* field)
{
    if (!label || !field)
        return;
    label->setBuddy(field);
    giveName(field, WithoutMnemonic(label->text()).trimmed());
}

void Follow(QWidget* control, const QString& name)
{
    const QString current = control->accessibleName();
    if (!current.isEmpty() && current != control->property(kFollowedName).toString()) {
        nameField(control);
        return;
    }
    giveName(control, name);
}

QString OfLabel(const QWidget* field)
{
    const QWidget* window = field->window();
    if (window == field)
        return {};
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        if (label->buddy() == field)
            return WithoutMnemonic(label->text()).trimmed();
    return {};
}

QString WithoutMnemonic(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

} // namespace AccessibleName

// --- CustomLabelAction ---

CustomLabelAction::CustomLabelAction(QWidget* parent) : SelfNaming<QLabel>(parent)
{
    setFont(Look::georgia());
    setTextFormat(Qt::PlainText);
    Pressable::Make(this);
}

void CustomLabelAction::setText(const QString& text)
{
    QLabel::setText(text);
    RefreshName();
}

void CustomLabelAction::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CustomLabelAction::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT MouseUp(at(event).x(), at(event).y());
}

void CustomLabelAction::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    HoverHelp::enter(Help);
    m_hovered = true;
    setBold(this, true);
}

void CustomLabelAction::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    HoverHelp::leave(Help);
    m_hovered = false;
    setBold(this, keyFocused(this));
}

void CustomLabelAction::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    noteFocus(this, event);
    setBold(this, m_hovered || keyFocused(this));
}

void CustomLabelAction::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    setBold(this, m_hovered);
}

// --- CustomCheckBox ---

CustomCheckBox::CustomCheckBox(QWidget* parent) : SelfNaming<QCheckBox>(parent)
{
    setFont(Look::georgia());
}

void CustomCheckBox::setText(const QString& text)
{
    QCheckBox::setText(text);
    RefreshName();
}

void CustomCheckBox::enterEvent(QEnterEvent* event)
{
    QCheckBox::enterEvent(event);
    HoverHelp::enter(Help);
    setBold(this, true);
}

void CustomCheckBox::leaveEvent(QEvent* event)
{
    QCheckBox::leaveEvent(event);
    HoverHelp::leave(Help);
    setBold(this, false);
}

// --- CustomTextField ---

CustomTextField::CustomTextField(QWidget* parent) : SelfNaming<QLineEdit>(parent)
{
    setFont(Look::georgia());
}

void CustomTextField::setPlaceholderText(const QString& text)
{
    QLineEdit::setPlaceholderText(text);
    RefreshName();
}

QString CustomTextField::NameSource() const
{
    const QString caption = AccessibleName::OfLabel(this);
    return caption.isEmpty() ? placeholderText() : caption;
}

void CustomTextField::enterEvent(QEnterEvent* event)
{
    QLineEdit::enterEvent(event);
    HoverHelp::enter(Help);
}

void CustomTextField::leaveEvent(QEvent* event)
{
    QLineEdit::leaveEvent(event);
    HoverHelp::leave(Help);
}

// --- CustomRadioButton ---

CustomRadioButton::CustomRadioButton(QWidget* parent) : SelfNaming<QRadioButton>(parent)
{
    setFont(Look::georgia());
}

void CustomRadioButton::setText(const QString& text)
{
    QRadioButton::setText(text);
    RefreshName();
}

void CustomRadioButton::enterEvent(QEnterEvent* event)
{
    QRadioButton::enterEvent(event);
    HoverHelp::enter(Help);
}

void CustomRadioButton::leaveEvent(QEvent* event)
{
    QRadioButton::leaveEvent(event);
    HoverHelp::leave(Help);
}

// --- CustomBevelButton ---

CustomBevelButton::CustomBevelButton(QWidget* parent) : SelfNaming<QPushButton>(parent)
{
    setFont(Look::georgia());
}

void CustomBevelButton::setText(const QString& text)
{
    QPushButton::setText(text);
    RefreshName();
}

void CustomBevelButton::setDropDown(QMenu* menu)
{
    if (menu) {
        menu->setParent(this, menu->windowFlags());
        connect(menu, &QMenu::triggered, this, &CustomBevelButton::MenuSelected);
    }
    setMenu(menu);
}

void CustomBevelButton::MenuSelected(QAction* item)
{
    if (!item)
        return;
    if (QMenu* m = menu())
        m_menuIndex = static_cast<int>(m->actions().indexOf(item));
    setText(item->text());
}

void CustomBevelButton::SetMenuItem(qint64 index)
{
    m_menuIndex = static_cast<int>(index);
    Q_EMIT ChangeSelection();
}

void CustomBevelButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    HoverHelp::enter(Help);
    setBold(this, true);
}

void CustomBevelButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    HoverHelp::leave(Help);
    setBold(this, false);
}

// --- CustomPopupMenu ---

namespace {

// Keeps a popup's opened list inside the screen's width: the list is as wide as its longest
// row, and a long stored name would open it past the screen's edges.
class ListInsideScreen final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The popup places its list before and after showing it.
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) || !watched->isWidgetType())
            return false;
        auto* list = static_cast<QWidget*>(watched);
        if (!list->isVisible())
            return false;
        const QRect room = WindowPlacement::AvailableArea(list->parentWidget() ? list->parentWidget() : list);
        QRect place = list->geometry();
        if (room.isEmpty() || (place.left() >= room.left() && place.right() <= room.right()))
            return false;
        place.setWidth(std::min(place.width(), room.width()));
        place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
        list->setGeometry(place);
        return false;
    }
};

QObject* listInsideScreen()
{
    static QPointer<ListInsideScreen> one;
    if (!one)
        one = new ListInsideScreen(QCoreApplication::instance());
    return one;
}

} // namespace

CustomPopupMenu::CustomPopupMenu(QWidget* parent) : SelfNaming<QComboBox>(parent)
{
    AccessibleControls::Install();
    setFont(Look::georgia());
    view()->window()->installEventFilter(listInsideScreen());
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT Change(); });
}

void CustomPopupMenu::setPlaceholderText(const QString& text)
{
    QComboBox::setPlaceholderText(text);
    RefreshName();
}

QString CustomPopupMenu::NameSource() const
{
    const QString caption = AccessibleName::OfLabel(this);
    if (!caption.isEmpty())
        return caption;
    return placeholderText().isEmpty() ? toolTip() : placeholderText();
}

bool CustomPopupMenu::event(QEvent* event)
{
    const bool handled = QComboBox::event(event);
    if (event->type() == QEvent::ToolTipChange)
        RefreshName();
    return handled;
}

void CustomPopupMenu::AddRow(const QString& text, const QVariant& tag)
{
    const QSignalBlocker block(this);
    addItem(text, tag);
}

void CustomPopupMenu::RemoveAllRows()
{
    const QSignalBlocker block(this);
    clear();
}

void CustomPopupMenu::SetListIndex(int row)
{
    if (row == currentIndex())
        Q_EMIT Change();
    else
        setCurrentIndex(row);
}

// --- CustomTab ---

CustomTab::CustomTab(QWidget* parent) : SelfNaming<RectangleShape>(parent) {}

QString CustomTab::NameSource() const
{
    const auto* caption = findChild<CustomLabelAction*>(QString(), Qt::FindDirectChildrenOnly);
    return caption ? caption->text() : QString();
}

void CustomTab::Open()
{
    m_opened = true;
    setBorderWidth(2);
    setBorderTopLeftColor(app().ColorTopLeft);
    setBorderBottomRightColor(Look::ColorBottomRight());
    setFillColor(app().ColorLightGrey);
    resize(120, 25);
}

void CustomTab::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Open();
    SelfNaming<RectangleShape>::showEvent(event);
}

// --- CustomButton ---

CustomButton::CustomButton(QWidget* parent) : SelfNaming<QWidget>(parent)
{
    Pressable::Make(this);
    resize(120, 22);
    m_kit = new ResizeMyControls(this);
    m_background = new RectangleShape(this);
    m_background->setObjectName(QStringLiteral("CaptionBackground"));
    m_background->setGeometry(0, 0, 120, 22);
    m_background->setBorderWidth(1);
    m_background->setFillColor(QColor(226, 226, 226));
    m_background->setBorderTopLeftColor(QColor(64, 128, 128));
    m_background->setBorderBottomRightColor(QColor(84, 169, 169));
    m_caption = new QLabel(m_background);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setGeometry(0, 0, 120, 22);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFont(Look::georgia());
    m_caption->setText(QStringLiteral("Untitled"));
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CustomButton::Open()
{
    m_opened = true;
    m_caption->setText(Caption);
    RefreshName();
    m_background->setBorderTopLeftColor(TopLeft);
    m_background->setBorderBottomRightColor(BottomRight);
    // From the size it was placed at: a button first shown after its page was scaled
    // scales its caption with it.
    const QSize design = ResizeMyControls::DesignSize(this);
    m_kit->Init(this, design.width(), design.height());
    // The frame and the caption stay fastened to the edges, whatever the kit scaled.
    m_background->setGeometry(rect());
    m_caption->setGeometry(m_background->rect());
}

CustomButton* PlaceButton(QWidget* parent, const char* name, const QRect& place, const QString& caption,
                          const QString& help)
{
    auto* b = new CustomButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->SetCaption(caption);
    b->setToolTip(help);
    return b;
}

void CustomButton::SetCaption(const QString& caption)
{
    Caption = caption;
    if (m_opened)
        m_caption->setText(caption);
    RefreshName();
}

QString CustomButton::NameSource() const
{
    // Until open the label still shows its design text; Caption is what it will show.
    return m_opened ? m_caption->text() : Caption;
}

void CustomButton::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Open();
    SelfNaming<QWidget>::showEvent(event);
}

void CustomButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kit->SizAll(this);
    // The frame and the caption are fastened to all four edges.
    m_background->setGeometry(rect());
    m_caption->setGeometry(m_background->rect());
}

void CustomButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CustomButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT MouseUp(at(event).x(), at(event).y());
}

void CustomButton::showMarked()
{
    const bool marked = m_hovered || keyFocused(this);
    const QColor dark(9, 68, 107);
    m_background->setBorderTopLeftColor(marked ? dark : TopLeft);
    m_background->setBorderBottomRightColor(marked ? dark : BottomRight);
    setBold(m_caption, marked);
}

void CustomButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    HoverHelp::enter(toolTip());
    m_hovered = true;
    showMarked();
}

void CustomButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    HoverHelp::leave(toolTip());
    m_hovered = false;
    showMarked();
}

void CustomButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    noteFocus(this, event);
    showMarked();
}

void CustomButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    showMarked();
}
