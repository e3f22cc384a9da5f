// The layer's system interface: cursors, messages into the layer's log, and text input
// placed through the picture-area fit.
#include "graphics/rmlui/rmlui.h"
#include "graphics/rmlui/system_interface_prism.h"
#include "graphics/log.h"
#include "graphics/window/window.h"
#include "tests/graphics/layer_fixture.h"

#include <SDL2/SDL.h>

namespace jbx_test {
namespace {

// The interfaces make their cursors on SDL's video, which is up around each case.
class RmlUiSystem : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    }
    void TearDown() override {
        LayerTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The cursors the interface made, to compare with SDL's current one.
class CursorProbe : public SystemInterface_SDL {
public:
    using SystemInterface_SDL::SystemInterface_SDL;
    SDL_Cursor* move() const { return cursor_move; }
    SDL_Cursor* text() const { return cursor_text; }
};

TEST_F(RmlUiSystem, CursorNamesAreExactExceptTheScrollFamily) {
    {
        CursorProbe system(nullptr);
        ASSERT_NE(system.move(), nullptr);
        system.SetMouseCursor("text");
        EXPECT_EQ(SDL_GetCursor(), system.text());
        system.SetMouseCursor("rmlui-scroll-up");
        EXPECT_EQ(SDL_GetCursor(), system.move());
        system.SetMouseCursor("text");
        system.SetMouseCursor("Arrow");
        EXPECT_EQ(SDL_GetCursor(), system.text());
        system.SetClipboardText("clip \xE2\x9C\x93");
        Rml::String back;
        system.GetClipboardText(back);
        EXPECT_EQ(back, "clip \xE2\x9C\x93");
    }
}

TEST_F(RmlUiSystem, MessagesGoToTheLayersLogAtTheirLevel) {
    prism::rmlui::SystemInterface_Prism system;
    struct Case {
        Rml::Log::Type type;
        uint32_t level;
        bool goes_on;
    };
    const Case cases[] = {
        {Rml::Log::LT_ALWAYS, prism::LOG_INFO, true},   {Rml::Log::LT_ERROR, prism::LOG_ERROR, false},
        {Rml::Log::LT_WARNING, prism::LOG_WARNING, true}, {Rml::Log::LT_INFO, prism::LOG_INFO, true},
        {Rml::Log::LT_DEBUG, prism::LOG_DEBUG, true},   {Rml::Log::LT_MAX, prism::LOG_INFO, true},
    };
    for (const Case& c : cases) {
        lines().clear();
        EXPECT_EQ(system.LogMessage(c.type, "note {}"), c.goes_on) << c.type;
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0].level, c.level);
        EXPECT_EQ(lines()[0].module, "prism::rmlui");
        EXPECT_EQ(lines()[0].text, "note {}");
    }
}

TEST_F(RmlUiSystem, AnAssertionIsFatal) {
    prism::set_log_callback(nullptr);
    prism::rmlui::SystemInterface_Prism system;
    EXPECT_DEATH(system.LogMessage(Rml::Log::LT_ASSERT, "engine assertion"),
                 "\\[fatal\\] \\[prism::rmlui\\] engine assertion");
}

TEST_F(RmlUiSystem, TextInputStartsOncePerKindAndItsAreaFollowsTheCaret) {
    start(CpuAdapter::OpenGLES);
    ASSERT_NE(prism::window::get_sdl_window(), nullptr);
    const prism_window_size size = prism::window::get_window_size();
    ASSERT_EQ(size.width, size.native_fb_width);
    prism::rmlui::SystemInterface_Prism system;
    jbx_sdl3_text_input_record_reset();
    const jbx_sdl3_text_input_state* rec = jbx_sdl3_text_input_record();

    system.ActivateKeyboard(Rml::Vector2f(100.4f, 50.6f), 20);
    system.ActivateKeyboard(Rml::Vector2f(30, 40), 0.2f);
    EXPECT_EQ(rec->starts, 1);
    EXPECT_EQ(rec->last_type, SDL_TEXTINPUT_TYPE_TEXT);
    EXPECT_EQ(rec->area_sets, 2);
    // The picture fills the window here: the caret's own place, below its line.
    EXPECT_EQ(rec->area.x, 30);
    EXPECT_EQ(rec->area.y, 41);
    EXPECT_EQ(rec->area.w, 1);
    EXPECT_EQ(rec->area.h, 1) << "a thin line still gets one pixel";

    system.set_text_input_type(1);
    system.ActivateKeyboard(Rml::Vector2f(100.4f, 50.6f), 20);
    EXPECT_EQ(rec->starts, 2);
    EXPECT_EQ(rec->last_type, SDL_TEXTINPUT_TYPE_NUMBER);
    EXPECT_EQ(rec->area.x, 100);
    EXPECT_EQ(rec->area.y, 71);
    EXPECT_EQ(rec->area.h, 20);
    system.ActivateKeyboard(Rml::Vector2f(1, 1), 20);
    EXPECT_EQ(rec->starts, 2);

    system.DeactivateKeyboard();
    EXPECT_EQ(rec->stops, 1);
    system.ActivateKeyboard(Rml::Vector2f(1, 1), 20);
    EXPECT_EQ(rec->starts, 3) << "deactivation forgets the start";
}

} // namespace
} // namespace jbx_test
