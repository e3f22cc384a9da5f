// Stand-in for the launcher and the in-game user interface until they are built:
// the menu answers Quit (unless a test chose Play), the
// in-game interface draws nothing and there is no title art. The configured content
// folder is handed to the disc layer as the launcher does, and the touch-layout text is
// read and written as the settings window does.
#include "ui/launcher_standin.h"
#include "ui/launcher.h"

#include "runtime/disc/dvd_files.h"
#include "runtime/frame/tick_pacing.h"
#include "sound/sound.h"

#include <cstdio>
#include <cstring>

namespace {
int g_menu_answer = 1;

// An optional minus sign and digits, at most 10000, then the terminator.
bool read_int(const char*& p, char terminator, int32_t* out) {
    bool negative = *p == '-';
    if (negative)
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    int32_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 10000)
            return false;
    }
    if (*p++ != terminator)
        return false;
    *out = negative ? -v : v;
    return true;
}
} // namespace

extern "C" void jbx_ui_init(SDL_Window*) {}
extern "C" void jbx_ui_shutdown(void) {}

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
extern "C" void jbx_ui_game_frame(void) {}
extern "C" void jbx_ui_toggle_settings(void) {}
extern "C" void jbx_ui_controller_event(const SDL3_Event*) {}

extern "C" void launcher_standin_menu_answer(int quit) {
    g_menu_answer = quit;
}

extern "C" bool parse_touch_layout(const char* text, jbx_touch_layout* record) {
    if (!text || text[0] != '1' || text[1] != ';')
        return false;
    const char* p = text + 2;
    int32_t mask, x[JBX_TOUCH_BUTTONS], y[JBX_TOUCH_BUTTONS];
    if (!read_int(p, ';', &mask) || mask < 0 || mask > 2047)
        return false;
    for (int i = 0; i < JBX_TOUCH_BUTTONS; ++i) {
        if (!read_int(p, ',', &x[i]) || !read_int(p, ';', &y[i]))
            return false;
        if (x[i] < -1 || y[i] < -1 || (x[i] == -1) != (y[i] == -1))
            return false;
    }
    if (*p)
        return false;
    record->mask = mask;
    for (int i = 0; i < JBX_TOUCH_BUTTONS; ++i) {
        record->x[i] = x[i];
        record->y[i] = y[i];
    }
    return true;
}

extern "C" void format_touch_layout(const jbx_touch_layout* record, char* out) {
    int n =
        snprintf(out, JBX_TOUCH_LAYOUT_TEXT_BYTES, "1;%u;", static_cast<unsigned>(record->mask));
    for (int i = 0; i < JBX_TOUCH_BUTTONS && n > 0 && n < JBX_TOUCH_LAYOUT_TEXT_BYTES; ++i)
        n += snprintf(out + n, JBX_TOUCH_LAYOUT_TEXT_BYTES - n, "%d,%d;", record->x[i],
                      record->y[i]);
}

extern "C" bool jbx_launcher_decode_title_art(void) {
    return false;
}
