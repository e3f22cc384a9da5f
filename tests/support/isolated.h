// Runs a test body in a fresh child process, for state the system sets up once per
// run (the arena, the coroutine pool, the game heaps). Standard output joins the
// checked standard error; the child's failures make it exit with code 3.
#pragma once

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

// Caps the address space just above what the process maps now, so that no further
// large reservation can succeed (for the out-of-memory paths, inside a child).
inline void jbx_leave_no_address_space() {
    long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        fclose(f);
    }
    rlimit lim;
    lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(pages) * 4096 + (16u << 20);
    setrlimit(RLIMIT_AS, &lim);
}

// Runs the body in a child that ends with exit_code unless the body ends it first.
#define JBX_IN_CHILD_(exit_code, code, regex, ...)                                                 \
    do {                                                                                           \
        auto jbx_body_ = [&] { __VA_ARGS__; };                                                     \
        EXPECT_EXIT(                                                                               \
            {                                                                                      \
                dup2(2, 1);                                                                        \
                jbx_body_();                                                                       \
                fflush(nullptr);                                                                   \
                _exit(exit_code);                                                                  \
            },                                                                                     \
            ::testing::ExitedWithCode(code), regex);                                               \
    } while (0)

#define JBX_ISOLATED(...) JBX_IN_CHILD_(::testing::Test::HasFailure() ? 3 : 0, 0, "", __VA_ARGS__)

// The same, expecting the body to end the process with code and a line on stderr.
// The body comes last, so it may hold commas.
#define JBX_EXPECT_FATAL(code, regex, ...) JBX_IN_CHILD_(99, code, regex, __VA_ARGS__)
