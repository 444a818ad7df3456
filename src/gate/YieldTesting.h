#pragma once

// For tests and benchmarks only (their targets define KINLOOM_GATE_TESTING): what they set up
// through the gate's hold on Qt's private parts that the program never does itself.
#if !defined(KINLOOM_GATE_SOURCE) && !defined(KINLOOM_GATE_TESTING)
#error "YieldTesting.h is for tests and benchmarks; the program includes gate/Yield.h or gate/YieldHost.h"
#endif

class QPlatformTheme;

namespace QtInternals {

// The platform's accessibility turned on or off, as a reader's coming or going turns it.
void setAccessibilityActive(bool on);

// The theme that stands for the desktop (its palette, fonts, style), and putting another in
// its place (nullptr gives back the platform's own). Qt is not told: a theme change is.
QPlatformTheme* platformTheme();
void setPlatformTheme(QPlatformTheme* theme);

} // namespace QtInternals
