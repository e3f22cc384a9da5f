// "keyboard_bindings.dat" as outside data, through the reader the program uses.
#include "devices/input/binding_files.h"
#include "graphics/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_level(prism::LOG_FATAL + 1);
    KeyboardBindings ports[4] = {};
    for (KeyboardBindings& p : ports) {
        prism::input::default_keyboard_buttons(p.buttons);
        prism::input::default_keyboard_axes(p.axes);
    }
    prism::input::read_keyboard_bindings(data, size, ports);
    return 0;
}
