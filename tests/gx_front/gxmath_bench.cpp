// Prints the time per call of the hot matrix and vector members.
#include "graphics/gx_front/gxmath.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

constexpr uint32_t kCalls = 20'000'000;

// Keeps the compiler from dropping or hoisting the measured calls.
template <typename T> void keep(T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

template <typename Fn> void measure(const char* name, Fn&& fn) {
    fn(1000u); // warm up
    const auto start = std::chrono::steady_clock::now();
    fn(kCalls);
    const auto end = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(end - start).count();
    printf("%-16s %7.2f ns/call\n", name, ns / kCalls);
}

} // namespace

int main() {
    Mtx34 a, b, ab;
    MTXRotRad(a, 'y', 0.3f);
    MTXTrans(b, 1, 2, 3);
    Vec3 v = {0.3f, -1.2f, 2.5f}, out;

    printf("gxmath (%u calls each)\n", kCalls);
    measure("PSMTXConcat", [&](uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            PSMTXConcat(a, b, ab);
            keep(ab);
        }
    });
    measure("PSMTXMultVec", [&](uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            PSMTXMultVec(a, &v, &out);
            keep(out);
        }
    });
    measure("PSVECNormalize", [&](uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            PSVECNormalize(&v, &out);
            keep(out);
        }
    });
    fflush(stdout);
    return 0;
}
