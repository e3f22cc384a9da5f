// The Advanced tab: extra game memory and the graphics driver, both used from the next
// start of the program.
#include "ui/screens/settings_rows.h"
#include "ui/screens/settings_tabs.h"
#include "ui/screens/settings_window.h"

#include "graphics/prism.h"
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"

#include <cstdio>
#include <cstring>

namespace jbx::ui {
namespace {

struct Backend {
    const char* label;
    const char* stored;
};
// Indexed by the graphics layer's back-end number.
const Backend kBackends[] = {{"Auto", "auto"},     {"D3D11", "d3d11"},        {"D3D12", "d3d12"},
                             {"Metal", "metal"},   {"Vulkan", "vulkan"},      {"OpenGL", "opengl"},
                             {"OpenGL ES", "opengles"}, {"WebGPU", "webgpu"}, {"Null", "null"}};
constexpr uint32_t kBackendCount = sizeof kBackends / sizeof kBackends[0];
constexpr uint32_t kNullBackend = 8;

jbx_launcher_config& cfg() {
    return *launcher_config();
}

} // namespace

uint32_t settings_backend_id(const char* name) {
    for (uint32_t i = 1; name && i < kBackendCount; ++i)
        if (!strcmp(name, kBackends[i].stored))
            return i;
    return 0;
}

std::vector<uint32_t> settings_backend_choices() {
    std::vector<uint32_t> out{0};
    uint64_t count = 0;
    const uint32_t* list = prism_get_available_backends(&count);
    for (uint64_t i = 0; list && i < count; ++i)
        if (list[i] != kNullBackend && list[i] < kBackendCount)
            out.push_back(list[i]);
    return out;
}

void build_advanced_tab(SettingsWindow& window, Rml::Element* content) {
    Pane& list = window.add_pane(content, Pane::Type::List);
    Pane& detail = window.add_pane(content, Pane::Type::Detail);
    list.add_heading("Compatibility");
    config_bool_select(
        list, detail,
        {"Extra Memory", "",
         "Give demanding scenes and higher shadow settings more memory. Leave on unless you need "
         "to reduce memory use.<br/><br/>Restart required if the game is already running.",
         [] { return cfg().heap_scale > 3; }, [](bool on) { cfg().heap_scale = on ? 4 : 1; },
         [] { return env_present({"JBX_ENH_HEAP_SCALE"}); }, [] { return cfg().heap_scale != 4; }});
    if (settings_backend_choices().size() <= 2)
        return;
    config_select(list, detail,
                  {"Graphics Driver",
                   [] { return std::string(kBackends[settings_backend_id(cfg().backend)].label); },
                   nullptr, [] { return strcmp(cfg().backend, "auto") != 0; },
                   [] {
                       std::vector<SelectChoice> out;
                       for (uint32_t id : settings_backend_choices())
                           out.push_back({kBackends[id].label,
                                          [id] { return settings_backend_id(cfg().backend) == id; },
                                          [id] {
                                              snprintf(cfg().backend, sizeof cfg().backend, "%s",
                                                       kBackends[id].stored);
                                              config_enhancements_commit();
                                          }});
                       return out;
                   },
                   "<br/>Leave on Auto unless you see graphics problems or crashes. Try another "
                   "driver if needed. Restart required."});
}

} // namespace jbx::ui
