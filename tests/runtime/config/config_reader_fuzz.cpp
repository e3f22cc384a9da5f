// The configuration reader on arbitrary bytes: it never crashes, never accepts what
// the strict rules refuse, keeps every accepted value in range, and what the writer
// makes of an accepted record reads back as the same record.
#include "runtime/config/launcher_config.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

const char* const kKnown[] = {
    "launcher.skip",
    "video.window_mode",
    "video.window_scale",
    "video.vsync",
    "video.backend",
    "video.display",
    "video.window_x",
    "video.window_y",
    "video.show_fps",
    "video.fps_corner",
    "game.tick_hz",
    "game.content_root",
    "audio.master_volume",
    "video.widescreen",
    "video.shadow_quality",
    "video.unlocked_fps",
    "video.aa",
    "video.msaa",
    "enhancements.preset",
    "enhancements.widescreen",
    "enhancements.unlocked_fps",
    "enhancements.shadow_quality",
    "enhancements.aa",
    "enhancements.sfx_voices",
    "enhancements.heap_scale",
    "enhancements.ambient_occlusion",
    "touch.enabled",
    "touch.size",
    "touch.opacity",
    "touch.floating",
    "touch.layout",
};

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "config reader fault: %s\n", what);
        abort();
    }
}

bool is_known(const std::string& key) {
    for (const char* k : kKnown)
        if (key == k)
            return true;
    return false;
}

// What the strict rules allow, decided without the reader under test.
bool strictly_acceptable(const uint8_t* data, size_t size) {
    if (size == 0 || size > JBX_CONFIG_MAX_BYTES)
        return false;
    if (size >= 3 && !memcmp(data, "\xEF\xBB\xBF", 3))
        return false;
    std::set<std::string> seen;
    bool duplicate = false, long_key = false;
    int deepest = 0;
    auto cb = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using ev = nlohmann::json::parse_event_t;
        if (event == ev::object_start || event == ev::array_start)
            deepest = std::max(deepest, depth + 1);
        if (event == ev::key && depth == 1) {
            std::string key = parsed.get<std::string>();
            if (key.size() > 63 || key.find('\0') != std::string::npos)
                long_key = true;
            if (is_known(key) && !seen.insert(key).second)
                duplicate = true;
        }
        return true;
    };
    nlohmann::json doc = nlohmann::json::parse(data, data + size, cb, false);
    return !doc.is_discarded() && doc.is_object() && !duplicate && !long_key && deepest <= 32;
}

bool terminated(const char* s, size_t n) {
    return memchr(s, 0, n) != nullptr;
}

void check_ranges(const jbx_launcher_config& c) {
    check(c.launcher_skip == 0 || c.launcher_skip == 1, "launcher.skip");
    check(c.window_mode == 0 || c.window_mode == 1, "window mode");
    check(c.window_scale >= 0 && c.window_scale <= 16, "window scale");
    check(c.window_x >= -32768 && c.window_x <= 32767, "window x");
    check(c.window_y >= -32768 && c.window_y <= 32767, "window y");
    check(c.fps_corner >= 0 && c.fps_corner <= 3, "fps corner");
    check(c.tick_hz == 0 || (c.tick_hz >= 1 && c.tick_hz <= 1000), "tick rate");
    check(c.master_volume >= 0 && c.master_volume <= 100, "volume");
    jbx_enh_settings enh, forced;
    launcher_config_enh_get(&c, &enh);
    forced = enh;
    jbx_enh_sanitize(&forced);
    check(!memcmp(&enh, &forced, sizeof enh), "enhancement fields in range");
    check(c.touch.size >= 75 && c.touch.size <= 150, "touch size");
    check(c.touch.opacity >= 20 && c.touch.opacity <= 100, "touch opacity");
    check(terminated(c.backend, sizeof c.backend) && backend_name_valid(c.backend), "backend");
    check(terminated(c.display, sizeof c.display) && c.display[0], "display");
    check(terminated(c.content_root, sizeof c.content_root), "content root");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    jbx_launcher_config c, defaults, again;
    launcher_config_defaults(&defaults);
    int rc = launcher_config_parse(reinterpret_cast<const char*>(data), size, &c);
    if (rc != JBX_CONFIG_LOADED) {
        check(!memcmp(&c, &defaults, sizeof c), "a refused text leaves the defaults");
        return 0;
    }
    check(strictly_acceptable(data, size), "accepted a text the strict rules refuse");
    check_ranges(c);

    static char text[16384], text2[16384];
    size_t len = 0, len2 = 0;
    if (!launcher_config_format(&c, text, sizeof text, &len))
        return 0; // a content root too large to encode: nothing is written
    check(launcher_config_parse(text, len, &again) == JBX_CONFIG_LOADED, "writer output reads");
    check(launcher_config_format(&again, text2, sizeof text2, &len2), "rewrite");
    check(len == len2 && !memcmp(text, text2, len), "writer output reads back the same");
    return 0;
}
