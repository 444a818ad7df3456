#include "platform/ResizeMyControls.h"

#include "app/App.h"
#include "platform/FitText.h"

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

// A kit placed in a child scales that child's controls only when it was set up for the child
// (or is still to be set up, as a child built before its parent's kit records). A kit set up
// for another widget, such as a page whose kit sits in one of its frames, leaves the
// child's controls to the recording kit.
bool hasOwnKit(const QWidget* w)
{
    const auto kits = w->findChildren<ResizeMyControls*>(QString(), Qt::FindDirectChildrenOnly);
    for (const ResizeMyControls* kit : kits)
        if (kit->target() == nullptr || kit->target() == w)
            return true;
    return false;
}

} // namespace

void ResizeMyControls::record(QWidget* parent)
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
        m_entries << e;
        if (!hasOwnKit(w))
            record(w);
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
    record(target);
    // Resized while it was hidden and before it was set up: its children still stand at
    // their design places.
    if (target->size() != m_design)
        SizAll(target);
}

bool ResizeMyControls::SizAll(QWidget* target)
{
    if (!Active() || !target || target != m_target || m_design.width() <= 0 || m_design.height() <= 0)
        return false;
    const double rx = double(target->width()) / m_design.width();
    const double ry = double(target->height()) / m_design.height();
    const double r = std::min(rx, ry);
    if (r <= 0)
        return false;
    ratio = static_cast<float>(r);
    for (const Entry& e : std::as_const(m_entries)) {
        QWidget* w = e.widget;
        if (!w)
            continue;
        const int left = int(std::lround(e.rect.x() * rx));
        const int top = int(std::lround(e.rect.y() * ry));
        const int right = int(std::lround((e.rect.x() + e.rect.width()) * rx));
        const int bottom = int(std::lround((e.rect.y() + e.rect.height()) * ry));
        w->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
        // The widget's current font keeps any hover weight; only its size follows the scale.
        QFont f = w->font();
        if (e.pointSize > 0)
            f.setPointSizeF(std::max(1.0, e.pointSize * r));
        else if (e.pixelSize > 0)
            f.setPixelSize(std::max(1, int(std::lround(e.pixelSize * r))));
        w->setFont(f);
    }
    // Scaled fonts do not keep the exact proportion of their texts, so the captions are
    // fitted again once every control has its new place.
    for (const Entry& e : std::as_const(m_entries))
        if (e.widget)
            FitText::Fit(e.widget);
    return true;
}
