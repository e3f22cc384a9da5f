// The rules a file table and its names must pass before anything is read through
// them: every index, offset and name stays inside the table, the directory tree is
// well formed, and no name can turn into a device, a reserved character or a path
// trick on the host.
#include "runtime/disc/dvd_files.h"

#include "runtime/host/big_endian.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

enum : uint64_t {
    FST_MAX_ENTRIES = 65536,
    FST_MAX_NESTING = 256, // open directories, the root included
    GAMECUBE_DISC_BYTES = 1459978240ull,
    NAME_HASH_START = 0x14650fb0739d0383ull,
    NAME_HASH_PRIME = 0x100000001b3ull,
};

struct fst_dir_stack_entry {
    uint32_t index;
    uint32_t end;
    uint32_t path_length;
};

struct fst_name_record {
    const char* name;
    uint64_t hash;
    uint32_t parent;
    uint32_t index;
};

void refuse(char* message, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void refuse(char* message, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(message, DVD_FILES_MESSAGE_BYTES, fmt, ap);
    va_end(ap);
}

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool equal_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (ascii_upper(*a) != ascii_upper(*b))
            return false;
    return *a == *b;
}

uint64_t name_hash(const char* name) {
    uint64_t h = NAME_HASH_START;
    for (const char* p = name; *p; ++p) {
        h ^= static_cast<uint8_t>(ascii_upper(*p));
        h *= NAME_HASH_PRIME;
    }
    return h;
}

bool is_device_base(const char* name, size_t len) {
    static const char* const devices[] = {"CON",    "PRN",     "AUX",   "NUL",
                                          "CONIN$", "CONOUT$", "CLOCK$"};
    char up[8];
    if (len == 0 || len >= sizeof up)
        return false;
    for (size_t i = 0; i < len; ++i)
        up[i] = ascii_upper(name[i]);
    up[len] = 0;
    for (const char* d : devices)
        if (strcmp(up, d) == 0)
            return true;
    return len == 4 && (memcmp(up, "COM", 3) == 0 || memcmp(up, "LPT", 3) == 0) && up[3] >= '1' &&
           up[3] <= '9';
}

// The checks of one entry (i) against the innermost open directory; true when good.
bool check_entry(const uint8_t* fst, uint32_t i, const char* strings, uint64_t string_bytes,
                 fst_dir_stack_entry* stack, uint32_t* depth, char* message) {
    while (*depth > 0 && stack[*depth - 1].end <= i)
        --*depth;
    if (*depth == 0) {
        refuse(message, "FST entry %llu lies outside the root subtree",
               static_cast<unsigned long long>(i));
        return false;
    }
    const uint8_t* e = fst + 12ull * i;
    uint32_t type = e[0];
    uint32_t name_offset = jbx_be32(e) & 0xFFFFFF;
    uint32_t word4 = jbx_be32(e + 4), word8 = jbx_be32(e + 8);
    if (type > 1) {
        refuse(message, "FST entry %llu has invalid type %llu", static_cast<unsigned long long>(i),
               static_cast<unsigned long long>(type));
        return false;
    }
    if (name_offset >= string_bytes) {
        refuse(message, "FST entry %llu name offset %llu is out of range",
               static_cast<unsigned long long>(i), static_cast<unsigned long long>(name_offset));
        return false;
    }
    const char* name = strings + name_offset;
    const void* nul = memchr(name, 0, string_bytes - name_offset);
    if (!nul) {
        refuse(message, "FST entry %llu name is not NUL terminated",
               static_cast<unsigned long long>(i));
        return false;
    }
    if (!dvd_files_is_safe_name(name)) {
        refuse(message, "FST entry %llu has an unsafe host filename",
               static_cast<unsigned long long>(i));
        return false;
    }
    const fst_dir_stack_entry& parent = stack[*depth - 1];
    uint64_t name_length = static_cast<const char*>(nul) - name;
    uint64_t path_length = parent.path_length + (parent.path_length != 0 ? 1 : 0) + name_length;
    if (path_length > DVD_FILES_ENTRY_PATH_MAX) {
        refuse(message, "FST entry %llu path exceeds %llu bytes",
               static_cast<unsigned long long>(i),
               static_cast<unsigned long long>(DVD_FILES_ENTRY_PATH_MAX));
        return false;
    }
    if (type == 1) {
        if (word4 != parent.index || word8 <= i || word8 > parent.end) {
            refuse(message, "FST directory %llu has invalid parent/end %u/%u (parent %llu, end "
                   "after %llu and at most %llu)",
                   static_cast<unsigned long long>(i), word4, word8,
                   static_cast<unsigned long long>(parent.index),
                   static_cast<unsigned long long>(i),
                   static_cast<unsigned long long>(parent.end));
            return false;
        }
        if (*depth >= FST_MAX_NESTING) {
            refuse(message, "FST directory nesting exceeds %llu levels",
                   static_cast<unsigned long long>(FST_MAX_NESTING));
            return false;
        }
        stack[(*depth)++] = {i, word8, static_cast<uint32_t>(path_length)};
    } else if (static_cast<uint64_t>(word4) + word8 > GAMECUBE_DISC_BYTES) {
        refuse(message, "FST file %llu offset/size exceeds the GameCube disc range",
               static_cast<unsigned long long>(i));
        return false;
    }
    return true;
}

