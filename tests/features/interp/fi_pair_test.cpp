// Pairing a sealed tick's loads with the previous tick's by their identity.
#include "tests/features/interp/fi_fixture.h"

using fi_test::Stream;

namespace {

class FiPair : public FiFixture {};

Stream loads(int n) {
    Stream s;
    for (int i = 0; i < n; ++i)
        s.pos_mtx(static_cast<uint16_t>(i % 10), static_cast<float>(i));
    return s.triangle();
}

TEST_F(FiPair, TheSameIdentitiesPairAndOnlyThose) {
    tick(loads(2), 7, 2);
    EXPECT_EQ(sealed()->pairs[0], -1); // no previous tick
    tick(loads(2), 7, 2);
    ASSERT_TRUE(sealed()->complete);
    EXPECT_EQ(sealed()->pairs[0], 0);
    EXPECT_EQ(sealed()->pairs[1], 1);
    EXPECT_EQ(sealed()->pos_changed, 0u);

    // A model drawn twice with the same identity (one load each time) is a duplicate.
    jbx_fi_tick_record* r = fi_test::record(loads(2));
    fi_test::tag_model(7, 1);
    fi_test::tag_model(7, 1);
    jbx_fi_seal_record();
    EXPECT_EQ(r->pairs[0], -1);
    EXPECT_EQ(r->pairs[1], -1);

    // A model that gains a load changes its group count: none of its loads pair.
    tick(loads(2), 7, 2);
    tick(loads(3), 7, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sealed()->pairs[i], -1);
}

TEST_F(FiPair, ReorderedDrawsPairAcrossPositions) {
    jbx_fi_tick_record* r = fi_test::record(loads(2));
    fi_test::tag_model(3, 1);
    fi_test::tag_model(4, 1);
    jbx_fi_seal_record();
    r = fi_test::record(loads(2));
    fi_test::tag_model(4, 1);
    fi_test::tag_model(3, 1);
    jbx_fi_seal_record();
    EXPECT_EQ(r->pairs[0], 1);
    EXPECT_EQ(r->pairs[1], 0);
    EXPECT_EQ(r->pos_changed, 2u);
}

TEST_F(FiPair, ARecreatedModelDoesNotPair) {
    tick(loads(1), 7, 1);
    jbx_fi_bump_model_generation(7);
    tick(loads(1), 7, 1);
    EXPECT_EQ(sealed()->pairs[0], -1);
    tick(loads(1), 7, 1);
    EXPECT_EQ(sealed()->pairs[0], 0);
}

TEST_F(FiPair, TooManyEventsDropEveryRecord) {
    tick(loads(1), 7, 1);
    tick(loads(1), 7, 1);
    fi_test::record(loads(1));
    for (int i = 0; i < JBX_FI_MAX_EVENTS + 1; ++i)
        jbx_fi_record_depth_event(0, i & 1);
    EXPECT_EQ(g_fi.recording, -1);
    EXPECT_EQ(g_fi.sealed, -1);
    EXPECT_EQ(g_fi.previous, -1);
    // The next tick seals without a previous one to pair with.
    tick(loads(1), 7, 1);
    EXPECT_TRUE(sealed()->complete);
    EXPECT_EQ(previous(), nullptr);
    EXPECT_EQ(sealed()->pairs[0], -1);
}

TEST_F(FiPair, AfterAResetTheFirstTickHasNoPrevious) {
    tick(loads(1), 7, 1);
    tick(loads(1), 7, 1);
    ASSERT_EQ(sealed()->pairs[0], 0);
    jbx_fi_reset(); // as after a save-state restore: the capture stays armed
    EXPECT_TRUE(g_fi.armed);
    EXPECT_EQ(g_fi.sealed, -1);
    tick(loads(1), 7, 1);
    EXPECT_EQ(previous(), nullptr);
    EXPECT_EQ(sealed()->pairs[0], -1);
    EXPECT_EQ(sealed()->tick, 1);
    tick(loads(1), 7, 1);
    EXPECT_EQ(sealed()->pairs[0], 0);
}

} // namespace
