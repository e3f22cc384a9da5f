// The graphics cache folder, the environment overrides of the graphics configuration
// and the graphics layer's log sink.
#include "runtime/boot/boot_graphics.h"
#include "runtime/boot/boot.h"

#include "features/features.h"
#include "runtime/config/display_choice.h"
#include "runtime/config/enhancements.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/host/env.h"
#include "runtime/host/host_section.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* level_name(uint32_t level) {
    static const char* const kNames[] = {"DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
    return level < 5 ? kNames[level] : "?";
}

// Where needle occurs in the first length bytes of text, or null.
const char* find_in(const char* text, size_t length, const char* needle) {
    return static_cast<const char*>(memmem(text, length, needle, strlen(needle)));
}
} // namespace

extern "C" char* gpu_cache_dir_create(const char* app_name) {
    char* pref = nullptr;
    const char* base = jbx_env_text("JBX_GPU_CACHE_PATH");
    if (!base) {
        pref = SDL_GetPrefPath(nullptr, app_name);
        if (!pref) {
            // SDL's text names the folder it could not make and why.
            fprintf(stderr,
                    "[BOOT] cannot create graphics cache in the preference folder: %s -- set "
                    "JBX_GPU_CACHE_PATH to a folder that can be written\n",
                    SDL_GetError());
            return nullptr;
        }
        base = pref;
    }
    size_t n = strlen(base);
    while (n > 0 && (base[n - 1] == '/' || base[n - 1] == '\\'))
        --n;
    static const char kLeaf[] = "/gpu-cache-v3";
    char* path = static_cast<char*>(malloc(n + sizeof kLeaf));
    if (path) {
        memcpy(path, base, n);
        memcpy(path + n, kLeaf, sizeof kLeaf);
    }
    if (pref)
        SDL_free(pref);
    if (!path)
        return nullptr;
    if (!SDL_CreateDirectory(path)) {
        fprintf(stderr,
                "[BOOT] cannot create graphics cache '%s': %s -- remove what is in the way, or "
                "set JBX_GPU_CACHE_PATH to a folder that can be written\n",
                path, SDL_GetError());
        free(path);
        return nullptr;
    }
    return path;
}

extern "C" int parse_window_dim(const char* text, size_t length, uint32_t* out) {
    if (!text || length == 0)
        return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        uint32_t d = static_cast<uint32_t>(text[i] - '0');
        if (v > (16384 - d) / 10)
            return 0;
        v = v * 10 + d;
    }
    if (v < 1)
        return 0;
    if (out)
        *out = v;
    return 1;
}

extern "C" void boot_window_size_override(prism_init_config* config) {
    const char* text = jbx_env_text("JBX_WINDOW_SIZE");
    if (!text)
        return;
    const char* x = strchr(text, 'x');
    uint32_t w = 0, h = 0;
    bool ok = x && !strchr(x + 1, 'x') && parse_window_dim(text, x - text, &w) &&
              parse_window_dim(x + 1, strlen(x + 1), &h);
    if (!ok) {
        printf("[BOOT] JBX_WINDOW_SIZE=\"%s\" -- malformed (expected WxH), ignoring\n", text);
        return;
    }
    printf("[BOOT] JBX_WINDOW_SIZE=%ux%u -- initial window size overridden\n", w, h);
    config->window_width = w;
    config->window_height = h;
}

