#pragma once

// Long loops on the user-interface thread let the window repaint now and then. The
// yield is throttled (about every 50 ms) and does nothing on any other thread.
namespace Yield {
void maybe();
void now();

// While one lives, neither yields: work that must not be re-entered (a merge run by the
// clean-up inside its transaction) holds the event loop off, also in what it calls.
class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};
} // namespace Yield
