// The real files of the disc: the file table read once from the content folder's
// sys/fst.bin, and the host files opened below its files directory. Host paths are
// only ever the files directory joined with a validated table path; the game's own
// path text is only walked through the table, never opened.
//
// The table and the open host files are the port's own: a save state neither
// captures nor overwrites them.
#include "runtime/disc/dvd_files.h"

#include "runtime/host/big_endian.h"

#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/host/host_section.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct dvd_table_state {
    char files_dir[DVD_FILES_PATH_BYTES];
    char fst_path[DVD_FILES_PATH_BYTES];
    bool auto_searched;
    bool load_attempted;
    bool loaded;
    uint8_t* image;
    uint32_t count;
    const char* strings;
    char** paths; // per entry: its path below the files directory; null for directories
};

struct dvd_real_file_t {
    DVDFileInfo* handle;
    FILE* file;
    int32_t length;
    std::mutex* io; // the file's position and reads
};

JBX_HOST_BSS dvd_table_state s_table;
JBX_HOST_BSS dvd_real_file_t s_real[DVD_FILES_REAL_FILES];
// The open-file table is shared by the game thread and the sound threads that stream
// through it. Taken before a file's own lock, never while holding one.
JBX_HOST_BSS std::mutex s_real_lock;
JBX_HOST_BSS std::mutex s_real_io[DVD_FILES_REAL_FILES];
JBX_HOST_BSS std::mutex s_load_lock;

// The layer's lines go to standard output, each flushed.
void log_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fflush(stdout);
}

const uint8_t* entry_at(uint32_t i) {
    return s_table.image + 12ull * i;
}
bool entry_is_dir(uint32_t i) {
    return entry_at(i)[0] == 1;
}
const char* entry_name(uint32_t i) {
    return s_table.strings + (jbx_be32(entry_at(i)) & 0xFFFFFF);
}
uint32_t entry_word4(uint32_t i) {
    return jbx_be32(entry_at(i) + 4);
}
uint32_t entry_word8(uint32_t i) {
    return jbx_be32(entry_at(i) + 8);
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool name_matches(const char* name, const char* component, size_t length) {
    for (size_t k = 0; k < length; ++k)
        if (!name[k] || ascii_lower(name[k]) != ascii_lower(component[k]))
            return false;
    return name[length] == 0;
}

void free_table(void) {
    if (s_table.paths) {
        for (uint32_t i = 0; i < s_table.count; ++i)
            free(s_table.paths[i]);
        free(s_table.paths);
    }
    free(s_table.image);
    s_table.paths = nullptr;
    s_table.image = nullptr;
    s_table.strings = nullptr;
    s_table.count = 0;
    s_table.loaded = false;
}

// Fills the path table for the entries of directory dir; false on a path over the cap
// or an allocation failure.
bool build_paths(uint32_t dir, const char* prefix) {
    uint32_t end = entry_word8(dir);
    for (uint32_t i = dir + 1; i < end;) {
        char path[DVD_FILES_ENTRY_PATH_MAX + 1];
        int n = *prefix ? snprintf(path, sizeof path, "%s/%s", prefix, entry_name(i))
                        : snprintf(path, sizeof path, "%s", entry_name(i));
        if (n < 0 || static_cast<size_t>(n) > DVD_FILES_ENTRY_PATH_MAX) {
            log_line("[WARN] dvd_files: FST entry path exceeds runtime path cap\n");
            return false;
        }
        if (entry_is_dir(i)) {
            if (!build_paths(i, path))
                return false;
            i = entry_word8(i);
            continue;
        }
        s_table.paths[i] = strdup(path);
        if (!s_table.paths[i])
            return false;
        ++i;
    }
    return true;
}

// Caller holds s_real_lock.
dvd_real_file_t* real_file_of(const DVDFileInfo* handle) {
    if (!handle)
        return nullptr;
    for (auto& r : s_real)
        if (r.handle == handle)
            return &r;
    return nullptr;
}

bool path_is_valid_root(const char* path) {
    char host[DVD_FILES_PATH_BYTES];
    return path && strlen(path) < DVD_FILES_PATH_BYTES &&
           dvd_files_host_path(path, host, sizeof host) == 0;
}

} // namespace

