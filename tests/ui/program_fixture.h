// The program itself on an X display of its own, driven as a person would: keys and
// clicks through xdotool (XTEST), so that SDL turns them into its events, and
// screenshots of its window. A display per case: typed keys go to the focused window,
// which on a shared display another test's window may take.
#pragma once

#include "tests/graphics/cpu_adapter.h"
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/ui/window_presents.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

// The window size the program opens with its default settings.
inline constexpr uint32_t kProgramWidth = 1280, kProgramHeight = 960;

class ProgramOnDisplay {
  public:
    ProgramOnDisplay() = default;
    ~ProgramOnDisplay(); // ends the program, then the display
    ProgramOnDisplay(const ProgramOnDisplay&) = delete;
    ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;

    // Starts the display and lays out a scratch folder named after `tag`: a copy of the
    // executable, its res/ and, with `pack`, the synthetic pack as content/TQ4K58 (the
    // folder the program finds by itself). Empty when ready, else why not (xdotool or
    // Xvfb missing, no program in this build).
    std::string prepare(const std::string& tag, bool pack = true);
    static constexpr char kNoDisplay[] = "Xvfb did not start";
    // Puts the UI tests' rectangle font in place of the six fonts the UI loads, so that
    // the screen check can tell where the program's text inks.
    void use_test_font();
    // The running case's name as a folder name.
    static std::string case_tag();
    // Starts the program in the folder on the adapter, with `env` added.
    void start(jbx_test::CpuAdapter adapter, const std::vector<std::string>& args = {},
               const std::vector<std::string>& env = {});

    const std::string& dir() const { return dir_; }
    const std::string& display() const { return display_; }
    ProgramChild& program() { return *program_; }
    std::string output() const;
    // Waits until the output holds `text` `times` times (false when the program ended first).
    bool wait_for(const std::string& text, int seconds, int times = 1);

    // The program's window (xdotool's id), looked for by pid for up to `seconds`; empty
    // when none came.
    const std::string& window(int seconds = 30);
    std::string window_name();
    // A window property as xprop prints it ("_NET_WM_ICON" ...), `cut` keeping the fields.
    std::string window_property(const std::string& name, const std::string& fields = "1-");

    // Key names as xdotool takes them ("Down Down Return"), typed into the window.
    void keys(const std::string& names, int delay_ms = 200);
    // A click of `button` at (x, y) in the window.
    void click(uint32_t x, uint32_t y, int button = 1);

    // The window's pixels (empty when not of the expected size).
    jbx_test::Picture shot();
    // Pictures until `done` holds for one, for at most `seconds`; the last taken. The frame
    // rate on a CPU adapter varies with the load: a transition may still run at the first.
    jbx_test::Picture shot_until(const std::function<bool(const jbx_test::Picture&)>& done,
                                 int seconds = 30);
    // The same, until `done` holds for three pictures alike in a row at least 150 ms apart,
    // between which the program drew its window twice more, or which were all taken while it
    // held a picture that has the last keys or click in it (the launcher draws no frame that
    // would not differ): the fades and the intro animation have run out, also where the
    // frames come slower than the pictures.
    jbx_test::Picture shot_settled(const std::function<bool(const jbx_test::Picture&)>& done,
                                   int seconds = 30);
    // Keeps the picture as <dir>/<name>.png, to look at when a case failed.
    void save(const jbx_test::Picture& picture, const std::string& name) const;

    uint32_t width = kProgramWidth, height = kProgramHeight;

  private:
    std::string x(const std::string& command); // an xdotool/xprop command on this display
    std::string dir_, display_, window_;
    int64_t input_at_ = 0; // steady clock ns after the last keys, click or start
    pid_t xvfb_ = -1;
    std::unique_ptr<ProgramChild> program_;
    WindowPresents presents_;
};

// How many pixels of the picture are exactly `rgb` (0xRRGGBB).
int count_colour(const jbx_test::Picture& picture, uint32_t rgb);

// A case over both CPU adapters with one program on a display of its own; skipped where
// the program or its tools are missing and in sanitizer builds.
class ProgramTest : public testing::TestWithParam<jbx_test::CpuAdapter> {
  protected:
    void SetUp() override;
    // Starts the program on the case's adapter.
    void start(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
        run.start(GetParam(), args, env);
    }
    // The pack is copied unless a case's fixture says otherwise before SetUp.
    bool with_pack = true;
    ProgramOnDisplay run;
};

std::string adapter_case_name(const testing::TestParamInfo<jbx_test::CpuAdapter>& info);

} // namespace uitest

// Instantiates a ProgramTest suite on SwiftShader ("sv") and llvmpipe ("gl").
#define JBX_PROGRAM_TEST_ON_BOTH_ADAPTERS(suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(Adapters, suite,                                                     \
                             testing::Values(jbx_test::CpuAdapter::Vulkan,                        \
                                             jbx_test::CpuAdapter::OpenGLES),                     \
                             uitest::adapter_case_name)
