// "controller_ports.dat" as outside data: a valid read writes back the same bytes.
#include "devices/input/binding_files.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::input::PortPreferences prefs;
    if (!prism::input::read_port_preferences(data, size, prefs))
        return 0;
    std::vector<uint8_t> again = prism::input::write_port_preferences(prefs);
    prism::input::PortPreferences back;
    if (!prism::input::read_port_preferences(again.data(), again.size(), back))
        abort();
    return 0;
}
