// The settings window on a headless context with the program's sheets and fonts (from
// the build's bin/res): building each tab (its rows made and laid out once) and an idle UI
// frame with the window shown, against a frame of an empty stack in the same run. Goal: a
// tab switch within 5 ms.
#include "graphics/rmlui/rmlui.h"
#include "runtime/host/host.h"
#include "ui/rml/rml.h"
#include "ui/screens/settings_window.h"
#include "ui/toolkit/toolkit.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

double measure_us(int rounds, const std::function<void()>& body) {
    for (int i = 0; i < rounds / 10 + 1; ++i)
        body();
    const int64_t start = host_monotonic_ns();
    for (int i = 0; i < rounds; ++i)
        body();
    return double(host_monotonic_ns() - start) / 1e3 / rounds;
}

} // namespace

int main() {
    Rml::HeadlessSystemInterface system;
    Rml::NullRenderInterface render;
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    Rml::Initialise();
    Rml::Context* context = Rml::CreateContext("main", Rml::Vector2i(1280, 960));
    prism::rmlui::attach_context(context);
    const std::filesystem::path bench = std::filesystem::read_symlink("/proc/self/exe");
    const std::string res = (bench.parent_path().parent_path() / "bin" / "res").string();
    jbx::ui::reset_resource_root_for_tests(res.c_str());
    for (const char* font : {"fonts/Inter-Regular.ttf", "fonts/Inter-Bold.ttf"})
        Rml::LoadFontFace(jbx::ui::jbx_ui_resource_path(font), false,
                          Rml::Style::FontWeight::Auto, 0);

    const double empty = measure_us(20000, [] { jbx_ui_frame(); });

    using namespace jbx::ui;
    // The in-game window has every tab.
    auto* window = jbx_ui_push(std::make_unique<SettingsWindow>(false, 0, true), true);
    context->Update();
    double worst = 0;
    for (int tab = 0; tab < window->tab_bar().tab_count(); ++tab) {
        window->select_tab(tab);
        const double us = measure_us(200, [window, context] {
            window->activate_selected();
            jbx_ui_frame();
            context->Update();
        });
        worst = us > worst ? us : worst;
        printf("settings_bench: build %-12s %8.1f us\n",
               window->tab_bar().tab_button(tab).element()->GetInnerRML().c_str(), us);
    }
    window->select_tab(0);
    jbx_ui_frame();
    context->Update();
    const double idle = measure_us(20000, [] { jbx_ui_frame(); });

    printf("settings_bench: empty stack %.3f us/frame\n", empty);
    printf("settings_bench: Video tab shown, idle %.3f us/frame\n", idle);
    printf("settings_bench: slowest tab build %.1f us (goal <= 5000)\n", worst);
    jbx_ui_clear_stacks();
    prism::rmlui::attach_context(nullptr);
    Rml::Shutdown();
    return 0;
}
