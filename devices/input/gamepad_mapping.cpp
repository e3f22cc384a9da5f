// Gamepad button and axis mappings: the default tables by SDL gamepad type, each
// gamepad's mapping file, and the accessors the settings pages use.
#include "devices/input/binding_files.h"
#include "devices/input/config_files.h"
#include "devices/input/input_state.h"

#include "graphics/log.h"

#include <fmt/format.h>

namespace prism::input {
namespace {
constexpr LogModule Log("prism::input");

constexpr ButtonMapping kStandard[PAD_MAPPED_BUTTONS] = {
    {0, 0x0100, 0},  {1, 0x0200, 0},  {2, 0x0400, 0},  {3, 0x0800, 0},
    {6, 0x1000, 0},  {10, 0x0010, 0}, {-1, 0x0040, 0}, {-1, 0x0020, 0},
    {11, 0x0008, 0}, {12, 0x0004, 0}, {13, 0x0001, 0}, {14, 0x0002, 0},
};
constexpr ButtonMapping kVariant1[PAD_MAPPED_BUTTONS] = {
    {0, 0x0100, 0},  {1, 0x0400, 0},  {2, 0x0200, 0},  {3, 0x0800, 0},
    {6, 0x1000, 0},  {4, 0x0010, 0},  {9, 0x0040, 0},  {10, 0x0020, 0},
    {11, 0x0008, 0}, {12, 0x0004, 0}, {13, 0x0001, 0}, {14, 0x0002, 0},
};
constexpr ButtonMapping kVariant2[PAD_MAPPED_BUTTONS] = {
    {0, 0x0100, 0},  {1, 0x0400, 0},  {2, 0x0200, 0},  {3, 0x0800, 0},
    {6, 0x1000, 0},  {10, 0x0010, 0}, {22, 0x0040, 0}, {23, 0x0020, 0},
    {11, 0x0008, 0}, {12, 0x0004, 0}, {13, 0x0001, 0}, {14, 0x0002, 0},
};
constexpr AxisMapping kDefaultAxes[PAD_MAPPED_AXES] = {
    {0, 1, -1, 0, 0},  {0, -1, -1, 1, 0}, {1, -1, -1, 2, 0}, {1, 1, -1, 3, 0}, {2, 1, -1, 4, 0},
    {2, -1, -1, 5, 0}, {3, -1, -1, 6, 0}, {3, 1, -1, 7, 0},  {4, 1, -1, 8, 0}, {5, 1, -1, 9, 0},
};

// Tables 1..12: 1 is shared by types 0, 1, 10 and any other; 7 is type 7's other
// products; 12 is type 7 with product 0x2073. Table 10 is never used.
constexpr int kTables = 13;
ButtonMapping g_tables[kTables][PAD_MAPPED_BUTTONS];
AxisMapping g_axes[PAD_MAPPED_AXES];
bool g_tables_ready;

void ready_tables() {
    if (g_tables_ready)
        return;
    g_tables_ready = true;
    for (int t = 0; t < kTables; ++t) {
        const ButtonMapping* src = t == 11 ? kVariant2 : t == 12 ? kVariant1 : kStandard;
        std::copy(src, src + PAD_MAPPED_BUTTONS, g_tables[t]);
    }
    std::copy(kDefaultAxes, kDefaultAxes + PAD_MAPPED_AXES, g_axes);
}

int table_of(int32_t type, uint16_t product) {
    if (type == 7 && product == 0x2073)
        return 12;
    if ((type >= 1 && type <= 9) || type == 11)
        return type;
    return 1;
}

// A device name becomes part of a file name: separators and characters no file name
// may hold are replaced, so the name never leaves the configuration folder.
std::string file_name_part(const char* name) {
    std::string out = name ? name : "";
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
            c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    }
    return out;
}

Controller* loaded_at_port(int32_t port) {
    Controller* c = controller_at_port(port);
    if (c && !c->mapping_loaded)
        load_mapping(*c);
    return c;
}

bool native_button_pressed(const Controller& c, int32_t button) {
    return button >= 0 && button < SDL_GAMEPAD_BUTTON_COUNT &&
           SDL_GetGamepadButton(c.gamepad, button);
}
} // namespace

