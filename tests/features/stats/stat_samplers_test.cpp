// The samplers, the window roll, the render counters, the profiler and the drop after a
// restore. Each case starts from dropped rings with the overlay on and nothing shown.
#include "features/console/console.h"
#include "features/stats/stat_samples.h"
#include "features/stats/stats.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
class StatSamplers : public testing::Test {
  protected:
    void SetUp() override {
        jbx_stat_overlay_enable(1);
        jbx_stat_reset_after_restore();
        g_stat.prof_count = g_stat.prof_dropped = 0;
        memset(g_stat.render_live, 0, sizeof g_stat.render_live);
        memset(g_stat.render_shown, 0, sizeof g_stat.render_shown);
    }
    void TearDown() override { jbx_stat_overlay_enable(0); }
    static void tick() { jbx_stat_sample_tick(1, 2, 3, 4, 5, 6, 7); }
};

TEST_F(StatSamplers, NothingShownNothingSampledButPresentsCount) {
    const int32_t total = g_stat.present_total, interp = g_stat.interp_total;
    jbx_stat_sample_present(0, 1);
    jbx_stat_sample_present(1, 1);
    jbx_stat_sample_present(1, 0);
    tick();
    jbx_stat_profile_process(0x80001000u, 50);
    EXPECT_EQ(g_stat.present_total - total, 2);
    EXPECT_EQ(g_stat.interp_total - interp, 1);
    EXPECT_EQ(g_stat.present_retained, 0);
    EXPECT_EQ(g_stat.tick_retained, 0);
    EXPECT_EQ(g_stat.prof_count, 0);
    EXPECT_EQ(g_stat.active, 0);

    jbx_stat_bar_set_mode(1);
    jbx_stat_sample_present(1, 1);
    tick();
    EXPECT_EQ(g_stat.present_retained, 1);
    EXPECT_EQ(g_stat.present[0].interpolated, 1);
    EXPECT_EQ(g_stat.tick_retained, 1);
    EXPECT_EQ(g_stat.tick[0][STAT_T_SLACK], 7);
}

TEST_F(StatSamplers, ShownBanksHoldTheLastComplete120TickWindow) {
    jbx_stat_panel_set(4, 1);
    for (int i = 0; i < 119; ++i)
        tick();
    EXPECT_EQ(g_stat.game_shown[STAT_G_PROCESSES].count, 0);
    tick();
    EXPECT_EQ(g_stat.game_shown[STAT_G_PROCESSES].count, 119);
    EXPECT_EQ(g_stat.game_shown[STAT_G_EVENTS].count, 118) << "the first tick sets the baseline";
    for (int i = 0; i < 120; ++i)
        tick();
    EXPECT_EQ(g_stat.game_shown[STAT_G_PROCESSES].count, 120);
    EXPECT_EQ(g_stat.tick_retained, 240);
    jbx_stat_panels_clear();
    for (int i = 0; i < 240; ++i)
        tick();
    EXPECT_EQ(g_stat.game_shown[STAT_G_PROCESSES].count, 120) << "kept while nothing is shown";
}

TEST_F(StatSamplers, RenderCountersRollAtFrameEnd) {
    jbx_stat_bar_set_mode(2);
    tick();
    jbx_stat_count_primitive(0x98, 4); // tristrip
    jbx_stat_count_primitive(0xB8, 1); // points
    jbx_stat_count_primitive(0x20, 9); // no primitive kind
    jbx_stat_count_dl_call(64);
    jbx_stat_count_dl_call(32);
    jbx_stat_count_dl_recorded(16);
    jbx_stat_count_efb_copy();
    jbx_stat_count_texture_bind();
    jbx_stat_count_texture_bind();
    jbx_stat_end_frame();
    const stat_render_counters& c = g_stat.last;
    EXPECT_EQ(c.prim[3], 1);
    EXPECT_EQ(c.prim[7], 1);
    EXPECT_EQ(c.prim[0] + c.prim[1] + c.prim[2] + c.prim[4] + c.prim[5] + c.prim[6], 0);
    EXPECT_EQ(c.vertices, 14);
    EXPECT_EQ(c.dl_calls, 2);
    EXPECT_EQ(c.dl_replayed, 96);
    EXPECT_EQ(c.dl_recorded, 16);
    EXPECT_EQ(c.efb_copies, 1);
    EXPECT_EQ(c.tex_binds, 2);
    EXPECT_EQ(g_stat.render_live[STAT_R_TEX_BINDS].count, 1);
    EXPECT_EQ(g_stat.render_live[STAT_R_TEX_BINDS].max, 2);
    EXPECT_EQ(g_stat.render_live[STAT_R_PRIM0 + 3].sum, 1);
    EXPECT_EQ(g_stat.frame.vertices, 0);

    jbx_stat_bar_hide();
    tick();
    jbx_stat_count_texture_bind();
    jbx_stat_end_frame();
    EXPECT_EQ(g_stat.last.tex_binds, 0) << "nothing counted while nothing is shown";
    EXPECT_EQ(g_stat.render_live[STAT_R_TEX_BINDS].count, 1);
}

TEST_F(StatSamplers, ProfilerKeeps64EntryPointsAndCountsTheRestDropped) {
    jbx_stat_panel_set(4, 1);
    tick();
    for (uint32_t i = 0; i < 64; ++i)
        jbx_stat_profile_process(0x80000000u + i * 4, 100 + i);
    jbx_stat_profile_process(0x80000000u, 300);
    jbx_stat_profile_process(0x80000000u, -1);
    jbx_stat_profile_process(0x90000000u, 10);
    jbx_stat_profile_process(0x90000000u, 10);
    EXPECT_EQ(g_stat.prof_count, 64);
    EXPECT_EQ(g_stat.prof_dropped, 2);
    EXPECT_EQ(g_stat.prof[0].count, 2);
    EXPECT_EQ(g_stat.prof[0].total_ns, 400);
    EXPECT_EQ(g_stat.prof[0].max_ns, 300);
    for (int i = 0; i < 119; ++i)
        tick();
    EXPECT_EQ(g_stat.prof[0].prev_count, 2);
    EXPECT_EQ(g_stat.prof[0].count, 0);

    jbx_stat_sample_present(0, 1);
    const int32_t total = jbx_console_line_total();
    jbx_stat_reset_after_restore();
    ASSERT_EQ(jbx_console_line_total() - total, 1);
    EXPECT_STREQ(jbx_console_line(0),
                 "[savestate] restore -- sampler rings dropped (pre-restore frames)");
    EXPECT_EQ(g_stat.present_retained, 0);
    EXPECT_EQ(g_stat.tick_retained, 0);
    EXPECT_EQ(g_stat.prof_count, 64) << "the entry points stay";
    EXPECT_EQ(g_stat.prof[0].entry, 0x80000000u);
    EXPECT_EQ(g_stat.prof[0].prev_count, 0);
    EXPECT_EQ(g_stat.prof_dropped, 2);
    EXPECT_EQ(g_stat.latch_ns, 0);
    EXPECT_EQ(g_stat.latch_presents, g_stat.present_total);
}

} // namespace
