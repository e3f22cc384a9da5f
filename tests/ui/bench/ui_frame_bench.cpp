// One UI frame with a shown three-tab window of 12 rows a pane, idle, against a frame of
// an empty stack in the same run: microseconds and allocations a frame.
#include "graphics/rmlui/rmlui.h"
#include "runtime/host/host.h"
#include "tests/support/allocation_count.h"
#include "ui/rml/rml.h"
#include "ui/toolkit/toolkit.h"

#include <cstdio>
#include <functional>

namespace {

struct Figure {
    double us;
    double allocations;
};

Figure measure(int rounds, const std::function<void()>& body) {
    for (int i = 0; i < 1000; ++i)
        body();
    allocation_count_start();
    const int64_t start = host_monotonic_ns();
    for (int i = 0; i < rounds; ++i)
        body();
    const int64_t ns = host_monotonic_ns() - start;
    const long allocations = allocation_count_stop();
    return {double(ns) / 1e3 / rounds, double(allocations) / rounds};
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

    const int rounds = 20000;
    const Figure empty = measure(rounds, [] { jbx_ui_frame(); });

    using namespace jbx::ui;
    auto* window = jbx_ui_push(std::make_unique<Window>(), true);
    for (int t = 0; t < 3; ++t)
        window->add_tab("Tab", [window](Rml::Element* content) {
            Pane& list = window->add_pane(content, Pane::Type::List);
            Pane& detail = window->add_pane(content, Pane::Type::Detail);
            for (int r = 0; r < 12; ++r) {
                auto& row = list.add_child<ControlledSelectButton>(ControlledSelectButton::Props{
                    "Row", [] { return std::string("Windowed"); }, [] { return false; },
                    [] { return false; }, true});
                list.register_control(row, detail, [](Pane& d) { d.add_text("About the row."); });
            }
        });
    context->Update();
    jbx_ui_frame();
    context->Update();
    const Figure shown = measure(rounds, [] { jbx_ui_frame(); });

    printf("ui_frame_bench: empty stack %.3f us/frame %.2f allocations/frame\n", empty.us,
           empty.allocations);
    printf("ui_frame_bench: three-tab window, 12 rows a pane, idle %.3f us/frame (goal <= 200) "
           "%.2f allocations/frame (goal 0)\n",
           shown.us, shown.allocations);
    jbx_ui_clear_stacks();
    prism::rmlui::attach_context(nullptr);
    Rml::Shutdown();
    return 0;
}
