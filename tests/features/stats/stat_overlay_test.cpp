// The overlay switch, the console bar mode and the panel flags.
#include "features/stats/stats.h"

#include <gtest/gtest.h>

TEST(StatOverlay, BarModesWhileEnabled) {
    jbx_stat_overlay_enable(1);
    jbx_stat_bar_hide();
    int modes[3];
    for (int& m : modes) {
        jbx_stat_bar_cycle();
        m = jbx_stat_bar_mode();
    }
    EXPECT_EQ(modes[0], 1);
    EXPECT_EQ(modes[1], 2);
    EXPECT_EQ(modes[2], 0);
    jbx_stat_bar_toggle_pin();
    EXPECT_EQ(jbx_stat_bar_mode(), 2);
    EXPECT_TRUE(jbx_stat_bar_pinned());
    jbx_stat_bar_toggle_pin();
    EXPECT_EQ(jbx_stat_bar_mode(), 1);
    EXPECT_TRUE(jbx_stat_bar_visible());
    EXPECT_TRUE(jbx_stat_bar_visible_alt());
    EXPECT_FALSE(jbx_stat_bar_pinned());
    jbx_stat_bar_set_mode(3);
    EXPECT_EQ(jbx_stat_bar_mode(), 1) << "no such mode";
    jbx_stat_bar_hide();
    jbx_stat_bar_show();
    EXPECT_EQ(jbx_stat_bar_mode(), 1);
    jbx_stat_bar_hide();
    EXPECT_FALSE(jbx_stat_anything_visible());
    EXPECT_EQ(jbx_stat_panel_toggle(6), 1);
    EXPECT_TRUE(jbx_stat_anything_visible()) << "a panel up with the bar closed";
    EXPECT_EQ(jbx_stat_panel_count(), 1);
    EXPECT_EQ(jbx_stat_panel_toggle(6), 0);
    EXPECT_EQ(jbx_stat_panel_toggle(9), 0);
    EXPECT_EQ(jbx_stat_panel_toggle(0), 0);
    jbx_stat_panel_set(9, 1);
    EXPECT_EQ(jbx_stat_panel_count(), 0);
    jbx_stat_overlay_enable(0);
}

TEST(StatOverlay, SwitchingOffClosesTheBarAndDropsThePanels) {
    jbx_stat_overlay_enable(1);
    jbx_stat_bar_set_mode(2);
    jbx_stat_panel_set(3, 1);
    jbx_stat_overlay_enable(0);
    EXPECT_EQ(jbx_stat_bar_mode(), 0);
    EXPECT_EQ(jbx_stat_panel_toggle(3), 0);
    jbx_stat_bar_cycle();
    jbx_stat_bar_show();
    jbx_stat_panel_set(4, 1);
    EXPECT_FALSE(jbx_stat_anything_visible());
    jbx_stat_overlay_enable(1);
    EXPECT_EQ(jbx_stat_bar_mode(), 0);
    EXPECT_EQ(jbx_stat_panel_count(), 0);
    EXPECT_EQ(jbx_stat_panel_is_up(3), 0);
    jbx_stat_overlay_enable(0);
}

TEST(StatOverlay, PanelNames) {
    const char* names[] = {"none", "unit",   "fps",   "scenerendering", "game",
                           "gpu",  "memory", "audio", "board"};
    for (int i = 0; i <= 8; ++i) {
        EXPECT_STREQ(jbx_stat_panel_name(i), names[i]);
        EXPECT_EQ(jbx_stat_panel_from_name(names[i]), i);
    }
    EXPECT_STREQ(jbx_stat_panel_name(9), "?");
    EXPECT_STREQ(jbx_stat_panel_name(-1), "?");
    EXPECT_EQ(jbx_stat_panel_from_name("FPS"), -1);
    EXPECT_EQ(jbx_stat_panel_from_name(nullptr), -1);
}
