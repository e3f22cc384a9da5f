// The draw identity the scene engine sets, as the tags of a recorded tick show it.
#include "tests/features/interp/fi_fixture.h"

#include "features/interp/interp.h"

namespace {

class FiIdentity : public FiFixture {};

TEST_F(FiIdentity, TagsCarryTheModelCameraGenerationAndOrdinal) {
    jbx_fi_tick_record* r = fi_test::record(fi_test::Stream{});
    jbx_fi_set_camera(3);
    jbx_fi_set_model(7);
    jbx_fi_tag_position_load();
    jbx_fi_tag_position_load();
    jbx_fi_clear_identity();
    jbx_fi_tag_position_load(); // without an identity
    ASSERT_EQ(r->tag_count, 3u);
    for (uint16_t i = 0; i < 2; ++i) {
        const jbx_fi_tag& t = r->tags[i];
        EXPECT_EQ(t.key, 7);
        EXPECT_EQ(t.camera, 3);
        EXPECT_EQ(t.valid, 1);
        EXPECT_EQ(t.generation, 1u);
        EXPECT_EQ(t.ordinal, i);
        EXPECT_EQ(t.sub, 0xFFFF);
    }
    EXPECT_EQ(r->tags[2].key, -1);
    EXPECT_EQ(r->tags[2].valid, 0);
    EXPECT_EQ(r->tags[2].camera, 0xFF);
}

TEST_F(FiIdentity, HooksAndSubObjectsHaveKeysOfTheirOwn) {
    jbx_fi_set_camera(2);
    int32_t camera, key;
    uint32_t generation;
    uint16_t sub, ordinal;
    jbx_fi_set_camera_attached(9, reinterpret_cast<void (*)(int32_t)>(uintptr_t{0x12340}));
    ASSERT_EQ(jbx_fi_take_identity(&camera, &key, &generation, &sub, &ordinal), 1);
    EXPECT_EQ(key, 512 + 9);
    EXPECT_EQ(generation, 0x1235u);
    EXPECT_EQ(jbx_fi_set_model_sub(5, 0x21), 5);
    ASSERT_EQ(jbx_fi_take_identity(&camera, &key, &generation, &sub, &ordinal), 1);
    EXPECT_EQ(key, 5);
    EXPECT_EQ(sub, 0x8021);
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(jbx_fi_set_model_sub(5, 0x4000), -1);
    EXPECT_EQ(jbx_fi_take_identity(&camera, &key, &generation, &sub, &ordinal), 0);
    jbx_fi_set_camera(16); // no such camera: no identity even with a model
    jbx_fi_set_model(5);
    EXPECT_EQ(jbx_fi_take_identity(&camera, &key, &generation, &sub, &ordinal), 0);
}

TEST_F(FiIdentity, DeferredObjectsGetTheirOrdinalBack) {
    jbx_fi_set_camera(0);
    jbx_fi_reset_ordinals();
    jbx_fi_set_model(4);
    jbx_fi_assign_ordinal(10);
    jbx_fi_assign_ordinal(11);
    jbx_fi_clear_model();
    jbx_fi_assign_ordinal(12); // queued without a model
    EXPECT_EQ(jbx_fi_restore_identity(11), 1);
    int32_t camera, key;
    uint32_t generation;
    uint16_t sub, ordinal;
    ASSERT_EQ(jbx_fi_take_identity(&camera, &key, &generation, &sub, &ordinal), 1);
    EXPECT_EQ(key, 4);
    EXPECT_EQ(sub, 1);
    EXPECT_EQ(jbx_fi_restore_identity(12), -1);
    EXPECT_EQ(jbx_fi_take_identity(&camera, &key, &generation, &sub, &ordinal), 0);
    // Indices past the 512-entry tables are refused, not written.
    for (int32_t bad : {-1, 512, 100000}) {
        jbx_fi_set_model(4);
        jbx_fi_assign_ordinal(bad);
        EXPECT_EQ(jbx_fi_restore_identity(bad), -1);
        jbx_fi_bump_model_generation(bad);
    }
    // A reset forgets every object and starts each model's ordinals at 0 again.
    jbx_fi_reset_ordinals();
    for (int32_t object : {0, 10, 11, 511})
        EXPECT_EQ(jbx_fi_restore_identity(object), -1) << object;
    jbx_fi_set_model(4);
    jbx_fi_assign_ordinal(511);
    EXPECT_EQ(jbx_fi_restore_identity(511), 0);
}

TEST_F(FiIdentity, AGenerationNeverReturnsToZero) {
    uint32_t* generations = jbx_fi_model_generations();
    EXPECT_EQ(generations[9], 0u);
    jbx_fi_set_model(9); // first use
    EXPECT_EQ(generations[9], 1u);
    jbx_fi_bump_model_generation(9);
    EXPECT_EQ(generations[9], 2u);
    generations[9] = 0xFFFFFFFFu;
    jbx_fi_bump_model_generation(9);
    EXPECT_EQ(generations[9], 1u);
}

} // namespace
