// The console screen on the real layer: opening and closing with the bar mode, the
// completion popup, the history, escaping of the log and the log's refresh and keys.
#include "tests/ui/ui_fixture.h"

#include "features/console/console.h"
#include "features/stats/stats.h"
#include "ui/screens/console_screen.h"

namespace {

using jbx::ui::jbx_ui_push;
using uitest::UiTest;
using namespace Rml::Input;

void no_op(int, const char* const*) {}

class Console : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        jbx_stat_overlay_enable(1);
        jbx_console_history_reset_for_tests();
        console = jbx_ui_push(std::make_unique<jbx::ui::Console>(), false);
        frame();
    }
    // The bar opened as the frame boundary opens it, then the updates that focus the input.
    void open(int32_t mode = 1) {
        jbx_stat_bar_set_mode(mode);
        frame(3);
        ASSERT_EQ(focused(), console->input());
    }
    std::string value() const { return console->input()->GetValue(); }
    void type(const char* text) {
        context()->ProcessTextInput(text);
        frame();
    }
    std::string log() const { return console->output()->GetInnerRML(); }
    jbx::ui::Console* console = nullptr;
};

TEST_F(Console, TheGraveKeyOpensTheBarWithoutItsCharacterAndEscapeClosesIt) {
    ASSERT_NE(console->input(), nullptr);
    EXPECT_TRUE(console->input()->HasAttribute("disabled"));
    EXPECT_FALSE(console->is_visible());
    open();
    EXPECT_FALSE(console->input()->HasAttribute("disabled"));
    // The key reaches the focused input while the frame boundary moves the bar on.
    context()->ProcessKeyDown(KI_OEM_3, 0);
    jbx_stat_bar_cycle();
    context()->ProcessTextInput("`");
    context()->ProcessKeyUp(KI_OEM_3, 0);
    frame();
    EXPECT_EQ(jbx_stat_bar_mode(), 2);
    EXPECT_EQ(value(), "");
    type("a`");
    EXPECT_EQ(value(), "a`") << "typed after another key, the character is text";
    key(KI_ESCAPE);
    EXPECT_EQ(jbx_stat_bar_mode(), 0);
    frame();
    EXPECT_FALSE(console->is_visible());
    EXPECT_TRUE(console->input()->HasAttribute("disabled"));
    EXPECT_NE(focused(), console->input());
}

TEST_F(Console, CompletionListsCandidatesAndReturnSubmitsACompleteWord) {
    ASSERT_TRUE(jbx_console_register("state", "", no_op));
    open();
    type("st");
    EXPECT_EQ(console->candidates(), (std::vector<std::string>{"stat", "state"}));
    EXPECT_TRUE(console->popup()->HasAttribute("open"));
    ASSERT_EQ(console->popup()->GetNumChildren(), 2);
    EXPECT_TRUE(console->popup()->GetChild(0)->IsClassSet("sel"));
    const int32_t total = jbx_console_line_total();
    key(KI_TAB);
    EXPECT_EQ(value(), "stat ");
    EXPECT_EQ(console->candidates().size(), 9u) << "the panel names follow";
    key(KI_RETURN);
    EXPECT_EQ(value(), "stat none ") << "Return on a partial word completes it";
    EXPECT_EQ(jbx_console_line_total(), total);
    console->input()->SetValue("");
    frame();
    type("stat");
    key(KI_DOWN);
    EXPECT_EQ(console->selected_candidate(), 1);
    key(KI_UP);
    EXPECT_EQ(console->selected_candidate(), 0);
    key(KI_RETURN);
    EXPECT_EQ(value(), "");
    ASSERT_GT(jbx_console_line_total(), total);
    EXPECT_STREQ(jbx_console_line(jbx_console_line_total() - total - 1), "> stat")
        << "the echo comes before the command's own output";
    EXPECT_STREQ(jbx_console_history(0), "stat");
}

