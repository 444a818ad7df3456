#include "gate/Yield.h"
#include "gate/YieldPrivate.h"

#include "gate/UserPlace.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <optional>
#include <vector>

namespace Yield::detail {

namespace {

bool g_givingBack = false;

// One command's place in one window.
struct Place
{
    QPointer<QWidget> window;
    QEvent::Type startedBy = QEvent::None;
    // Where the keyboard was as the command came, and where it goes back.
    UserPlace origin;
    UserPlace place;
    QPointer<QWidget> starter;
    bool begun = false;
    bool own = false; // a Busy's, begun outside every event that starts a command
    // The place before the program put the keyboard elsewhere once the command had begun: a
    // reload's side effect, which the work moves on from again, leaves it there.
    std::optional<UserPlace> beforeChoice;
    QPointer<QItemSelectionModel> rows;
    QMetaObject::Connection watch;

    ~Place() { QObject::disconnect(watch); }

    // The place on `control` as it is now, and its list's moves followed from here.
    void take(QWidget* control)
    {
        place = UserPlace(window, starter, control);
        follow();
    }

    // Back to where the keyboard was as the command came.
    void back()
    {
        place = origin;
        follow();
    }

    void follow()
    {
        auto* list = qobject_cast<QAbstractItemView*>(place.control());
        QItemSelectionModel* model = list ? list->selectionModel() : nullptr;
        if (model == rows)
            return;
        QObject::disconnect(watch);
        rows = model;
        if (!model)
            return;
        // A move from one row to another is the user's or the program's choice (a key, a
        // search, the row after a deleted one); a list emptied or refilled meanwhile starts
        // from no row, and comes back to the user's.
        watch = QObject::connect(model, &QItemSelectionModel::currentChanged, model,
                                 [this, list = QPointer<QAbstractItemView>(list)](const QModelIndex& now,
                                                                                const QModelIndex& before) {
                                     if (list && now.isValid() && before.isValid() && !g_givingBack)
                                         take(list);
                                 });
    }

    void begin()
    {
        if (begun)
            return;
        begun = true;
        // Its row as the work begins, on the control the place is on even where Qt has moved
        // the keyboard on from it already; a list already emptied or refilled keeps the row
        // it was on before.
        const auto* list = qobject_cast<QAbstractItemView*>(place.control());
        if (!list || list->currentIndex().isValid())
            take(place.control());
    }
};

std::vector<Place*> g_places;

// A press that moved the keyboard (to the control clicked) and began no command: the click's
// release may start one, whose place is where the keyboard was before the press.
struct BeforeClick
{
    QPointer<QWidget> window;
    UserPlace origin;
};
BeforeClick g_beforeClick;
// The focus-in being delivered: a filter that tells the control of its focus again, as
// another kind of focus, is not a second move.
QObject* g_focusInUnderWay = nullptr;

// The place a menu took the keyboard from. A menu of the bar, opened by its keys, by a click
// or by a reader, and a list's menu hold the keyboard while open (the bar has the focus, or
// the menu), and the bar gives it back only as the chosen item's command starts: what the
// user chose the command from is where the keyboard was before the menu took it.
struct BeforeMenu
{
    QPointer<QWidget> window;
    UserPlace origin;
};
BeforeMenu g_beforeMenu;

bool isMenu(const QObject* object)
{
    return qobject_cast<const QMenu*>(object) || qobject_cast<const QMenuBar*>(object);
}

// A menu has the keyboard of `window`: one is open, or the window's menu bar has the focus.
bool menuHolds(const QWidget* window)
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) ||
           (window && qobject_cast<QMenuBar*>(window->focusWidget()));
}

