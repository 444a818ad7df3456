#include "support/FullDisk.h"

#include "app/App.h"
#include "app/Database.h"
#include "app/FileLayer.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The room left for plain writes of files; negative for the whole disk.
std::atomic<qint64> g_free{-1};

std::atomic<bool> g_full{false};
std::atomic<bool> g_readsFail{false};
std::atomic<int> g_refused{0};
sqlite3_vfs* g_real = nullptr;

int refuse()
{
    ++g_refused;
    return SQLITE_FULL;
}

int shimRead(sqlite3_file* lower, void* buf, int n, sqlite3_int64 off)
{
    // As the system's layer tells a read the drive refused (EIO): the connection reports it
    // as a damaged file.
    if (g_readsFail) {
        errno = EIO;
        return SQLITE_IOERR_CORRUPTFS;
    }
    return lower->pMethods->xRead(lower, buf, n, off);
}
int shimWrite(sqlite3_file* lower, const void* buf, int n, sqlite3_int64 off)
{
    if (g_full)
        return refuse();
    return lower->pMethods->xWrite(lower, buf, n, off);
}
int shimFileControl(sqlite3_file* lower, int op, void* arg)
{
    // A full disk cannot grow a file ahead of its writes either.
    if (g_full && op == SQLITE_FCNTL_SIZE_HINT)
        return refuse();
    return lower->pMethods->xFileControl(lower, op, arg);
}

// Stands in for the system's layer under its name, beneath the program's own layer, which
// looks the system's layer up by name at each open and so sees what this one refuses.
sqlite3_vfs& shimVfs()
{
    static sqlite3_vfs* vfs = [] {
        g_real = sqlite3_vfs_find("unix");
        FileLayer::Hooks hooks;
        hooks.read = shimRead;
        hooks.write = shimWrite;
        hooks.fileControl = shimFileControl;
        return FileLayer::make("unix", g_real, nullptr, hooks);
    }();
    return *vfs;
}

} // namespace

// The system's write, standing in front of it for the whole test program: plain writes of
// regular files take from the room leaveFree left; everything else passes through.
extern "C" ssize_t write(int fd, const void* buffer, size_t size)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    struct stat st;
    if (g_free.load() < 0 || size == 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return next(fd, buffer, size);
    qint64 room = g_free.load();
    qint64 taken = 0;
    do {
        if (room < 0)
            return next(fd, buffer, size);
        taken = std::min<qint64>(room, static_cast<qint64>(size));
    } while (!g_free.compare_exchange_weak(room, room - taken));
    if (taken == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = next(fd, buffer, static_cast<size_t>(taken));
    if (written < taken)
        g_free += taken - std::max<ssize_t>(written, 0);
    return written;
}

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
    g_free = -1;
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

void FullDisk::leaveFree(qint64 bytes)
{
    g_free = bytes < 0 ? -1 : bytes;
}
