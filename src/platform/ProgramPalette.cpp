#include "platform/ProgramPalette.h"

#include <QApplication>
#include <QColor>
#include <QToolTip>

#include <iterator>

namespace ProgramPalette {

namespace {

struct Role
{
    QPalette::ColorRole role;
    QRgb normal;   // active and inactive windows alike
    QRgb disabled;
};

// Dark text on light grounds, the selection blue with white text, pale yellow tool tips;
// disabled texts greyed.
constexpr Role kRoles[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::NoRole, 0xff000000, 0xff000000},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    // Hints are half-transparent black: grey on whatever light ground a field has.
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Qt 6.6 on: what a style marks as chosen besides a selection (a checked box, a default button).
    {QPalette::Accent, 0xff308cc6, 0xff919191},
#endif
};
static_assert(std::size(kRoles) == QPalette::NColorRoles, "every role has its colours");

} // namespace

QPalette colours()
{
    QPalette p;
    for (const Role& r : kRoles) {
        p.setColor(QPalette::Active, r.role, QColor::fromRgba(r.normal));
        p.setColor(QPalette::Inactive, r.role, QColor::fromRgba(r.normal));
        p.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
    }
    return p;
}

void apply()
{
    const QPalette own = colours();
    if (QApplication::palette() != own)
        QApplication::setPalette(own);
    // Tool tips keep a palette apart, which a desktop's theme fills with its own.
    if (QToolTip::palette() != own)
        QToolTip::setPalette(own);
}

bool inPlace()
{
    const QPalette own = colours();
    return QApplication::palette() == own && QToolTip::palette() == own;
}

} // namespace ProgramPalette
