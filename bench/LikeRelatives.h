#pragma once

#include <QtGlobal>

// Like relatives on the heavy database for the benchmarks of the merge: a copy of a relative
// as a second import of the same person leaves it.
namespace LikeRelatives {

// A like relative of the kept one: its record, its segments (moved a little, so they fold;
// with farOff every third far off, so it moves), keys, summaries, ICW links, links and a
// note. Returns its id. Through the bare SQL of BareSql.h, which ends the process on a
// failure.
qint64 Make(qint64 kept, bool farOff = true);

} // namespace LikeRelatives
