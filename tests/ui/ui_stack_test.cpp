// The document stacks and the UI frame: update order, removal of closed documents at the
// frame's end, and focus repair skipping documents on their way out.
#include "tests/ui/ui_fixture.h"

#include "features/savestate/savestate.h"
#include "ui/screens/overlay.h"

namespace {

using namespace jbx::ui;
using uitest::UiTest;

class UiStack : public UiTest {};

// A document with one focusable row, logging its updates; what it does in an update is
// the test's.
class Probe : public Document {
  public:
    Probe(std::vector<std::string>& log, std::string name)
        : Document("<rml><head></head><body><div id='row' tabindex='0'>x</div></body></rml>"), log_(log),
          name_(std::move(name)) {}
    void update() override {
        log_.push_back(name_);
        if (on_update)
            on_update();
    }
    bool focus() override { return document_->GetElementById("row")->Focus(true); }
    Rml::Element* row() const { return document_->GetElementById("row"); }
    void request_close() { close_requested_ = true; }
    std::function<void()> on_update;

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(UiStack, AClosingDocumentIsUpdatedThenErasedAndTheOneBelowFocused) {
    std::vector<std::string> log;
    auto* below = jbx_ui_push(std::make_unique<Probe>(log, "below"), true);
    auto* top = jbx_ui_push(std::make_unique<Probe>(log, "top"), true);
    frame();
    ASSERT_EQ(focused(), top->row());
    top->on_update = [top] { top->hide(true); };
    log.clear();
    jbx_ui_frame();
    EXPECT_EQ(log, (std::vector<std::string>{"below", "top"}));
    EXPECT_EQ(jbx_ui_main_stack().size(), 1u);
    EXPECT_EQ(focused(), below->row());
}

TEST_F(UiStack, ADocumentPushedInAnUpdateWaitsForTheNextFrame) {
    std::vector<std::string> log;
    auto* first = jbx_ui_push(std::make_unique<Probe>(log, "first"), true);
    first->on_update = [&log, first] {
        first->on_update = nullptr;
        jbx_ui_push(std::make_unique<Probe>(log, "pushed"), false);
    };
    jbx_ui_frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    jbx_ui_frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "pushed"}));
}

TEST_F(UiStack, RefocusSkipsDocumentsAboutToClose) {
    std::vector<std::string> log;
    auto* below = jbx_ui_push(std::make_unique<Probe>(log, "below"), false);
    auto* top = jbx_ui_push(std::make_unique<Probe>(log, "top"), false);
    top->request_close();
    EXPECT_EQ(jbx_ui_top_document(), below);
    jbx_ui_refocus_top();
    EXPECT_TRUE(below->is_visible());
    EXPECT_FALSE(top->is_visible());
    below->request_close();
    below->hide(false);
    EXPECT_EQ(jbx_ui_top_document(), nullptr);
    jbx_ui_refocus_top();
    EXPECT_FALSE(jbx_ui_stack_any_visible());
}

TEST_F(UiStack, ASaveResultAndSkippedMinigamesBecomeToasts) {
    // A load of a file that is no save state fails at the next request service.
    const std::string path = resource_dir() + "/rml/window.rcss";
    jbx_savestate_request_load_from(path.c_str());
    testing::internal::CaptureStdout();
    jbx_savestate_tick();
    testing::internal::GetCapturedStdout();
    jbx_ui_game_frame();
    auto& queue = jbx_ui_toast_queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().kind, "savestate");
    EXPECT_EQ(queue.front().title, "Load State");
    EXPECT_EQ(queue.front().duration_ns, 4000000000u);
    // The overlay took the settings-ready flag in that frame and built its menu hint.
    EXPECT_FALSE(jbx_ui_take_settings_ready());
    auto* overlay = dynamic_cast<Overlay*>(jbx_ui_overlay_stack().at(0).get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->hint(), nullptr);
    EXPECT_EQ(jbx_ui_main_stack().size(), 2u) << "the settings window and the console";
    EXPECT_FALSE(jbx_ui_any_document_visible());
    jbx_ui_toggle_settings();
    EXPECT_TRUE(jbx_ui_any_document_visible());
    struct Case {
        bool save;
        int code;
        const char* title;
        const char* text;
    } cases[] = {
        {true, 0, "Save State", "State saved."},
        {false, 0, "Load State", "State loaded."},
        {true, -3, "Save State", "Incompatible (other build)."},
        {false, -5, "Load State", "no capturable coroutine pool (fiber backend)"},
        {true, -6, "Save State", "out of memory"},
        {true, -9, "Save State", "unknown error"},
    };
    for (const Case& c : cases) {
        const jbx_ui_toast t = savestate_toast(c.save, c.code);
        EXPECT_EQ(t.title, c.title) << c.code;
        EXPECT_EQ(t.text, c.text) << c.code;
    }
}

} // namespace
