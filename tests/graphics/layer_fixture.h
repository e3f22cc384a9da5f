// The graphics layer started for real on a CPU adapter in a window on the test's Xvfb,
// with its log captured.
#pragma once

#include "graphics/prism.h"
#include "tests/graphics/cpu_adapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jbx_test {

struct LogLine {
    uint32_t level;
    std::string module, text;
};

class LayerTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the layer; the config starts from all zeros with these changes.
    void start(CpuAdapter adapter, bool allow_cpu = true, prism_init_config config = {});
    // A window of w x h titled `title`, without anti-aliasing, keeping its settings and
    // caches in `dir` (which must outlive the layer).
    static prism_init_config window_config(const char* title, const char* dir, uint32_t w,
                                           uint32_t h);
    bool logged(const std::string& text) const;
    // Pumps until a record of the kind arrives (bounded). Every record pumped, ends
    // included, goes to seen; the first match's index there, or -1.
    int pump_until(uint32_t kind, std::vector<prism_event>* seen = nullptr);
    // The colour of the screen pixel (x, y) as 0xRRGGBB, from an Xvfb screenshot.
    uint32_t screen_pixel(int x, int y);

  public:
    static std::vector<LogLine>& lines();

  protected:
    prism_init_info info{};
    bool started = false;
};

} // namespace jbx_test
