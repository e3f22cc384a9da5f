// Before the game boots: the configured content folder handed to the disc layer (or
// left to the automatic resolution, with the reason), and the master volume applied.
#include "ui/launcher.h"

#include "runtime/config/config.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/frame/tick_pacing.h"
#include "sound/sound.h"

#include <cstdio>
#include <cstring>

namespace {
// root, a slash unless it ends in one, then leaf; false when root is longer than limit.
bool below_root(const char* root, const char* leaf, size_t limit, char* out) {
    size_t n = strlen(root);
    bool sep = n > 0 && (root[n - 1] == '/' || root[n - 1] == '\\');
    if (n + (sep ? 0 : 1) > limit)
        return false;
    snprintf(out, DVD_FILES_PATH_BYTES, "%s%s%s", root, sep ? "" : "/", leaf);
    return true;
}
} // namespace

extern "C" void jbx_launcher_apply_content_root(void) {
    if (launcher_inactive())
        return;
    // Without JBX_TICK_HZ the configured rate applies.
    tick_hz_env_reset();
    const jbx_launcher_config* cfg = launcher_config();
    const char* root = cfg->content_root;
    if (*root) {
        char error[DVD_FILES_PATH_BYTES] = "";
        if (dvd_files_validate_root(root, error, sizeof error) != 1) {
            printf("[LAUNCHER] configured game.content_root failed validation (%s) -- using "
                   "automatic resolution\n",
                   error);
        } else {
            char files[DVD_FILES_PATH_BYTES], fst[DVD_FILES_PATH_BYTES];
            if (!below_root(root, "files", 1094, files) ||
                !below_root(root, "sys/fst.bin", 1088, fst) || dvd_files_set_root(files, fst) != 0)
                printf("[LAUNCHER] configured game.content_root paths are too long -- using "
                       "automatic resolution\n");
        }
    }
    audio_out_sdl_set_gain(static_cast<float>(cfg->master_volume) / 100.0f);
    fflush(stdout);
}
