#pragma once

#include <QString>

struct DbError;

// Shared between the rule files only; not for callers outside src/rules.
namespace Globals::detail {

// "Database Error: " and the message, without an explanation line: a message box on the
// main window when shown from the user-interface thread outside an import, otherwise a
// line of the import log, since no other thread may show a dialog.
void showDatabaseError(const DbError& error);

// The standard-surname pass over one relative's tree (-1: every tree) inside the caller's
// transaction; reports nothing. A failed read is returned as a failure.
DbError assignStdSurnames(qint64 relativeId);

} // namespace Globals::detail
