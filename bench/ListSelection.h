#pragma once

#include <QtGlobal>

#include <vector>

class RelativeListContainer;

namespace ListSelection {

// Lists the profile's relatives of every source in the Relatives list, as the user lists
// them, then selects every nth row, evenly over the list, up to `wanted` rows. Returns the
// selected rows' relatives in list order.
std::vector<qint64> SelectSpread(RelativeListContainer* list, int wanted);
// Gives the list the keyboard focus in its active window, on the first selected row (the
// selection kept), and lets the window take it in.
void FocusOnSelection(RelativeListContainer* list);

} // namespace ListSelection
