#pragma once

#include <QString>

struct DbError;

// Shared between the rule files only; not for callers outside src/rules.
namespace Globals::detail {

// The standard-surname pass over one relative's tree (-1: every tree) inside the caller's
// transaction; reports nothing. A failed read is returned as a failure.
DbError assignStdSurnames(qint64 relativeId);

} // namespace Globals::detail
