#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3_vfs;

// A disk that fills up or fails under the program: a file layer over SQLite's own that
// passes everything through, except that while the disk is full every write and every
// growth of a file fails as it does on a real full disk, and while it fails every read
// does, as on a drive taken away. Connections opened while a FullDisk lives go through it;
// so does the program's connection, which it opens again.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Opens the program's database again, through this layer; false when it cannot.
    bool reopenDatabase();
    void fill(bool full);
    // Reads fail with an input/output error while on.
    void failReads(bool failing);
    // The writes refused since the disk was filled.
    int refusedWrites() const;
    // Leaves the disk this many bytes for the plain writes of files (a copy, a note), which
    // then fail with ENOSPC, the last one short, as the system's on a disk that fills up; a
    // negative number gives them the whole disk again. The writes through the layer stay as
    // fill says.
    void leaveFree(qint64 bytes);
};
