// The result of the system file pickers, one slot a program: the picker's callback may
// run on another thread and after the window that asked has gone, so the slot lives in
// static storage, has its own lock, and keeps only the answer to the request being
// waited for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace jbx::ui {

enum ContentPickerCode : int32_t {
    PickerNone = 0,
    PickerChosen = 1,
    PickerCancelled = 2,
    PickerError = 3,
};

// The longest path the slot takes; a longer choice is an error, never a cut path.
inline constexpr size_t kPickerPathBytes = 4096;

// A new request: any earlier request's answer is dropped from now on. The number goes
// to the picker as its user data.
uint64_t content_picker_begin();
// SDL's dialog callback.
void content_picker_answer(void* userdata, const char* const* filelist, int filter);
// The answer to the current request, once, with its text; PickerNone while none came.
ContentPickerCode content_picker_take(std::string* text);
// Nothing is waited for any more.
void content_picker_forget();

} // namespace jbx::ui
