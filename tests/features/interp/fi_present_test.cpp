// When a replayed present is attempted: the cost estimate, the margin and the refusals
// that need no device.
#include "tests/features/interp/fi_fixture.h"

#include "features/interp/interp.h"
#include "runtime/host/host.h"

#include <cstdlib>

namespace {

class FiPresent : public FiFixture {};

constexpr int64_t kMs = 1000000;

TEST_F(FiPresent, TheCostEstimateRisesAtOnceAndFallsSlowly) {
    EXPECT_EQ(jbx_fi_cost_estimate(), 0);
    jbx_fi_cost_measured(2 * kMs);
    EXPECT_EQ(jbx_fi_cost_estimate(), 2 * kMs);
    jbx_fi_cost_measured(1 * kMs);
    EXPECT_EQ(jbx_fi_cost_estimate(), 1750000);
    jbx_fi_cost_decay();
    EXPECT_EQ(jbx_fi_cost_estimate(), 1531250);
}

TEST_F(FiPresent, TheDefaultMarginIsAThirtySecondOfThePeriod) {
    EXPECT_EQ(jbx_fi_margin_ns(16666667), 520833);
}

TEST_F(FiPresent, NothingIsPresentedWithoutACompleteSealedTick) {
    jbx_fi_stats before;
    jbx_fi_stats_snapshot(&before);
    EXPECT_EQ(jbx_fi_present_interpolated(INT64_MAX, 16666667), 0); // nothing sealed
    EXPECT_EQ(jbx_fi_present_interpolated(INT64_MAX, 0), 0);        // no period
    fi_test::record(fi_test::Stream().u8(0x18)); // fails the walk
    jbx_fi_seal_record();
    EXPECT_EQ(jbx_fi_present_interpolated(INT64_MAX, 16666667), 0);
    jbx_fi_stats after;
    jbx_fi_stats_snapshot(&after);
    EXPECT_EQ(after.outcomes[0] - before.outcomes[0], 2);
    EXPECT_EQ(after.outcomes[1] - before.outcomes[1], 1);
    EXPECT_EQ(after.armed, 1);
    EXPECT_EQ(after.complete, 0);
}

TEST_F(FiPresent, ATickWithoutTimeLeftIsRefused) {
    fi_test::record(fi_test::Stream().triangle());
    jbx_fi_seal_record();
    jbx_fi_stats before;
    jbx_fi_stats_snapshot(&before);
    EXPECT_EQ(jbx_fi_present_interpolated(host_monotonic_ns() + kMs / 4, 16666667), 0);
    jbx_fi_stats after;
    jbx_fi_stats_snapshot(&after);
    EXPECT_EQ(after.outcomes[3] - before.outcomes[3], 1); // dl-entry
}

TEST_F(FiPresent, LeversOutOfRangeTakeTheirDefaults) {
    struct Case {
        const char* margin_div; // null: unset
        int64_t margin;         // of a 1,000 ns period
        const char* scale_snap;
        double snap;
        const char* no_interp;
        int interp_off;
    };
    const Case cases[] = {
        {nullptr, 31, nullptr, 0.03, nullptr, 0}, {"1", 500, "0", 0.03, "0", 0},
        {"2", 500, "-1", 0.03, "0x1", 0},         {"0", 500, "nan", 0.03, "1", 1},
        {"abc", 500, "inf", 0.03, "yes", 1},      {"10000", 1, "0.1", 0.1, "", 0},
        {"64", 15, "x", 0.03, "false", 1},
    };
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin_div ? c.margin_div : "unset");
        set("JBX_FI_MARGIN_DIV", c.margin_div);
        set("JBX_FI_SCALE_SNAP", c.scale_snap);
        set("JBX_FI_NO_INTERP", c.no_interp);
        jbx_fi_levers_reset_for_test();
        EXPECT_EQ(jbx_fi_margin_ns(1000), c.margin);
        EXPECT_DOUBLE_EQ(jbx_fi_scale_snap(), c.snap);
        EXPECT_EQ(jbx_fi_no_interp(), c.interp_off);
    }
    for (const char* name : {"JBX_FI_MARGIN_DIV", "JBX_FI_SCALE_SNAP", "JBX_FI_NO_INTERP"})
        unsetenv(name);
    jbx_fi_levers_reset_for_test();
}

} // namespace
