#include "support/FullDisk.h"

#include "app/App.h"
#include "app/Database.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<bool> g_full{false};
std::atomic<bool> g_readsFail{false};
std::atomic<int> g_refused{0};
sqlite3_vfs* g_real = nullptr;

struct ShimFile
{
    sqlite3_file base;
    sqlite3_file* real; // right behind this struct, in the same allocation
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

int refuse()
{
    ++g_refused;
    return SQLITE_FULL;
}

int shimClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int shimRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    // As the system's layer tells a read the drive refused (EIO): the connection reports it
    // as a damaged file, with the system's error number beside it.
    if (g_readsFail) {
        errno = EIO;
        return SQLITE_IOERR_CORRUPTFS;
    }
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int shimWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    if (g_full)
        return refuse();
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int shimUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg)
{
    // A full disk cannot grow a file ahead of its writes either.
    if (g_full && op == SQLITE_FCNTL_SIZE_HINT)
        return refuse();
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out)
{
    return realOf(f)->pMethods->xFetch(realOf(f), off, n, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p)
{
    return realOf(f)->pMethods->xUnfetch(realOf(f), off, p);
}

const sqlite3_io_methods kMethods = {
    3,           shimClose,         shimRead,      shimWrite,          shimTruncate,
    shimSync,    shimFileSize,      shimLock,      shimUnlock,         shimCheckReservedLock,
    shimFileControl, shimSectorSize, shimDeviceCharacteristics, shimShmMap, shimShmLock,
    shimShmBarrier, shimShmUnmap,  shimFetch,     shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    std::memset(shim->real, 0, static_cast<size_t>(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // Without methods of its own the file is not open, and SQLite calls no close.
    f->pMethods = shim->real->pMethods ? &kMethods : nullptr;
    return rc;
}

// Stands in for the system's layer under its name, beneath the program's own layer, which
// looks the system's layer up by name at each open and so sees what this one refuses.
sqlite3_vfs& shimVfs()
{
    static sqlite3_vfs vfs = [] {
        g_real = sqlite3_vfs_find("unix");
        sqlite3_vfs v = *g_real;
        v.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
        v.pNext = nullptr;
        v.xOpen = shimOpen;
        return v;
    }();
    return vfs;
}

} // namespace

FullDisk::FullDisk()
{
    sqlite3_vfs& vfs = shimVfs();
    // After the program's layer (the default), before the system's: found first by its name.
    // Without the program's layer in place it is the default itself.
    sqlite3_vfs_register(&vfs, sqlite3_vfs_find(nullptr) == g_real ? 1 : 0);
    g_full = false;
    g_readsFail = false;
    g_refused = 0;
}

FullDisk::~FullDisk()
{
    g_full = false;
    g_readsFail = false;
    // Later connections write to the disk itself again; the files still open through the
    // layer keep its methods.
    sqlite3_vfs_unregister(&shimVfs());
}

bool FullDisk::reopenDatabase()
{
    App& a = app();
    if (!a.db)
        return false;
    const QString path = a.db->path();
    return a.db->open(path, App::DatabaseKey(), false) == Database::OpenStatus::Ok;
}

void FullDisk::fill(bool full)
{
    g_refused = 0;
    g_full = full;
}

void FullDisk::failReads(bool failing)
{
    g_readsFail = failing;
}

int FullDisk::refusedWrites() const
{
    return g_refused;
}
