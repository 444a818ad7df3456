#pragma once

#include <QtGlobal>

namespace Globals {

// The display modes of the segment grid and of the overlap lists. Kept as plain integer
// values, since pages store and compare them as numbers.
namespace eSelectBy {
enum : qint64 {
    FullDisplay = 0,
    Overlapping = 1,
    Triangulations = 2,
    ICW = 3,
    NotICW = 4,
    NameSearch = 5,
    SurnameSearch = 6,
    HideList = 8,
    ProfilesICW = 9,
    UniqueToProfile = 10,
    AllICW = 11,
};
} // namespace eSelectBy

} // namespace Globals
