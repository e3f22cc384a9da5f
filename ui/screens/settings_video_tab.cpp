// The Video tab: the preset, the picture and smoothness enhancements, the window mode
// and size, and the display the window sits on.
#include "ui/screens/settings_rows.h"
#include "ui/screens/settings_tabs.h"
#include "ui/screens/settings_window.h"

#include "runtime/config/config.h"
#include "runtime/config/display_choice.h"
#include "runtime/config/enhancements.h"
#include "runtime/config/launcher_config.h"
#include "runtime/config/window_policy.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_services.h"

#include <fmt/format.h>

#include <cstdio>
#include <strings.h>

namespace jbx::ui {
namespace {

jbx_launcher_config& cfg() {
    return *launcher_config();
}

jbx_enh_settings defaults() {
    jbx_enh_settings d;
    jbx_enh_defaults(&d);
    return d;
}

struct Preset {
    int32_t id;
    const char* label;
    const char* description;
};
const Preset kPresets[] = {
    {JBX_ENH_PRESET_VANILLA, "Original", "The classic 4:3 picture, original shadows and 60 FPS."},
    {JBX_ENH_PRESET_VANILLA_PLUS, "Classic+",
     "Keep the 4:3 picture, with smoother motion and cleaner edges."},
    {JBX_ENH_PRESET_MODERN, "Modern",
     "Fill a wide screen, with smoother motion and cleaner edges. Recommended."},
};

struct Labelled {
    int32_t value;
    const char* label;
};
const Labelled kAaChoices[] = {{0, "Off"},
                               {1, "Sharp (MSAA 4x)"},
                               {2, "Fast (FXAA)"},
                               {3, "Ultra (SSAA 1.5x)"},
                               {4, "Ultra (SSAA 2x)"}};
const Labelled kAoChoices[] = {{0, "Off"}, {1, "Subtle"}, {2, "Strong"}};
const Labelled kCorners[] = {
    {0, "Top Left"}, {1, "Top Right"}, {2, "Bottom Left"}, {3, "Bottom Right"}};
const int32_t kShadowQualities[] = {1, 2, 4, 8, 16};

struct WindowSize {
    float scale;
    const char* label;
};
const WindowSize kWindowSizes[] = {{0.0f, "Auto (keep current)"},
                                   {1.0f, "640 \xC3\x97 480"},
                                   {1.5f, "960 \xC3\x97 720"},
                                   {2.0f, "1280 \xC3\x97 960"},
                                   {3.0f, "1920 \xC3\x97 1440"}};

template <size_t N> std::string label_of(const Labelled (&table)[N], int32_t value) {
    for (const Labelled& l : table)
        if (l.value == value)
            return l.label;
    return "Off";
}

std::string preset_label() {
    const int32_t id = config_preset_id();
    for (const Preset& p : kPresets)
        if (p.id == id)
            return p.label;
    return "Custom";
}

std::string window_size_label(float scale) {
    for (const WindowSize& s : kWindowSizes)
        if (s.scale == scale)
            return s.label;
    return fmt::format("{:g}\xC3\x97", scale);
}

std::string display_label() {
    const char* d = cfg().display;
    if (!strcasecmp(d, "auto"))
        return "Auto (highest refresh)";
    if (!strcasecmp(d, "primary"))
        return "Primary";
    return d;
}

SelectChoice display_choice(std::string label, std::string name) {
    return {std::move(label), [name] { return strcasecmp(cfg().display, name.c_str()) == 0; },
            [name] { select_display(name.c_str()); }};
}

std::vector<SelectChoice> display_choices() {
    std::vector<SelectChoice> out;
    out.push_back(display_choice("Auto (highest refresh)", "auto"));
    out.push_back(display_choice("Primary", "primary"));
    const display_seam& s = *display_seam_get();
    const bool open = !s.query_begin || s.query_begin();
    if (!open)
        return out;
    uint32_t ids[DISPLAY_SEAM_MAX_DISPLAYS];
    const int n = s.displays(ids, DISPLAY_SEAM_MAX_DISPLAYS);
    for (int i = 0; i < n; ++i) {
        const char* name = s.display_name(ids[i]);
        if (!name || !*name)
            continue;
        std::string label = name;
        display_mode_info mode{};
        if (s.display_current_mode(ids[i], &mode)) {
            const double hz = mode.refresh_numerator >= 1 && mode.refresh_denominator >= 1
                                  ? static_cast<double>(mode.refresh_numerator) /
                                        mode.refresh_denominator
                                  : mode.refresh_rate;
            label = fmt::format("{} ({:.0f} Hz)", name, hz);
        }
        out.push_back(display_choice(std::move(label), name));
    }
    if (s.query_end)
        s.query_end();
    return out;
}

std::string preset_explanation() {
    std::string rml = "<br/>Choose a starting point, then adjust settings to taste.<br/>";
    for (const Preset& p : kPresets)
        rml += fmt::format("<br/><b>{}:</b> {}<br/>", escape_rml_text(p.label),
                           escape_rml_text(p.description));
    rml += "<br/>Also sets More Sound Effects (Audio) and Extra Memory (Advanced). Memory "
           "changes need a restart during play.";
    return rml;
}

// The widescreen change reaches the running game's scenes and content policy.
void apply_widescreen_in_game(bool in_game, bool on) {
    if (!in_game)
        return;
    widescreen_setting_set(on ? 1 : 0);
    content_aspect_policy(cfg().aspect_lock);
}

template <size_t N>
std::function<std::vector<SelectChoice>()>
int_choices(const Labelled (&table)[N], int32_t jbx_launcher_config::*field,
            std::function<void(int32_t)> after) {
    return [&table, field, after] {
        std::vector<SelectChoice> out;
        for (const Labelled& l : table)
            out.push_back({l.label, [field, v = l.value] { return cfg().*field == v; },
                           [field, v = l.value, after] {
                               cfg().*field = v;
                               after(v);
                           }});
        return out;
    };
}

void picture_rows(Pane& list, Pane& detail, bool in_game) {
    list.add_heading("Picture");
    config_bool_select(
        list, detail,
        {"Widescreen", "",
         "Fill wide screens without stretching the picture. Turn off for the original 4:3 "
         "view.<br/><br/>Some scenes finish adjusting when you enter the next area.",
         [] { return cfg().widescreen != 0; },
         [in_game](bool on) {
             cfg().widescreen = on ? 1 : 0;
             apply_window_settings();
             apply_widescreen_in_game(in_game, on);
         },
         [] { return env_present({"JBX_FREE_ASPECT", "JBX_ENH_WIDESCREEN"}); },
         [] { return cfg().widescreen != defaults().widescreen; }});
    config_select(
        list, detail,
        {"Shadow Quality", [] { return fmt::format("{}x", cfg().shadow_quality); },
         [] { return env_present({"JBX_SHADOW_QUALITY", "JBX_ENH_SHADOW_QUALITY"}); },
         [] { return cfg().shadow_quality != defaults().shadow_quality; },
         [] {
             std::vector<SelectChoice> out;
             for (int32_t q : kShadowQualities)
                 out.push_back({fmt::format("{}x", q), [q] { return cfg().shadow_quality == q; },
                                [q] {
                                    cfg().shadow_quality = q;
                                    config_enhancements_commit();
                                }});
             return out;
         },
         "<br/>Make supported character shadows sharper. 1x is the original quality; 4x is "
         "recommended. Higher settings use more memory and may lower FPS.<br/><br/>Changes "
         "apply during play. If your device cannot fit the selected quality, the game uses a "
         "lower setting."});
    config_select(list, detail,
                  {"Anti-Aliasing", [] { return label_of(kAaChoices, cfg().aa); },
                   [] { return env_present({"JBX_MSAA", "JBX_FXAA", "JBX_SSAA", "JBX_ENH_AA"}); },
                   [] { return cfg().aa != defaults().aa; },
                   int_choices(kAaChoices, &jbx_launcher_config::aa,
                               [](int32_t v) {
                                   aa_mode_request(v);
                                   config_enhancements_commit();
                               }),
                   "<br/>Smooth jagged edges. <b>Fast</b> is best for performance but can soften "
                   "the picture. <b>Sharp</b> keeps edges clearer but is more demanding. "
                   "<b>Ultra</b> gives the cleanest picture and uses the most power.<br/><br/>"
                   "Applies during play. Switching modes may briefly pause the picture."});
    config_select(
        list, detail,
        {"Ambient Occlusion", [] { return label_of(kAoChoices, cfg().ambient_occlusion); },
         [] { return env_present({"JBX_ENH_AMBIENT_OCCLUSION"}); },
         [] { return cfg().ambient_occlusion != 0; },
         int_choices(kAoChoices, &jbx_launcher_config::ambient_occlusion,
                     [](int32_t) { config_enhancements_commit(); }),
         "<br/>Add soft shading where characters and scenery meet, giving the board more depth. "
         "<b>Subtle</b> keeps a lighter look; <b>Strong</b> makes the shading more noticeable."
         "<br/><br/>Applies during play, with no restart. May lower FPS and use more battery. "
         "Off keeps the original lighting."});
}

void smoothness_rows(Pane& list, Pane& detail) {
    list.add_heading("Smoothness");
    config_bool_select(
        list, detail,
        {"Unlocked FPS", "",
         "Make characters and camera movement smoother above 60 FPS without speeding up the "
         "game. Menus and some effects still update at 60 FPS.<br/><br/>Turn VSync off for the "
         "highest possible FPS. Uses more power; turn this off to save battery. Fast Forward "
         "takes priority when enabled in Mods.",
         [] { return cfg().unlocked_fps != 0; },
         [](bool on) { cfg().unlocked_fps = on ? 1 : 0; },
         [] { return env_present({"JBX_UNLOCKED_FPS", "JBX_ENH_UNLOCKED_FPS"}); },
         [] { return cfg().unlocked_fps != defaults().unlocked_fps; }});
    config_bool_select(list, detail,
                       {"VSync", "",
                        "Match the frame rate to your screen to prevent horizontal tearing. Turn "
                        "off for higher FPS, but tearing may appear. Your device may still limit "
                        "the frame rate.",
                        [] { return cfg().vsync != 0; },
                        [](bool on) {
                            cfg().vsync = on ? 1 : 0;
                            present_sync_set(on);
                        },
                        nullptr, [] { return cfg().vsync != 1; }});
    config_select(list, detail,
                  {"Show FPS Counter",
                   [] {
                       return cfg().show_fps == 0 ? std::string("Off")
                                                  : label_of(kCorners, cfg().fps_corner);
                   },
                   nullptr, [] { return cfg().show_fps != 0; },
                   [] {
                       std::vector<SelectChoice> out;
                       out.push_back({"Off", [] { return cfg().show_fps == 0; },
                                      [] {
                                          cfg().show_fps = 0;
                                          config_enhancements_commit();
                                      }});
                       for (const Labelled& c : kCorners)
                           out.push_back(
                               {c.label,
                                [v = c.value] { return cfg().show_fps == 1 && cfg().fps_corner == v; },
                                [v = c.value] {
                                    cfg().show_fps = 1;
                                    cfg().fps_corner = v;
                                    config_enhancements_commit();
                                }});
                       return out;
                   },
                   "<br/>Display the current framerate in a corner of the screen while playing."});
}

void window_rows(Pane& list, Pane& detail) {
    list.add_heading("Window");
    config_select(list, detail,
                  {"Window Mode",
                   [] { return std::string(cfg().window_mode == 1 ? "Fullscreen" : "Windowed"); },
                   nullptr, [] { return cfg().window_mode != 0; },
                   [] {
                       std::vector<SelectChoice> out;
                       for (int32_t mode : {0, 1})
                           out.push_back({mode ? "Fullscreen" : "Windowed",
                                          [mode] { return cfg().window_mode == mode; },
                                          [mode] {
                                              cfg().window_mode = mode;
                                              config_enhancements_commit();
                                              apply_window_settings();
                                          }});
                       return out;
                   },
                   "<br/>Fill your screen, or play in a resizable window. Changes apply "
                   "immediately."});
    config_select(list, detail,
                  {"Window Size", [] { return window_size_label(cfg().window_scale); },
                   [] { return cfg().window_mode == 1; }, [] { return cfg().window_scale != 0; },
                   [] {
                       std::vector<SelectChoice> out;
                       for (const WindowSize& s : kWindowSizes)
                           out.push_back({s.label, [v = s.scale] { return cfg().window_scale == v; },
                                          [v = s.scale] {
                                              cfg().window_scale = v;
                                              config_enhancements_commit();
                                              apply_window_settings();
                                          }});
                       return out;
                   },
                   "<br/>Resize the game window. Smaller windows can improve performance. "
                   "Available in Windowed mode."});
    config_select(list, detail,
                  {"Display", display_label, nullptr,
                   [] { return strcasecmp(cfg().display, "auto") != 0; }, display_choices,
                   "<br/>Choose which monitor shows the game. Auto picks your fastest screen. The "
                   "window moves immediately."});
}

} // namespace

void select_display(const char* name) {
    if (display_pick_by_name(name)) {
        snprintf(cfg().display, sizeof cfg().display, "%s", name);
        config_enhancements_commit();
        return;
    }
    jbx_ui_post_toast({"display", "Display unavailable",
                       "The window could not move to that display. The selection was not saved.",
                       kToastDurationNs});
}

void build_video_tab(SettingsWindow& window, Rml::Element* content) {
    Pane& list = window.add_pane(content, Pane::Type::List);
    Pane& detail = window.add_pane(content, Pane::Type::Detail);
    const bool in_game = window.in_game();
    list.add_heading("Quick Setup");
    config_select(list, detail,
                  {"Preset", preset_label, nullptr,
                   [] { return config_preset_id() != JBX_ENH_PRESET_MODERN; },
                   [in_game] {
                       std::vector<SelectChoice> out;
                       for (const Preset& p : kPresets)
                           out.push_back({p.label, [id = p.id] { return config_preset_id() == id; },
                                          [id = p.id, in_game] {
                                              config_apply_preset(id);
                                              config_enhancements_commit();
                                              const int32_t ws = jbx_enh_widescreen();
                                              apply_window_settings();
                                              apply_widescreen_in_game(in_game, ws != 0);
                                              aa_mode_request(jbx_enh_aa());
                                          }});
                       return out;
                   },
                   preset_explanation()});
    picture_rows(list, detail, in_game);
    smoothness_rows(list, detail);
    window_rows(list, detail);
}

} // namespace jbx::ui