// A control loses the keyboard to a menu opening or to the menu bar's keys.
void noteMenuTakes(QObject* receiver, const QEvent* event)
{
    if (!receiver->isWidgetType() || isMenu(receiver))
        return;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    const bool toMenu =
        (reason == Qt::PopupFocusReason && qobject_cast<QMenu*>(QApplication::activePopupWidget())) ||
        (reason == Qt::MenuBarFocusReason && qobject_cast<QMenuBar*>(QApplication::focusWidget()));
    auto* control = static_cast<QWidget*>(receiver);
    QWidget* window = control->window();
    if (!toMenu || window->windowType() == Qt::Popup)
        return;
    g_beforeMenu = {window, UserPlace(window, nullptr, control)};
}

// Input, a reader's action, and from the event loop's outermost level whatever runs the
// program's work (its timer, a posted call, work posted by `later`).
bool startsCommand(QObject* receiver, const QEvent* event, bool outermost = false)
{
    if (outermost && (event->type() == QEvent::MetaCall || event->type() >= QEvent::User ||
                      (event->type() == QEvent::Timer &&
                       (qobject_cast<QTimer*>(receiver) || receiver->inherits("QSingleShotTimer")))))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        return true;
    case QEvent::MetaCall:
        // A reader's action arrives at the bridge's adaptor on the bus.
        return receiver->inherits("QDBusVirtualObject") || receiver->inherits("QDBusAbstractAdaptor");
    case QEvent::Timer:
        // A button pressed by a reader clicks from its own timer a moment later.
        return qobject_cast<QAbstractButton*>(receiver) != nullptr;
    default:
        return false;
    }
}

bool key(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
}

// The window the event is for: a popup's (a menu, a list dropped down) is the window it opened
// over, where the keyboard goes back as it closes.
QWidget* windowFor(QObject* receiver)
{
    QWidget* window = nullptr;
    if (receiver && receiver->isWidgetType())
        window = static_cast<QWidget*>(receiver)->window();
    else if (auto* handle = qobject_cast<QWindow*>(receiver))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == handle) {
                window = top;
                break;
            }
    if (!window || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        window = QApplication::activeWindow();
    return window;
}

// The control with the keyboard in the window: a list for its cell's editor.
QWidget* focusedControl(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w))
            return w;
    return focus;
}

Place* placeOf(const QWidget* window)
{
    for (auto it = g_places.rbegin(); it != g_places.rend(); ++it)
        if ((*it)->window == window)
            return *it;
    return nullptr;
}

// `inMenu`: the event came while a menu held the window's keyboard; `users`: from the user or
// a reader.
bool open(QWidget* window, QEvent::Type startedBy, bool own, bool inMenu = false, bool users = false)
{
    if (!window || placeOf(window))
        return false;
    auto* p = new Place;
    p->window = window;
    p->startedBy = startedBy;
    p->own = own;
    const bool release = startedBy == QEvent::MouseButtonRelease && g_beforeClick.window == window;
    if (inMenu) {
        // A menu's item chosen: the place is the one the menu took the keyboard from. The
        // program's own work meanwhile leaves the keyboard to the menu.
        if (users && g_beforeMenu.window == window)
            p->origin = g_beforeMenu.origin;
        p->place = p->origin;
        p->follow();
    } else {
        p->origin = release ? g_beforeClick.origin : UserPlace(window);
        p->take(window->focusWidget());
    }
    if (!own)
        g_beforeClick = {};
    p->begun = own;
    g_places.push_back(p);
    return true;
}

