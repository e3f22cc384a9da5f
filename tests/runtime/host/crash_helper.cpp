// Crashes on purpose inside named functions so the report can be checked.
#include "runtime/host/host.h"

#include <cstdio>
#include <cstring>

extern "C" __attribute__((noinline)) void crash_helper_fault(volatile int* p) {
    *p = 42;
}

extern "C" __attribute__((noinline)) void crash_helper_outer(volatile int* p) {
    crash_helper_fault(p);
    asm volatile("");
}

int main(int argc, char** argv) {
    crash_handler_install();
    fprintf(stderr, "crash helper ready\n");
    if (argc > 1 && strcmp(argv[1], "abort") == 0)
        __builtin_trap();
    crash_helper_outer(reinterpret_cast<volatile int*>(16));
    return 0;
}
