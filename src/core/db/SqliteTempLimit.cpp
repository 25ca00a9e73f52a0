/*
 * Puts a SQLite VFS over the default one that wraps only temporary files and counts the bytes they
 * reach in one shared State. vfsOpen places a TempFile header at the front of the memory SQLite
 * gives each file and opens the default VFS's file right after it. Writes and size hints grow the
 * count through grow(), which refuses with SQLITE_FULL past max. Truncate and close give bytes
 * back through shrink(). The counters are atomic, so files on several connections may count at
 * once. The VFS is registered under a numbered name in the constructor and unregistered in the
 * destructor.
 */
#include "SqliteTempLimit.h"
#include <QByteArray>
#include <QUrl>
#include <atomic>
#include <sqlite3.h>

// The limit owns this through unique_ptr, so vfs, whose pAppData points back here, keeps its
// address while registered.
struct SqliteTempLimit::State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* base = nullptr;
    QByteArray name;
    std::atomic<qint64> max{0};
    // The sum of every open temporary file's counted size. hits counts refused grows.
    std::atomic<qint64> used{0};
    std::atomic<int> hits{0};
    bool registered = false;
};

namespace {

using State = SqliteTempLimit::State;

// A temporary file: the bytes it holds are counted against its limit's bound. The default VFS's
// own file follows it in the same memory.
struct TempFile {
    sqlite3_file file;
    State* state;
    // The highest end this file has been counted to, which is not necessarily its size on disk.
    sqlite3_int64 size;
    sqlite3_file* real;
};

// The real file starts at the next multiple of 8 after the header, which keeps it aligned: (28 +
// 7) & ~7 gives 32.
constexpr int kRealOffset = int((sizeof(TempFile) + 7) & ~size_t(7));
constexpr int kTempKinds = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

TempFile* temp(sqlite3_file* f) { return reinterpret_cast<TempFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return temp(f)->real; }
State* stateOf(sqlite3_vfs* vfs) { return static_cast<State*>(vfs->pAppData); }
sqlite3_vfs* baseOf(sqlite3_vfs* vfs) { return stateOf(vfs)->base; }

// Counts the file growing to end; false, and a hit, when that passes the bound.
bool grow(TempFile* t, sqlite3_int64 end)
{
    // Only growth past the counted size is charged, so rewriting bytes already written costs
    // nothing.
    if (end <= t->size)
        return true;
    const qint64 more = end - t->size;
    // The bytes are added first and taken back on refusal, so two files growing at once cannot
    // both slip under the bound. With max 100 and used 90, a file at size 0 writing 20 bytes makes
    // 110. That is refused: used returns to 90 and hits rises.
    if (t->state->used.fetch_add(more) + more > t->state->max.load()) {
        t->state->used.fetch_sub(more);
        ++t->state->hits;
        return false;
    }
    t->size = end;
    return true;
}

void shrink(TempFile* t, sqlite3_int64 to)
{
    if (to >= t->size)
        return;
    t->state->used.fetch_sub(t->size - to);
    t->size = to;
}

int fileClose(sqlite3_file* f)
{
    // Closing gives back everything the file had counted.
    shrink(temp(f), 0);
    return real(f)->pMethods->xClose(real(f));
}

int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}

int fileWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    TempFile* t = temp(f);
    const sqlite3_int64 before = t->size;
    if (!grow(t, offset + amount))
        return SQLITE_FULL;
    const int rc = t->real->pMethods->xWrite(t->real, buf, amount, offset);
    if (rc != SQLITE_OK)
        shrink(t, before);
    return rc;
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    const int rc = real(f)->pMethods->xTruncate(real(f), size);
    // The count shrinks only once the real truncate has succeeded.
    if (rc == SQLITE_OK)
        shrink(temp(f), size);
    return rc;
}

int fileSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int fileLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int fileUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int fileReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }

int fileControl(sqlite3_file* f, int op, void* arg)
{
    // A sort grows its file ahead of its writes by a size hint.
    if (op == SQLITE_FCNTL_SIZE_HINT && !grow(temp(f), *static_cast<sqlite3_int64*>(arg)))
        return SQLITE_FULL;
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}

int fileSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// Shared memory and fetch exist only in newer io_methods versions. On an older base file, the shm
// calls fail as I/O errors, while unmap and unfetch succeed doing nothing.
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    const sqlite3_io_methods* m = real(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmMap(real(f), page, size, extend, out) : SQLITE_IOERR;
}

int fileShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    const sqlite3_io_methods* m = real(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmLock(real(f), offset, n, flags) : SQLITE_IOERR;
}

void fileShmBarrier(sqlite3_file* f)
{
    if (real(f)->pMethods->iVersion >= 2)
        real(f)->pMethods->xShmBarrier(real(f));
}

int fileShmUnmap(sqlite3_file* f, int remove)
{
    const sqlite3_io_methods* m = real(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmUnmap(real(f), remove) : SQLITE_OK;
}

int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    const sqlite3_io_methods* m = real(f)->pMethods;
    if (m->iVersion >= 3)
        return m->xFetch(real(f), offset, amount, out);
    *out = nullptr;
    return SQLITE_OK;
}

int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    const sqlite3_io_methods* m = real(f)->pMethods;
    return m->iVersion >= 3 ? m->xUnfetch(real(f), offset, p) : SQLITE_OK;
}

