// Stand-in for the launcher and the in-game user interface until they are built:
// the menu answers Quit (unless a test chose Play), the
// in-game interface draws nothing and there is no title art. The configured content
// folder is handed to the disc layer as the launcher does.
#include "ui/launcher_standin.h"
#include "ui/launcher.h"

#include "features/features.h"
#include "runtime/config/config.h"
#include "runtime/disc/dvd_files.h"
#include "sound/sound.h"

#include <cstdio>
#include <cstring>

namespace {
int g_menu_answer = 1;
const config_launcher_hooks k_launcher_hooks = {jbx_launcher_resolve_content,
                                                jbx_launcher_decode_title_art};
} // namespace

// The interface comes up: the configuration asks the launcher from here on.
extern "C" void jbx_ui_init(SDL_Window*) {
    config_set_launcher_hooks(&k_launcher_hooks);
}
// Ambient occlusion's report and release, when the program has the enhancements.
#pragma weak jbx_ao_report
extern "C" void jbx_ui_shutdown(void) {
    if (jbx_ao_report)
        jbx_ao_report();
}

extern "C" int run_launcher_menu(SDL_Window*) {
    printf("[LAUNCHER] launcher menu stand-in: answering %s\n", g_menu_answer ? "Quit" : "Play");
    fflush(stdout);
    return g_menu_answer;
}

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
extern "C" void jbx_ui_game_frame(void) {}
extern "C" void jbx_ui_toggle_settings(void) {}
extern "C" void jbx_ui_controller_event(const SDL3_Event*) {}

extern "C" void launcher_standin_menu_answer(int quit) {
    g_menu_answer = quit;
}

extern "C" bool jbx_launcher_decode_title_art(void) {
    return false;
}
