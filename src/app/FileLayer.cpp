#include "app/FileLayer.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Layer
{
    sqlite3_vfs vfs; // first, so that SQLite's pointer to it is one to the layer
    sqlite3_vfs* lower;
    const char* lowerName;
    FileLayer::Hooks hooks;
};

struct LayerFile
{
    sqlite3_file base;
    sqlite3_file* lower; // as large as the layer beneath asks
    const Layer* layer;
    // The connection's name for the reads refused on this file, and whether this is its main
    // file, whose closing ends the connection's count.
    const char* database;
    bool mainFile;
};

// Refused reads by connection. Touched only when a connection opens or closes its main file
// and when a read is refused, never on a read that succeeds.
struct RefusedReads
{
    std::mutex lock;
    std::unordered_map<const char*, sqlite3_int64> counts;
};

RefusedReads& refused()
{
    static RefusedReads r;
    return r;
}

bool isRefusedRead(int rc)
{
    // The system's layer tells EIO as a damaged file system, any other failure as a failed read.
    return rc == SQLITE_IOERR_CORRUPTFS || rc == SQLITE_IOERR_READ;
}

sqlite3_file* lowerOf(sqlite3_file* f)
{
    return reinterpret_cast<LayerFile*>(f)->lower;
}

const FileLayer::Hooks& hooksOf(sqlite3_file* f)
{
    return reinterpret_cast<LayerFile*>(f)->layer->hooks;
}

int layerClose(sqlite3_file* f)
{
    sqlite3_file* lower = lowerOf(f);
    const int rc = lower->pMethods ? lower->pMethods->xClose(lower) : SQLITE_OK;
    sqlite3_free(lower);
    if (const auto* file = reinterpret_cast<LayerFile*>(f); file->mainFile) {
        RefusedReads& r = refused();
        const std::lock_guard held(r.lock);
        r.counts.erase(file->database);
    }
    return rc;
}
int layerRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    const auto hook = hooksOf(f).read;
    const int rc = hook ? hook(lowerOf(f), buffer, amount, offset)
                        : lowerOf(f)->pMethods->xRead(lowerOf(f), buffer, amount, offset);
    if (const auto* file = reinterpret_cast<LayerFile*>(f); file->database && isRefusedRead(rc)) {
        RefusedReads& r = refused();
        const std::lock_guard held(r.lock);
        ++r.counts[file->database];
    }
    return rc;
}
int layerWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const auto hook = hooksOf(f).write)
        return hook(lowerOf(f), buffer, amount, offset);
    return lowerOf(f)->pMethods->xWrite(lowerOf(f), buffer, amount, offset);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return lowerOf(f)->pMethods->xTruncate(lowerOf(f), size);
}
int layerSync(sqlite3_file* f, int flags)
{
    return lowerOf(f)->pMethods->xSync(lowerOf(f), flags);
}
int layerFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return lowerOf(f)->pMethods->xFileSize(lowerOf(f), size);
}
int layerLock(sqlite3_file* f, int level)
{
    return lowerOf(f)->pMethods->xLock(lowerOf(f), level);
}
int layerUnlock(sqlite3_file* f, int level)
{
    return lowerOf(f)->pMethods->xUnlock(lowerOf(f), level);
}
int layerCheckReservedLock(sqlite3_file* f, int* out)
{
    return lowerOf(f)->pMethods->xCheckReservedLock(lowerOf(f), out);
}
int layerFileControl(sqlite3_file* f, int op, void* arg)
{
    if (const auto hook = hooksOf(f).fileControl)
        return hook(lowerOf(f), op, arg);
    return lowerOf(f)->pMethods->xFileControl(lowerOf(f), op, arg);
}
int layerSectorSize(sqlite3_file* f)
{
    return lowerOf(f)->pMethods->xSectorSize(lowerOf(f));
}
int layerDeviceCharacteristics(sqlite3_file* f)
{
    return lowerOf(f)->pMethods->xDeviceCharacteristics(lowerOf(f));
}
int layerShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return lowerOf(f)->pMethods->xShmMap(lowerOf(f), region, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return lowerOf(f)->pMethods->xShmLock(lowerOf(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f)
{
    lowerOf(f)->pMethods->xShmBarrier(lowerOf(f));
}
int layerShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return lowerOf(f)->pMethods->xShmUnmap(lowerOf(f), deleteFlag);
}
int layerFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return lowerOf(f)->pMethods->xFetch(lowerOf(f), offset, amount, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    return lowerOf(f)->pMethods->xUnfetch(lowerOf(f), offset, p);
}

const sqlite3_io_methods kMethods = {
    3,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

int layerOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    const Layer* layer = reinterpret_cast<const Layer*>(vfs);
    auto* file = reinterpret_cast<LayerFile*>(f);
    f->pMethods = nullptr;
    sqlite3_vfs* lower = layer->lower ? layer->lower : sqlite3_vfs_find(layer->lowerName);
    if (!lower)
        return SQLITE_CANTOPEN;
    file->layer = layer;
    // SQLite names the journal and the log after the database file of their connection.
    const int kind = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL);
    file->database = layer->hooks.countRefusedReads && name && kind ? sqlite3_filename_database(name) : nullptr;
    file->mainFile = false;
    file->lower = static_cast<sqlite3_file*>(sqlite3_malloc(lower->szOsFile));
    if (!file->lower)
        return SQLITE_NOMEM;
    std::memset(file->lower, 0, static_cast<size_t>(lower->szOsFile));
    const int rc = lower->xOpen(lower, name, file->lower, flags, outFlags);
    // Without methods of its own the file is not open, and SQLite calls no close.
    if (file->lower->pMethods) {
        f->pMethods = &kMethods;
        file->mainFile = file->database && (flags & SQLITE_OPEN_MAIN_DB);
    } else {
        sqlite3_free(file->lower);
    }
    return rc;
}

} // namespace

sqlite3_vfs* FileLayer::make(const char* name, sqlite3_vfs* lower, const char* lowerName, Hooks hooks)
{
    sqlite3_vfs* model = lower ? lower : sqlite3_vfs_find(lowerName);
    if (!model)
        return nullptr;
    auto* layer = new Layer{*model, lower, lowerName, hooks};
    layer->vfs.szOsFile = static_cast<int>(sizeof(LayerFile));
    layer->vfs.zName = name;
    layer->vfs.pNext = nullptr;
    layer->vfs.xOpen = layerOpen;
    return &layer->vfs;
}

sqlite3_int64 FileLayer::refusedReads(const char* databaseName)
{
    if (!databaseName)
        return 0;
    RefusedReads& r = refused();
    const std::lock_guard held(r.lock);
    const auto it = r.counts.find(databaseName);
    return it == r.counts.end() ? 0 : it->second;
}
