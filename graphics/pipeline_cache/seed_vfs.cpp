#include "graphics/pipeline_cache/seed_vfs.h"

#include "graphics/sdl3_adapter/sdl3_io.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace prism::gfx {
namespace {

struct SeedFile {
    const sqlite3_io_methods* methods;
    SDL_IOStream* stream;
};

sqlite3_vfs* g_default_vfs;

int file_close(sqlite3_file* file) {
    auto* f = reinterpret_cast<SeedFile*>(file);
    if (f->stream)
        SDL_CloseIO(f->stream);
    f->stream = nullptr;
    return SQLITE_OK;
}

int file_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto* f = reinterpret_cast<SeedFile*>(file);
    if (amount < 0 || offset < 0 || !f->stream)
        return SQLITE_IOERR_READ;
    if (SDL_SeekIO(f->stream, offset, SDL_IO_SEEK_SET) < 0)
        return SQLITE_IOERR_SEEK;
    auto* out = static_cast<unsigned char*>(buffer);
    int64_t total = 0;
    while (total < amount) {
        size_t got = SDL_ReadIO(f->stream, out + total, static_cast<size_t>(amount - total));
        if (got == 0) {
            if (SDL_GetIOStatus(f->stream) == SDL_IO_STATUS_EOF) {
                std::memset(out + total, 0, static_cast<size_t>(amount - total));
                return SQLITE_IOERR_SHORT_READ;
            }
            return SQLITE_IOERR_READ;
        }
        total += static_cast<int64_t>(got);
        if (total > INT32_MAX)
            return SQLITE_IOERR_READ;
    }
    return SQLITE_OK;
}

int file_readonly(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int file_truncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int file_sync(sqlite3_file*, int) {
    return SQLITE_OK;
}
int file_lock(sqlite3_file*, int) {
    return SQLITE_OK;
}

int file_size(sqlite3_file* file, sqlite3_int64* size) {
    auto* f = reinterpret_cast<SeedFile*>(file);
    if (!f->stream)
        return SQLITE_IOERR_FSTAT;
    Sint64 n = SDL_GetIOSize(f->stream);
    if (n < 0)
        return SQLITE_IOERR_FSTAT;
    *size = n;
    return SQLITE_OK;
}

int file_reserved(sqlite3_file*, int* result) {
    *result = 0;
    return SQLITE_OK;
}

int file_control(sqlite3_file*, int op, void* arg) {
    switch (op) {
    case SQLITE_FCNTL_LOCKSTATE:
    case SQLITE_FCNTL_HAS_MOVED:
        *static_cast<int*>(arg) = 0;
        return SQLITE_OK;
    case SQLITE_FCNTL_SIZE_HINT:
        return SQLITE_OK;
    default:
        return SQLITE_NOTFOUND;
    }
}

int file_sector_size(sqlite3_file*) {
    return 4096;
}
int file_characteristics(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE | SQLITE_IOCAP_UNDELETABLE_WHEN_OPEN;
}

const sqlite3_io_methods kFileMethods = {
    1,
    file_close,
    file_read,
    file_readonly,
    file_truncate,
    file_sync,
    file_size,
    file_lock,
    file_lock,
    file_reserved,
    file_control,
    file_sector_size,
    file_characteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int vfs_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* f = reinterpret_cast<SeedFile*>(file);
    std::memset(f, 0, sizeof(*f));
    bool read_only = (flags & SQLITE_OPEN_READONLY) && !(flags & SQLITE_OPEN_READWRITE);
    if (!read_only || !name)
        return SQLITE_CANTOPEN;
    f->stream = SDL_IOFromFile(name, "rb");
    if (!f->stream)
        return SQLITE_CANTOPEN;
    f->methods = &kFileMethods;
    if (out_flags)
        *out_flags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int vfs_delete(sqlite3_vfs*, const char*, int) {
    return SQLITE_READONLY;
}

int vfs_access(sqlite3_vfs*, const char* name, int flags, int* result) {
    if (!result)
        return SQLITE_IOERR_ACCESS;
    *result = 0;
    if (flags == SQLITE_ACCESS_READWRITE || !name)
        return SQLITE_OK;
    if (SDL_IOStream* s = SDL_IOFromFile(name, "rb")) {
        SDL_CloseIO(s);
        *result = 1;
    }
    return SQLITE_OK;
}

int vfs_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
    if (size <= 0 || !name || !out)
        return SQLITE_CANTOPEN;
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

void* vfs_dl_open(sqlite3_vfs*, const char*) {
    return nullptr;
}
void vfs_dl_error(sqlite3_vfs*, int size, char* out) {
    sqlite3_snprintf(size, out, "%s", "Dynamic loading is unsupported");
}
void (*vfs_dl_sym(sqlite3_vfs*, void*, const char*))(void) {
    return nullptr;
}
void vfs_dl_close(sqlite3_vfs*, void*) {}

int vfs_randomness(sqlite3_vfs*, int size, char* out) {
    if (g_default_vfs && g_default_vfs->xRandomness)
        return g_default_vfs->xRandomness(g_default_vfs, size, out);
    std::memset(out, 0, static_cast<size_t>(size));
    return size;
}

int vfs_sleep(sqlite3_vfs*, int microseconds) {
    if (g_default_vfs && g_default_vfs->xSleep)
        return g_default_vfs->xSleep(g_default_vfs, microseconds);
    return microseconds;
}

int vfs_current_time(sqlite3_vfs*, double* now) {
    if (g_default_vfs && g_default_vfs->xCurrentTime)
        return g_default_vfs->xCurrentTime(g_default_vfs, now);
    *now = 2440587.5;
    return SQLITE_OK;
}

int vfs_last_error(sqlite3_vfs*, int, char*) {
    return 0;
}

sqlite3_vfs g_seed_vfs = {
    1,           sizeof(SeedFile), 4096,           nullptr,      kSeedVfsName,
    nullptr,     vfs_open,         vfs_delete,     vfs_access,   vfs_full_pathname,
    vfs_dl_open, vfs_dl_error,     vfs_dl_sym,     vfs_dl_close, vfs_randomness,
    vfs_sleep,   vfs_current_time, vfs_last_error, nullptr,      nullptr,
    nullptr,     nullptr,
};

} // namespace

int register_seed_vfs() {
    static std::once_flag once;
    static int result = SQLITE_ERROR;
    std::call_once(once, [] {
        g_default_vfs = sqlite3_vfs_find(nullptr);
        result = sqlite3_vfs_register(&g_seed_vfs, 0);
    });
    return result;
}

} // namespace prism::gfx
