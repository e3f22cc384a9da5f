// In game, on both CPU adapters: the program on a party of the pack whose first
// end-of-turn minigame is skipped shows the notice in its window. The program's text is
// in the rectangle font; its screenshot is checked against the notice laid out by this
// process's own UI. The road to the skip is walked by an unpaced run on the null backend,
// without the launcher's UI, which takes the party's state as the skip is posted: the
// state carries the notice not yet shown. That run is the party program test's, whose
// state is kept (tests/support/party_road.h); without it this test walks the road itself.
// The runs on an adapter load that state and show it in their first UI frame after the
// load.
#include "tests/support/party_road.h"
#include "tests/support/sanitized.h"
#include "tests/ui/program_fixture.h"
#include "tests/ui/ui_fixture.h"

#include "ui/toolkit/toasts.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using jbx_test::CpuAdapter;
using jbx_test::Picture;

constexpr char kRoad[] = "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                         "waitev:ovl.start/w01dll;period:12;pressuntil:a/minigame.skipped";
constexpr char kSkipped[] = "[EVENT] minigame.skipped=end of turn";

std::string tail(const std::string& out) {
    return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

class ToastProgram : public uitest::UiTest {
  protected:
    void SetUp() override {
        if (!jbx_test::kProgramPictures)
            GTEST_SKIP() << "pictures are the normal build's";
        const std::string why = run.prepare(uitest::ProgramOnDisplay::case_tag());
        ASSERT_NE(why, uitest::ProgramOnDisplay::kNoDisplay);
        if (!why.empty())
            GTEST_SKIP() << why;
        UiTest::SetUp();
    }
    void TearDown() override {
        if (!IsSkipped())
            UiTest::TearDown();
    }
    // The party's road on the null backend until its state is taken, as the first skip is
    // posted: whatever tick the boot's waits on real time brought it to.
    bool take_state(const std::string& state) {
        const std::vector<std::string> env = {
            "DISPLAY=" + run.display(), "JBX_BOOT_TO=mdparty", "JBX_GPU_BACKEND=null",
            "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + run.dir() + "/cache",
            "JBX_SAVESTATE_PATH=" + state, kPartyRoadCapture};
        ProgramChild jbx((run.dir() + "/jbx").c_str(), run.dir(), {"8000000", "--input-script", kRoad}, env);
        const bool taken = jbx.wait_for("[SAVESTATE] captured " + state + ".0", 1, 300);
        jbx.stop(SIGKILL);
        const std::string out = jbx.output();
        if (!taken || out.find(kSkipped) == std::string::npos) {
            ADD_FAILURE() << "no state taken after the skip\n" << tail(out);
            return false;
        }
        return true;
    }
    uitest::ProgramOnDisplay run;
};

TEST_F(ToastProgram, ASkippedEndOfTurnMinigameShowsItsNoticeOnceOnBothAdapters) {
    run.use_test_font();
    // The party program test's state is taken at the same skip, by the same lever.
    PartyRun road;
    std::string state = party_road_state() + ".0";
    if (!kept_party_road(&road)) {
        ASSERT_TRUE(take_state(run.dir() + "/after_skip.jbxstate"));
        state = run.dir() + "/after_skip.jbxstate.0";
    }

    // The same notice on this process's overlay, held for the whole case; the bar that
    // counts its time down is left out.
    jbx::ui::jbx_ui_post_toast({"minigame", "Minigame Skipped",
                                "Minigames are not available yet. The board continues without "
                                "minigame coin awards.",
                                600'000'000'000ull});
    present_for(600);
    Rml::ElementDocument* overlay = jbx::ui::jbx_ui_overlay_stack().front()->document();
    // The notice is the toast of its kind's class (the controller warning is one too).
    Rml::ElementList found;
    overlay->GetElementsByTagName(found, "toast");
    Rml::Element* toast = nullptr;
    for (Rml::Element* e : found)
        toast = e->IsClassSet("minigame") ? e : toast;
    ASSERT_NE(toast, nullptr);
    Rml::ElementList bars;
    toast->GetElementsByTagName(bars, "progress");
    auto shows_notice = [&](const Picture& p) {
        return uitest::check_screen(p, {toast}, {bars.begin(), bars.end()});
    };

    for (CpuAdapter adapter : {CpuAdapter::Vulkan, CpuAdapter::OpenGLES}) {
        SCOPED_TRACE(jbx_test::cpu_adapter_short_name(adapter));
        // The launcher's menu first (the UI runs in game only with it), then the state is
        // loaded; nothing is pressed, so no later skip comes. The game's own draws are left
        // out (the draw-bisection lever over every index): the check looks only at the
        // notice, drawn over the frame all the same.
        run.start(adapter, {"8000000", "--input-script", "wait:10000000"},
                  {"JBX_LAUNCHER=1", "JBX_SKIP_DRAWS=0-2000000000", "JBX_SAVESTATE_PATH=" + state,
                   "JBX_SAVESTATE_LOAD_AT_TICK=10"});
        ASSERT_TRUE(run.wait_for("[LAUNCHER] menu open", 60)) << run.output();
        run.shot_settled([](const Picture&) { return true; });
        run.keys("Return");
        ASSERT_TRUE(run.wait_for("[SAVESTATE] restored " + state, 120)) << tail(run.output());
        uitest::ScreenCheck check;
        const Picture shown = run.shot_until([&](const Picture& p) {
            check = shows_notice(p);
            return check.passed();
        });
        run.save(shown, std::string("notice_") + jbx_test::cpu_adapter_short_name(adapter));
        EXPECT_TRUE(check.passed()) << uitest::describe(check);
        // Its title's 16 letters and its text's 70 and more.
        EXPECT_GT(check.ink, 86u * 12);
        // Once: it leaves after its time and does not come back.
        const Picture gone = run.shot_until([&](const Picture& p) { return !shows_notice(p).passed(); });
        EXPECT_FALSE(shows_notice(gone).passed()) << "the notice left";
        // The program's time passes; this process's own frames would only spin its adapter.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_FALSE(shows_notice(run.shot()).passed()) << "and stays away";
        EXPECT_EQ(run.output().find("[FATAL]"), std::string::npos);
    }
}

} // namespace
