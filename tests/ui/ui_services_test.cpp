// The shared services: escaping, the resource-path rewrite, the key table, the safe-area
// insets, controller notices and the toolkit's own templates.
#include "tests/devices/virtual_pad.h"
#include "tests/ui/ui_fixture.h"

#include "graphics/sdl3_adapter/sdl3_input.h"
#include "graphics/window/window.h"

#include <cstring>

namespace {

using namespace jbx::ui;
using uitest::UiTest;
using namespace Rml::Input;

class UiServices : public UiTest {};

TEST_F(UiServices, TextIsEscapedForRml) {
    EXPECT_EQ(escape_rml_text("a<b&\"c'>"), "a&lt;b&amp;&quot;c'&gt;");
    EXPECT_EQ(escape_rml_text(""), "");
}

TEST_F(UiServices, ResourcePathsAreRewrittenAndCutSafely) {
    reset_resource_root_for_tests("/opt/g/res");
    char out[64];
    jbx_ui_rewrite_resource_paths("<link href=\"res/rml/x.rcss\"/>", out, sizeof out);
    EXPECT_STREQ(out, "<link href=\"/opt/g/res/rml/x.rcss\"/>");
    jbx_ui_rewrite_resource_paths("no \"resources\" or res/ here", out, sizeof out);
    EXPECT_STREQ(out, "no \"resources\" or res/ here");
    // A replacement that does not fit stops the copy before it.
    char small[16];
    jbx_ui_rewrite_resource_paths("ab\"res/x", small, 14);
    EXPECT_STREQ(small, "ab");
    jbx_ui_rewrite_resource_paths("ab\"res/x", small, 15);
    EXPECT_STREQ(small, "ab\"/opt/g/res/");
    jbx_ui_rewrite_resource_paths("abcdefghijklmnopqrstuvwxyz", small, sizeof small);
    EXPECT_STREQ(small, "abcdefghijklmno");
    reset_resource_root_for_tests(nullptr);
    EXPECT_EQ(std::string(jbx_ui_resource_root()), resource_dir());
}

TEST_F(UiServices, TheToolkitsTemplatesFitTheBufferWithTheLongestRoot) {
    const std::string root(kResourceRootBytes, 'r');
    reset_resource_root_for_tests(root.c_str());
    auto window = std::make_unique<Window>();
    auto small = std::make_unique<WindowSmall>("a", "b");
    reset_resource_root_for_tests(nullptr);
    EXPECT_NE(window->document(), nullptr);
    EXPECT_NE(window->content(), nullptr);
    EXPECT_NE(small->dialog(), nullptr);
}

TEST_F(UiServices, KeysMapToCommands) {
    Document* d = push_document("<div id='row' tabindex='0'>x</div>");
    Rml::Element* row = d->document()->GetElementById("row");
    std::vector<int> heard;
    ScopedEventListener listener(row, Rml::EventId::Keydown, [&](Rml::Event& e) {
        heard.push_back(static_cast<int>(nav_command_from_key(e)));
    }, false);
    ASSERT_TRUE(row->Focus(true));
    const std::pair<KeyIdentifier, int> keys[] = {
        {KI_UP, 0}, {KI_DOWN, 0}, {KI_LEFT, 0}, {KI_RIGHT, 0}, {KI_NEXT, 0}, {KI_PRIOR, 0},
        {KI_RETURN, 0}, {KI_ESCAPE, 0}, {KI_F1, KM_SHIFT}, {KI_NUMPADENTER, 0}, {KI_A, 0},
        {KI_F1, 0}};
    for (auto [k, m] : keys)
        key(k, m);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9}));
}

TEST_F(UiServices, TheWholeWindowIsSafe) {
    const SafeAreaInsets insets = jbx_ui_safe_area_insets(context());
    EXPECT_EQ(insets.top, 0);
    EXPECT_EQ(insets.right, 0);
    EXPECT_EQ(insets.bottom, 0);
    EXPECT_EQ(insets.left, 0);
    const SafeAreaInsets none = jbx_ui_safe_area_insets(nullptr);
    EXPECT_EQ(none.top + none.right + none.bottom + none.left, 0);
}

SDL3_Event device_event(uint32_t type, int32_t id) {
    SDL3_Event e{};
    e.type = type;
    e.gdevice.which = static_cast<uint32_t>(id);
    return e;
}

TEST_F(UiServices, ControllerNoticesNameTheGamepadAsTyped) {
    // Plugged in before the UI came up, unplugged after: never announced, so no notice.
    jbx_ui_shutdown();
    VirtualPad early;
    ASSERT_TRUE(early.attach("Early", 0x045E, 0x028E));
    jbx_ui_init(prism_window());
    SDL3_Event removed = device_event(SDL3_EVENT_GAMEPAD_REMOVED, early.instance_id);
    jbx_ui_controller_event(&removed);
    EXPECT_TRUE(jbx_ui_toast_queue().empty());

    VirtualPad pad;
    // Another model: SDL2 names a pad after the first mapping of its ids.
    ASSERT_TRUE(pad.attach("a<b", 0x1234, 0x5678));
    SDL_Gamepad* open = SDL_OpenGamepad(pad.instance_id);
    ASSERT_NE(open, nullptr);
    SDL3_Event added = device_event(SDL3_EVENT_GAMEPAD_ADDED, pad.instance_id);
    jbx_ui_controller_event(&added);
    removed = device_event(SDL3_EVENT_GAMEPAD_REMOVED, pad.instance_id);
    jbx_ui_controller_event(&removed);
    jbx_ui_controller_event(&removed); // announced once, so its removal posts once
    auto& queue = jbx_ui_toast_queue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].kind, "controller");
    EXPECT_EQ(queue[0].title, "Controller connected") << "SDL2 knows no connection kind";
    EXPECT_EQ(queue[0].text.rfind("<span>a&lt;b</span>", 0), 0u) << queue[0].text;
    EXPECT_EQ(queue[1].title, "Controller disconnected");
    EXPECT_EQ(queue[1].text, "a&lt;b");
    SDL_CloseGamepad(open);
}

} // namespace
