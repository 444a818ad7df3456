#include "platform/ResizeMyControls.h"

#include "app/App.h"
#include "platform/FitText.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cmath>

ResizeMyControls::ResizeMyControls(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ResizeMyControls1"));
    setGeometry(20, 20, 20, 20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

namespace {
bool g_screenTooSmall = false;
} // namespace

bool ResizeMyControls::Active()
{
    const App& a = app();
    return (a.UseResizeMyControls || g_screenTooSmall) && a.AppLoaded && !a.isClosing;
}

void ResizeMyControls::SetScreenTooSmall(bool on)
{
    g_screenTooSmall = on;
}

bool ResizeMyControls::ScreenTooSmall()
{
    return g_screenTooSmall;
}

QSize ResizeMyControls::DesignSize(const QWidget* widget)
{
    if (!widget)
        return {};
    for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        for (const ResizeMyControls* kit : above->findChildren<ResizeMyControls*>()) {
            if (kit->target() != above)
                continue;
            for (const Entry& e : kit->m_entries)
                if (e.widget == widget)
                    return e.rect.size();
        }
        if (above->isWindow())
            break;
    }
    return widget->size();
}

namespace {

// Whether the widget is scaled by a kit of its own, so that a kit above it scales it as a
// whole: a kit set up for it anywhere below it (a page may keep its kit in one of its
// frames), or a kit among its own children still to be set up (a child built before its
// parent's kit records). A kit set up for another widget, such as a page whose kit sits in
// one of its frames, leaves the frame's controls to the recording kit.
bool hasOwnKit(const QWidget* w)
{
    for (const ResizeMyControls* kit : w->findChildren<ResizeMyControls*>()) {
        if (kit->target() == w)
            return true;
        if (kit->target() == nullptr && kit->parentWidget() == w)
            return true;
    }
    return false;
}

} // namespace

QVector<ResizeMyControls*> ResizeMyControls::kitsAbove() const
{
    QVector<ResizeMyControls*> kits;
    if (!m_target)
        return kits;
    for (QWidget* above = m_target->parentWidget(); above; above = above->parentWidget()) {
        for (ResizeMyControls* kit : above->findChildren<ResizeMyControls*>())
            if (kit != this && kit->target() == above)
                kits << kit;
        if (above->isWindow())
            break;
    }
    return kits;
}

const ResizeMyControls* ResizeMyControls::scalingKit() const
{
    for (const ResizeMyControls* kit : kitsAbove())
        for (const Entry& e : kit->m_entries)
            if (e.widget == m_target)
                return kit;
    return nullptr;
}

void ResizeMyControls::record(QWidget* parent, const QVector<ResizeMyControls*>& above)
{
    const QObjectList& kids = parent->children();
    for (QObject* o : kids) {
        if (!o->isWidgetType() || qobject_cast<ResizeMyControls*>(o))
            continue;
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow())
            continue;
        Entry e;
        e.widget = w;
        e.rect = w->geometry();
        const QFont f = w->font();
        e.pointSize = f.pointSizeF();
        e.pixelSize = f.pixelSize();
        if (const auto* list = qobject_cast<const QTableView*>(w))
            e.rowHeight = list->verticalHeader()->defaultSectionSize();
        // A kit above that recorded this widget before this kit was set up (a frame of a page
        // first shown after its window was resized) has scaled it already: its record holds
        // the design, and from now on this kit alone scales the widget.
        for (ResizeMyControls* kit : above) {
            const auto held = std::find_if(kit->m_entries.cbegin(), kit->m_entries.cend(),
                                           [w](const Entry& k) { return k.widget == w; });
            if (held == kit->m_entries.cend())
                continue;
            e.rect = held->rect;
            e.pointSize = held->pointSize;
            e.pixelSize = held->pixelSize;
            e.rowHeight = held->rowHeight;
            kit->m_entries.erase(held);
        }
        m_entries << e;
        // A scroll area lays out its own viewport, scroll bars and headings, from its size and
        // from whether each bar is needed: recorded, they would be put back where they stood
        // at the design (a bar not shown then has no place of its own) over the text.
        if (!hasOwnKit(w) && !qobject_cast<QAbstractScrollArea*>(w))
            record(w, above);
    }
}

