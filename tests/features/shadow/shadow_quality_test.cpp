// The shadow-quality multiplier over the override and the setting, its fall-back to the
// model heap's largest free block, the texture table and the live apply.
#include "features/features.h"
#include "features/shadow/shadow_quality.h"
#include "runtime/config/enhancements.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ShadowQuality : public testing::Test {
  protected:
    void SetUp() override {
        static bool heaps = (game_heaps_setup(), true);
        (void)heaps;
        unsetenv("JBX_SHADOW_QUALITY");
        unsetenv("JBX_ENH_SHADOW_QUALITY");
        jbx_enh_reset();
        jbx_shadow_texture_table_clear();
    }
    void TearDown() override {
        for (void* p : blocks_)
            KyMemDirectFree(p);
        unsetenv("JBX_SHADOW_QUALITY");
        unsetenv("JBX_ENH_SHADOW_QUALITY");
        jbx_enh_reset();
        jbx_shadow_texture_table_clear();
    }
    void* block(uint32_t bytes) {
        void* p = KyMemDirectMalloc(HEAP_MODEL, bytes);
        if (p)
            blocks_.push_back(p);
        return p;
    }
    static int32_t multiplier(const char* env, int32_t base) {
        setenv("JBX_SHADOW_QUALITY", env, 1);
        return jbx_shadow_multiplier(base);
    }
    std::vector<void*> blocks_;
};

