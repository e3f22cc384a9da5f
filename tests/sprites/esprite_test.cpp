#include "runtime/memory/game_heaps.h"
#include "src/game/esprite.h"
#include "src/game/sprite.h"
#include "tests/data/data_content.h"
#include "tests/sprites/sprite_fixture.h"

#include <gtest/gtest.h>

using namespace jbx::contentpack;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
constexpr uint32_t kDir = 33;
constexpr uint32_t kSpark = kDir << 16 | 0, kCoin = kDir << 16 | 1;

struct EffectSprites : testing::Test {
    int64_t base = 0;
    void SetUp() override {
        std::vector<jbx::archive::StoredFile> files = {
            jbx::archive::make_file(jbx::archive::LZSS, write_anm(anm_solid(8, 8, 255, 0, 0, 255))),
            jbx::archive::make_file(jbx::archive::ZLIB,
                                    write_anm(anm_solid(16, 8, 0, 255, 0, 255)))};
        data_content_boot("esprite", {{kDir, jbx::archive::write_archive(files)}});
        KySprInit();
        base = heap_baseline();
        KyESprInit();
    }
    void TearDown() override {
        KySprClose();
        KySprInit();
    }
};

TEST_F(EffectSprites, OneDataNumberIsReadOnceAndFreedWithItsLastEffect) {
    int16_t a = KyESprCreate(kSpark, 10, 0);
    ASSERT_EQ(a, 0);
    int32_t blocks = jbx_heap_block_count(HEAP_MODEL);
    int16_t b = KyESprCreate(kSpark, 10, 0);
    ASSERT_EQ(b, 1);
    EXPECT_EQ(jbx_heap_block_count(HEAP_MODEL), blocks); // no second read
    KYANM* anim = KyESprCache[0].anim;
    EXPECT_EQ(KySprMemberGet(KyESprGrp, 0)->anim, anim);
    EXPECT_EQ(KySprMemberGet(KyESprGrp, 1)->anim, anim);
    EXPECT_EQ(anim->useNum, 2);
    KyESprKill(a);
    EXPECT_EQ(anim->useNum, 1);
    KyESprKill(a); // a free slot: nothing
    EXPECT_EQ(KyESprCache[0].use, 1);
    KyESprKill(b);
    EXPECT_EQ(KyESprCache[0].use, 0);
    KySprGrpKill(KyESprGrp);
    EXPECT_EQ(heap_use(), base);
}

TEST_F(EffectSprites, AKindMadeAgainIsReadAgainIntoTheLowestFreeEntry) {
    int16_t coin = KyESprCreate(kCoin, 0, 0);
    int16_t spark = KyESprCreate(kSpark, 0, 0);
    EXPECT_EQ(KyESprCache[1].num, int32_t(kSpark));
    KyESprKill(coin);
    int16_t again = KyESprCreate(kSpark, 0, 0);
    EXPECT_EQ(KyESprSlot[again].cache, 1); // still in use: shared
    KyESprKill(spark);
    KyESprKill(again);
    int16_t fresh = KyESprCreate(kSpark, 0, 0);
    EXPECT_EQ(KyESprSlot[fresh].cache, 0);
    EXPECT_EQ(KyESprCreate(kDir << 16 | 7, 0, 0), -1); // no such file
    KyESprPosSet(fresh, 30, 40);
    KyESprDispOff(fresh);
    KYSPRITE* s = KySprMemberGet(KyESprGrp, KyESprSlot[fresh].member);
    EXPECT_EQ(s->x, 30.0f);
    EXPECT_TRUE(s->attr & KYSPR_ATTR_DISPOFF);
    KyESprPosSet(-1, 1, 1);
    KyESprPosSet(400, 1, 1);
}

TEST_F(EffectSprites, AFullSpriteTableReleasesAFreshlyReadAnimation) {
    KYANM* other = KySprAnimRead(anm_in_heap(write_anm(anm_solid(4, 4, 1, 1, 1, 255))));
    CaptureStdout();
    while (KySprCreate(other, 0, 0) > 0) {
    }
    GetCapturedStdout();
    int32_t live = anm_cache_live_count();
    int64_t before = heap_use();
    CaptureStdout();
    EXPECT_EQ(KyESprCreate(kSpark, 0, 0), -1);
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Error: Sprite Max Over!\nError: Esprite Max Over!\n"), std::string::npos)
        << out;
    EXPECT_EQ(anm_cache_live_count(), live);
    EXPECT_EQ(heap_use(), before);
    EXPECT_EQ(KyESprCache[0].use, 0);
}

} // namespace
