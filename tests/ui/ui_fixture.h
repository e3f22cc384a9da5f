// The toolkit on the real layer: one window on the test's Xvfb a process, the UI brought
// up by jbx_ui_init with a test resource folder (the program's sheets, and the rectangle
// test font under the six font names) and torn down again after every case.
#pragma once

#include "tests/graphics/cpu_adapter.h"
#include "tests/ui/screen_check.h"
#include "graphics/prism.h"
#include "ui/launcher.h"
#include "ui/rml/rml.h"
#include "ui/toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

inline constexpr uint32_t kWidth = 1280, kHeight = 960;
inline constexpr char kTitle[] = "UiToolkit";

class UiTest : public testing::Test {
  public:
    // Starts the layer on `adapter` once for the process (later calls keep it).
    static void start_layer(jbx_test::CpuAdapter adapter);
    static void stop_layer();
    static void SetUpTestSuite() { start_layer(jbx_test::CpuAdapter::OpenGLES); }
    static void TearDownTestSuite() { stop_layer(); }

  protected:
    void SetUp() override;
    void TearDown() override;

    static Rml::Context* context();
    static Rml::Element* focused() { return context()->GetFocusElement(); }
    // One UI frame and the engine's update, as the frame boundary runs them.
    static void frame(int count = 1);
    // A key pressed and released at the focused element.
    static void key(Rml::Input::KeyIdentifier key, int modifiers = 0);
    // The mouse moved onto the element's centre and clicked there.
    static void click(Rml::Element* element);
    static void hover(Rml::Element* element);
    // A plain document on the main stack (body markup, no sheets), shown when asked.
    static jbx::ui::Document* push_document(const std::string& body, bool show = true);
    // The same styled by the program's window and tab-bar sheets, the body in a 1280-wide block.
    static jbx::ui::Document* push_styled(const std::string& body);
    static std::string resource_dir();
    // Presents frames (input, UI frame, drawing) for about `ms` milliseconds.
    static void present_for(int ms);
    // Presents and takes screenshots of the window until the documents (bottom first)
    // pass the screen check, or 20 tries; the last check, its picture in `picture`.
    static ScreenCheck check_until_passed(const std::vector<Rml::ElementDocument*>& documents,
                                          const std::string& tag, jbx_test::Picture* picture = nullptr);
    // `documents` (bottom first) with the overlay on top of them, as every frame draws it.
    static std::vector<Rml::ElementDocument*>
    under_overlay(std::vector<Rml::ElementDocument*> documents);
};

// A case on the CPU adapter its parameter names ("sv" SwiftShader, "gl" llvmpipe).
class UiAdapterTest : public UiTest, public testing::WithParamInterface<const char*> {
  public:
    static void SetUpTestSuite() {}

  protected:
    void SetUp() override;
};

// How a failed check reads in a test's message.
std::string describe(const ScreenCheck& check);

} // namespace uitest