extern "C" int dvd_files_set_root(const char* files_dir, const char* fst_path) {
    if (s_table.load_attempted) {
        fprintf(stderr,
                "[DVD] content root change refused: the file table was already read from "
                "\"%s\" and stays in use for this run\n",
                s_table.fst_path);
        fflush(stderr);
        return -1;
    }
    if (!path_is_valid_root(files_dir) || !path_is_valid_root(fst_path)) {
        fprintf(stderr, "[DVD] launcher content override rejected: path is too long or invalid\n");
        fflush(stderr);
        return -1;
    }
    snprintf(s_table.files_dir, sizeof s_table.files_dir, "%s", files_dir);
    snprintf(s_table.fst_path, sizeof s_table.fst_path, "%s", fst_path);
    log_line("[DVD] launcher-configured content root: \"%s\"\n", s_table.files_dir);
    return 0;
}

extern "C" int dvd_files_auto_root_in(const char* base_dir) {
    if (!base_dir || !*base_dir)
        return 0;
    char folder[DVD_FILES_PATH_BYTES], files_dir[DVD_FILES_PATH_BYTES],
        fst_path[DVD_FILES_PATH_BYTES];
    if (dvd_files_join(base_dir, "content/TQ4K58", folder, sizeof folder) != 0)
        return 0;
    char message[DVD_FILES_PATH_BYTES];
    if (!dvd_files_validate_root(folder, message, sizeof message)) {
        log_line("[DVD] no usable content at \"%s\": %s\n", folder, message);
        return 0;
    }
    if (dvd_files_join(folder, "files", files_dir, sizeof files_dir) != 0 ||
        dvd_files_join(folder, "sys/fst.bin", fst_path, sizeof fst_path) != 0 ||
        !path_is_valid_root(files_dir) || !path_is_valid_root(fst_path))
        return 0;
    memcpy(s_table.files_dir, files_dir, sizeof files_dir);
    memcpy(s_table.fst_path, fst_path, sizeof fst_path);
    log_line("[DVD] content root found beside the program: \"%s\"\n", s_table.files_dir);
    return 1;
}

extern "C" void dvd_files_auto_root(void) {
    if (s_table.auto_searched)
        return;
    s_table.auto_searched = true;
    if (s_table.files_dir[0] || s_table.load_attempted)
        return;
    dvd_files_auto_root_in(SDL_GetBasePath());
}

extern "C" bool dvd_files_root_status(char* buf, size_t size) {
    dvd_files_auto_root();
    if (buf) {
        if (size == 0)
            return false;
        size_t n = strlen(s_table.files_dir);
        if (n >= size) {
            buf[0] = 0;
            return false;
        }
        memcpy(buf, s_table.files_dir, n + 1);
    }
    size_t n = strlen(s_table.fst_path);
    if (n >= DVD_FILES_PATH_BYTES)
        return false;
    char folder[DVD_FILES_PATH_BYTES];
    memcpy(folder, s_table.fst_path, n + 1);
    // Cut ".../sys/fst.bin" back to the content folder.
    for (int cut = 0; cut < 2; ++cut) {
        char* sep = nullptr;
        for (char* p = folder; *p; ++p)
            if (*p == '/' || *p == '\\')
                sep = p;
        if (!sep)
            return false;
        *sep = 0;
    }
    return dvd_files_validate_root(folder, nullptr, 0) == 1;
}

