// The frame-interpolation figures in the panels, from frame interpolation's own
// statistics. A binary of its own: cost samples and outcome counts are never undone.
#include "features/interp/interp.h"
#include "features/stats/stat_text.h"
#include "features/stats/stats.h"

#include <gtest/gtest.h>
#include <string>

namespace {

bool has_line(const char* text, const std::string& line) {
    return ("\n" + std::string(text)).find("\n" + line + "\n") != std::string::npos;
}

TEST(StatInterpFigures, PanelsShowTheReplayCostsAndTheTopOutcome) {
    jbx_stat_overlay_enable(1);
    EXPECT_TRUE(has_line(jbx_stat_build_text(2),
                         "R\t.\t0\tidle-window top verdict\t"
                         "never offered (Unlocked FPS off, or no tick throttle)"));
    jbx_fi_cost_sample(4'000'000, 1'000'000);
    jbx_fi_cost_sample(2'000'000, 3'000'000);
    // Not armed: the offered window counts as "inactive".
    jbx_fi_present_interpolated(0, 16'666'667);
    jbx_fi_present_interpolated(0, 16'666'667);
    const std::string unit = jbx_stat_build_text(1);
    EXPECT_NE(unit.find("\tFI\t3.00 ms\n"), std::string::npos) << unit;
    const char* scene = jbx_stat_build_text(3);
    EXPECT_NE(std::string(scene).find("\tFI replay build (port-side)\t2\t3.00\t4.00\t3.00\t4.00\n"),
              std::string::npos)
        << scene;
    EXPECT_NE(std::string(scene).find("\tFI replay present (prism)\t2\t2.00\t3.00\t2.00\t3.00\n"),
              std::string::npos);
    EXPECT_TRUE(has_line(jbx_stat_build_text(2),
                         "R\t.\t0\tidle-window top verdict\tinactive (2 of 2, 100%)"));
    EXPECT_STREQ(stat_fi_outcome_name(1), "nostream");
    EXPECT_STREQ(stat_fi_outcome_name(11), "?");
    stat_fi_figures fi;
    stat_fi_get(&fi);
    EXPECT_EQ(fi.timed, 2);
    EXPECT_FALSE(fi.walk_failed) << "no sealed tick";
    jbx_stat_overlay_enable(0);
}

} // namespace
