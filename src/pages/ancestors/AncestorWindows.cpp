#include "pages/ancestors/AncestorWindows.h"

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