TEST_F(Console, EscapeKeepsThePopupClosedUntilTheTextChanges) {
    ASSERT_TRUE(jbx_console_register("state", "", no_op));
    open();
    type("st");
    ASSERT_TRUE(console->popup()->HasAttribute("open"));
    key(KI_ESCAPE);
    EXPECT_EQ(jbx_stat_bar_mode(), 1);
    frame(2);
    EXPECT_FALSE(console->popup()->HasAttribute("open"));
    EXPECT_TRUE(console->candidates().empty());
    type("a");
    EXPECT_EQ(console->candidates(), (std::vector<std::string>{"stat", "state"}));
    EXPECT_TRUE(console->popup()->HasAttribute("open"));
}

TEST_F(Console, UpAndDownBrowseTheHistory) {
    open();
    key(KI_UP);
    EXPECT_EQ(value(), "") << "no history";
    for (const char* line : {"echo a", "echo b", "echo c"}) {
        type(line);
        key(KI_RETURN);
    }
    ASSERT_EQ(jbx_console_history_count(), 3);
    for (const char* expected : {"echo c", "echo b", "echo a"}) {
        key(KI_UP);
        frame();
        EXPECT_EQ(value(), expected);
        EXPECT_FALSE(console->popup()->HasAttribute("open"));
    }
    for (const char* expected : {"echo b", "echo c", ""}) {
        key(KI_DOWN);
        EXPECT_EQ(value(), expected);
    }
}

TEST_F(Console, TheLogShowsLinesAsTypedAndRefreshesOnlyInLogMode) {
    jbx_console_print("<b>&");
    open(1);
    for (int i = 0; i < 60; ++i)
        jbx_console_print("line %d", i);
    frame(2);
    EXPECT_EQ(log().find("line 59"), std::string::npos) << "input mode keeps the output";
    jbx_stat_bar_set_mode(2);
    frame();
    EXPECT_NE(log().find("&lt;b&gt;&amp;\n"), std::string::npos);
    Rml::ElementList bold;
    console->output()->GetElementsByTagName(bold, "b");
    EXPECT_TRUE(bold.empty());
    EXPECT_NE(log().find("line 59"), std::string::npos);
    frame(3);
    Rml::Element* out = console->output();
    ASSERT_GT(out->GetScrollHeight(), out->GetClientHeight());
    EXPECT_FLOAT_EQ(out->GetScrollTop(), out->GetScrollHeight() - out->GetClientHeight());
    jbx_console_print("line 60");
    frame();
    EXPECT_NE(log().find("line 60"), std::string::npos);
    frame(2);
    const float range = out->GetScrollHeight() - out->GetClientHeight();
    EXPECT_FLOAT_EQ(out->GetScrollTop(), range) << "a log at its end follows new lines";
    key(KI_PRIOR);
    EXPECT_FLOAT_EQ(out->GetScrollTop(), std::max(0.f, range - out->GetClientHeight()));
}

TEST_F(Console, ATypedLineIsCutAtItsLimitAndEchoedAsTyped) {
    open(2);
    type(std::string(130, 'x').c_str());
    EXPECT_EQ(value().size(), 120u);
    console->input()->SetValue("echo <i>&amp;");
    frame();
    key(KI_RETURN);
    frame();
    EXPECT_NE(log().find("&gt; echo &lt;i&gt;&amp;amp;\n&lt;i&gt;&amp;amp;"), std::string::npos)
        << log();
}

TEST_F(Console, PageDownInInputModeIsConsumedAndChangesNothing) {
    for (int i = 0; i < 60; ++i)
        jbx_console_print("line %d", i);
    open(1);
    int below = 0;
    console->add_listener(nullptr, Rml::EventId::Keydown, [&](Rml::Event&) { ++below; });
    const float top = console->output()->GetScrollTop();
    key(KI_NEXT);
    frame();
    EXPECT_EQ(below, 0);
    EXPECT_EQ(console->output()->GetScrollTop(), top);
    EXPECT_EQ(value(), "");
}

} // namespace
