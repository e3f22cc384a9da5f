// A ".controller" file as outside data, read for each port of the adapter's file and
// for a single-port gamepad.
#include "devices/input/binding_files.h"
#include "graphics/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_level(prism::LOG_FATAL + 1);
    for (int32_t port = 0; port < 5; ++port) {
        prism::input::Controller c;
        c.is_adapter_port = port < 4;
        prism::input::type_default_buttons(11, 0x0337, c.buttons);
        prism::input::default_axes(c.axes);
        prism::input::read_controller_mapping(data, size, port, c);
        std::vector<uint8_t> old(data, data + size);
        prism::input::write_controller_mapping(c, port, old);
    }
    return 0;
}
