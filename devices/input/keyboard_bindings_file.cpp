// "keyboard_bindings.dat": magic "KBND", version 3, then per port at 32 + 177 * port
// the enabled byte, 12 button bindings and 10 axis bindings (740 bytes).
#include "devices/input/binding_files.h"
#include "devices/input/config_files.h"

#include "graphics/log.h"

namespace prism::input {
namespace {
constexpr LogModule Log("prism::input");
constexpr uint32_t kMagic = 0x444E424B; // "KBND"
constexpr int32_t kVersion = 3;
constexpr size_t kHeader = 32;
constexpr size_t kFileSize = kHeader + 4 * (1 + 8 * PAD_KEY_BUTTONS + 8 * PAD_KEY_AXES);

bool buttons_in_order(const KeyButtonBinding* b) {
    KeyButtonBinding d[PAD_KEY_BUTTONS];
    default_keyboard_buttons(d);
    for (int i = 0; i < PAD_KEY_BUTTONS; ++i)
        if ((b[i].pad_button & 0xFFFF) != d[i].pad_button)
            return false;
    return true;
}

bool axes_in_order(const KeyAxisBinding* a) {
    for (int i = 0; i < PAD_KEY_AXES; ++i)
        if ((a[i].pad_axis & 0xFFFF) != static_cast<uint32_t>(i))
            return false;
    return true;
}
} // namespace

bool read_keyboard_bindings(const uint8_t* data, size_t size, KeyboardBindings ports[4]) {
    ByteReader r{data, size};
    uint32_t magic = 0, version_bits = 0;
    // A file cut before its version says nothing of its version.
    if (size < 8) {
        Log.warn("keyboard_bindings.dat: truncated ({} bytes, the header alone needs 8)", size);
        return false;
    }
    if (!r.u32(&magic) || magic != kMagic) {
        Log.warn("keyboard_bindings.dat: invalid magic");
        return false;
    }
    // The file's version is a signed 32-bit value.
    const bool has_version = r.u32(&version_bits);
    const int32_t version = static_cast<int32_t>(version_bits);
    if (!has_version || version != kVersion) {
        Log.warn("keyboard_bindings.dat: version mismatch (expected {}, got {})", kVersion,
                 version);
        return false;
    }
    r.pos = kHeader;
    for (uint32_t p = 0; p < 4; ++p) {
        KeyboardBindings& kb = ports[p];
        // A short file fills what it reaches; the checks below judge the result.
        bool ok = r.u8(&kb.enabled);
        for (int i = 0; ok && i < PAD_KEY_BUTTONS; ++i) {
            uint32_t key, bit;
            if ((ok = r.u32(&key) && r.u32(&bit))) {
                kb.buttons[i].key = static_cast<int32_t>(key);
                kb.buttons[i].pad_button = bit;
            }
        }
        for (int i = 0; ok && i < PAD_KEY_AXES; ++i) {
            uint32_t key, axis;
            if ((ok = r.u32(&key) && r.u32(&axis))) {
                kb.axes[i].key = static_cast<int32_t>(key);
                kb.axes[i].pad_axis = axis;
            }
        }
        if (!buttons_in_order(kb.buttons)) {
            Log.warn("keyboard_bindings.dat port={}: corrupt button identifiers, resetting to "
                     "defaults",
                     p);
            default_keyboard_buttons(kb.buttons);
        }
        if (!axes_in_order(kb.axes)) {
            Log.warn("keyboard_bindings.dat port={}: corrupt axis identifiers, resetting to "
                     "defaults",
                     p);
            default_keyboard_axes(kb.axes);
        }
        if (kb.enabled == 1) {
            bool any = false;
            for (const KeyButtonBinding& b : kb.buttons)
                any |= b.key != -1;
            for (const KeyAxisBinding& a : kb.axes)
                any |= a.key != -1;
            if (!any)
                kb.enabled = 0;
        }
    }
    return true;
}

std::vector<uint8_t> write_keyboard_bindings(const KeyboardBindings ports[4]) {
    std::vector<uint8_t> out;
    out.reserve(kFileSize);
    put_u32(out, kMagic);
    put_u32(out, kVersion);
    out.resize(kHeader, 0);
    for (int p = 0; p < 4; ++p) {
        out.push_back(ports[p].enabled);
        for (const KeyButtonBinding& b : ports[p].buttons) {
            put_u32(out, static_cast<uint32_t>(b.key));
            put_u32(out, b.pad_button);
        }
        for (const KeyAxisBinding& a : ports[p].axes) {
            put_u32(out, static_cast<uint32_t>(a.key));
            put_u32(out, a.pad_axis);
        }
    }
    return out;
}

} // namespace prism::input