TEST_F(ShadowQuality, TheOverrideTakesItsLeadingIntegerWhenItIsAPowerOfTwoUpTo16) {
    const struct {
        const char* env;
        int32_t base, want;
    } cases[] = {{" 8", 192, 8}, {"+4", 192, 4}, {"16x", 16, 16}, {"abc", 192, 1},
                 {"3", 192, 1},  {"32", 16, 1},  {"-2", 192, 1},  {"8", 0, 1},
                 {"8", -4, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(multiplier(c.env, c.base), c.want) << "'" << c.env << "' base " << c.base;
}

TEST_F(ShadowQuality, WithoutTheOverrideTheSettingCounts) {
    setenv("JBX_ENH_SHADOW_QUALITY", "4", 1);
    jbx_enh_reset();
    EXPECT_EQ(multiplier("", 64), 4) << "an empty override falls back to the setting";
    unsetenv("JBX_SHADOW_QUALITY");
    EXPECT_EQ(jbx_shadow_multiplier(64), 4);
    EXPECT_EQ(jbx_shadow_scaled_size(64), 256);
}

TEST_F(ShadowQuality, ASizeTheModelHeapCannotHoldHalvesTheMultiplierWithALine) {
    const int64_t largest = jbx_shadow_heap_largest_free();
    ASSERT_GT(largest, 1 << 20);
    // 16 a squared is at least the largest block, 8 a squared about a quarter of it.
    const int32_t base = static_cast<int32_t>(std::ceil(std::sqrt(double(largest)) / 16.0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(multiplier("16", base), 8);
    const int64_t side = int64_t{base} * 16;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[SHADOW] 16x (" + std::to_string(side) + "px square, " +
                  std::to_string(side * side) +
                  " bytes) exceeds HEAP_MODEL's largest free block -- clamping to 8x\n");
    // In 32 bits 320000 squared would wrap; every step is refused down to 1.
    testing::internal::CaptureStdout();
    EXPECT_EQ(multiplier("16", 20000), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("16x (320000px square, 102400000000 bytes)"), std::string::npos) << out;
    EXPECT_NE(out.find("clamping to 1x"), std::string::npos) << out;
}

TEST_F(ShadowQuality, TheSideOfAnUnknownTextureFollowsItsBlockSize) {
    const struct {
        uint32_t bytes;
        int32_t base, want;
    } cases[] = {{147456, 192, 384}, {147455, 192, 192},     {768 * 768, 192, 768},
                 {0, 192, 192},      {9437184, 192, 3072},   {9437183, 192, 1536},
                 {100, 0, 0},        {1u << 31, 20000, 40000}};
    for (const auto& c : cases)
        EXPECT_EQ(jbx_shadow_side_for_block(c.base, c.bytes), c.want) << c.bytes << " " << c.base;
}

TEST_F(ShadowQuality, ALookupTakesTheRecordedSideWhileTheBlockIsUnchanged) {
    void* t = block(768 * 768);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(jbx_shadow_track_texture(t, 192), 768) << "unknown: derived from the block";
    EXPECT_EQ(jbx_shadow_track_texture(nullptr, 192), 192);
    jbx_shadow_note_texture(t, 200);
    EXPECT_EQ(jbx_shadow_track_texture(t, 192), 200) << "a recorded side is taken as noted";
    jbx_shadow_forget_texture(t);
    EXPECT_EQ(jbx_shadow_track_texture(t, 192), 768) << "forgotten: derived again";
    jbx_shadow_note_texture(t, 200);
    blocks_.pop_back();
    KyMemDirectFree(t);
    void* again = block(96 * 96);
    ASSERT_EQ(again, t) << "the freed block comes back at the same place";
    EXPECT_EQ(jbx_shadow_track_texture(again, 48), 96) << "a stale entry's size no longer matches";
}

TEST_F(ShadowQuality, AFullTableEvictsTheLeastRecentlyUsedEntry) {
    std::vector<void*> t;
    for (int i = 0; i < JBX_SHADOW_TEXTURE_MAX + 1; ++i)
        t.push_back(block(64));
    for (int i = 0; i < JBX_SHADOW_TEXTURE_MAX; ++i)
        jbx_shadow_note_texture(t[i], 10 + i);
    jbx_shadow_track_texture(t[0], 8); // t[0] is now the most recent
    jbx_shadow_note_texture(t[JBX_SHADOW_TEXTURE_MAX], 99);
    const jbx_shadow_texture_entry* e = jbx_shadow_texture_table();
    EXPECT_EQ(e[1].texture, t[JBX_SHADOW_TEXTURE_MAX]) << "t[1] had the smallest stamp";
    EXPECT_EQ(e[1].side, 99);
    EXPECT_EQ(e[0].texture, t[0]);
    EXPECT_EQ(e[0].side, 10);
}

TEST_F(ShadowQuality, TheLiveApplyReplacesATextureOfAnotherSideAndReportsTheSetting) {
    setenv("JBX_ENH_SHADOW_QUALITY", "2", 1);
    jbx_enh_reset();
    const KY3DSHADOW saved = Ky3DShadowSlot[0];
    const int16_t saved_mask = Ky3DShadowSlotMask;
    void* old = KyMemDirectMalloc(HEAP_MODEL, 192 * 192);
    ASSERT_NE(old, nullptr);
    Ky3DShadowSlot[0].size = 192;
    Ky3DShadowSlot[0].tex = old;
    Ky3DShadowSlotMask = 1;
    jbx_shadow_note_texture(old, 192);
    testing::internal::CaptureStdout();
    jbx_shadow_apply_quality();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[SHADOW] live quality: camera 0, 384x384 texels\n"
              "[SHADOW] quality applied: requested=2x, active=1, replaced=1\n");
    EXPECT_NE(Ky3DShadowSlot[0].tex, old);
    EXPECT_GE(jbx_heap_block_size(Ky3DShadowSlot[0].tex), 384u * 384u);
    EXPECT_EQ(jbx_shadow_track_texture(Ky3DShadowSlot[0].tex, 192), 384);

    // The override wins for the sizes, the line still names the setting.
    setenv("JBX_SHADOW_QUALITY", "2", 1);
    testing::internal::CaptureStdout();
    jbx_shadow_apply_quality();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[SHADOW] quality applied: requested=2x, active=1, replaced=0\n");
    KyMemDirectFree(Ky3DShadowSlot[0].tex);
    Ky3DShadowSlot[0] = saved;
    Ky3DShadowSlotMask = saved_mask;
}

} // namespace
