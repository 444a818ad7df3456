#pragma once

// Long loops on the user-interface thread let the window repaint now and then. The
// yield is throttled (about every 50 ms) and does nothing on any other thread.
namespace Yield {
void maybe();
void now();
} // namespace Yield
