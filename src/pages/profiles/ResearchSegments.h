#pragma once

#include <QString>

// Gathering a family group's DNA into a research profile: an ordinary profile into which
// the segments that the group's relatives have in the other profiles are copied, with the
// overlapping segments of the relatives in common with them, so that they can be studied
// under the research profile's own pedigree. Widget-free, so it can be tested without the
// research-profile window that calls it.
namespace Research {

// Copies the relative's segments of the group (every segment when the group name is
// empty) from every profile other than the research profile, and for each of them the
// overlapping segments that the relative and the relatives in common with it have in the
// same profile. A segment already held by the research profile for the same relative,
// chromosome and source widens the stored one instead of adding a row. Every relative that
// receives a segment gets its summary row in the research profile, and its totals are
// recomputed. All of one relative's copy is one transaction: a failure rolls it back, is
// reported under "ResearchProfile" and gives False.
bool AddSegments(qint64 researchProfileId, qint64 relativeId, const QString& groupName);

} // namespace Research
