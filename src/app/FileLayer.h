#pragma once

#include <sqlcipher/sqlite3.h>

// A file layer of SQLite's over another one: every call passes through, but the reads, the
// writes and the file controls go through hooks first, which may refuse them or note what
// the layer beneath answered. The layer beneath is the given one, or else the one of the
// given name, looked up at each open, so that a layer standing in for it under its name is
// found.
namespace FileLayer {

struct Hooks
{
    // Each gets the file of the layer beneath; a hook left empty passes the call through.
    int (*read)(sqlite3_file* lower, void* buffer, int amount, sqlite3_int64 offset) = nullptr;
    int (*write)(sqlite3_file* lower, const void* buffer, int amount, sqlite3_int64 offset) = nullptr;
    int (*fileControl)(sqlite3_file* lower, int op, void* arg) = nullptr;
    // Counts the reads the layer beneath refused (an input/output error) for the connection
    // whose files they were, as refusedReads tells.
    bool countRefusedReads = false;
};

// A new layer, not registered yet. It lives as long as the program: files opened through it
// keep its methods after it is unregistered.
sqlite3_vfs* make(const char* name, sqlite3_vfs* lower, const char* lowerName, Hooks hooks);

// The reads refused on the files of one connection (its database, its journal, its log) by a
// layer that counts them, from its opening to its closing. The connection is named by its
// main file as SQLite names it (sqlite3_db_filename), which is its own even where another
// connection opens the same file.
sqlite3_int64 refusedReads(const char* databaseName);

} // namespace FileLayer
