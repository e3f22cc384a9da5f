// The stepped carousel and the graphics tuner on the real layer: stepping within the
// range by click and key, the dimmed arrows, the tuner's labels and its closing.
#include "tests/ui/ui_fixture.h"

#include "ui/screens/tuner.h"

namespace {

using jbx::ui::Document;
using jbx::ui::GraphicsTunerProps;
using jbx::ui::jbx_ui_main_stack;
using jbx::ui::jbx_ui_push;
using jbx::ui::render_scale_label;
using jbx::ui::SteppedCarousel;
using uitest::UiTest;
using Tuner = jbx::ui::GraphicsTuner;
using namespace Rml::Input;

class GraphicsTuner : public UiTest {
  protected:
    // A carousel in a plain document, counting what reaches the document's keydown.
    SteppedCarousel& carousel(int32_t lo, int32_t hi, std::function<int32_t()> getter,
                              std::function<std::string(int32_t)> formatter = nullptr) {
        holder = push_document("<div id=\"box\"></div>");
        holder->add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event&) { ++keys_below; });
        owned = std::make_unique<SteppedCarousel>(
            holder->document()->GetElementById("box"),
            SteppedCarousel::Props{lo, hi, 1, std::move(getter),
                                   [this](int32_t v) { set.push_back(v); }, std::move(formatter)});
        owned->update();
        frame();
        return *owned;
    }
    static int alpha(Rml::Element* e) { return e->GetComputedValues().color().alpha; }
    void TearDown() override {
        owned.reset();
        UiTest::TearDown();
    }
    Document* holder = nullptr;
    std::unique_ptr<SteppedCarousel> owned;
    std::vector<int32_t> set;
    int keys_below = 0;
};

TEST_F(GraphicsTuner, ACarouselStepsWithinItsRange) {
    SteppedCarousel& c = carousel(1, 4, [] { return 1; });
    EXPECT_EQ(alpha(c.previous_arrow()), 128) << "at the minimum";
    EXPECT_EQ(alpha(c.next_arrow()), 255);
    EXPECT_EQ(c.value_element()->GetInnerRML(), "1") << "decimal without a formatter";
    click(c.previous_arrow());
    EXPECT_TRUE(set.empty()) << "no step below the minimum";
    ASSERT_TRUE(c.focus());
    key(KI_RIGHT);
    EXPECT_EQ(set, std::vector<int32_t>{2});
    EXPECT_EQ(keys_below, 0) << "the key stops at the carousel";
    key(KI_UP);
    EXPECT_EQ(keys_below, 1) << "other keys go on";
    click(c.next_arrow());
    EXPECT_EQ(set, (std::vector<int32_t>{2, 2}));
}

TEST_F(GraphicsTuner, AGetterOutsideTheRangeShowsTheNearestEnd) {
    SteppedCarousel& c = carousel(1, 4, [] { return 9; }, [](int32_t v) { return "<b>" + std::to_string(v) + "</b>"; });
    EXPECT_EQ(c.value_element()->GetInnerRML(), "<b>4</b>");
    EXPECT_EQ(alpha(c.next_arrow()), 128);
    EXPECT_EQ(alpha(c.previous_arrow()), 255);
    c.set_value(12);
    EXPECT_TRUE(set.empty()) << "12 clamps to the 4 already shown";
    c.set_value(2);
    EXPECT_EQ(set, std::vector<int32_t>{2});
}

TEST_F(GraphicsTuner, TheTunerShowsTheWindowSizeAndNeverChangesItsValue) {
    EXPECT_EQ(render_scale_label(1, 3), "3\xC3\x97");
    EXPECT_EQ(render_scale_label(2, 3), "");
    const struct {
        int32_t minimum;
        const char* shown;
    } cases[] = {{0, "Auto (1280\xC3\x97" "960)"}, {1, "1\xC3\x97 (1280\xC3\x97" "960)"}};
    for (const auto& c : cases) {
        auto* t = jbx_ui_push(std::make_unique<Tuner>(
                                  GraphicsTunerProps{0, "Scale", "How sharp", c.minimum, 4, 1}, true),
                              true);
        frame();
        ASSERT_NE(t->carousel(), nullptr);
        EXPECT_EQ(t->carousel()->value_element()->GetInnerRML(), c.shown);
        key(KI_RIGHT);
        click(t->carousel()->next_arrow());
        frame();
        EXPECT_EQ(t->carousel()->value_element()->GetInnerRML(), c.shown) << "its setter does nothing";
        EXPECT_EQ(t->document()->GetElementById("title")->GetInnerRML(), "Scale");
        t->hide(true);
        for (int i = 0; i < 200 && !jbx_ui_main_stack().empty(); ++i) {
            frame();
            SDL_Delay(2);
        }
        EXPECT_TRUE(jbx_ui_main_stack().empty()) << "closed through its transition";
    }
}

TEST_F(GraphicsTuner, BackClosesTheTunerAndMenuFollowsTheFlag) {
    for (bool leave : {true, false}) {
        auto* t = jbx_ui_push(std::make_unique<Tuner>(
                                  GraphicsTunerProps{1, "T", "D", 1, 4, 1}, leave),
                              true);
        frame();
        ASSERT_TRUE(t->focus());
        key(KI_F1);
        frame();
        EXPECT_EQ(t->is_visible(), leave) << "Menu hides it only by the document's default";
        if (!t->is_visible())
            t->show();
        key(KI_ESCAPE);
        EXPECT_TRUE(t->close_requested());
        for (int i = 0; i < 200 && !jbx_ui_main_stack().empty(); ++i) {
            frame();
            SDL_Delay(2);
        }
        EXPECT_TRUE(jbx_ui_main_stack().empty());
    }
}

} // namespace
