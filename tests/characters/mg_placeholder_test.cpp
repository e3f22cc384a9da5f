// The minigame placeholders: the skip report, the flag the overlay takes, the queries.
#include "characters/minigame.h"

#include "runtime/frame/event_log.h"
#include "runtime/host/host.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class MgPlaceholder : public testing::Test {
  protected:
    void SetUp() override {
        event_log_reset_for_test();
        jbx_minigame_skipped_take();
    }
    static std::string printed(const std::function<void()>& f) {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(MgPlaceholder, TurnEndReportsTheSkipAndEndsTheMinigame) {
    int32_t result = 0;
    std::string out = printed([&] { result = jbx_minigame_skip_turn_end(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out.rfind("[MINIGAME] end of turn skipped: no native minigames available\n"
                        "[EVENT] minigame.skipped=end of turn num=0 ",
                        0),
              0u)
        << out;
    EXPECT_TRUE(event_matches("minigame.skipped", "end of turn"));
    EXPECT_EQ(jbx_minigame_skipped, 1);
}

TEST_F(MgPlaceholder, EveryRequestNamesItsKind) {
    const struct {
        std::function<void()> request;
        const char* kind;
    } cases[] = {
        {[] { jbx_minigame_skip_duel(); }, "duel"},
        {[] { jbx_minigame_skip_guest(); }, "Hambro Tusko"},
        {[] { jbx_minigame_skip_antagonist(); }, "Vorlag"},
        {[] { jbx_minigame_skip_solo(6); }, "single player"},
        {[] { jbx_minigame_skip_solo_antagonist(-5); }, "single player / Vorlag"},
    };
    for (const auto& c : cases) {
        std::string out = printed(c.request);
        EXPECT_EQ(out.rfind(std::string("[MINIGAME] ") + c.kind +
                                " skipped: no native minigames available\n",
                            0),
                  0u)
            << out;
        EXPECT_NE(out.find(std::string("[EVENT] minigame.skipped=") + c.kind + " num=0 "),
                  std::string::npos)
            << out;
        EXPECT_EQ(jbx_minigame_skipped_take(), 1) << c.kind;
    }
}

TEST_F(MgPlaceholder, RequestsBeforeOneTakeGiveOneNotice) {
    printed([] {
        jbx_minigame_skip_turn_end();
        jbx_minigame_skip_duel();
    });
    EXPECT_EQ(jbx_minigame_skipped_take(), 1);
    EXPECT_EQ(jbx_minigame_skipped_take(), 0);
    EXPECT_EQ(jbx_minigame_skipped, 0);
}

TEST_F(MgPlaceholder, QueriesAnswerNoneAndHooksPrintNothing) {
    std::string out = printed([] {
        for (int32_t category : {4, 6, 7, -1})
            EXPECT_EQ(jbx_minigame_result_event(category), 0);
        EXPECT_EQ(jbx_minigame_result_solo(), 0);
        jbx_minigame_hook_board();
        jbx_minigame_hook_turn();
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(jbx_minigame_skipped_take(), 0);
    EXPECT_EQ(event_seq(), 0u);
}
TEST_F(MgPlaceholder, TheFlagIsGameDataThatSaveStatesCapture) {
    host_section_t sections[32];
    int n = host_pe_sections(sections, 32);
    ASSERT_GT(n, 0);
    const auto at = reinterpret_cast<uintptr_t>(&jbx_minigame_skipped);
    bool captured = false;
    for (int i = 0; i < n; ++i)
        captured |= at >= sections[i].start && at < sections[i].start + sections[i].size;
    EXPECT_TRUE(captured);
}
} // namespace
