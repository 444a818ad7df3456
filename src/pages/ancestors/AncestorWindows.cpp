#include "pages/ancestors/AncestorWindows.h"

#include "pages/ancestors/PedigreeChart.h"

namespace {
AncestorWindows g_none;
AncestorWindows* g_current = &g_none;
} // namespace

AncestorWindows& AncestorWindows::current()
{
    return *g_current;
}

void AncestorWindows::install(AncestorWindows* windows)
{
    g_current = windows ? windows : &g_none;
}

QWidget* AncestorWindows::PedigreeChart(qint64 seq)
{
    return PedigreeChart(seq, PedigreeKind::Profile);
}

QWidget* AncestorWindows::PedigreeChart(qint64 seq, PedigreeKind kind)
{
    return ::PedigreeChart::Open(seq, kind == PedigreeKind::Relative);
}
