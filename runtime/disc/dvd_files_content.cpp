// Whether a folder is usable game content: the right disc, a well-formed file table,
// every file the game needs present at exactly its table size, and the three files
// the game cannot start without non-empty. Nothing here changes files.
#include "runtime/disc/dvd_files.h"

#include "runtime/config/launcher_config.h"
#include "runtime/host/big_endian.h"

#include "runtime/host/host.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>

namespace {

const char k_disc_id[] = "TQ4K58";
enum : uint64_t { WANTED_TOTAL_MAX = 0x60000000ull };

bool is_sep(char c) {
    return c == '/' || c == '\\';
}

void say(char* message, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void say(char* message, size_t size, const char* fmt, ...) {
    if (!message || size == 0)
        return;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(message, size, fmt, ap);
    va_end(ap);
}

bool starts_with_dir(const char* path, const char* dir) {
    size_t n = strlen(dir);
    return strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == 0);
}

// Size of an open file by seeking to its end; -1 when unknown.
long file_size(FILE* f) {
    if (fseek(f, 0, SEEK_END) != 0)
        return -1;
    return ftell(f);
}

struct scan_state {
    const uint8_t* fst;
    const char* strings;
    const char* files_dir;
    uint32_t mask;
    uint64_t total;
    char* message;
    size_t message_size;
};

bool check_wanted_file(scan_state* s, const char* path, uint32_t size) {
    s->total += size;
    if (s->total > WANTED_TOTAL_MAX) {
        say(s->message, s->message_size, "wanted FST manifest exceeds 1.5 GiB");
        return false;
    }
    char host[DVD_FILES_PATH_BYTES];
    long found = -1;
    if (dvd_files_join(s->files_dir, path, host, sizeof host) == 0) {
        if (FILE* f = dvd_files_fopen(host)) {
            found = file_size(f);
            fclose(f);
        }
    }
    if (found < 0 || static_cast<uint64_t>(found) != size) {
        say(s->message, s->message_size, "missing/truncated FST file: %s", path);
        return false;
    }
    if (size != 0)
        s->mask |= dvd_files_wanted_bit(path);
    return true;
}

// Walks the entries of directory dir (up to its end); path holds its relative path.
bool scan_dir(scan_state* s, uint32_t dir, char* path, size_t path_length) {
    uint32_t end = jbx_be32(s->fst + 12ull * dir + 8);
    for (uint32_t i = dir + 1; i < end;) {
        const uint8_t* e = s->fst + 12ull * i;
        const char* name = s->strings + (jbx_be32(e) & 0xFFFFFF);
        size_t name_length = strlen(name);
        size_t length = path_length ? path_length + 1 + name_length : name_length;
        if (length > DVD_FILES_ENTRY_PATH_MAX) {
            say(s->message, s->message_size, "FST path is too long at entry %u", i);
            return false;
        }
        if (path_length)
            path[path_length] = '/';
        memcpy(path + (path_length ? path_length + 1 : 0), name, name_length + 1);
        if (e[0] == 1) {
            if (!scan_dir(s, i, path, length))
                return false;
            i = jbx_be32(e + 8);
        } else {
            if (dvd_files_is_wanted(path) && !check_wanted_file(s, path, jbx_be32(e + 8)))
                return false;
            ++i;
        }
        path[path_length] = 0;
    }
    return true;
}

// Reads sys/boot.bin: exactly its size, then the end of the file.
bool boot_bin_ok(const char* path, uint8_t* header) {
    FILE* f = dvd_files_fopen(path);
    if (!f)
        return false;
    size_t n = fread(header, 1, DVD_FILES_BOOT_BIN_BYTES, f);
    bool ok = n == DVD_FILES_BOOT_BIN_BYTES && fgetc(f) == EOF && !ferror(f);
    fclose(f);
    return ok;
}

// Whether anything exists at the path (through the host path guard); with want_dir,
// whether it is a folder.
bool exists(const char* utf8_path, bool want_dir) {
    char host[HOST_PATH_MAX_UNITS * 4];
    struct stat st;
    return dvd_files_host_path(utf8_path, host, sizeof host) == 0 && stat(host, &st) == 0 &&
           (!want_dir || S_ISDIR(st.st_mode));
}

} // namespace

extern "C" int dvd_files_join(const char* dir, const char* rel, char* out, size_t out_size) {
    if (!dir || !rel || !out || out_size == 0)
        return -1;
    if (out_size > DVD_FILES_PATH_BYTES)
        out_size = DVD_FILES_PATH_BYTES;
    size_t dl = strlen(dir);
    bool dir_sep = dl > 0 && is_sep(dir[dl - 1]);
    bool rel_sep = is_sep(rel[0]);
    if (dir_sep && rel_sep)
        ++rel;
    size_t rl = strlen(rel);
    size_t joined = dl + (!dir_sep && !rel_sep ? 1 : 0) + rl;
    if (joined >= out_size)
        return -1;
    memcpy(out, dir, dl);
    size_t at = dl;
    if (!dir_sep && !rel_sep)
        out[at++] = '/';
    memcpy(out + at, rel, rl + 1);
    return 0;
}

extern "C" int dvd_files_host_path(const char* utf8_path, char* out, size_t out_size) {
    return host_wide_path(utf8_path, out, out_size);
}

extern "C" FILE* dvd_files_fopen(const char* utf8_path) {
    char host[HOST_PATH_MAX_UNITS * 4];
    if (dvd_files_host_path(utf8_path, host, sizeof host) != 0)
        return nullptr;
    // Only plain files: a folder opens for reading on this host but not on Windows, and
    // a pipe or a device would hang the read.
    return host_fopen_regular(host);
}

