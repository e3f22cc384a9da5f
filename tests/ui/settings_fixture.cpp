#include "tests/ui/settings_fixture.h"

#include "tests/support/test_process.h"
#include "runtime/config/config.h"
#include "ui/rml/element_document.h"

#include <fstream>
#include <sstream>

namespace settingstest {
namespace {

FakeDesktop g_desktop;
std::string g_slot_dir;

const display_seam& fake_seam() {
    static display_seam seam = [] {
        display_seam s = *display_seam_default();
        s.query_begin = nullptr;
        s.query_end = nullptr;
        s.displays = [](uint32_t* out, int capacity) {
            int n = 0;
            for (uint32_t id : {1u, 2u})
                if (n < capacity)
                    out[n++] = id;
            return n;
        };
        s.primary_display = [] { return 1u; };
        s.display_name = [](uint32_t id) -> const char* {
            return id == 1 ? "Main" : g_desktop.second_name.c_str();
        };
        s.display_bounds = [](uint32_t id, display_rect* out) {
            *out = {id == 1 ? 0 : 1920, 0, 1920, 1080};
            return true;
        };
        s.display_usable_bounds = s.display_bounds;
        s.display_current_mode = [](uint32_t id, display_mode_info* out) {
            *out = {1920, 1080, id == 1 ? 60000 : 144000, 1000, id == 1 ? 60.0f : 144.0f};
            return true;
        };
        s.window_exists = [] { return true; };
        s.window_display = [] { return 1u; };
        s.window_position = [](int32_t* x, int32_t* y) {
            *x = *y = 0;
            return true;
        };
        s.window_size = [](int32_t* w, int32_t* h) {
            *w = g_desktop.w;
            *h = g_desktop.h;
            return true;
        };
        s.window_set_position = [](int32_t, int32_t) {
            ++g_desktop.moves;
            return !g_desktop.move_fails;
        };
        s.window_sync = [] { return true; };
        s.window_fullscreen = [] { return g_desktop.fullscreen; };
        s.window_set_fullscreen = [](bool on) {
            ++g_desktop.fullscreen_calls;
            g_desktop.fullscreen = on;
            return true;
        };
        s.window_set_size = [](int32_t w, int32_t h) {
            ++g_desktop.size_calls;
            g_desktop.w = w;
            g_desktop.h = h;
            return true;
        };
        s.window_set_aspect = [](float, float) { return true; };
        return s;
    }();
    return seam;
}

std::string inner(Rml::Element* e) {
    return e ? e->GetInnerRML() : std::string();
}

} // namespace

DesktopScope::DesktopScope() : desktop(g_desktop) {
    g_desktop = FakeDesktop{};
    display_seam_install(&fake_seam());
}

DesktopScope::~DesktopScope() {
    display_seam_install(nullptr);
}

void SettingsTest::SetUpTestSuite() {
    // The slot paths follow the default path, which is read once a process.
    if (g_slot_dir.empty()) {
        g_slot_dir = make_temp_dir("settings_slots");
        setenv("JBX_SAVESTATE_PATH", (g_slot_dir + "/state.jbxstate").c_str(), 1);
    }
    UiTest::SetUpTestSuite();
}

void SettingsTest::SetUp() {
    UiTest::SetUp();
    launcher_config_defaults(launcher_config());
    config_enhancements_commit();
}

jbx::ui::SettingsWindow* SettingsTest::open(bool in_game) {
    auto* w = jbx::ui::jbx_ui_push(std::make_unique<jbx::ui::SettingsWindow>(!in_game, 0, in_game),
                                   true);
    frame();
    return w;
}

jbx::ui::SelectButton& SettingsTest::row(jbx::ui::SettingsWindow* w, const std::string& label) {
    for (auto& c : list(w).children())
        if (auto* b = dynamic_cast<jbx::ui::SelectButton*>(c.get()))
            if (inner(b->key_element()) == label)
                return *b;
    ADD_FAILURE() << "no row " << label;
    throw std::runtime_error("no row " + label);
}

std::string SettingsTest::value(jbx::ui::SettingsWindow* w, const std::string& label) {
    return inner(row(w, label).value_element());
}

bool SettingsTest::marked(jbx::ui::SettingsWindow* w, const std::string& label) {
    Rml::Element* v = row(w, label).value_element();
    return v && v->IsClassSet("modified");
}

jbx::ui::Button* SettingsTest::button(jbx::ui::SettingsWindow* w, const std::string& label) {
    for (auto& c : list(w).children())
        if (auto* b = dynamic_cast<jbx::ui::Button*>(c.get()))
            if (inner(b->element()) == label)
                return b;
    return nullptr;
}

void SettingsTest::focus_row(jbx::ui::Component& row) {
    row.element()->Focus(true);
    frame();
}

std::vector<SettingsTest::Choice> SettingsTest::choices(jbx::ui::SettingsWindow* w) {
    std::vector<Choice> out;
    for (auto& c : detail(w).children())
        if (auto* b = dynamic_cast<jbx::ui::Button*>(c.get()))
            out.push_back({inner(b->element()), b->element()->IsPseudoClassSet("selected"), b});
    return out;
}

jbx::ui::Button* SettingsTest::choice(jbx::ui::SettingsWindow* w, const std::string& label) {
    for (const Choice& c : choices(w))
        if (c.label == label)
            return c.button;
    return nullptr;
}

std::string SettingsTest::description(jbx::ui::SettingsWindow* w) {
    std::string rml = inner(detail(w).element());
    const std::string spacer = "<spacer></spacer>";
    for (size_t at; (at = rml.find(spacer)) != std::string::npos;)
        rml.erase(at, spacer.size());
    return rml;
}

std::vector<std::string> SettingsTest::headings(jbx::ui::SettingsWindow* w) {
    std::vector<std::string> out;
    Rml::Element* pane = list(w).element();
    for (int i = 0; i < pane->GetNumChildren(); ++i)
        if (pane->GetChild(i)->IsClassSet("section-heading"))
            out.push_back(inner(pane->GetChild(i)));
    return out;
}

std::vector<std::string> SettingsTest::tab_labels(jbx::ui::SettingsWindow* w) {
    std::vector<std::string> out;
    for (int i = 0; i < w->tab_bar().tab_count(); ++i)
        out.push_back(inner(w->tab_bar().tab_button(i).element()));
    return out;
}

std::string SettingsTest::saved_file() {
    std::ifstream in(launcher_config_path());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SettingsTest::slot_dir() {
    return g_slot_dir;
}

} // namespace settingstest
