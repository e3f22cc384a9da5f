// Whether this binary runs under a sanitizer, and the lighter walks its heaviest device
// and program tests take there: every case still checks all it checks, the normal build
// walks every case, and the sanitizer build keeps an even spread of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace jbx_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// `full` in the normal build, `light` under a sanitizer.
constexpr int full_or_sanitized(int full, int light) {
    return kSanitized ? light : full;
}

// Every case in the normal build; under a sanitizer every `stride`-th one, starting with
// the first, so that each part of a corpus built part after part keeps some of its cases.
template <typename T>
std::vector<T> every_case_or_sample(std::vector<T> all, size_t stride) {
    if (!kSanitized || stride <= 1)
        return all;
    std::vector<T> some;
    for (size_t i = 0; i < all.size(); i += stride)
        some.push_back(std::move(all[i]));
    return some;
}

} // namespace jbx_test

namespace jbx_test {

// Program runs under a sanitizer draw on the null GPU backend and leave their pictures
// to the normal build (but the boot screens' on one adapter): a CPU adapter's frames
// (drawn, then sent whole to the X server) are most of such a run's time, about ten times
// its game code's, and the game code each road walks is the same on either backend.
inline constexpr bool kProgramPictures = !kSanitized;

// `env` with the null GPU backend last (it wins over an earlier one), unless the run is
// `on_adapter` (it checks pictures, or runs the default set-up whole) in the normal build.
inline std::vector<std::string> program_env(std::vector<std::string> env, bool on_adapter) {
    if (!on_adapter || !kProgramPictures)
        env.push_back("JBX_GPU_BACKEND=null");
    return env;
}

// `env` with the window at the console's own size under a sanitizer, for a program run on
// an adapter that checks no picture of its window: SwiftShader's drawing of a window twice
// as wide and high is most of such a run and walks no code of ours that the smaller one
// does not (the scaled copies are sanitized by the copy suites and the boot screens' run).
inline void console_sized_window_when_sanitized(std::vector<std::string>& env) {
    if (kSanitized)
        env.push_back("JBX_WINDOW_SIZE=640x480");
}

} // namespace jbx_test
