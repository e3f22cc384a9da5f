// The save at the end of a party: the screen made anew, the backdrop and the star bank
// over real wipes (stepped by a process of the test), the records stored into the box
// and the image written to the card double.
#include "graphics/gx_front/gx_fifo.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/save.h"
#include "src/game/save_convert.h"
#include "src/game/save_image.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/wipe.h"
#include "tests/saves/card_double.h"
#include "tests/saves/save_flow_fixture.h"

#include <cstring>
#include <ostream>

namespace {
struct Wipe {
    int16_t mode, type, duration;
    bool operator==(const Wipe&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Wipe& w) {
        return o << w.mode << "," << w.type << "," << w.duration;
    }
};
// An effect sprite as a wipe's start found it.
struct Effect {
    uint32_t num;
    int16_t pri;
    float x, y, scale;
    uint8_t r, g, b;
    bool visible;
    bool operator==(const Effect&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Effect& e) {
        return o << std::hex << e.num << std::dec << " pri " << e.pri << " at " << e.x << "," << e.y
                 << " scale " << e.scale << " rgb " << int(e.r) << "," << int(e.g) << ","
                 << int(e.b) << (e.visible ? "" : " hidden");
    }
};
std::vector<Wipe> g_wipes;
std::vector<std::vector<Effect>> g_effects; // at each wipe
int g_3d_kills;
uint8_t g_bg[3];

std::vector<Effect> effects() {
    std::vector<Effect> out;
    for (int16_t i = 0; i < KYESPR_MAX; ++i) {
        if (KyESprSlot[i].cache < 0)
            continue;
        const KYSPRITE* s = KySprMemberGet(KyESprGrp, KyESprSlot[i].member);
        if (!s)
            continue;
        out.push_back({static_cast<uint32_t>(KyESprCache[KyESprSlot[i].cache].num), s->pri, s->x,
                       s->y, s->scaleX, s->r, s->g, s->b, !(s->attr & KYSPR_ATTR_DISPOFF)});
    }
    return out;
}

void wipe_runner() {
    for (;;) {
        KyWipeExec();
        prism::gx::fifo::reset();
        KyPrcYield();
    }
}
} // namespace

extern "C" {
void __real_KyWipeCreate(int16_t mode, int16_t type, int16_t duration);
void __wrap_KyWipeCreate(int16_t mode, int16_t type, int16_t duration) {
    g_wipes.push_back({mode, type, duration});
    g_effects.push_back(effects());
    __real_KyWipeCreate(mode, type, duration);
}
void __wrap_Ky3DAllKill(void) {
    ++g_3d_kills;
}
void __wrap_Ky3DBGColorSet(uint8_t r, uint8_t g, uint8_t b) {
    g_bg[0] = r, g_bg[1] = g, g_bg[2] = b;
}
}