void type_default_buttons(int32_t type, uint16_t product, ButtonMapping out[PAD_MAPPED_BUTTONS]) {
    ready_tables();
    const ButtonMapping* t = g_tables[table_of(type, product)];
    std::copy(t, t + PAD_MAPPED_BUTTONS, out);
}

void default_axes(AxisMapping out[PAD_MAPPED_AXES]) {
    ready_tables();
    std::copy(g_axes, g_axes + PAD_MAPPED_AXES, out);
}

void reset_default_tables_for_tests() {
    g_tables_ready = false;
}

std::string mapping_read_path(const Controller& c) {
    const char* dir = config_dir();
    if (!dir)
        return {};
    return fmt::format("{}/{}_{:04X}_{:04X}.controller", dir,
                       file_name_part(SDL_GetGamepadName(c.gamepad)), c.vendor_id, c.product_id);
}

std::string mapping_write_path(const Controller& c) {
    std::string name =
        fmt::format("{}_{:04X}_{:04X}.controller", file_name_part(SDL_GetGamepadName(c.gamepad)),
                    c.vendor_id, c.product_id);
    return config_path(name.c_str());
}

void load_mapping(Controller& c) {
    int32_t port = SDL_GetGamepadPlayerIndex(c.gamepad);
    if (port < 0)
        return; // no port yet: the next use tries again
    if (!c.mapping_loaded) {
        type_default_buttons(SDL_GetGamepadType(c.gamepad), c.product_id, c.buttons);
        default_axes(c.axes);
        c.mapping_loaded = 1; // the file is read at most once per connection
    }
    std::vector<uint8_t> bytes;
    if (!read_file(mapping_read_path(c), bytes))
        return;
    read_controller_mapping(bytes.data(), bytes.size(), port, c);
}

int32_t axis_value(const Controller& c, uint16_t pad_axis) {
    for (const AxisMapping& m : c.axes) {
        if (m.pad_axis != pad_axis)
            continue;
        if (m.native_axis == -1)
            return native_button_pressed(c, m.native_button) ? 32767 : 0;
        if (m.native_axis < 0 || m.native_axis >= SDL_GAMEPAD_AXIS_COUNT)
            return 0;
        // A file's sign is outside data: only its direction counts.
        int64_t v = static_cast<int64_t>(m.sign < 0 ? -1 : 1) *
                    SDL_GetGamepadAxis(c.gamepad, m.native_axis);
        return static_cast<int32_t>(v > 32767 ? 32767 : v);
    }
    return 0;
}

bool save_mapping_files() {
    for (uint32_t n = 0, count = controller_count(); n < count; ++n) {
        Controller& c = *controller_record_at(n);
        if (!c.mapping_loaded)
            load_mapping(c);
        int32_t port = SDL_GetGamepadPlayerIndex(c.gamepad);
        if (c.is_adapter_port && port < 0)
            continue; // its section has no place in the file
        // Without a port nothing was loaded: writing the empty mapping would replace the
        // gamepad's saved file with zeros.
        if (!c.mapping_loaded)
            continue;
        std::string path = mapping_write_path(c);
        std::vector<uint8_t> old;
        if (c.is_adapter_port)
            read_file(path, old);
        if (write_file_replacing(path, write_controller_mapping(c, port, old), nullptr) != WRITE_OK)
            return false;
    }
    return true;
}

} // namespace prism::input

using namespace prism::input;

extern "C" void __PADLoadMapping(Controller* controller) {
    if (controller)
        load_mapping(*controller);
}

extern "C" int32_t pad_axis_value(const Controller* controller, uint16_t pad_axis) {
    return controller ? axis_value(*controller, pad_axis) : 0;
}

extern "C" void pad_apply_type_buttons(Controller* c) {
    if (c)
        type_default_buttons(SDL_GetGamepadType(c->gamepad), c->product_id, c->buttons);
}

