// The console's DVD calls. Module paths ("dll/...rel") read as a small synthetic
// module image naming the module, since the present modules are compiled in; every
// other path is a real file of the content folder. Every read completes at once.
#include "runtime/disc/dvd.h"

#include "runtime/disc/dvd_files.h"
#include "runtime/disc/module_binding.h"
#include "src/game/overlay.h"
#include "src/null/sdk_shim_log.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// The synthetic slots are game data: a save state captures and restores them.
dvd_synth_slot_t dvd_synth_slot[DVD_SYNTH_SLOTS];

namespace {

struct synth_name {
    const char* path;
    uint32_t module;
};
const synth_name k_synth_names[] = {
    {"dll/bootdll.rel", 1},      {"dll/selmenuDLL.rel", 2}, {"dll/fileseldll.rel", 3},
    {"dll/mdseldll.rel", 4},     {"dll/mdpartydll.rel", 5}, {"dll/w01dll.rel", 6},
    {"dll/mdpresultdll.rel", 8},
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// "m" or "M", one or more digits, then "dll.rel" in either case.
bool is_minigame_module(const char* last) {
    if (strlen(last) < 2 || (last[0] != 'm' && last[0] != 'M'))
        return false;
    const char* p = last + 1;
    if (!is_digit(*p))
        return false;
    while (is_digit(*p))
        ++p;
    return strcasecmp(p, "dll.rel") == 0;
}

dvd_synth_slot_t* synth_slot_of(const DVDFileInfo* handle) {
    if (!handle)
        return nullptr;
    for (auto& s : dvd_synth_slot)
        if (s.handle == handle)
            return &s;
    return nullptr;
}

// A handle opened again without a close gives up what it held.
void release_handle(DVDFileInfo* handle) {
    if (dvd_synth_slot_t* s = synth_slot_of(handle))
        *s = {};
    dvd_files_close(handle);
}

int32_t read_handle(DVDFileInfo* handle, void* dest, int32_t length, int32_t offset) {
    dvd_synth_slot_t* s = synth_slot_of(handle);
    if (s && s->module != 0 && (dest || length <= 0)) {
        if (length >= DVD_SYNTH_MODULE_BYTES) {
            memset(dest, 0, DVD_SYNTH_MODULE_BYTES);
            uint32_t id = MODULE_ID_BASE + s->module;
            memcpy(dest, &id, sizeof id);
        } else if (length > 0) {
            memset(dest, 0, static_cast<size_t>(length));
        }
        return 1;
    }
    return dvd_files_read(handle, dest, length, offset);
}

// A screen of the overlay table whose module this program does not have and the disc
// does not hold (the developer menu starts any of them): the module placeholder stands
// in, as for a minigame, instead of the open failure ending the program.
uint32_t absent_overlay_module(const char* path) {
    if (!path)
        return 0;
    for (int32_t i = 0; i < OM_OVL_COUNT; ++i)
        if (omOvlTbl[i].path && strcmp(path, omOvlTbl[i].path) == 0) {
            const char* slash = strrchr(path, '/');
            snprintf(mgstub_module_name, sizeof mgstub_module_name, "%s", slash ? slash + 1 : path);
            return 7;
        }
    return 0;
}

} // namespace

extern "C" uint32_t dvd_synth_module_number(const char* path) {
    if (!path)
        return 0;
    for (const auto& n : k_synth_names)
        if (strcmp(path, n.path) == 0)
            return n.module;
    const char* slash = strrchr(path, '/');
    const char* last = slash ? slash + 1 : path;
    if (!is_minigame_module(last))
        return 0;
    snprintf(mgstub_module_name, sizeof mgstub_module_name, "%s", last);
    return 7;
}

extern "C" int32_t DVDOpen(const char* path, DVDFileInfo* file_info) {
    SDK_SHIM_ONCE("DVD", "DVDOpen");
    if (!file_info)
        return 0;
    release_handle(file_info);
    memset(file_info, 0, sizeof *file_info);
    uint32_t module = dvd_synth_module_number(path);
    if (module == 0) {
        if (dvd_files_open(path, file_info))
            return 1;
        module = absent_overlay_module(path);
    }
    if (module == 0) {
        printf("[BOOT] DVDOpen: \"%s\" not found (not a synthetic REL path, not a real FST "
               "entry)\n",
               path ? path : "(null)");
        fflush(stdout);
        return 0;
    }
    file_info->length = DVD_SYNTH_MODULE_BYTES;
    dvd_synth_slot_t* slot = nullptr;
    for (auto& s : dvd_synth_slot)
        if (!s.handle) {
            slot = &s;
            break;
        }
    if (slot) {
        slot->handle = file_info;
        slot->module = module;
    } else {
        fprintf(stderr, "[WARN] dll_bridge: synth-file table full, dropping tag for %p\n",
                static_cast<void*>(file_info));
        fflush(stderr);
    }
    printf("[BOOT] DVDOpen: synthetic REL bridge for \"%s\"\n", path);
    fflush(stdout);
    return 1;
}

extern "C" int32_t DVDFastOpen(int32_t entry, DVDFileInfo* file_info) {
    SDK_SHIM_ONCE("DVD", "DVDFastOpen");
    if (!file_info)
        return 0;
    release_handle(file_info);
    memset(file_info, 0, sizeof *file_info);
    return dvd_files_fast_open(entry, file_info) ? 1 : 0;
}

extern "C" int32_t DVDReadPrio(DVDFileInfo* file_info, void* dest, int32_t length, int32_t offset) {
    SDK_SHIM_ONCE("DVD", "DVDReadPrio");
    return read_handle(file_info, dest, length, offset);
}

extern "C" int32_t DVDReadAsyncPrio(DVDFileInfo* file_info, void* dest, int32_t length,
                                    int32_t offset, DVDCallback callback, int32_t) {
    SDK_SHIM_ONCE("DVD", "DVDReadAsyncPrio");
    int32_t ok = read_handle(file_info, dest, length, offset);
    if (callback)
        callback(ok ? length : -1, file_info);
    return ok;
}

extern "C" int32_t DVDClose(DVDFileInfo* file_info) {
    SDK_SHIM_ONCE("DVD", "DVDClose");
    release_handle(file_info);
    return 1;
}

extern "C" int32_t DVDConvertPathToEntrynum(const char* path) {
    SDK_SHIM_ONCE("DVD", "DVDConvertPathToEntrynum");
    return dvd_files_path_to_entry(path);
}

extern "C" int32_t DVDGetDriveStatus(void) {
    SDK_SHIM_ONCE("DVD", "DVDGetDriveStatus");
    return 0;
}

extern "C" int32_t DVDCancel(DVDFileInfo*) {
    SDK_SHIM_ONCE("DVD", "DVDCancel");
    return 0;
}

extern "C" int32_t DVDCancelAsync(DVDFileInfo*, DVDCallback) {
    SDK_SHIM_ONCE("DVD", "DVDCancelAsync");
    return 1;
}

extern "C" int32_t DVDGetCommandBlockStatus(DVDFileInfo*) {
    SDK_SHIM_ONCE("DVD", "DVDGetCommandBlockStatus");
    return 0;
}
