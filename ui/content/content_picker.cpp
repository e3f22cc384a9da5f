#include "ui/content/content_picker.h"

#include "graphics/sdl3_adapter/sdl3.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace jbx::ui {
namespace {

struct PickerSlot {
    std::mutex lock;
    uint64_t issued;
    uint64_t current; // 0: nothing waited for
    int32_t code;
    char text[kPickerPathBytes];
};
// Nothing runs at exit to destroy it, so a picker thread still open then writes into
// live storage.
static_assert(std::is_trivially_destructible_v<PickerSlot>);
PickerSlot g_slot;

void put(int32_t code, const char* text) {
    g_slot.code = code;
    snprintf(g_slot.text, sizeof g_slot.text, "%s", text);
}

} // namespace

uint64_t content_picker_begin() {
    std::lock_guard<std::mutex> hold(g_slot.lock);
    g_slot.current = ++g_slot.issued;
    put(PickerNone, "");
    return g_slot.current;
}

void content_picker_answer(void* userdata, const char* const* filelist, int) {
    const uint64_t request = reinterpret_cast<uintptr_t>(userdata);
    std::lock_guard<std::mutex> hold(g_slot.lock);
    if (request == 0 || request != g_slot.current)
        return;
    if (!filelist) {
        put(PickerError, SDL_GetError());
    } else if (!filelist[0]) {
        put(PickerCancelled, "");
    } else if (strlen(filelist[0]) >= sizeof g_slot.text) {
        char text[96];
        snprintf(text, sizeof text, "the chosen path is too long (%zu bytes)", strlen(filelist[0]));
        put(PickerError, text);
    } else {
        put(PickerChosen, filelist[0]);
    }
}

ContentPickerCode content_picker_take(std::string* text) {
    std::lock_guard<std::mutex> hold(g_slot.lock);
    const auto code = static_cast<ContentPickerCode>(g_slot.code);
    if (text)
        *text = g_slot.text;
    if (code != PickerNone)
        g_slot.current = 0;
    put(PickerNone, "");
    return code;
}

void content_picker_forget() {
    std::lock_guard<std::mutex> hold(g_slot.lock);
    g_slot.current = 0;
    put(PickerNone, "");
}

} // namespace jbx::ui