extern "C" void pad_restore_default_mapping(int32_t port) {
    if (Controller* c = controller_at_port(port)) {
        pad_apply_type_buttons(c);
        default_axes(c->axes);
    }
}

extern "C" void PADSetDefaultMapping(const PadDefaultMapping* mapping, uint32_t type) {
    if (pad_initialized())
        Log.fatal("PADSetDefaultMapping called after PADInit()!");
    if (!mapping)
        return;
    ready_tables();
    if ((type >= 1 && type <= 9) || type == 11 || type == 12)
        std::copy(mapping->buttons, mapping->buttons + PAD_MAPPED_BUTTONS, g_tables[type]);
    std::copy(mapping->axes, mapping->axes + PAD_MAPPED_AXES, g_axes);
}

extern "C" const ButtonMapping* pad_button_mappings(int32_t port, uint32_t* count) {
    Controller* c = loaded_at_port(port);
    if (count)
        *count = c ? PAD_MAPPED_BUTTONS : 0;
    return c ? c->buttons : nullptr;
}

extern "C" const AxisMapping* pad_axis_mappings(int32_t port, uint32_t* count) {
    Controller* c = loaded_at_port(port);
    if (count)
        *count = c ? PAD_MAPPED_AXES : 0;
    return c ? c->axes : nullptr;
}

extern "C" void pad_set_button_mapping(int32_t port, ButtonMapping mapping) {
    if (Controller* c = loaded_at_port(port)) {
        for (ButtonMapping& b : c->buttons) {
            if (b.pad_button == mapping.pad_button) {
                b = mapping;
                return;
            }
        }
    }
}

extern "C" void pad_set_button_mappings(int32_t port,
                                        const ButtonMapping mappings[PAD_MAPPED_BUTTONS]) {
    for (int i = 0; i < PAD_MAPPED_BUTTONS; ++i)
        pad_set_button_mapping(port, mappings[i]);
}

extern "C" void pad_set_axis_mapping(int32_t port, AxisMapping mapping) {
    if (Controller* c = loaded_at_port(port)) {
        for (AxisMapping& a : c->axes) {
            if (a.pad_axis == mapping.pad_axis) {
                a = mapping;
                return;
            }
        }
    }
}

extern "C" void pad_set_axis_mappings(int32_t port, const AxisMapping mappings[PAD_MAPPED_AXES]) {
    for (int i = 0; i < PAD_MAPPED_AXES; ++i)
        pad_set_axis_mapping(port, mappings[i]);
}

extern "C" ControllerDeadZones* pad_dead_zones(int32_t port) {
    Controller* c = loaded_at_port(port);
    return c ? &c->dead_zones : nullptr;
}

extern "C" void pad_vid_pid(int32_t port, uint32_t* vendor, uint32_t* product) {
    Controller* c = controller_at_port(port);
    if (vendor)
        *vendor = c ? c->vendor_id : 0;
    if (product)
        *product = c ? c->product_id : 0;
}

extern "C" int32_t pad_pressed_native_button(int32_t port) {
    Controller* c = controller_at_port(port);
    if (!c)
        return -1;
    for (int32_t b = 0; b < SDL_GAMEPAD_BUTTON_COUNT; ++b)
        if (SDL_GetGamepadButton(c->gamepad, b))
            return b;
    return -1;
}

extern "C" PadNativeAxis pad_moved_native_axis(int32_t port) {
    Controller* c = controller_at_port(port);
    if (!c)
        return {-1, 1};
    for (int32_t a = 0; a < 4; ++a) {
        Sint16 v = SDL_GetGamepadAxis(c->gamepad, a);
        if (v > 16383)
            return {a, 1};
        if (v < -16383)
            return {a, -1};
    }
    for (int32_t a = 4; a < 6; ++a)
        if (SDL_GetGamepadAxis(c->gamepad, a) > 16383)
            return {a, 1};
    return {-1, 1};
}

extern "C" const char* pad_native_button_name(int32_t button) {
    return SDL_GetGamepadStringForButton(button);
}

extern "C" const char* pad_native_axis_name(int32_t axis) {
    return SDL_GetGamepadStringForAxis(axis);
}
