// The chromosome drawings' parts: the plain background with the bars it draws, the segment
// bar with its commands, and the strip of one chromosome on the Segments page.
#include "pages/segments/ChromosomeStrips.h"

#include "app/App.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "platform/PlainToolTip.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "gate/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using MainReach::mainExists;

// Draws one chromosome as a paternal and a maternal row of coloured bars and lets the mouse, the
// keyboard and accessibility readers act on each bar. A strip selects its map segments, filters
// them and has the matching side make a bar of each. Bars are no widgets: the side finds them by
// coordinates, paints them and sends their clicks on. A side owns its bars through shared
// pointers, and a bar points back to its side until the side lets it go. Adding, hiding or
// enabling a bar drops the lookup index, which is rebuilt at its next use. Menus and questions can
// outlast a redraw, so the code that opens them holds the bar meanwhile.
int shownPage()
{
    return mainExists() ? mainWindow().myPagePanel()->Value() : -1;
}

// The text is stored as the action's data too, because ContextualMenuAction recognises a command
// by that data and not by what the menu displays. A "-" becomes a separator without data.
QAction* addCommand(QMenu* menu, const QString& text)
{
    if (text == QLatin1String("-"))
        return menu->addSeparator();
    QAction* a = menu->addAction(text);
    a->setData(text);
    return a;
}

// Chromosome 1 stands at index 0. A number outside the list gives 0, which open() takes to mean
// that the lengths are not there yet.
qint64 chromosomeLength(qint64 chr)
{
    const QVector<qint64>& sizes = app().ChrSize;
    return chr >= 1 && chr <= sizes.size() ? sizes.at(chr - 1) : 0;
}

// Resizes come in bursts: the bars are redrawn once, shortly after the last one.
constexpr int RedrawDelayMs = 60;
// The widest side the pixel columns are kept for; a bar reaching further is found by a scan.
constexpr int MaxColumns = 1 << 15;

// The same map segment drawn again: the record itself, or one selected anew with the same
// place and group.
bool sameSegment(const MapSegmentPtr& a, const MapSegmentPtr& b)
{
    // Two missing segments do not count as the same, so a bar without a segment is never taken for
    // the one the keyboard was on.
    if (!a || !b)
        return false;
    // A new selection makes new records, so after a reload the pointers differ and the fields
    // decide.
    return a == b || (a->Id == b->Id && a->Chr == b->Chr && a->Side == b->Side && a->StartPoint == b->StartPoint &&
                      a->EndPoint == b->EndPoint && a->Grp == b->Grp);
}