extern "C" bool dvd_files_nonempty(const char* utf8_path) {
    FILE* f = dvd_files_fopen(utf8_path);
    if (!f)
        return false;
    long size = file_size(f);
    fclose(f);
    return size > 0;
}

extern "C" bool dvd_files_is_wanted(const char* path) {
    if (!path)
        return false;
    return strcmp(path, "opening.bnr") == 0 || strcmp(path, "sound/JBX_SND.vrx") == 0 ||
           strcmp(path, "sound/JBX_Str.pdt") == 0 || starts_with_dir(path, "data") ||
           starts_with_dir(path, "mess") || starts_with_dir(path, "mic");
}

extern "C" uint32_t dvd_files_wanted_bit(const char* path) {
    if (!path)
        return 0;
    if (strcmp(path, "opening.bnr") == 0)
        return DVD_WANT_OPENING;
    if (strcmp(path, "sound/JBX_SND.vrx") == 0)
        return DVD_WANT_SOUND_BANK;
    if (strcmp(path, "sound/JBX_Str.pdt") == 0)
        return DVD_WANT_SOUND_STREAM;
    if (strncmp(path, "data/", 5) == 0)
        return DVD_WANT_DATA;
    if (strncmp(path, "mess/", 5) == 0)
        return DVD_WANT_MESS;
    if (strncmp(path, "mic/", 4) == 0)
        return DVD_WANT_MIC;
    return 0;
}

extern "C" int dvd_files_scan_wanted(const uint8_t* fst, const char* files_dir, uint32_t* mask,
                                     char* message, size_t message_size) {
    uint32_t count = jbx_be32(fst + 8);
    scan_state s{
        fst,         reinterpret_cast<const char*>(fst) + 12ull * count, files_dir, 0, 0, message,
        message_size};
    char path[DVD_FILES_ENTRY_PATH_MAX + 1] = "";
    bool ok = scan_dir(&s, 0, path, 0);
    if (mask)
        *mask = s.mask;
    return ok ? 1 : 0;
}

extern "C" int dvd_files_validate_root(const char* root, char* message, size_t message_size) {
    if (message && message_size)
        message[0] = 0;
    if (!root || !*root) {
        say(message, message_size, "content root is empty");
        return 0;
    }
    size_t rl = strlen(root);
    if (rl + (is_sep(root[rl - 1]) ? 0 : 1) > 1187) {
        say(message, message_size, "content root path is too long");
        return 0;
    }
    // A folder or disc header that is not there is named as missing, not as the wrong size.
    if (!exists(root, true)) {
        say(message, message_size, "content folder is missing: %s", root);
        return 0;
    }
    char path[DVD_FILES_PATH_BYTES];
    dvd_files_join(root, "sys/boot.bin", path, sizeof path);
    if (!exists(path, false)) {
        say(message, message_size, "missing: %s", path);
        return 0;
    }
    uint8_t header[DVD_FILES_BOOT_BIN_BYTES];
    if (!boot_bin_ok(path, header)) {
        say(message, message_size, "sys/boot.bin must be exactly 0x440 bytes: %s", path);
        return 0;
    }
    if (memcmp(header, k_disc_id, 6) != 0) {
        say(message, message_size, "sys/boot.bin is not Gala Crossing USA (TQ4K58)");
        return 0;
    }
    char fst_path[DVD_FILES_PATH_BYTES], files_dir[DVD_FILES_PATH_BYTES];
    if (dvd_files_join(root, "sys/fst.bin", fst_path, sizeof fst_path) != 0 ||
        dvd_files_join(root, "files", files_dir, sizeof files_dir) != 0) {
        say(message, message_size, "content root path is too long");
        return 0;
    }
    FILE* f = dvd_files_fopen(fst_path);
    long size = f ? file_size(f) : -1;
    if (size < DVD_FILES_FST_MIN || size > DVD_FILES_FST_MAX || fseek(f, 0, SEEK_SET) != 0) {
        if (f)
            fclose(f);
        say(message, message_size, "missing or implausible: %s", fst_path);
        return 0;
    }
    auto* fst = static_cast<uint8_t*>(malloc(static_cast<size_t>(size)));
    bool read_ok = fst && fread(fst, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    fclose(f);
    if (!read_ok) {
        free(fst);
        say(message, message_size, "could not read: %s", fst_path);
        return 0;
    }
    char table_message[DVD_FILES_MESSAGE_BYTES];
    if (!dvd_files_validate_fst(fst, static_cast<size_t>(size), table_message)) {
        free(fst);
        say(message, message_size, "invalid sys/fst.bin: %s", table_message);
        return 0;
    }
    uint32_t mask = 0;
    int scanned = dvd_files_scan_wanted(fst, files_dir, &mask, message, message_size);
    free(fst);
    if (!scanned)
        return 0;
    if (mask != DVD_WANT_ALL) {
        say(message, message_size,
            "FST is incomplete (need opening.bnr, both sound banks, and data/mess/mic files)");
        return 0;
    }
    for (const char* rel :
         {"files/opening.bnr", "files/sound/JBX_SND.vrx", "files/sound/JBX_Str.pdt"}) {
        if (dvd_files_join(root, rel, path, sizeof path) != 0) {
            say(message, message_size, "content root path is too long");
            return 0;
        }
        if (!dvd_files_nonempty(path)) {
            say(message, message_size, "missing or empty: %s", path);
            return 0;
        }
    }
    return 1;
}

namespace {
// A content root named in the configuration passes these rules from the program's start.
__attribute__((constructor)) void install_root_rule() {
    launcher_config_set_root_rule(dvd_files_validate_root);
}
} // namespace
