// The live configuration record, the file's place beside the executable, and loading
// and saving it when the launcher is in use.
#include "runtime/config/launcher_config.h"

#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/config/config.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kFileName = "jbx_config.json";

struct config_state {
    int32_t ready;
    int32_t active;
    jbx_launcher_config cfg;
    char path[JBX_CONFIG_PATH_BYTES];
    char path_override[JBX_CONFIG_PATH_BYTES];
    char saves[JBX_CONFIG_PATH_BYTES];
    char started_backend[JBX_CONFIG_BACKEND_BYTES];
    int32_t rejected;   // the file on disk was refused at load
    int32_t kept_aside; // and has been copied aside before the first save over it
    // The content root last checked and its verdict.
    char checked_root[JBX_CONFIG_CONTENT_ROOT_BYTES];
    int32_t checked;
    int32_t root_usable;
};

// Port state: a save-state restore must leave the user's settings as they are now.
JBX_HOST_BSS config_state g_config;
JBX_HOST_BSS config_root_rule s_root_rule;

config_state& state() {
    if (!g_config.ready) {
        launcher_config_defaults(&g_config.cfg);
        g_config.ready = 1;
    }
    return g_config;
}

void set_up_path(config_state& st) {
    st.path[0] = 0;
    if (st.path_override[0]) {
        snprintf(st.path, sizeof st.path, "%s", st.path_override);
        return;
    }
    const char* base = SDL_GetBasePath();
    if (!base) {
        snprintf(st.path, sizeof st.path, "%s", kFileName);
        return;
    }
    size_t len = strlen(base);
    bool has_sep = len > 0 && (base[len - 1] == '/' || base[len - 1] == '\\');
    if (len > (has_sep ? 1008u : 1007u)) {
        printf("[LAUNCHER] executable path is too long for config path -- config disabled\n");
        fflush(stdout);
        return;
    }
    snprintf(st.path, sizeof st.path, "%s%s%s", base, has_sep ? "" : "/", kFileName);
}

void set_up_saves(config_state& st) {
    if (host_wide_path("saves", st.saves, sizeof st.saves) != 0)
        snprintf(st.saves, sizeof st.saves, "saves");
}

// A content root from the file is only used once it passes the content rules. A refused
// one is not replaced by the content beside the program: the launcher opens its menu so
// that the player picks the content again, and the line says so.
void check_root(config_state& st, bool report) {
    const char* root = st.cfg.content_root;
    if (st.checked && !strcmp(root, st.checked_root))
        return;
    snprintf(st.checked_root, sizeof st.checked_root, "%s", root);
    st.checked = 1;
    st.root_usable = 0;
    if (!*root)
        return;
    char why[256] = "";
    st.root_usable = s_root_rule && s_root_rule(root, why, sizeof why) == 1;
    if (!st.root_usable && report) {
        printf("[LAUNCHER] config.json: game.content_root \"%s\" is not usable content (%s) -- "
               "not used: the launcher menu opens to choose the game content\n",
               root, why);
        fflush(stdout);
    }
}

// Copies the refused file to the first free "<path>.rejected" name, so a save over it
// never loses what the user wrote. True when it was kept or is gone anyway.
bool keep_rejected(const char* path) {
    char host[HOST_PATH_MAX_UNITS * 4];
    if (config_host_path(path, host, sizeof host) != 0)
        return false;
    int in = host_open_regular(host);
    if (in < 0 && errno == ENOENT)
        return true;
    if (in < 0) {
        printf("[LAUNCHER] could not keep the rejected config aside -- not saving over %s\n",
               path);
        fflush(stdout);
        return false;
    }
    std::string name;
    char aside[HOST_PATH_MAX_UNITS * 4];
    int out = -1;
    for (unsigned n = 0; n < 100 && out < 0; ++n) {
        name = std::string(path) + ".rejected";
        if (n > 0)
            name += "." + std::to_string(n);
        if (config_host_path(name.c_str(), aside, sizeof aside) != 0)
            break;
        out = open(aside, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0 && errno != EEXIST)
            break;
    }
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < r;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(r - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    close(in);
    if (out >= 0) {
        ok = fsync(out) == 0 && ok;
        ok = close(out) == 0 && ok;
        if (!ok)
            unlink(aside);
    }
    if (ok) {
        printf("[LAUNCHER] the rejected config was kept as %s before saving over it\n",
               name.c_str());
    } else {
        printf("[LAUNCHER] could not keep the rejected config aside -- not saving over %s\n", path);
    }
    fflush(stdout);
    return ok;
}

} // namespace

extern "C" int32_t load_launcher_config(bool budget_given, bool script_given,
                                        int32_t* menu_requested) {
    config_state& st = state();
    int32_t forced = 0;
    st.active = launcher_decision(budget_given, script_given, &forced) ? 1 : 0;
    if (menu_requested)
        *menu_requested = 0;
    if (!st.active)
        return 0;
    set_up_path(st);
    set_up_saves(st);
    launcher_config_defaults(&st.cfg);
    st.rejected = 0;
    st.kept_aside = 0;
    st.checked = 0;
    if (st.path[0])
        st.rejected = launcher_config_read_file(st.path, &st.cfg) == JBX_CONFIG_REJECTED;
    check_root(st, true);
    jbx_enh_settings enh;
    launcher_config_enh_get(&st.cfg, &enh);
    jbx_enh_apply(&enh);
    static_assert(sizeof st.started_backend == sizeof st.cfg.backend);
    memcpy(st.started_backend, st.cfg.backend, sizeof st.started_backend);
    if (menu_requested)
        *menu_requested = forced || !st.cfg.launcher_skip;
    return 1;
}

extern "C" void save_launcher_config(void) {
    config_state& st = state();
    if (!st.path[0])
        return;
    if (st.rejected && !st.kept_aside) {
        if (!keep_rejected(st.path))
            return;
        st.kept_aside = 1;
    }
    launcher_config_write_file(st.path, &st.cfg);
}

extern "C" jbx_launcher_config* launcher_config(void) {
    return &state().cfg;
}
extern "C" bool launcher_inactive(void) {
    return !state().active;
}
extern "C" const char* launcher_config_path(void) {
    return state().path;
}
extern "C" void launcher_config_set_root_rule(config_root_rule rule) {
    g_config.checked = 0;
    s_root_rule = rule;
}

extern "C" const char* launcher_config_started_backend(void) {
    return state().started_backend;
}
extern "C" const char* saves_dir_path(void) {
    return state().saves;
}

extern "C" const char* config_content_root(void) {
    config_state& st = state();
    if (!st.active)
        return "";
    check_root(st, false);
    return st.root_usable ? st.cfg.content_root : "";
}

extern "C" void launcher_config_use_path(const char* path) {
    config_state& st = state();
    snprintf(st.path_override, sizeof st.path_override, "%s", path ? path : "");
}

extern "C" void launcher_config_reset(void) {
    memset(&g_config, 0, sizeof g_config);
    state();
}
