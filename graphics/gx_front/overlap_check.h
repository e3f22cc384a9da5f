// Debug-build check for calls whose output must not overlap their input: such a call
// reads the input while it writes the output, so an overlap silently corrupts the result.
#pragma once

#include <cstddef>

#ifndef NDEBUG
#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline void gxmath_check_distinct(const char* call, const void* in, size_t in_size, const void* out,
                                  size_t out_size) {
    const uintptr_t i = reinterpret_cast<uintptr_t>(in);
    const uintptr_t o = reinterpret_cast<uintptr_t>(out);
    if (i < o + out_size && o < i + in_size) {
        fprintf(stderr, "%s: output overlaps its input\n", call);
        fflush(stderr);
        abort();
    }
}
#define GXMATH_CHECK_DISTINCT(call, in, in_size, out, out_size)                                    \
    gxmath_check_distinct(call, in, in_size, out, out_size)
#else
#define GXMATH_CHECK_DISTINCT(call, in, in_size, out, out_size) ((void)0)
#endif
