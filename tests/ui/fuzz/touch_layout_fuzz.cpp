// "touch.layout" of the configuration file as outside text: what parses formats back to
// text that parses to the same record.
#include "runtime/config/launcher_config.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    jbx_touch_layout first{};
    if (!parse_touch_layout(text.c_str(), &first))
        return 0;
    char formatted[JBX_TOUCH_LAYOUT_TEXT_BYTES];
    format_touch_layout(&first, formatted);
    jbx_touch_layout second{};
    if (!parse_touch_layout(formatted, &second) || memcmp(&first, &second, sizeof first) != 0)
        abort();
    return 0;
}
