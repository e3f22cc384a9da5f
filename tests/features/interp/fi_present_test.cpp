// When a replayed present is attempted: the cost estimate, the margin and the refusals
// that need no device.
#include "tests/features/interp/fi_fixture.h"

#include "features/interp/interp.h"
#include "runtime/host/host.h"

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

} // namespace