extern "C" bool dvd_files_load_fst(void) {
    // The first reader loads the table whole; the others wait for it.
    std::lock_guard lock(s_load_lock);
    if (s_table.load_attempted)
        return s_table.loaded;
    dvd_files_auto_root();
    s_table.load_attempted = true;
    const char* where = s_table.fst_path;
    FILE* f = dvd_files_fopen(where);
    if (!f) {
        fprintf(stderr,
                "[WARN] dvd_files: couldn't open FST at \"%s\" -- every real-file "
                "DVDOpen/DVDConvertPathToEntrynum will honestly report \"not found\"\n",
                where);
        fflush(stderr);
        return false;
    }
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (size < DVD_FILES_FST_MIN || size > DVD_FILES_FST_MAX || fseek(f, 0, SEEK_SET) != 0) {
        log_line("[WARN] dvd_files: FST at \"%s\" has invalid size/seek (%ld bytes)\n", where,
                 size);
        fclose(f);
        return false;
    }
    auto* image = static_cast<uint8_t*>(malloc(static_cast<size_t>(size)));
    bool read_ok =
        image && fread(image, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    fclose(f);
    if (!read_ok) {
        log_line("[WARN] dvd_files: failed to read FST at \"%s\"\n", where);
        free(image);
        return false;
    }
    char message[DVD_FILES_MESSAGE_BYTES];
    if (!dvd_files_validate_fst(image, static_cast<size_t>(size), message)) {
        log_line("[WARN] dvd_files: refusing malformed FST at \"%s\": %s\n", where, message);
        free(image);
        return false;
    }
    s_table.image = image;
    s_table.count = jbx_be32(image + 8);
    s_table.strings = reinterpret_cast<const char*>(image) + 12ull * s_table.count;
    s_table.paths = static_cast<char**>(calloc(s_table.count, sizeof(char*)));
    if (!s_table.paths) {
        log_line("[WARN] dvd_files: out of memory building FST path table\n");
        free_table();
        return false;
    }
    if (!build_paths(0, "")) {
        log_line("[WARN] dvd_files: out of memory/path capacity building FST path table\n");
        free_table();
        return false;
    }
    s_table.loaded = true;
    log_line("[DVD] fst.bin loaded: %u entries from \"%s\"\n", s_table.count, where);
    return true;
}

extern "C" int32_t dvd_files_path_to_entry(const char* path) {
    if (!path || !dvd_files_load_fst())
        return -1;
    uint32_t current = 0;
    const char* p = path;
    for (;;) {
        if (*p == 0)
            return static_cast<int32_t>(current);
        if (*p == '/') {
            current = 0;
            ++p;
            continue;
        }
        if (p[0] == '.') {
            if (p[1] == '.' && (p[2] == '/' || p[2] == 0)) {
                uint32_t parent = entry_word4(current);
                if (p[2] == 0)
                    return static_cast<int32_t>(parent);
                current = parent;
                p += 3;
                continue;
            }
            if (p[1] == '/') {
                p += 2;
                continue;
            }
            if (p[1] == 0)
                return static_cast<int32_t>(current);
        }
        const char* stop = strchr(p, '/');
        size_t length = stop ? static_cast<size_t>(stop - p) : strlen(p);
        bool more = stop != nullptr;
        uint32_t end = entry_word8(current);
        uint32_t found = 0;
        for (uint32_t i = current + 1; i < end;) {
            bool dir = entry_is_dir(i);
            if ((dir || !more) && name_matches(entry_name(i), p, length)) {
                found = i;
                break;
            }
            i = dir ? entry_word8(i) : i + 1;
        }
        if (found == 0)
            return -1;
        if (!more)
            return static_cast<int32_t>(found);
        current = found;
        p += length + 1;
    }
}

extern "C" const char* dvd_files_entry_path(int32_t entry) {
    if (!s_table.loaded || entry < 0 || static_cast<uint32_t>(entry) >= s_table.count)
        return nullptr;
    const char* rel = s_table.paths[entry];
    return rel && *rel ? rel : nullptr;
}

extern "C" int dvd_files_open_entry(int32_t entry, DVDFileInfo* handle) {
    if (!s_table.loaded || entry < 0 || static_cast<uint32_t>(entry) >= s_table.count || !handle)
        return 0;
    const char* rel = s_table.paths[entry];
    if (!rel || !*rel)
        return 0;
    char joined[DVD_FILES_PATH_BYTES];
    if (dvd_files_join(s_table.files_dir, rel, joined, sizeof joined) != 0) {
        log_line("[WARN] dvd_files: host path too long for \"%s\"\n", rel);
        return 0;
    }
    FILE* f = dvd_files_fopen(joined);
    if (!f) {
        log_line("[DVD] \"%s\" (entrynum %d) is a real FST entry but the file is missing on this "
                 "checkout (looked for \"%s\")\n",
                 rel, entry, joined);
        return 0;
    }
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (size < 0) {
        fclose(f);
        return 0;
    }
    uint32_t wanted = entry_word8(static_cast<uint32_t>(entry));
    if (static_cast<unsigned long>(size) != wanted) {
        log_line("[WARN] dvd_files: host file size for \"%s\" is %ld, but fst.bin requires %u -- "
                 "refusing\n",
                 rel, size, wanted);
        fclose(f);
        return 0;
    }
    // A handle opened again without a close gives up its earlier file first.
    dvd_files_close(handle);
    memset(handle, 0, sizeof *handle);
    {
        std::lock_guard lock(s_real_lock);
        dvd_real_file_t* slot = nullptr;
        for (size_t i = 0; i < DVD_FILES_REAL_FILES && !slot; ++i)
            if (!s_real[i].handle) {
                slot = &s_real[i];
                slot->io = &s_real_io[i];
            }
        if (!slot) {
            log_line("[WARN] dvd_files: real-file table full (%d open), can't track %p\n",
                     DVD_FILES_REAL_FILES, static_cast<void*>(handle));
            fclose(f);
            return 0;
        }
        slot->handle = handle;
        slot->file = f;
        slot->length = static_cast<int32_t>(size);
    }
    handle->start_addr = 0;
    handle->length = static_cast<uint32_t>(size);
    return 1;
}

extern "C" int dvd_files_open(const char* path, DVDFileInfo* handle) {
    int32_t entry = dvd_files_path_to_entry(path);
    if (entry < 0 || entry_is_dir(static_cast<uint32_t>(entry)) || !s_table.paths[entry])
        return 0;
    return dvd_files_open_entry(entry, handle);
}

extern "C" int dvd_files_fast_open(int32_t entry, DVDFileInfo* handle) {
    if (!dvd_files_load_fst() || entry < 0 || static_cast<uint32_t>(entry) >= s_table.count ||
        entry_is_dir(static_cast<uint32_t>(entry)) || !s_table.paths[entry])
        return 0;
    return dvd_files_open_entry(entry, handle);
}

extern "C" int dvd_files_read(DVDFileInfo* handle, void* dest, int32_t length, int32_t offset) {
    // The file's own lock is taken under the table's, so no close can come between.
    std::unique_lock table(s_real_lock);
    dvd_real_file_t* r = real_file_of(handle);
    if (!r || (!dest && length > 0)) {
        table.unlock();
        log_line("[WARN] dvd_files: read on an untracked DVDFileInfo* %p\n",
                 static_cast<void*>(handle));
        return 0;
    }
    std::lock_guard io(*r->io);
    table.unlock();
    if (length < 0 || offset < 0 || offset > r->length || fseek(r->file, offset, SEEK_SET) != 0)
        return 0;
    size_t want = static_cast<size_t>(length);
    size_t have = static_cast<size_t>(r->length - offset);
    size_t n = want < have ? want : have;
    if (n > 0 && fread(dest, 1, n, r->file) != n) {
        log_line("[WARN] dvd_files: short read (wanted %zu bytes at offset %d)\n", n, offset);
        return 0;
    }
    if (want > n)
        memset(static_cast<uint8_t*>(dest) + n, 0, want - n);
    return 1;
}

extern "C" bool dvd_files_close(DVDFileInfo* handle) {
    std::lock_guard lock(s_real_lock);
    dvd_real_file_t* r = real_file_of(handle);
    if (!r)
        return false;
    std::lock_guard io(*r->io); // a read in progress ends first
    fclose(r->file);
    *r = {};
    return true;
}

extern "C" int dvd_files_open_count(void) {
    std::lock_guard lock(s_real_lock);
    int n = 0;
    for (auto& r : s_real)
        if (r.handle)
            ++n;
    return n;
}

extern "C" void dvd_files_close_all(void) {
    std::lock_guard lock(s_real_lock);
    for (auto& r : s_real) {
        if (r.file) {
            std::lock_guard io(*r.io);
            fclose(r.file);
        }
        r = {};
    }
}

extern "C" void dvd_files_reset(void) {
    dvd_files_close_all();
    free_table();
    memset(&s_table, 0, sizeof s_table);
}