void ResizeMyControls::Init(QWidget* target, int designWidth, int designHeight)
{
    m_target = target;
    m_design = QSize(designWidth, designHeight);
    m_entries.clear();
    ratio = 1.0f;
    if (!target)
        return;
    // The design is what the kit scales, so the captions are made to fit it first.
    FitText::FitAll(target);
    const QVector<ResizeMyControls*> above = kitsAbove();
    record(target, above);
    // Whatever a kit above still holds inside the target is the target's now.
    for (ResizeMyControls* kit : above)
        kit->m_entries.removeIf(
            [target](const Entry& e) { return !e.widget || (e.widget != target && target->isAncestorOf(e.widget)); });
    // Resized while it was hidden and before it was set up: its children still stand at
    // their design places, or at the places a kit above gave them.
    if (target->size() != m_design)
        SizAll(target);
}

bool ResizeMyControls::SizAll(QWidget* target)
{
    if (!Active() || !target || target != m_target || m_design.width() <= 0 || m_design.height() <= 0)
        return false;
    const double rx = double(target->width()) / m_design.width();
    const double ry = double(target->height()) / m_design.height();
    double r = std::min(rx, ry);
    if (r <= 0)
        return false;
    // A control with a kit of its own (a button) is scaled as a whole by a kit above, whose
    // scale its contents take: neighbours whose sizes round to different whole pixels keep
    // one type size (a height of 22 rounded to 21 would make a caption 5% smaller).
    if (const ResizeMyControls* above = scalingKit(); above && above->ratio > 0)
        r = above->ratio;
    ratio = static_cast<float>(r);
    // The design sizes of the recorded frames: a control that lay inside its frame at the
    // design stays inside it, whatever each of them loses or gains by rounding.
    QHash<const QWidget*, QSize> frames;
    frames.insert(target, m_design);
    for (const Entry& e : std::as_const(m_entries))
        if (e.widget)
            frames.insert(e.widget, e.rect.size());
    for (const Entry& e : std::as_const(m_entries)) {
        QWidget* w = e.widget;
        if (!w)
            continue;
        const int left = int(std::lround(e.rect.x() * rx));
        const int top = int(std::lround(e.rect.y() * ry));
        int right = int(std::lround((e.rect.x() + e.rect.width()) * rx));
        int bottom = int(std::lround((e.rect.y() + e.rect.height()) * ry));
        const QWidget* frame = w->parentWidget();
        if (const auto design = frames.constFind(frame);
            design != frames.cend() && QRect(QPoint(), *design).contains(e.rect)) {
            right = std::min(right, frame->width());
            bottom = std::min(bottom, frame->height());
        }
        w->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
        // The widget's current font keeps any hover weight; only its size follows the scale.
        QFont f = w->font();
        if (e.pointSize > 0)
            f.setPointSizeF(std::max(1.0, e.pointSize * r));
        else if (e.pixelSize > 0)
            f.setPixelSize(std::max(1, int(std::lround(e.pixelSize * r))));
        w->setFont(f);
        if (auto* list = qobject_cast<QTableView*>(w); list && e.rowHeight > 0) {
            // Whole letters, descenders included, and a pixel for the grid line.
            const int line = QFontMetrics(f).height() + 2;
            list->verticalHeader()->setDefaultSectionSize(std::max(int(std::lround(e.rowHeight * r)), line));
        }
    }
    // Scaled fonts do not keep the exact proportion of their texts, so the captions are
    // fitted again once every control has its new place.
    for (const Entry& e : std::as_const(m_entries))
        if (e.widget)
            FitText::Fit(e.widget);
    return true;
}
