// Copies of whole process regions. The regions hold the address sanitizer's guard bytes
// (between globals, in the frames of sleeping coroutines): a sanitizer build copies them
// past its own checks, which would take reading or writing them for an overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/host/address_sanitizer.h"

#ifdef JBX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>

// Word by word through volatile pointers, so that the compiler does not turn the loop back
// into a checked memcpy call.
__attribute__((no_sanitize("address"), noinline)) inline void
savestate_copy_region(void* to, const void* from, size_t n) {
    auto* d = static_cast<volatile unsigned char*>(to);
    auto* s = static_cast<const volatile unsigned char*>(from);
    if (((reinterpret_cast<uintptr_t>(d) | reinterpret_cast<uintptr_t>(s)) & 7) == 0) {
        for (; n >= 8; n -= 8, d += 8, s += 8)
            *reinterpret_cast<volatile uint64_t*>(d) = *reinterpret_cast<const volatile uint64_t*>(s);
    }
    for (; n; --n)
        *d++ = *s++;
}
constexpr bool kSavestateStagesRegions = true;
// A restored coroutine stack holds the captured run's frames, whose guard bytes lie
// elsewhere than those the sanitizer marked for this run's frames: the marks go, and the
// frames made from here on mark their own.
inline void savestate_stack_restored(void* p, size_t n) {
    __asan_unpoison_memory_region(p, n);
}
#else
inline void savestate_copy_region(void* to, const void* from, size_t n) {
    memcpy(to, from, n);
}
constexpr bool kSavestateStagesRegions = false;
inline void savestate_stack_restored(void*, size_t) {}
#endif