// Names that differ only in letter case inside one directory land on one host file.
bool check_sibling_clash(const uint8_t* fst, uint32_t count, const char* strings, char* message) {
    auto* records = static_cast<fst_name_record*>(malloc(sizeof(fst_name_record) * count));
    auto* stack = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * 2 * count));
    if (!records || !stack) {
        free(records);
        free(stack);
        refuse(message, "out of memory checking %llu FST names",
               static_cast<unsigned long long>(count));
        return false;
    }
    // {index, end} pairs of the open directories.
    uint32_t depth = 1;
    stack[0] = 0;
    stack[1] = count;
    uint32_t n = 0;
    for (uint32_t i = 1; i < count; ++i) {
        while (depth > 1 && stack[2 * (depth - 1) + 1] <= i)
            --depth;
        const uint8_t* e = fst + 12ull * i;
        const char* name = strings + (jbx_be32(e) & 0xFFFFFF);
        records[n++] = {name, name_hash(name), stack[2 * (depth - 1)], i};
        if (e[0] == 1) {
            stack[2 * depth] = i;
            stack[2 * depth + 1] = jbx_be32(e + 8);
            ++depth;
        }
    }
    bool ok = true;
    if (count > 2) {
        std::sort(records, records + n, [](const fst_name_record& a, const fst_name_record& b) {
            if (a.parent != b.parent)
                return a.parent < b.parent;
            if (a.hash != b.hash)
                return a.hash < b.hash;
            return a.index < b.index;
        });
        // Names that share a hash need not be equal, so every pair of a run of equal
        // parent and hash is compared: a clash can sit behind a different name.
        for (uint32_t start = 0; start < n && ok;) {
            uint32_t end = start + 1;
            while (end < n && records[end].parent == records[start].parent &&
                   records[end].hash == records[start].hash)
                ++end;
            for (uint32_t j = start; j < end && ok; ++j)
                for (uint32_t k = j + 1; k < end && ok; ++k)
                    if (equal_ignoring_case(records[j].name, records[k].name)) {
                        refuse(message, "FST sibling entries %llu and %llu collide on the host",
                               static_cast<unsigned long long>(records[j].index),
                               static_cast<unsigned long long>(records[k].index));
                        ok = false;
                    }
            start = end;
        }
    }
    free(records);
    free(stack);
    return ok;
}

} // namespace

extern "C" bool dvd_files_is_safe_name(const char* name) {
    if (!name || !*name)
        return false;
    size_t len = strlen(name);
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c > 0x7E || strchr("\"*:<>?\\|/", c))
            return false;
    }
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return false;
    if (name[len - 1] == ' ' || name[len - 1] == '.')
        return false;
    const char* dot = strchr(name, '.');
    return !is_device_base(name, dot ? static_cast<size_t>(dot - name) : len);
}

extern "C" int dvd_files_validate_fst(const uint8_t* bytes, size_t size, char* message) {
    char scratch[DVD_FILES_MESSAGE_BYTES];
    if (!message)
        message = scratch;
    message[0] = 0;
    if (!bytes || size < DVD_FILES_FST_MIN) {
        refuse(message, "FST is too small (%llu bytes)", static_cast<unsigned long long>(size));
        return 0;
    }
    if (size > DVD_FILES_FST_MAX) {
        refuse(message, "FST exceeds the %llu-byte size limit",
               static_cast<unsigned long long>(DVD_FILES_FST_MAX));
        return 0;
    }
    if (jbx_be32(bytes) != 0x01000000u) {
        refuse(message, "FST root entry is not the canonical directory entry");
        return 0;
    }
    if (jbx_be32(bytes + 4) != 0) {
        refuse(message, "FST root directory has a nonzero parent index");
        return 0;
    }
    uint32_t count = jbx_be32(bytes + 8);
    if (count < 1 || count > FST_MAX_ENTRIES || count > size / 12) {
        refuse(message, "FST entry count %llu does not fit in %llu bytes",
               static_cast<unsigned long long>(count), static_cast<unsigned long long>(size));
        return 0;
    }
    auto* stack = static_cast<fst_dir_stack_entry*>(malloc(sizeof(fst_dir_stack_entry) * count));
    if (!stack) {
        refuse(message, "out of memory validating %llu FST entries",
               static_cast<unsigned long long>(count));
        return 0;
    }
    if (count == 1) {
        free(stack);
        return 1;
    }
    const char* strings = reinterpret_cast<const char*>(bytes) + 12ull * count;
    uint64_t string_bytes = size - 12ull * count;
    stack[0] = {0, count, 0};
    uint32_t depth = 1;
    for (uint32_t i = 1; i < count; ++i) {
        if (!check_entry(bytes, i, strings, string_bytes, stack, &depth, message)) {
            free(stack);
            return 0;
        }
    }
    free(stack);
    return check_sibling_clash(bytes, count, strings, message) ? 1 : 0;
}