// A bar as readers see it: a push button inside its side, named by its segment's
// description, with its press, its menu and the keyboard's focus. It holds the bar weakly:
// once the side let it go, the interface is no longer valid.
class BarInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    BarInterface(PlainSegment* side, const std::shared_ptr<SegmentControl>& bar) : m_side(side), m_bar(bar) {}

    bool isValid() const override { return bar() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_side && m_side->window() ? m_side->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_side ? QAccessible::queryAccessibleInterface(m_side.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The name comes from the segment and the description from the tooltip, which holds the
    // segment's notes on the strips drawn here.
    QString text(QAccessible::Text t) const override
    {
        const SegmentControl* b = bar();
        if (!b)
            return {};
        switch (t) {
        case QAccessible::Name: return b->description();
        case QAccessible::Description: return b->toolTip();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const SegmentControl* b = bar();
        if (!b)
            return {};
        // The part of the bar its side shows; a bar too narrow to show keeps its place.
        QRect shown = b->geometry().intersected(m_side->rect());
        // A segment shorter than one pixel gets a bar of width 0; readers are told at least 1 by
        // 1, so there is still a spot to point at.
        if (shown.isEmpty())
            shown = QRect(b->geometry().topLeft(), QSize(std::max(1, b->width()), std::max(1, b->height())));
        return QRect(m_side->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const SegmentControl* b = bar();
        if (!b) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        // A non-null bar() implies a living side, so m_side is used without another check here and
        // in the other methods.
        s.focused = m_side->hasFocus() && m_side->currentBar() == b;
        s.invisible = !m_side->isVisible();
        s.offscreen = s.invisible || b->geometry().intersected(m_side->rect()).isEmpty();
        s.disabled = !m_side->isEnabled();
        s.hasPopup = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt asks for the action part by type; without this answer readers would find no press,
        // menu or focus command on the bar.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return bar() ? QStringList{pressAction(), showMenuAction(), setFocusAction()} : QStringList();
    }
    void doAction(const QString& action) override
    {
        SegmentControl* b = bar();
        if (!b || !m_side->isEnabled())
            return;
        if (action == pressAction()) {
            m_side->Press(b);
        } else if (action == showMenuAction()) {
            // A reader's call waits on the answer: the menu opens once it has it. A window
            // whose controls are silent (a command runs) opens none.
            if (m_side->signalsBlocked())
                return;
            // The side and the bar are captured weakly and checked again when the call runs, as a
            // redraw in between may have let the bar go.
            Yield::later(m_side.data(), [side = m_side, weak = m_bar] {
                const std::shared_ptr<SegmentControl> held = weak.lock();
                if (side && held && held->side() == side)
                    side->OpenMenu(held.get());
            });
        } else if (action == setFocusAction()) {
            // The bar is chosen before the focus moves, so the focus event already marks and
            // reports the right one.
            m_side->setCurrentBar(b);
            m_side->setFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Null once the side is destroyed, has let the bar go, or the bar can no longer be pressed.
    // The raw pointer may outlive the local lock because a bar that still names its side is still
    // held in that side's m_bars.
    SegmentControl* bar() const
    {
        if (!m_side)
            return nullptr;
        const std::shared_ptr<SegmentControl> held = m_bar.lock();
        return held && held->side() == m_side && held->pressable() ? held.get() : nullptr;
    }

    QPointer<PlainSegment> m_side;
    std::weak_ptr<SegmentControl> m_bar;
};

// A side as readers see it: a panel whose children are its bars, left to right, the current
// one its focus.
class SideInterface : public QAccessibleWidget
{
public:
    explicit SideInterface(PlainSegment* side) : QAccessibleWidget(side, QAccessible::Grouping) {}

    int childCount() const override { return side()->pressableCount(); }
    QAccessibleInterface* child(int index) const override
    {
        // The index is the bar's place from left to right. One out of range gives null from
        // pressable(), and accessibleBar() passes that null on.
        return side()->accessibleBar(side()->pressable(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because accessibleBar() hands out the same interface for a bar
        // as long as it is registered.
        for (int i = 0, n = side()->pressableCount(); i < n; ++i)
            if (side()->accessibleBar(side()->pressable(i)) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Readers ask in screen coordinates, while barAt() expects the side's own.
        SegmentControl* bar = side()->barAt(side()->mapFromGlobal(QPoint(x, y)));
        return bar && bar->pressable() ? side()->accessibleBar(bar) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return side()->hasFocus() ? side()->accessibleBar(side()->currentBar()) : nullptr;
    }

private:
    // The cast holds because sideFactory makes this interface for PlainSegment objects alone.
    PlainSegment* side() const { return static_cast<PlainSegment*>(widget()); }
};

// Qt asks the installed factories by class name; null tells it to go on looking, so other widgets
// keep their usual interface.
QAccessibleInterface* sideFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("PlainSegment") && object && object->isWidgetType())
        return new SideInterface(static_cast<PlainSegment*>(object));
    return nullptr;
}

// The reasons that count as arriving by keyboard. The shortcut reason belongs here because Up and
// Down in keyPressEvent move the focus with it.
bool keyReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

void ShowSegmentStatus(const QString& text)
{
    if (mainExists())
        mainWindow().Status()->setText(text);
}

// --- SegmentControl ---

QString SegmentControl::description() const
{
    // Empty once ClearBars has taken the segment away, even if someone still holds the bar.
    return mSegment ? Globals::MapSegmentDescription(*mSegment) : QString();
}

void SegmentControl::setFillColor(const QColor& color)
{
    if (m_fill == color)
        return;
    m_fill = color;
    changed();
}

// Hiding changes which bars can be reached, so the side is told with reach set and renews its
// order and its Tab stop. A bar whose side is gone just keeps the flag.
void SegmentControl::hide()
{
    if (m_hidden)
        return;
    m_hidden = true;
    if (m_side)
        m_side->barChanged(this, true);
}

void SegmentControl::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    if (m_side)
        m_side->barChanged(this, true);
}

// For changes of looks alone: the side repaints the bar's place but keeps its index.
void SegmentControl::changed()
{
    if (m_side)
        m_side->barChanged(this, false);
}

// A click acts on the match page only; on other pages it just leaves the keyboard on the bar.
void SegmentControl::MouseUp(int, int)
{
    if (shownPage() == Main::MatchIndex)
        ShowMatches();
}

// The commands depend on the page in view. On pages other than these two nothing is added, and the
// false result keeps the menu from opening.
bool SegmentControl::ConstructContextualMenu(QMenu* base, int, int)
{
    switch (shownPage()) {
    case Main::SegmentsIndex:
        for (const char* item : {"Edit Map Segment", "Show DNA Segments", "-", "Delete Map Segment"})
            addCommand(base, QLatin1String(item));
        break;
    case Main::MatchIndex:
        addCommand(base, QStringLiteral("-"));
        addCommand(base, QStringLiteral("Delete Map Segment"));
        break;
    default:
        break;
    }
    return !base->isEmpty();
}

// True only when the segment's row was deleted; editing and showing matches answer false even
// though they were carried out.
bool SegmentControl::ContextualMenuAction(QAction* item)
{
    if (!mSegment || !item)
        return false;
    const QString text = item->data().toString();
    // An own reference is needed: a redraw while the question is open clears mSegment, and the Id
    // is still read after the answer.
    const MapSegmentPtr segment = mSegment;
    if (text == QLatin1String("Edit Map Segment")) {
        if (mainExists()) {
            SegmentContainer* page = mainWindow().SegmentPage();
            page->CurrentSegment = segment;
            page->OpenSegmentWindow(false, segment);
        }
        return false;
    }
    if (text == QLatin1String("Show DNA Segments")) {
        ShowMatches();
        return false;
    }
    // A segment with a negative Id has no delete here, so neither the question nor the statement
    // is reached.
    if (text != QLatin1String("Delete Map Segment") || segment->Id < 0)
        return false;
    // The question may outlast the drawing (a resize redraws it): the bar stays until it is
    // answered, without its side then.
    const std::shared_ptr<SegmentControl> held = weak_from_this().lock();
    // The question is placed over the side, else over the main window, else it has no parent.
    QWidget* over = m_side ? static_cast<QWidget*>(m_side) : (mainExists() ? &mainWindow() : nullptr);
    if (!Globals::YesNo(over, QStringLiteral("Delete Map Segment"),
                        QStringLiteral("Do you want to delete this permanent map segment?"),
                        QStringLiteral("Note that a temporary map segment may replace it if there are MRCAs set on "
                                       "this Segment.")))
        return false;
    // The bar goes only with its row: a failed delete (reported) leaves it standing.
    if (!app().dbExecute(QStringLiteral("Delete from Segments where Id = ?"), {segment->Id}))
        return false;
    // Both calls also work when the side has let the bar go meanwhile: the flags are set and no
    // side is told.
    hide();
    setEnabled(false);
    return true;
}

void SegmentControl::ShowMatches()
{
    if (!mSegment || !mainExists())
        return;
    // Keeps the record alive while the match page works, since what it does may redraw the map and
    // clear mSegment.
    const MapSegmentPtr s = mSegment;
    const QString description = Globals::MapSegmentDescription(*s);
    ShowSegmentStatus(description);
    // Unset means that no side is asked for. Side P sends maternal false and paternal true, M the
    // reverse, and any other side leaves both unset.
    std::optional<bool> maternal, paternal;
    if (s->Side == QLatin1String("P")) {
        maternal = false;
        paternal = true;
    } else if (s->Side == QLatin1String("M")) {
        paternal = false;
        maternal = true;
    }
    mainWindow().MatchPage()->ShowSegmentOverlaps(s->Chr, s->StartPoint, s->EndPoint, std::nullopt, maternal, paternal,
                                                  std::nullopt, description, true);
}

// --- PlainSegment ---

PlainSegment::PlainSegment(QWidget* parent) : QWidget(parent)
{
    // The factory serves the whole program, so the static lets only the first side ever made
    // install it.
    static const bool installed = (QAccessible::installFactory(sideFactory), true);
    (void)installed;
    resize(500, 10);
    // A side without bars is no Tab stop; AddBar changes this with the first bar that has a
    // segment.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a button is down, and hovering could not
    // update the status text.
    setMouseTracking(true);
    connect(this, &PlainSegment::BarClicked, this, [](SegmentControl* bar, int x, int y) {
        // The click may redraw the map the bar lies on (the grid shows its stretch).
        const std::shared_ptr<SegmentControl> held = bar->weak_from_this().lock();
        bar->MouseUp(x, y);
    });
}

PlainSegment::~PlainSegment()
{
    // Interfaces go first, while the bars they speak for still exist. A bar held by someone else
    // then loses its pointer to the side, so a later hide() or setEnabled() does not reach a
    // destroyed widget.
    dropFaces();
    for (const SegmentBar& bar : m_bars)
        bar->m_side = nullptr;
}

void PlainSegment::setFillColor(const QColor& color)
{
    if (m_fill == color)
        return;
    m_fill = color;
    update();
}

// The pointer returned is good until ClearBars drops the bar; whoever stores it must forget it
// before then, as ChrSegmentContainer::removeBars does.
SegmentControl* PlainSegment::AddBar(const QRect& place, const QColor& fill, const MapSegmentPtr& segment,
                                     const QString& toolTip)
{
    auto bar = std::make_shared<SegmentControl>();
    bar->m_place = place;
    bar->m_fill = fill;
    bar->mSegment = segment;
    bar->m_toolTip = toolTip;
    bar->m_side = this;
    m_bars.push_back(bar);
    m_indexed = false;
    // After a redraw the keyboard returns to the bar of the segment it was on, recognised by its
    // place and group. Without this it would fall back to the first bar.
    if (!m_current && m_currentSegment && sameSegment(segment, m_currentSegment))
        m_current = bar.get();
    // The flag spares setting the focus policy again for each further bar.
    if (segment && !m_reachable) {
        m_reachable = true;
        setFocusPolicy(Qt::TabFocus);
    }
    if (isVisible())
        update(place);
    return bar.get();
}

void PlainSegment::ClearBars()
{
    if (m_bars.empty())
        return;
    // The bar the keyboard is on is found again among the bars drawn next.
    if (m_current)
        m_currentSegment = m_current->mSegment;
    dropFaces();
    for (const SegmentBar& bar : m_bars) {
        // A bar still held by an open menu or question lives on; without side and segment it can
        // neither repaint nor run a command.
        bar->m_side = nullptr;
        bar->mSegment.reset();
    }
    m_bars.clear();
    // These members hold raw pointers or indexes into the list just emptied, so none may survive
    // it.
    m_current = nullptr;
    m_hovered = nullptr;
    m_pressed.reset();
    m_indexed = false;
    m_columns.clear();
    m_order.clear();
    m_position.clear();
    if (m_reachable) {
        m_reachable = false;
        // The focus a side holds stays while it is drawn again.
        setFocusPolicy(Qt::NoFocus);
    }
    update();
}

SegmentControl* PlainSegment::bar(int index) const
{
    return index >= 0 && index < barCount() ? m_bars[size_t(index)].get() : nullptr;
}

// Builds three lookups in one go: for each pixel column the topmost bar, the pressable bars from
// left to right, and each such bar's position in that order. It is const and lazy, so a redraw
// that adds many bars pays for one build at the next question.
void PlainSegment::index() const
{
    if (m_indexed)
        return;
    m_indexed = true;
    const auto drawn = [](const SegmentControl& b) { return !b.m_hidden && !b.m_place.isEmpty(); };
    int right = 0;
    for (const SegmentBar& b : m_bars)
        if (drawn(*b))
            right = std::max(right, b->m_place.x() + b->m_place.width());
    // One column per pixel up to the rightmost bar's end: bars at 10 and 25, each 20 wide, need 45
    // columns. -1 stands for no bar.
    m_columns.assign(size_t(std::clamp(right, 0, MaxColumns)), -1);
    m_order.clear();
    m_position.clear();
    for (int i = 0; i < barCount(); ++i) {
        const SegmentControl& b = *m_bars[size_t(i)];
        if (drawn(b)) {
            const int from = std::max(0, b.m_place.x());
            const int to = std::min(int(m_columns.size()), b.m_place.x() + b.m_place.width());
            // Later bars overwrite earlier ones, as they do when painted: of those two bars the
            // first keeps columns 10 to 24 and the second has 25 to 44. A bar wholly left of the
            // side, say at -30 and 10 wide, gives from 0 and to -20, and std::max turns that into
            // an empty range.
            std::fill(m_columns.begin() + from, m_columns.begin() + std::max(from, to), i);
        }
        // Asked apart from being drawn, so a bar too narrow to paint can still be reached by
        // keyboard and readers.
        if (b.pressable())
            m_order.push_back(i);
    }
    // Stable, so bars starting at the same pixel keep the order they were added in.
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        return m_bars[size_t(a)]->m_place.x() < m_bars[size_t(b)]->m_place.x();
    });
    m_position.reserve(qsizetype(m_order.size()));
    // The reverse of m_order; it spares positionOf() a search.
    for (int p = 0; p < int(m_order.size()); ++p)
        m_position.insert(m_bars[size_t(m_order[size_t(p)])].get(), p);
}

SegmentControl* PlainSegment::barAt(const QPoint& at) const
{
    index();
    if (!rect().contains(at))
        return nullptr;
    if (at.x() < int(m_columns.size())) {
        // -1 answers at once, as no drawn bar covers this column at any height.
        const int top = m_columns[size_t(at.x())];
        if (top < 0)
            return nullptr;
        if (m_bars[size_t(top)]->m_place.contains(at))
            return m_bars[size_t(top)].get();
    } else if (int(m_columns.size()) < MaxColumns) {
        return nullptr;
    }
    // The uppermost bar there is lower than the point (or the side is wider than its
    // columns): the bars below it are looked at in turn.
    for (auto b = m_bars.rbegin(); b != m_bars.rend(); ++b)
        if (!(*b)->m_hidden && (*b)->m_place.contains(at))
            return b->get();
    return nullptr;
}

int PlainSegment::pressableCount() const
{
    index();
    return int(m_order.size());
}

// Null for a position out of range. nextTo() and the arrow keys count on this at both ends of the
// row.
SegmentControl* PlainSegment::pressable(int position) const
{
    index();
    return position >= 0 && position < int(m_order.size()) ? m_bars[size_t(m_order[size_t(position)])].get()
                                                             : nullptr;
}

// -1 for a bar that is not pressable or not in this side. The pointer serves as a key and is not
// followed.
int PlainSegment::positionOf(const SegmentControl* bar) const
{
    index();
    return m_position.value(bar, -1);
}

// One step left of the first bar asks for position -1 and gets null, which setCurrentBar()
// ignores, so the keyboard stays where it is.
SegmentControl* PlainSegment::nextTo(const SegmentControl* bar, int step) const
{
    const int at = positionOf(bar);
    return at < 0 ? nullptr : pressable(at + step);
}

SegmentControl* PlainSegment::currentBar() const
{
    if (m_current && positionOf(m_current) >= 0)
        return m_current;
    // The bar it was on went (its row deleted): the one that took its place, else the first.
    return pressable(0);
}

// The distance is 0 when x lies within the bar. Only a strictly smaller distance replaces the
// choice, so the bar further left wins a tie: for bars over 10 to 20 and 30 to 40, x = 25 is 5
// from both and gives the first.
SegmentControl* PlainSegment::nearestTo(int x) const
{
    SegmentControl* nearest = nullptr;
    int distance = 0;
    for (int p = 0, n = pressableCount(); p < n; ++p) {
        SegmentControl* b = pressable(p);
        const QRect r = b->geometry();
        const int d = x < r.left() ? r.left() - x : x > r.right() ? x - r.right() : 0;
        if (!nearest || d < distance) {
            nearest = b;
            distance = d;
        }
    }
    return nearest;
}

void PlainSegment::setCurrentBar(SegmentControl* bar)
{
    if (!bar || bar->m_side != this || positionOf(bar) < 0)
        return;
    // Asked before m_current changes, as the old mark must be wiped from the bar that really
    // showed it, which may be the fallback.
    SegmentControl* before = currentBar();
    m_current = bar;
    // Stored even when the bar was already current: currentBar() may have answered the first bar
    // as a fallback, and from now on that choice has to survive a redraw.
    m_currentSegment = bar->mSegment;
    if (before == bar)
        return;
    // With no mark on screen there is nothing to repaint.
    if (focusMarked()) {
        updateBar(before);
        updateBar(bar);
    }
    tellCurrent();
}

// The mark needs both the focus and a keyboard arrival or key press, so a mouse click does not
// bring it out.
bool PlainSegment::focusMarked() const
{
    return hasFocus() && m_keyFocus;
}

void PlainSegment::tellCurrent()
{
    // A hidden side tells nothing; without a reader no interface is made.
    if (!QAccessible::isActive() || !hasFocus() || !isVisible())
        return;
    const int at = positionOf(currentBar());
    if (at < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The child number is the position from left to right, the same numbering
    // SideInterface::child() uses.
    focus.setChild(at);
    QAccessible::updateAccessibility(&focus);
}

// Makes a bar's interface on first demand and remembers its id. Null for a bar of another side or
// one that cannot be pressed.
QAccessibleInterface* PlainSegment::accessibleBar(SegmentControl* bar) const
{
    if (!bar || bar->m_side != this || !bar->pressable())
        return nullptr;
    // 0 is no id. An id that no longer leads to an interface falls through, and a new one replaces
    // it in m_faces.
    if (const QAccessible::Id id = m_faces.value(bar, 0))
        if (QAccessibleInterface* face = QAccessible::accessibleInterface(id))
            return face;
    auto* face = new BarInterface(const_cast<PlainSegment*>(this), bar->shared_from_this());
    // Registering hands the interface to Qt's accessibility cache, so it is freed by id in
    // dropFace() or dropFaces() and never deleted directly.
    m_faces.insert(bar, QAccessible::registerAccessibleInterface(face));
    return face;
}

void PlainSegment::dropFace(const SegmentControl* bar) const
{
    if (const QAccessible::Id id = m_faces.take(bar))
        QAccessible::deleteAccessibleInterface(id);
}

void PlainSegment::dropFaces() const
{
    // The map is emptied before the interfaces are deleted, so a question arriving meanwhile finds
    // no id that is about to go.
    const QHash<const SegmentControl*, QAccessible::Id> faces = std::exchange(m_faces, {});
    for (const QAccessible::Id id : faces)
        QAccessible::deleteAccessibleInterface(id);
}

// Bars report their changes here. With reach set the bar may have become reachable or unreachable,
// so the order, its interface, the hover and the Tab stop are brought up to date before the
// repaint.
void PlainSegment::barChanged(SegmentControl* bar, bool reach)
{
    if (reach) {
        m_indexed = false;
        if (!bar->pressable())
            dropFace(bar);
        // Puts the idle text back in the status line, as no mouse move may follow to do it.
        if (m_hovered == bar && !bar->pressable())
            hover(nullptr);
        // A side whose last bar went (deleted, hidden) has nothing left to act on: it is no
        // stop of the Tab order, and a command that took the bar hands the keyboard on.
        if (const bool reachable = pressableCount() > 0; reachable != m_reachable) {
            m_reachable = reachable;
            setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
        }
    }
    update(bar->geometry());
}

void PlainSegment::updateBar(const SegmentControl* bar)
{
    if (bar)
        update(bar->geometry());
}

// Acts like a click in the middle of the bar, for the keyboard and for readers. Nothing happens
// unless bar and side are both enabled and shown.
void PlainSegment::Press(SegmentControl* bar)
{
    if (!bar || bar->m_side != this || !bar->isEnabled() || bar->isHidden() || !isEnabled() || !isVisible())
        return;
    // Relative to the bar's corner, as in mouseReleaseEvent: a bar 40 by 10 gives 19 and 4.
    const QPoint centre = QRect(QPoint(0, 0), bar->geometry().size()).center();
    Q_EMIT BarClicked(bar, centre.x(), centre.y());
}

void PlainSegment::OpenMenu(SegmentControl* bar)
{
    if (!bar || bar->m_side != this || !isVisible())
        return;
    // The menu opens in the middle of the visible part. A bar at 480 and 60 wide on a side 500
    // wide shows pixels 480 to 499, so x is 489. A bar with no visible part uses its corner.
    const QRect shown = bar->geometry().intersected(rect());
    const QPoint at = shown.isEmpty() ? bar->geometry().topLeft() : shown.center();
    openMenu(bar, at, mapToGlobal(at));
}

void PlainSegment::openMenu(SegmentControl* bar, const QPoint& at, const QPoint& global)
{
    // The bar outlives a redraw while its menu is up; its command then finds it without
    // its segment, and does nothing.
    const std::shared_ptr<SegmentControl> held = bar->shared_from_this();
    QMenu menu(this);
    // Commands are told the place relative to the bar, while the side's coordinates are used up to
    // here.
    const QPoint own = at - bar->geometry().topLeft();
    if (!held->ConstructContextualMenu(&menu, own.x(), own.y()) || menu.isEmpty())
        return;
    // exec() runs its own event loop, in which the side may be destroyed; the choice is then
    // dropped.
    QPointer<PlainSegment> self(this);
    QAction* chosen = menu.exec(global);
    if (chosen && self)
        held->ContextualMenuAction(chosen);
}

void PlainSegment::hover(SegmentControl* bar)
{
    if (bar == m_hovered)
        return;
    // The idle text comes first, so moving on to empty ground or to a bar without a segment leaves
    // no old description behind.
    if (m_hovered && m_hovered->mSegment)
        ShowSegmentStatus(HoverHelp::idleText());
    m_hovered = bar;
    if (bar && bar->mSegment)
        ShowSegmentStatus(bar->description());
}

bool PlainSegment::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        // A bar without a tooltip falls through to QWidget, which deals with the event as for a
        // plain widget.
        if (const SegmentControl* bar = barAt(help->pos()); bar && !bar->toolTip().isEmpty()) {
            PlainToolTip::show(help->globalPos(), bar->toolTip(), this, bar->geometry());
            return true;
        }
        break;
    }
    // The pointer may come to rest on a bar as it enters, so the status is set without waiting for
    // a move.
    case QEvent::Enter: {
        const auto* enter = static_cast<QEnterEvent*>(event);
        hover(barAt(enter->position().toPoint()));
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void PlainSegment::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_fill.isValid())
        p.fillRect(rect(), m_fill);
    // The bars in their order, the later over the earlier.
    const QRect dirty = event->rect();
    // Only bars touching the area to be repainted are filled; a bar of width 0 touches none.
    for (const SegmentBar& bar : m_bars)
        if (!bar->m_hidden && bar->m_fill.isValid() && bar->m_place.intersects(dirty))
            p.fillRect(bar->m_place, bar->m_fill);
    if (focusMarked())
        if (const SegmentControl* current = currentBar())
            // The program's own focus mark, which shows on any group colour.
            Pressable::DrawFocusMark(p, current->geometry());
}

void PlainSegment::mousePressEvent(QMouseEvent* event)
{
    SegmentControl* bar = barAt(event->position().toPoint());
    if (!bar) {
        // An ignored press goes on to the parent widget, so empty ground does not swallow clicks.
        event->ignore();
        return;
    }
    // The press is taken, so the release comes here too.
    event->accept();
    if (event->button() != Qt::LeftButton || !bar->isEnabled()) {
        // Another button, or a disabled bar, also cancels a press begun before.
        m_pressed.reset();
        return;
    }
    // Held weakly: if a redraw drops the bar before the release, the lock fails there and no click
    // is sent.
    m_pressed = bar->weak_from_this();
    // A click leaves the keyboard on the bar, as on any button.
    if (bar->pressable()) {
        // Set before the focus is taken, so focusInEvent finds this bar and not the former one.
        setCurrentBar(bar);
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
    }
}

void PlainSegment::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is used up whatever follows, so one press gives at most one click.
    const std::shared_ptr<SegmentControl> bar = std::exchange(m_pressed, {}).lock();
    if (!bar || bar->m_side != this) {
        event->ignore();
        return;
    }
    event->accept();
    // The click goes to the bar that was pressed, not to the one under the pointer now, so these
    // coordinates can lie outside the bar or be negative.
    const QPoint at = event->position().toPoint() - bar->geometry().topLeft();
    if (bar->isEnabled() && !bar->isHidden() && isEnabled())
        Q_EMIT BarClicked(bar.get(), at.x(), at.y());
}

void PlainSegment::mouseMoveEvent(QMouseEvent* event)
{
    hover(barAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void PlainSegment::leaveEvent(QEvent* event)
{
    hover(nullptr);
    QWidget::leaveEvent(event);
}

void PlainSegment::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key has no pointer behind it, so the menu goes to the current bar and the event's
    // own position is not used.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        SegmentControl* bar = hasFocus() ? currentBar() : nullptr;
        if (!bar) {
            event->ignore();
            return;
        }
        event->accept();
        OpenMenu(bar);
        return;
    }
    SegmentControl* bar = barAt(event->pos());
    // Ignoring passes the request to the parent, which may have a menu of its own.
    if (!bar || !bar->isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    openMenu(bar, event->pos(), event->globalPos());
}

void PlainSegment::keyPressEvent(QKeyEvent* event)
{
    SegmentControl* current = currentBar();
    // Arrows and Enter on the keypad carry this modifier and must work like the others; Shift,
    // Ctrl or Alt still sends the key on to QWidget.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (!current || mods != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Keys move the focus mark: it shows from the first of them.
    if (!m_keyFocus) {
        m_keyFocus = true;
        updateBar(current);
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // At either end of the row nextTo() gives null and the current bar stays.
        setCurrentBar(nextTo(current, event->key() == Qt::Key_Left ? -1 : 1));
        break;
    case Qt::Key_Home:
        setCurrentBar(pressable(0));
        break;
    case Qt::Key_End:
        setCurrentBar(pressable(pressableCount() - 1));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Without a neighbouring row the key is still accepted, so it does not move anything in
        // the parent.
        PlainSegment* to = sideAway ? sideAway(event->key() == Qt::Key_Up ? -1 : 1) : nullptr;
        if (!to)
            break;
        // The two sides may start at different places, so the centre travels through window
        // coordinates: window x 300 is 276 on a side starting at window x 24. The nearest bar
        // there becomes current before the focus moves.
        const QPoint centre = mapTo(window(), current->geometry().center());
        to->setCurrentBar(to->nearestTo(to->mapFrom(window(), centre).x()));
        to->m_keyFocus = true;
        to->setFocus(Qt::ShortcutFocusReason);
        break;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A key held down presses once; its repeats are taken without effect.
        if (!event->isAutoRepeat())
            Press(current);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PlainSegment::focusInEvent(QFocusEvent* event)
{
    // A return from another window or from a menu leaves the flag alone, so the mark comes back if
    // it was showing. Other reasons, such as a mouse click, turn it off.
    const Qt::FocusReason reason = event->reason();
    if (keyReason(reason))
        m_keyFocus = true;
    else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        m_keyFocus = false;
    QWidget::focusInEvent(event);
    updateBar(currentBar());
    // Qt tells readers of the side once this returns; the bar the keyboard is on follows.
    if (QAccessible::isActive())
        Yield::later(this, [this] { tellCurrent(); });
}

void PlainSegment::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The current bar is painted again without its mark; m_keyFocus is kept for the return.
    updateBar(currentBar());
}

// --- ChrSegmentContainer ---

ChrSegmentContainer::ChrSegmentContainer(SegmentContainer* page, qint64 chromosome, QWidget* parent,
                                         const QRect& place)
    : QWidget(parent), Chr(chromosome), m_page(page)
{
    setObjectName(QStringLiteral("ChrSegmentContainer%1").arg(chromosome));
    setGeometry(place);
    setAttribute(Qt::WA_TranslucentBackground);
    // Chromosome 23 is shown and announced as X, while Chr keeps the number for lookups.
    const QString name = Chr == 23 ? QStringLiteral("X") : QString::number(Chr);
    m_Paternal = new PlainSegment(this);
    m_Paternal->setObjectName(QStringLiteral("Paternal"));
    m_Paternal->setGeometry(24, 0, 500, 10);
    m_Paternal->setFillColor(QColor(0xE1, 0xE1, 0xE1));
    m_Paternal->setAccessibleName(QStringLiteral("Chr %1 Paternal").arg(name));
    m_Maternal = new PlainSegment(this);
    m_Maternal->setObjectName(QStringLiteral("Maternal"));
    // The paternal side takes rows 0 to 9 and this one starts at 11, which leaves a gap of one
    // pixel.
    m_Maternal->setGeometry(24, 11, 500, 10);
    m_Maternal->setFillColor(QColor(0xEA, 0xEA, 0xEA));
    m_Maternal->setAccessibleName(QStringLiteral("Chr %1 Maternal").arg(name));
    // A side knows nothing of its neighbours, so Up and Down ask the strip through this hook.
    for (PlainSegment* side : {m_Paternal, m_Maternal})
        side->sideAway = [this, side](int step) { return sideAway(side, step); };
    m_ChrLabel = Look::PlaceLabel(this, "ChrLabel", {4, 0, 18, 21}, QStringLiteral("1"), Look::georgia(),
                                  Qt::AlignRight | Qt::AlignVCenter);
    m_kit = new ResizeMyControls(this);
    m_redraw = new QTimer(this);
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(RedrawDelayMs);
    // A resize of the same size (the window shown again after a message) redraws nothing.
    connect(m_redraw, &QTimer::timeout, this, [this] {
        if (size() != m_drawnSize)
            RedrawBars();
    });

    // Open.
    m_ChrLabel->setText(name);
    // Read after setGeometry: this width is the scale that Ratio() and open() measure against.
    StartingWidth = width();
    // The main window and its pages are built before the program has its chromosome lengths:
    // a strip built then lays its backgrounds when it first shows or draws.
    open();
    // Being in the page's list is what lets Up and Down move from one strip to the next.
    if (m_page)
        m_page->ChrSegmentContainers << this;
}

PlainSegment* ChrSegmentContainer::sideAway(const PlainSegment* from, int step) const
{
    // The rows of bars as the page shows them, top to bottom: each strip's paternal side
    // above its maternal one; rows without a bar to reach are passed over.
    QVector<const ChrSegmentContainer*> strips;
    if (m_page)
        for (const ChrSegmentContainer* s : std::as_const(m_page->ChrSegmentContainers))
            strips << s;
    else
        strips << this;
    std::stable_sort(strips.begin(), strips.end(),
                     [](const ChrSegmentContainer* a, const ChrSegmentContainer* b) { return a->y() < b->y(); });
    QVector<PlainSegment*> rows;
    for (const ChrSegmentContainer* s : std::as_const(strips))
        rows << s->m_Paternal << s->m_Maternal;
    // Two rows per strip: the maternal side of the third strip from the top is row 5. The
    // const_cast is there for the search alone.
    const qsizetype at = rows.indexOf(const_cast<PlainSegment*>(from));
    if (at < 0)
        return nullptr;
    // The step gives the direction, -1 for up and 1 for down; null when the edge is reached
    // without a visible row that has bars.
    for (qsizetype i = at + step; i >= 0 && i < rows.size(); i += step)
        if (rows.at(i)->isVisible() && rows.at(i)->pressableCount() > 0)
            return rows.at(i);
    return nullptr;
}

// Pixels per unit of chromosome length: 2.0 at the starting width, and in proportion from there. A
// strip grown from 524 to 786 pixels gives 3.0.
double ChrSegmentContainer::Ratio() const
{
    return StartingWidth > 0 ? static_cast<double>(2 * width()) / StartingWidth : 2.0;
}

void ChrSegmentContainer::AddMapSegments()
{
    const qint64 profile = Globals::CurrentProfileId();
    // Without a profile the bars already drawn stay.
    if (profile < 1)
        return;
    // The strip of chromosome 1 hides the map before its bars change, and a strip that gets to the
    // end shows it again.
    if (Chr == 1 && m_page)
        m_page->SegmentMap()->hide();
    ClearMap();
    // A failed selection counts as no segments, so the strip stays empty after ClearMap.
    MapSegments = Globals::SelectSegments(profile, Chr).value_or(MapSegmentList());
    drawBars();
    if (m_page)
        m_page->SegmentMap()->show();
}

// May be called as often as wished: it does its work once, at the first call that finds a length
// for the chromosome.
void ChrSegmentContainer::open()
{
    const qint64 length = chromosomeLength(Chr);
    if (m_opened || length <= 0)
        return;
    m_opened = true;
    // The width at the starting ratio of 2, plus one pixel: a length of 250 gives 501.
    const int background = static_cast<int>(2 * length + 1);
    m_Paternal->resize(background, m_Paternal->height());
    m_Maternal->resize(background, m_Maternal->height());
    // The design is the width the page placed the strip at: a strip the page scaled before it
    // opened is scaled to its size here.
    m_kit->Init(this, static_cast<int>(StartingWidth), 24);
    m_fittedSize = size();
}

void ChrSegmentContainer::fitToSize()
{
    const App& a = app();
    // Before open() the kit has not been given the strip's design, so there is nothing it could
    // scale from.
    if (!m_opened || size() == m_fittedSize || !a.AppLoaded || a.isClosing)
        return;
    m_fittedSize = size();
    m_kit->SizAll(this);
}

void ChrSegmentContainer::drawBars()
{
    // A strip resized while hidden (its page, or the frame around the strips while the first
    // strip draws) hears of it only when shown, after its bars were drawn: the bars take
    // their height from the sides, which must stand at the strip's size first.
    open();
    fitToSize();
    // Noted so that the redraw timer can tell a real change of size from a repeat.
    m_drawnSize = size();
    // The first entry, index 0, and no choice at all both mean no limit, written as 999. Index 4
    // keeps segments up to generation 4.
    qint64 limit = m_page ? m_page->numGenerations()->currentIndex() : 0;
    if (limit < 1)
        limit = 999;
    // An empty list lets all groups through; otherwise a segment's group must be in it, whatever
    // its case.
    const QStringList groups = m_page ? m_page->CurrentGroup : QStringList();
    const double ratio = Ratio();
    for (const MapSegmentPtr& s : std::as_const(MapSegments)) {
        if (s->Chr != Chr || s->Grp.compare(QLatin1String("False_Positive_Region"), Qt::CaseInsensitive) == 0)
            continue;
        if (!groups.isEmpty() && !groups.contains(s->Grp, Qt::CaseInsensitive))
            continue;
        if (s->Generation > limit)
            continue;
        AddSegment(s, ratio);
    }
}

void ChrSegmentContainer::AddSegment(const MapSegmentPtr& segment, double ratio)
{
    // Background and bars must use the same ratio to line up: at ratio 3 a length of 250 gives 750
    // pixels, and a segment from 20 to 35 starts at 60 and is 45 wide.
    const int background = static_cast<int>(std::trunc(chromosomeLength(segment->Chr) * ratio));
    m_Paternal->resize(background, m_Paternal->height());
    m_Maternal->resize(background, m_Maternal->height());
    PlainSegment* side = segment->Side == QLatin1String("P")   ? m_Paternal
                         : segment->Side == QLatin1String("M") ? m_Maternal
                                                               : nullptr;
    // A segment whose side is neither P nor M gets no bar.
    if (!side)
        return;
    // Rounded down, so a very short segment may come out 0 wide, and an end before the start is
    // raised to 0.
    const int w = std::max(0, static_cast<int>(std::floor((segment->EndPoint - segment->StartPoint) * ratio)));
    const int h = StartingWidth > 0
                      ? static_cast<int>(std::trunc(static_cast<double>(m_Paternal->height() * width()) / StartingWidth))
                      : m_Paternal->height();
    SegmentControl* bar = side->AddBar({static_cast<int>(std::trunc(segment->StartPoint * ratio)), 0, w, h},
                                       segment->SegmentColor(), segment, segment->Notes);
    (side == m_Paternal ? PaternalSegments : MaternalSegments) << bar;
}

void ChrSegmentContainer::removeBars()
{
    // These lists hold raw pointers to bars the sides own, so they are emptied before the sides
    // let the bars go.
    MaternalSegments.clear();
    PaternalSegments.clear();
    m_Maternal->ClearBars();
    m_Paternal->ClearBars();
}

// Forgets the segments along with the bars, whereas RedrawBars keeps them and so needs no new
// selection.
void ChrSegmentContainer::ClearMap()
{
    removeBars();
    MapSegments.clear();
}

void ChrSegmentContainer::RedrawBars()
{
    removeBars();
    drawBars();
}

void ChrSegmentContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const App& a = app();
    if (!a.AppLoaded || a.isClosing)
        return;
    open();
    fitToSize();
    // Starting again restarts the wait: resizes at 0, 20 and 40 ms lead to one redraw at about 100
    // ms. The backgrounds have been scaled already.
    m_redraw->start();
}

void ChrSegmentContainer::showEvent(QShowEvent* event)
{
    // The lengths may have arrived after the strip was built, so this is a further chance to lay
    // the backgrounds before it is seen.
    open();
    QWidget::showEvent(event);
}
