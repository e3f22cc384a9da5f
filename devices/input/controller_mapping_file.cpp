// ".controller" files: magic "CTRL", version 3 or 4, a multi-port flag, then from
// offset 32 one 266-byte section (dead zones, 12 button and 10 axis mappings) or, for
// the adapter, one per port; a single-port file ends with the rumble strengths and,
// in version 4, the platform rumble byte.
#include "devices/input/binding_files.h"
#include "devices/input/config_files.h"

#include "graphics/log.h"

#include <cstring>

namespace prism::input {
namespace {
constexpr LogModule Log("prism::input");
constexpr uint32_t kMagic = 0x4C525443; // "CTRL"
constexpr uint32_t kOldestVersion = 3;
constexpr uint32_t kVersion = 4;
constexpr size_t kHeader = 32;
constexpr size_t kSection = 266;
constexpr size_t kMultiPortSize = kHeader + 4 * kSection;

void read_section(ByteReader& r, Controller& c) {
    ControllerDeadZones& dz = c.dead_zones;
    if (!r.u8(&dz.emulate_triggers) || !r.u8(&dz.use_dead_zones) || !r.u16(&dz.stick_dead_zone) ||
        !r.u16(&dz.substick_dead_zone) || !r.u16(&dz.left_trigger_threshold) ||
        !r.u16(&dz.right_trigger_threshold))
        return;
    for (ButtonMapping& b : c.buttons) {
        uint32_t native;
        uint16_t bit, reserved;
        if (!r.u32(&native) || !r.u16(&bit) || !r.u16(&reserved))
            return;
        b = ButtonMapping{static_cast<int32_t>(native), bit, reserved};
    }
    for (AxisMapping& a : c.axes) {
        uint32_t native, sign, button;
        uint16_t axis, reserved;
        if (!r.u32(&native) || !r.u32(&sign) || !r.u32(&button) || !r.u16(&axis) ||
            !r.u16(&reserved))
            return;
        a = AxisMapping{static_cast<int32_t>(native), static_cast<int32_t>(sign),
                        static_cast<int32_t>(button), axis, reserved};
    }
}

void put_section(std::vector<uint8_t>& out, const Controller& c) {
    const ControllerDeadZones& dz = c.dead_zones;
    out.push_back(dz.emulate_triggers);
    out.push_back(dz.use_dead_zones);
    put_u16(out, dz.stick_dead_zone);
    put_u16(out, dz.substick_dead_zone);
    put_u16(out, dz.left_trigger_threshold);
    put_u16(out, dz.right_trigger_threshold);
    for (const ButtonMapping& b : c.buttons) {
        put_u32(out, static_cast<uint32_t>(b.native_button));
        put_u16(out, b.pad_button);
        put_u16(out, b.reserved);
    }
    for (const AxisMapping& a : c.axes) {
        put_u32(out, static_cast<uint32_t>(a.native_axis));
        put_u32(out, static_cast<uint32_t>(a.sign));
        put_u32(out, static_cast<uint32_t>(a.native_button));
        put_u16(out, a.pad_axis);
        put_u16(out, a.reserved);
    }
}

void put_header(std::vector<uint8_t>& out, uint8_t multi_port) {
    put_u32(out, kMagic);
    put_u32(out, kVersion);
    out.push_back(multi_port);
    out.resize(kHeader, 0);
}
} // namespace

bool read_controller_mapping(const uint8_t* data, size_t size, int32_t port,
                             Controller& controller) {
    ByteReader r{data, size};
    uint32_t magic = 0, version = 0;
    if (!r.u32(&magic) || magic != kMagic) {
        Log.warn("Invalid controller mapping magic!");
        return false;
    }
    if (!r.u32(&version) || version < kOldestVersion || version > kVersion) {
        Log.warn("Invalid controller mapping version! (Expected {0}..{1}, found {2})",
                 kOldestVersion, kVersion, version);
        return false;
    }
    uint8_t multi_port = 0;
    r.u8(&multi_port);
    r.pos = kHeader;
    if (multi_port == 1)
        r.pos = port >= 0 && port < 4 ? kHeader + kSection * static_cast<size_t>(port) : size;
    read_section(r, controller);
    if (multi_port != 1 && r.u16(&controller.rumble_low) && r.u16(&controller.rumble_high) &&
        version >= 4)
        r.u8(&controller.platform_rumble);
    for (int i = 0; i < PAD_MAPPED_AXES; ++i) {
        if (controller.axes[i].pad_axis != i) {
            Log.warn("__PADLoadMapping port={}: corrupt axis data in file, resetting axes to "
                     "defaults",
                     port);
            default_axes(controller.axes);
            break;
        }
    }
    for (const ButtonMapping& b : controller.buttons) {
        if (b.pad_button == 0) {
            Log.warn("__PADLoadMapping port={}: corrupt button data in file, resetting buttons "
                     "to defaults",
                     port);
            type_default_buttons(SDL_GetGamepadType(controller.gamepad), controller.product_id,
                                 controller.buttons);
            break;
        }
    }
    return true;
}

std::vector<uint8_t> write_controller_mapping(const Controller& controller, int32_t port,
                                              const std::vector<uint8_t>& old) {
    std::vector<uint8_t> out;
    if (!controller.is_adapter_port) {
        out.reserve(kHeader + kSection + 5);
        put_header(out, 0);
        put_section(out, controller);
        put_u16(out, controller.rumble_low);
        put_u16(out, controller.rumble_high);
        out.push_back(controller.platform_rumble);
        return out;
    }
    // The other ports' sections of the adapter's file stay as they were.
    bool old_multi = old.size() > 8 && memcmp(old.data(), "CTRL", 4) == 0 && old[8] == 1;
    put_header(out, 1);
    if (old_multi && old.size() > kHeader)
        out.insert(out.end(), old.begin() + kHeader,
                   old.begin() + static_cast<ptrdiff_t>(std::min(old.size(), kMultiPortSize)));
    out.resize(kMultiPortSize, 0);
    std::vector<uint8_t> section;
    put_section(section, controller);
    if (port >= 0 && port < 4)
        memcpy(out.data() + kHeader + kSection * static_cast<size_t>(port), section.data(),
               kSection);
    return out;
}

} // namespace prism::input
