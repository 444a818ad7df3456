#pragma once

// The program's one update hook on the open connection, shared by the caches that must know
// which rows were written since they read them. A listener runs on the writing thread,
// inside the statement: it only notes what changed and never touches the database.
namespace RowWrites {
// op is SQLITE_INSERT, SQLITE_UPDATE or SQLITE_DELETE.
using Listener = void (*)(int op, const char* table, long long rowid);

// Adds a listener for the rest of the run (a few at most); adding one twice adds it once.
void addListener(Listener listener);

// Makes the hook listen on the open connection; false while none is open. Rows written
// before the first call on a connection were not heard.
bool listen();
} // namespace RowWrites