bool interfaceThread()
{
    return onGuiThread() && qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace

bool openPlace(QObject* receiver, const QEvent* event, bool outermost)
{
    if (!interfaceThread() || !startsCommand(receiver, event, outermost))
        return false;
    QWidget* window = windowFor(receiver);
    const bool inMenu = menuHolds(window);
    // The user's input or a reader's action, as against the program's own timers and posted work.
    const bool users = startsCommand(receiver, event);
    // A menu taken up and left again gives the keyboard back by itself.
    if (!inMenu && users)
        g_beforeMenu = {};
    return open(window, event->type(), false, inMenu, users);
}

bool openOwnPlace()
{
    if (!interfaceThread())
        return false;
    QWidget* window = QApplication::activeWindow();
    if (!window || window->windowType() == Qt::Popup)
        window = mainWindow();
    return open(window, QEvent::None, true);
}

void closePlace()
{
    if (g_places.empty())
        return;
    Place* p = g_places.back();
    g_places.pop_back();
    if (p->startedBy == QEvent::MouseButtonPress && !p->begun && p->place.control() != p->origin.control())
        g_beforeClick = {p->window, p->origin};
    // A command begun by no event (called from another's work) may have been called in the
    // midst of a list's move to another row, whose end it would undo: it gives the place back
    // only where the keyboard has left the control, or the list its row.
    if (p->own && p->window && p->place.control()) {
        QWidget* focus = focusedControl(p->window);
        const auto* list = qobject_cast<QAbstractItemView*>(focus);
        if (focus == p->place.control() && (!list || list->currentIndex().isValid()))
            p->begun = false;
    }
    // Where the program put the keyboard counts while it is still there at the end.
    if (p->beforeChoice && p->window && focusedControl(p->window) != p->place.control()) {
        p->place = *p->beforeChoice;
        p->follow();
    }
    // Not while an error unwinds the command, which is no place to move the keyboard.
    if (p->begun && std::uncaught_exceptions() == 0) {
        g_givingBack = true;
        p->place.giveBack();
        g_givingBack = false;
    }
    delete p;
}

bool placeSees(QObject* receiver, const QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut && !g_givingBack && onGuiThread())
        noteMenuTakes(receiver, event);
    if (g_places.empty() || g_givingBack)
        return false;
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && !startsCommand(receiver, event))
        return false;
    if (!receiver->isWidgetType() || !onGuiThread())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    Place* p = placeOf(widget->window());
    if (!p)
        return false;
    if (type == QEvent::FocusOut) {
        // The control is held (disabled or hidden, its panel with it): the command has begun.
        if (widget == p->place.control() && (!widget->isEnabled() || !widget->isVisible()))
            p->begin();
        return false;
    }
    if (type != QEvent::FocusIn) {
        // The control the click or key reached first, before anything began.
        if (!p->starter && !p->begun && startsCommand(receiver, event) && type != QEvent::Wheel) {
            QWidget* w = widget;
            while (w && !w->isWindow() && w->focusPolicy() == Qt::NoFocus)
                w = w->parentWidget();
            if (w && !w->isWindow()) {
                p->starter = w;
                p->take(p->place.control());
            }
        }
        return false;
    }
    if (g_focusInUnderWay == receiver)
        return false;
    g_focusInUnderWay = receiver;
    bool chosen = false;
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
    case Qt::OtherFocusReason:
    case Qt::ShortcutFocusReason:
        // The program put it there (a field to finish, a control a mnemonic named).
        chosen = true;
        break;
    case Qt::MouseFocusReason:
        // The control clicked, before the command began.
        chosen = !p->begun;
        break;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        // The user's Tab; a control disabled hands it on as well, which is not the user's.
        chosen = !p->begun && key(p->startedBy);
        break;
    default:
        // A window or a popup closed over it gives it back; that is where it was.
        break;
    }
    if (chosen) {
        if (p->begun && !p->beforeChoice)
            p->beforeChoice = p->place;
        p->take(widget);
    }
    return true;
}

void placeSeen()
{
    g_focusInUnderWay = nullptr;
}

bool placeBegins()
{
    if (g_places.empty() || !onGuiThread())
        return false;
    g_places.back()->begin();
    return true;
}

} // namespace Yield::detail

namespace Yield {

using namespace detail;

void modalOpens()
{
    placeBegins();
}

void questionCancelled()
{
    if (g_places.empty() || !onGuiThread())
        return;
    detail::Place* p = g_places.back();
    p->begin();
    p->back();
}

} // namespace Yield
