// Wires memory-card slot A to a folder below the working directory, once per process.
#include "devices/card.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {
JBX_HOST_BSS bool s_card_wired;
constexpr size_t kPathCap = 1200; // each path at most 1199 bytes

// Appends "/" + part unless the path already ends in a separator.
bool append_part(char* path, const char* part) {
    size_t len = strlen(path);
    bool has_sep = len > 0 && (path[len - 1] == '/' || path[len - 1] == '\\');
    int n = snprintf(path + len, kPathCap - len, "%s%s", has_sep ? "" : "/", part);
    return n >= 0 && static_cast<size_t>(n) < kPathCap - len;
}
// Why the folder at path could not be made: what stands there instead, or the error.
void describe_unmade_folder(const char* path, bool fits, int error, char* out, size_t size) {
    struct stat st;
    if (!fits)
        snprintf(out, size, "is too long a path");
    else if (lstat(path, &st) != 0)
        snprintf(out, size, "cannot be made (%s)", strerror(error));
    else if (S_ISLNK(st.st_mode))
        snprintf(out, size, "is a link, not a folder");
    else if (S_ISREG(st.st_mode))
        snprintf(out, size, "is a file, not a folder");
    else if (!S_ISDIR(st.st_mode))
        snprintf(out, size, "is not a folder");
    else
        snprintf(out, size, "cannot be used (%s)", strerror(error));
}
} // namespace

extern "C" void card_wire_slot_a(void) {
    if (s_card_wired)
        return;
    char saves[kPathCap];
    if (host_saves_dir(saves, sizeof saves) != 0) {
        fprintf(stderr, "[CARD] save directory path is unavailable or too long -- CARD backend "
                        "not initialized\n");
        return;
    }
    char usa[kPathCap], slot_a[kPathCap];
    strcpy(usa, saves);
    bool fits = append_part(usa, "USA");
    strcpy(slot_a, usa);
    fits = fits && append_part(slot_a, "Card A");
    const char* failed = !fits                      ? slot_a
                         : host_mkdir(saves) != 0  ? saves
                         : host_mkdir(usa) != 0    ? usa
                         : host_mkdir(slot_a) != 0 ? slot_a
                                                   : nullptr;
    if (failed) {
        const int error = errno;
        char why[160];
        describe_unmade_folder(failed, fits, error, why, sizeof why);
        fprintf(stderr, "[CARD] could not create a safe save directory tree at \"%s\": \"%s\" %s "
                        "-- CARD backend not initialized\n", saves, failed, why);
        return;
    }
    CARDSetBasePath(saves, -1);
    static const char kDiscId[] = "TQ4K58";
    char game_code[5], maker_code[3];
    memcpy(game_code, kDiscId, 4);
    game_code[4] = 0;
    memcpy(maker_code, kDiscId + 4, 2);
    maker_code[2] = 0;
    CARDInit(game_code, maker_code);
    s_card_wired = true;
    if (card_slot_in_use_elsewhere(0)) {
        // Saves of two programs on one card would overwrite each other.
        char line[kPathCap + 120];
        snprintf(line, sizeof line,
                 "[CARD] the card at %s is in use by another program: this run has no card and "
                 "saves nothing",
                 slot_a);
        fprintf(stderr, "%s\n", line);
        host_terminal_note(line);
    }
    printf("[CARD] slot A wired to prism GCI-folder backend at %s\n", slot_a);
    int32_t mem = -999, sector = -999;
    int32_t rc = CARDProbeCard(0, &mem, &sector);
    printf("[CARD] self-probe slot A: result=%d memSize=%d sectorSize=%d\n", rc, mem, sector);
    fflush(stdout);
}