namespace {
class SaveAtExit : public SaveFlow {
  protected:
    void SetUp() override {
        SaveFlow::SetUp();
        prism::gx::fifo::init();
        KyWipeInit();
        g_wipes.clear();
        g_effects.clear();
        g_3d_kills = 0;
        memset(g_bg, 0, sizeof g_bg);
        KySaveLastResult = -1;
        KyESprInit();
        runner_ = KyPrcCreate(wipe_runner, 100, 0x4000, 0);
        KyPrcFlagsSet(runner_, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
        GwCommon.starBank = 0x0102;
        GwSystem.flagBank[0][5] = 0x5A; // a game flag byte, carried as it is
        GwPlayer[2].coins = 0x0304;
    }
    void TearDown() override {
        KyPrcTerminate(runner_);
        SaveFlow::TearDown();
        prism::gx::fifo::reset();
        KyWipeInit();
    }
    bool at_exit() {
        return in_process([] { KySaveAtExit(); }, 3000);
    }
    // The current box as the card holds it.
    const uint8_t* card_box() const { return g_card.bytes.data() + KySaveBoxOfsGet(KySaveBox); }
    KYPROCESS* runner_ = nullptr;
};

TEST_F(SaveAtExit, TheStarBankIsShownOverItsPictureThenTheSaveIsWritten) {
    GwCommon.starBankAdded = 1234;
    ASSERT_TRUE(at_exit());
    EXPECT_EQ(g_3d_kills, 1);
    ASSERT_EQ(g_wipes, (std::vector<Wipe>{{1, 5, 20}, {2, 0, 20}}));
    std::vector<Effect> both = {{0xF20034, 5010, 288, 240, 10, 48, 38, 84, true},
                                {0xF2002B, 5000, 288, 209, 1, 255, 255, 255, true}};
    EXPECT_EQ(g_effects[0], both);
    EXPECT_EQ(g_effects[1], both);
    EXPECT_EQ(g_bg[0], 48);
    EXPECT_EQ(g_bg[1], 39);
    EXPECT_EQ(g_bg[2], 84);
    EXPECT_TRUE(shown(0x90043));
    EXPECT_EQ(g_bank_insert, "1234");
    EXPECT_EQ(GwCommon.starBankAdded, 0);
    EXPECT_TRUE(effects().empty()); // both pictures are gone
    EXPECT_EQ(KySaveLastResult, 1);
    // The card holds the image, and its box the records as they were at the end.
    ASSERT_TRUE(g_card.file);
    ASSERT_EQ(g_card.bytes.size(), 40960u);
    EXPECT_EQ(memcmp(g_card.bytes.data(), KySaveImage[0], 40960), 0);
    const uint8_t* box = card_box();
    EXPECT_EQ(memcmp(box, "SAVE", 4), 0);
    EXPECT_EQ(box[0x428] & 0x80, 0); // memory bit 0 of 0x428: saving not allowed
    EXPECT_EQ(GwCommon.unk428 & 1, 0);
    EXPECT_EQ(box[0x59A], 0x01);
    EXPECT_EQ(box[0x59B], 0x02);
    EXPECT_EQ(box[0x59C] | box[0x59D], 0); // the amount was cleared before the store
    EXPECT_EQ(box[SAVE_BOX_SYSTEM_OFS + 0x23E + 5], 0x5A);
    const uint8_t* player2 = box + SAVE_BOX_PLAYER_OFS + 2 * SAVE_PLAYER_SIZE;
    EXPECT_EQ(player2[0x1C], 0x03);
    EXPECT_EQ(player2[0x1D], 0x04);
    KySaveBoxSet(0);
    EXPECT_TRUE(KySaveBoxSumCheck());
}

TEST_F(SaveAtExit, WithoutABankTheSaveRunsBehindABlackBackdropAtItsOwnHeights) {
    GwCommon.starBankAdded = 0;
    g_card.present = false; // the save is given up
    ASSERT_TRUE(at_exit());
    ASSERT_EQ(g_wipes, (std::vector<Wipe>{{1, 5, 1}, {2, 5, 1}}));
    std::vector<Effect> backdrop = {{0xF20034, 5010, 288, 240, 10, 0, 0, 0, true}};
    EXPECT_EQ(g_effects[0], backdrop);
    EXPECT_EQ(g_effects[1], backdrop);
    EXPECT_FALSE(shown(0x90043));
    EXPECT_EQ(save_messages(), (std::vector<uint32_t>{0x90001, 0x90018}));
    EXPECT_EQ(KySaveMesY, 190.0f);
    EXPECT_EQ(KySaveProgressY, 80.0f);
    EXPECT_EQ(KySaveLastResult, 0);
    EXPECT_EQ(KySaveEnableGet(), 0u);
    EXPECT_TRUE(effects().empty());
    // The box was stored all the same: the image is complete for a later save.
    const uint8_t* box = KySaveImage[0] + KySaveBoxOfsGet(0);
    EXPECT_EQ(memcmp(box, "SAVE", 4), 0);
    EXPECT_EQ(box[0x59A], 0x01);
}

TEST_F(SaveAtExit, WithSavingDisabledOnlyTheScreenIsMadeAnew) {
    KySaveEnableSet(0);
    g_card.calls.clear();
    std::vector<uint8_t> image(KySaveImage[0], KySaveImage[0] + 40960);
    int16_t leftover = KyESprCreate(0xF20034, 100, 0);
    ASSERT_GE(leftover, 0);
    ASSERT_TRUE(at_exit());
    EXPECT_EQ(g_3d_kills, 1);
    EXPECT_TRUE(effects().empty()); // the effect sprites were reset
    EXPECT_TRUE(g_wipes.empty());
    EXPECT_TRUE(g_card.calls.empty());
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(KySaveLastResult, -1);
    EXPECT_EQ(std::vector<uint8_t>(KySaveImage[0], KySaveImage[0] + 40960), image);
    // The effect sprites work again.
    int16_t s = KyESprCreate(0xF2002B, 100, 0);
    EXPECT_GE(s, 0);
    KyESprKill(s);
}

} // namespace