// The table is version 3, so SQLite may call every method; each method checks the real file's
// version before using a newer call.
const sqlite3_io_methods kTempMethods = {
    3,         fileClose,  fileRead,    fileWrite,      fileTruncate,   fileSync,         fileSize,     fileLock,
    fileUnlock, fileReserved, fileControl, fileSectorSize, fileDevice,   fileShmMap,       fileShmLock,  fileShmBarrier,
    fileShmUnmap, fileFetch, fileUnfetch,
};

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    sqlite3_vfs* base = baseOf(vfs);
    // The catalog, its journal and WAL are the default VFS's own files.
    if (!(flags & kTempKinds))
        return base->xOpen(base, name, f, flags, outFlags);
    TempFile* t = temp(f);
    // pMethods stays null until the real open succeeds, so SQLite never closes a failed open
    // through this wrapper.
    t->file.pMethods = nullptr;
    t->state = stateOf(vfs);
    t->size = 0;
    // The real file lives kRealOffset bytes into the block; the constructor enlarged szOsFile by
    // that much.
    t->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
    t->real->pMethods = nullptr;
    const int rc = base->xOpen(base, name, t->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A base open that failed yet set pMethods is closed here, since nothing else closes it.
        if (t->real->pMethods)
            t->real->pMethods->xClose(t->real);
        return rc;
    }
    t->file.pMethods = &kTempMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs* v, const char* name, int sync) { return baseOf(v)->xDelete(baseOf(v), name, sync); }
int vfsAccess(sqlite3_vfs* v, const char* name, int flags, int* out) { return baseOf(v)->xAccess(baseOf(v), name, flags, out); }
int vfsFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) { return baseOf(v)->xFullPathname(baseOf(v), name, n, out); }
void* vfsDlOpen(sqlite3_vfs* v, const char* name) { return baseOf(v)->xDlOpen(baseOf(v), name); }
void vfsDlError(sqlite3_vfs* v, int n, char* out) { baseOf(v)->xDlError(baseOf(v), n, out); }
void (*vfsDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return baseOf(v)->xDlSym(baseOf(v), h, sym); }
void vfsDlClose(sqlite3_vfs* v, void* h) { baseOf(v)->xDlClose(baseOf(v), h); }
int vfsRandomness(sqlite3_vfs* v, int n, char* out) { return baseOf(v)->xRandomness(baseOf(v), n, out); }
int vfsSleep(sqlite3_vfs* v, int us) { return baseOf(v)->xSleep(baseOf(v), us); }
int vfsCurrentTime(sqlite3_vfs* v, double* out) { return baseOf(v)->xCurrentTime(baseOf(v), out); }
int vfsLastError(sqlite3_vfs* v, int n, char* out) { return baseOf(v)->xGetLastError ? baseOf(v)->xGetLastError(baseOf(v), n, out) : 0; }
int vfsCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return baseOf(v)->xCurrentTimeInt64(baseOf(v), out); }

}

SqliteTempLimit::SqliteTempLimit(qint64 maxBytes) : m_state(std::make_unique<State>())
{
    // The serial gives each limit's VFS a distinct name, so several limits may be registered at
    // once.
    static std::atomic<int> serial{0};
    State& s = *m_state;
    s.max = maxBytes;
    s.base = sqlite3_vfs_find(nullptr);
    // Without a default VFS the limit stays unregistered and isValid() is false.
    if (!s.base)
        return;
    s.name = "banket-gecici-" + QByteArray::number(++serial);
    sqlite3_vfs& v = s.vfs;
    // Version 2 at most: the system calls of version 3 belong to the default VFS alone.
    v.iVersion = qMin(s.base->iVersion, 2);
    // Each file's block holds the TempFile header, padded to kRealOffset, followed by the default
    // VFS's own file.
    v.szOsFile = kRealOffset + s.base->szOsFile;
    v.mxPathname = s.base->mxPathname;
    v.zName = s.name.constData();
    v.pAppData = &s;
    v.xOpen = vfsOpen;
    v.xDelete = vfsDelete;
    v.xAccess = vfsAccess;
    v.xFullPathname = vfsFullPathname;
    v.xDlOpen = vfsDlOpen;
    v.xDlError = vfsDlError;
    v.xDlSym = vfsDlSym;
    v.xDlClose = vfsDlClose;
    v.xRandomness = vfsRandomness;
    v.xSleep = vfsSleep;
    v.xCurrentTime = vfsCurrentTime;
    v.xGetLastError = vfsLastError;
    if (v.iVersion >= 2)
        v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // Registered with makeDflt 0, so only connections that name it, as through SqliteUriWithVfs,
    // pass through it.
    s.registered = sqlite3_vfs_register(&v, 0) == SQLITE_OK;
}

SqliteTempLimit::~SqliteTempLimit()
{
    if (m_state->registered)
        sqlite3_vfs_unregister(&m_state->vfs);
}

bool SqliteTempLimit::isValid() const { return m_state->registered; }
QString SqliteTempLimit::vfsName() const { return QString::fromLatin1(m_state->name); }
qint64 SqliteTempLimit::maxBytes() const { return m_state->max; }
// A new bound applies from the next growth. Bytes already held are not given back, so used may
// stay above a lowered max.
void SqliteTempLimit::setMaxBytes(qint64 maxBytes) { m_state->max = maxBytes; }
qint64 SqliteTempLimit::bytesInUse() const { return m_state->used; }
int SqliteTempLimit::hits() const { return m_state->hits; }

QString SqliteUriWithVfs(const QString& file, const QString& vfsName)
{
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?vfs=")
         + QString::fromLatin1(QUrl::toPercentEncoding(vfsName));
}
