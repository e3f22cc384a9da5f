// A virtual X display for tests that open windows: one Xvfb per test process, started
// on first use on a free display number and stopped by its pid at exit.
#pragma once

#include <string>
#include <sys/types.h>

// Starts an Xvfb of one `screen` ("WxHxD") on a free display number; its pid, or -1 with
// `display` left empty. The caller stops it (SIGTERM, waitpid); it also ends when the
// thread that started it ends, so call it from the thread that outlives its use.
pid_t xvfb_start(const char* screen, std::string* display);
// ":N", or empty when Xvfb could not be started.
std::string xvfb_display();
// Variables a child program needs to open its window and device on this machine:
// DISPLAY at the test's Xvfb, SwiftShader as the Vulkan driver, CPU adapters accepted.
// Each is set only when the test's own environment lacks it.
void xvfb_graphics_env_for_child();
// SwiftShader reads its settings (the worker thread count the test run chose) from
// "SwiftShader.ini" in the current folder: a child started in a folder of its own links
// the run's file from testwork/ there. Called in the child after it changed folder.
void swiftshader_settings_for_child();
// For benchmarks: the programs this process starts run the CPU adapters at their own
// thread counts (no SwiftShader.ini of the test run, no LP_NUM_THREADS), which a player's
// machine has; a test's two threads would measure a fraction of the adapter.
void adapters_at_their_own_threads_for_children();
