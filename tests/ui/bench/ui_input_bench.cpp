// A translated gamepad event and a mouse motion routed to the context, each against
// SDL_PushEvent + SDL_PollEvent of the same event in the same run, and the allocations
// each makes.
#include "devices/input/controller.h"
#include "graphics/log.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/rmlui/sdl_input.h"
#include "runtime/host/host.h"
#include "tests/devices/virtual_pad.h"
#include "tests/support/allocation_count.h"
#include "ui/rml/rml.h"
#include "ui/toolkit/input_bridge.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {
struct Figure {
    double us;
    double allocations;
};

// Microseconds and allocations per call of body(i), after a warm-up.
Figure measure(int rounds, const std::function<void(int)>& body) {
    for (int i = 0; i < 1000; ++i)
        body(i);
    allocation_count_start();
    const int64_t start = host_monotonic_ns();
    for (int i = 0; i < rounds; ++i)
        body(i);
    const int64_t ns = host_monotonic_ns() - start;
    const long allocations = allocation_count_stop();
    return {double(ns) / 1e3 / rounds, double(allocations) / rounds};
}

Figure push_poll(int rounds, const std::function<SDL3_Event(int)>& make) {
    return measure(rounds, [&](int i) {
        SDL3_Event e = make(i);
        SDL_PushEvent(&e);
        SDL3_Event out;
        while (SDL_PollEvent(&out)) {
        }
    });
}
} // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint("SDL_JOYSTICK_HIDAPI", "0");
    prism::set_log_level(prism::LOG_WARNING);
    prism::input::initialize();
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO))
        return 1;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 960, 0);
    VirtualPad pad;
    if (!window || !pad.attach("Pad", 0x045E, 0x028E) ||
        prism::input::add_controller(pad.instance_id) < 0)
        return 1;

    Rml::HeadlessSystemInterface system;
    Rml::NullRenderInterface render;
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    Rml::Initialise();
    Rml::Context* context = Rml::CreateContext("main", Rml::Vector2i(1280, 960));
    // Four focusable rows, styled through a sheet file (the engine reads sheets from links).
    const char* sheet = "/tmp/ui_input_bench.rcss";
    if (FILE* f = fopen(sheet, "w")) {
        fputs("body { width: 100%; height: 100%; } div { display: block; height: 40px; }", f);
        fclose(f);
    }
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory(
        std::string("<rml><head><link type='text/rcss' href='") + sheet +
        "'/></head><body><div tabindex='0' id='a'/><div tabindex='0'/><div tabindex='0'/>"
        "<div tabindex='0'/></body></rml>");
    doc->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    doc->GetElementById("a")->Focus();
    context->Update();
    prism::rmlui::attach_context(context);

    const int rounds = 200000;
    auto gamepad = [&](int i) {
        SDL3_Event e{};
        e.type = i % 2 ? SDL3_EVENT_GAMEPAD_BUTTON_UP : SDL3_EVENT_GAMEPAD_BUTTON_DOWN;
        e.gbutton.which = uint32_t(pad.instance_id);
        e.gbutton.button = SDL_GAMEPAD_BUTTON_DPAD_DOWN;
        e.gbutton.down = !(i % 2);
        return e;
    };
    auto motion = [&](int i) {
        SDL3_Event e{};
        e.type = SDL3_EVENT_MOUSE_MOTION;
        e.motion.x = float(i % 1280);
        e.motion.y = float((i / 7) % 160);
        return e;
    };
    const Figure pad_ui = measure(rounds, [&](int i) {
        SDL3_Event e = gamepad(i);
        translate_sdl_event_for_ui(&e);
    });
    const Figure pad_sdl = push_poll(rounds, gamepad);
    const Figure mouse_ui = measure(rounds, [&](int i) {
        sdl_input_event_to_rml(context, window, motion(i));
    });
    const Figure mouse_sdl = push_poll(rounds, motion);
    SDL3_Event added{};
    added.type = SDL3_EVENT_GAMEPAD_ADDED;
    const Figure announce = measure(20000, [&](int) { translate_sdl_event_for_ui(&added); });

    printf("gamepad button to navigation key: %.3f us/event, %.2f allocations/event "
           "(SDL push + poll of it: %.3f us)\n",
           pad_ui.us, pad_ui.allocations, pad_sdl.us);
    printf("mouse motion to the context:      %.3f us/event, %.2f allocations/event "
           "(SDL push + poll of it: %.3f us)\n",
           mouse_ui.us, mouse_ui.allocations, mouse_sdl.us);
    printf("controllerchange announcement:    %.3f us/event, %.2f allocations/event\n",
           announce.us, announce.allocations);

    prism::rmlui::attach_context(nullptr);
    Rml::Shutdown();
    SDL_DestroyWindow(window);
    return 0;
}
