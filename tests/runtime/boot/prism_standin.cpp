// Test-only fake of the graphics layer for the boot and frame-boundary tests: start-up
// reports no window and the Null backend, no frame can be drawn, and the event pump
// hands out whatever was queued with prism_standin_queue_event.
#include "tests/runtime/boot/prism_standin.h"
#include "graphics/log.h"
#include "graphics/prism.h"

#include <cstring>
#include <string>
#include <vector>

namespace prism::gx::fifo {
void flush() __attribute__((weak));
} // namespace prism::gx::fifo

namespace {
prism_init_config g_config;
std::string g_app_name, g_cache_dir; // the layer keeps its own copies
uint32_t g_fxaa;
bool g_frames_drawable;
int g_begun, g_ended, g_shutdowns;
std::vector<prism_event> g_queued;
std::vector<prism_event> g_list;
} // namespace

extern "C" void prism_initialize(prism_init_info* info, int, char**,
                                 const prism_init_config* config) {
    if (config)
        g_config = *config;
    g_app_name = g_config.app_name ? g_config.app_name : "Prism";
    g_config.app_name = g_app_name.c_str();
    if (g_config.cache_dir) {
        g_cache_dir = g_config.cache_dir;
        g_config.cache_dir = g_cache_dir.c_str();
    }
    prism::set_log_callback(g_config.log_callback);
    prism::set_log_level(g_config.log_level);
    static constexpr prism::LogModule Log("prism");
    Log.info("Prism initializing");
    if (info) {
        *info = prism_init_info{};
        info->backend = PRISM_BACKEND_NULL;
        info->config_dir = g_config.config_dir;
        info->cache_dir = g_config.cache_dir;
    }
}

extern "C" void prism_shutdown(void) {
    ++g_shutdowns;
}

extern "C" const prism_event* prism_update(void) {
    g_list.swap(g_queued);
    g_queued.clear();
    g_list.push_back(prism_event{});
    return g_list.data();
}

extern "C" bool prism_begin_frame(void) {
    if (!g_frames_drawable)
        return false;
    ++g_begun;
    return true;
}

extern "C" void prism_end_frame(void) {
    // The GX front end lives in a library above this one; the program always has it.
    if (prism::gx::fifo::flush)
        prism::gx::fifo::flush();
    ++g_ended;
}

extern "C" uint32_t prism_set_fxaa(uint32_t mode) {
    return g_fxaa = mode == 1 ? 1 : 0;
}

extern "C" void prism_standin_queue_event(const prism_event* ev) {
    if (ev)
        g_queued.push_back(*ev);
}

extern "C" void prism_standin_set_frames_drawable(bool drawable) {
    g_frames_drawable = drawable;
}

extern "C" void prism_standin_counts(int* begun, int* ended, int* shutdowns) {
    if (begun)
        *begun = g_begun;
    if (ended)
        *ended = g_ended;
    if (shutdowns)
        *shutdowns = g_shutdowns;
}

extern "C" const prism_init_config* prism_current_config(void) {
    return &g_config;
}

extern "C" const prism_init_config* prism_standin_config(void) {
    return &g_config;
}

extern "C" uint32_t prism_standin_fxaa(void) {
    return g_fxaa;
}

namespace prism::window {
namespace {
int g_resize_requests;
bool g_letterbox = true;
} // namespace

void request_resize() {
    ++g_resize_requests;
}

void set_letterbox(bool letterbox) {
    g_letterbox = letterbox;
}

prism_window_size get_window_size() {
    // Headless: the logical frame stands in for the window's framebuffer.
    return prism_window_size{640, 480, 640, 480, 640, 480, 1.0f};
}

int request_resize_count() {
    return g_resize_requests;
}
} // namespace prism::window
