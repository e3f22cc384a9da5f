// Runs a test body in a fresh child process, for state the system sets up once per
// run (the arena, the coroutine pool, the game heaps). Standard output joins the
// checked standard error; the child's failures make it exit with code 3.
#pragma once

#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#define JBX_ISOLATED(body)                                                                         \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            dup2(2, 1);                                                                            \
            body;                                                                                  \
            fflush(nullptr);                                                                       \
            _exit(::testing::Test::HasFailure() ? 3 : 0);                                          \
        },                                                                                         \
        ::testing::ExitedWithCode(0), "")

// The same, expecting the body to end the process with code and a line on stderr.
#define JBX_EXPECT_FATAL(body, code, regex)                                                        \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            dup2(2, 1);                                                                            \
            body;                                                                                  \
            fflush(nullptr);                                                                       \
            _exit(99);                                                                             \
        },                                                                                         \
        ::testing::ExitedWithCode(code), regex)