extern "C" uint32_t boot_aa_choice(prism_init_config* config) {
    const char* msaa = getenv("JBX_MSAA");
    const char* ssaa = getenv("JBX_SSAA");
    const char* fxaa = getenv("JBX_FXAA");
    config->msaa_samples = 1;
    config->ssaa_factor = 1.0f;
    if (msaa || ssaa || fxaa) {
        const char* label = "Off";
        uint32_t fx = 0;
        if (msaa && strcmp(msaa, "4") == 0) {
            config->msaa_samples = 4;
            label = "MSAA 4x";
        } else if (ssaa && strcmp(ssaa, "2") == 0) {
            config->ssaa_factor = 2.0f;
            label = "SSAA 2x";
        } else if (ssaa && strcmp(ssaa, "1.5") == 0) {
            config->ssaa_factor = 1.5f;
            label = "SSAA 1.5x";
        } else if (fxaa && strcmp(fxaa, "1") == 0) {
            fx = 1;
            label = "FXAA";
        }
        printf("[BOOT] AA env override (JBX_MSAA > JBX_SSAA > JBX_FXAA): %s\n", label);
        return fx;
    }
    switch (jbx_enh_aa()) {
    case 1:
        config->msaa_samples = 4;
        return 0;
    case 2:
        return 1;
    case 3:
        config->ssaa_factor = 1.5f;
        return 0;
    case 4:
        config->ssaa_factor = 2.0f;
        return 0;
    default:
        return 0;
    }
}

namespace {
// The lever's names, indexed by the graphics layer's backend number.
const char* const kBackendNames[] = {"auto",   "d3d11",    "d3d12",  "metal", "vulkan",
                                     "opengl", "opengles", "webgpu", "null"};
constexpr uint32_t kBackendCount = sizeof kBackendNames / sizeof kBackendNames[0];
} // namespace

extern "C" void boot_gpu_levers(prism_init_config* config) {
    if (jbx_env_switch("JBX_ALLOW_CPU_ADAPTER")) {
        config->allow_cpu_adapter = 1;
        printf("[BOOT] JBX_ALLOW_CPU_ADAPTER set -- software graphics adapters are accepted\n");
    }
    const char* name = jbx_env_text("JBX_GPU_BACKEND");
    if (!name)
        return;
    for (uint32_t b = 0; b < kBackendCount; ++b) {
        if (strcmp(name, kBackendNames[b]) == 0) {
            config->backend = b;
            printf("[BOOT] JBX_GPU_BACKEND=%s -- backend %u requested\n", name, b);
            return;
        }
    }
    printf("[BOOT] JBX_GPU_BACKEND=\"%s\" -- unknown backend name, ignoring\n", name);
}

extern "C" void boot_gpu_backend_report(uint32_t requested, uint32_t used) {
    if (requested == 0 || requested == used || requested >= kBackendCount)
        return;
    fprintf(stderr, "[BOOT] graphics backend %s was asked for, but that backend is not available "
                    "on this system; using %s\n",
            kBackendNames[requested], used < kBackendCount ? kBackendNames[used] : "another");
}

extern "C" void prism_log_sink(uint32_t level, const char* module, const char* message,
                               size_t length) {
    if (!module)
        module = "";
    if (!message) {
        message = "";
        length = 0;
    }
    int shown = length > 0x7fffffff ? 0x7fffffff : static_cast<int>(length);
    printf("[PRISM %s: %s] %.*s\n", level_name(level), module, shown, message);
    fflush(stdout);
    static const char kDim[] = "maxTextureDimension2D: ";
    if (const char* at = find_in(message, length, kDim)) {
        const char* p = at + sizeof kDim - 1;
        const char* end = message + length;
        uint32_t v = 0;
        int digits = 0;
        bool too_big = false;
        while (p < end && *p >= '0' && *p <= '9') {
            if (!too_big) {
                v = v * 10 + static_cast<uint32_t>(*p - '0');
                too_big = v > 1000000;
            }
            ++digits;
            ++p;
        }
        if (digits > 0 && !too_big && v >= 1)
            max_texture_dim_set(v);
    }
    static const char kMode[] = "present mode ";
    if (const char* at = find_in(message, length, kMode)) {
        const char* p = at + sizeof kMode - 1;
        char mode[32];
        size_t n = 0;
        while (p + n < message + length && n < sizeof mode - 1 && p[n])
            ++n;
        memcpy(mode, p, n);
        mode[n] = '\0';
        present_mode_learned(mode);
    }
    if (level == 4) {
        // A fatal report ends the program with the documented fatal code, not an abort.
        fprintf(stderr, "[FATAL] graphics layer: %s: %.*s\n", module, shown, message);
        jbx_exit(1);
    }
}
