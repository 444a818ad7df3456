#pragma once

#include <QString>

namespace Paths {

// The canonical form of a path, also for a file that does not exist yet (its folder is
// resolved instead). Paths are compared in this form, case-sensitively.
QString canonical(const QString& path);
bool same(const QString& a, const QString& b);
// The folder as a clean absolute path when it exists, else empty.
QString existingFolder(const QString& folder);

// What a path names, links followed. Told from the name alone: an open of a named pipe
// waits for a writer, and a read of a device may never end.
enum class Kind { Missing, Regular, Folder, NamedPipe, Device, Socket };
Kind kindOf(const QString& path);
// The kind in the user's words ("a named pipe"); empty for a regular or missing file.
QString kindWords(Kind kind);
// Whether the file's name leaves room, within its folder's limit on the bytes of a name,
// for each file SQLite keeps beside a database while it writes it. True when the folder
// is missing or tells no limit.
bool leavesRoomForJournals(const QString& path);
// Why the system refused a read or a write of a file (its error number), in the user's
// words: "the disk is full", "the disk is read-only", else the system's own words.
QString failureWords(int error);
// Writes the bytes whole to the descriptor, past any buffer: a disk that takes a part of a
// write refuses only the next one, whose reason a buffer would lose ("Unknown error"). 0
// when all is written, else the system's error number (ENOSPC for a write that took nothing).
int writeWhole(int fd, const char* data, qsizetype size);

} // namespace Paths
