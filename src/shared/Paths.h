#pragma once

#include <QString>

namespace Paths {

// The canonical form of a path, also for a file that does not exist yet (its folder is
// resolved instead). Paths are compared in this form, case-sensitively.
QString canonical(const QString& path);
bool same(const QString& a, const QString& b);
// The folder as a clean absolute path when it exists, else empty.
QString existingFolder(const QString& folder);

} // namespace Paths
