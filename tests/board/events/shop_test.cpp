// The capsule shops on the running test board: built from small layers of spaces, their
// goods and doors, and the shop sequence with its offers, the computer's answer and the
// purchases. The picks, the windows, the offer screen, the ring's answer and the steps
// are watched (linker --wrap).
#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/events/shop.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct shop_record {
    std::vector<int32_t> picks;          // kinds tqCapsulePick3 answers
    std::vector<int32_t> mes;            // windows opened, in order
    std::vector<std::array<float, 3>> offerPos; // display objects placed
    std::vector<std::array<float, 3>> steps;    // step ends
    std::vector<uint32_t> models;        // data numbers created
    std::vector<ShopOffer> shown;        // what the offer screen got
    int32_t screenAnswer = -1;           // the offer screen's result while wrapped
    bool realScreen = false;
    int32_t ringAnswer = -7;
    int ringRuns = 0;
    std::vector<std::array<int32_t, 2>> script; // event, answer of the script's syncs
    std::vector<int32_t> synced;                // events posted
};
shop_record g_shop;
} // namespace

extern "C" {
int32_t __wrap_tqCapsulePick3(int32_t, uint8_t* rows) {
    int32_t n = 0;
    for (int32_t kind : g_shop.picks)
        if (n < 3)
            rows[TQ_CAPSULE_ROW * n++] = static_cast<uint8_t>(kind);
    return n;
}
int32_t __real_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    g_shop.mes.push_back(mes);
    return __real_tqWinOpen(layout, mes, frameType);
}
int32_t __real_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start);
int32_t __wrap_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start) {
    g_shop.mes.push_back(mes);
    return __real_tqWinOpenChoice(layout, mes, frameType, start);
}
void __real_tqCapsuleObjPosSetXYZ(int32_t id, float x, float y, float z);
void __wrap_tqCapsuleObjPosSetXYZ(int32_t id, float x, float y, float z) {
    g_shop.offerPos.push_back({x, y, z});
    __real_tqCapsuleObjPosSetXYZ(id, x, y, z);
}
void __real_tqPlayerStepToPos(int32_t player, const Vec3* end, int32_t wait);
void __wrap_tqPlayerStepToPos(int32_t player, const Vec3* end, int32_t wait) {
    g_shop.steps.push_back({end->x, end->y, end->z});
    __real_tqPlayerStepToPos(player, end, wait);
}
int16_t __real_tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link);
int16_t __wrap_tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link) {
    g_shop.models.push_back(dataNum);
    return __real_tqModelCreate(dataNum, motions, link);
}
int32_t __real_tqShopOfferRun(int32_t player, const ShopOffer* offers, int32_t count);
int32_t __wrap_tqShopOfferRun(int32_t player, const ShopOffer* offers, int32_t count) {
    if (g_shop.realScreen)
        return __real_tqShopOfferRun(player, offers, count);
    g_shop.shown.assign(offers, offers + count);
    return g_shop.screenAnswer;
}
int32_t __wrap_tqScriptSync(int32_t event) {
    g_shop.synced.push_back(event);
    for (const auto& [e, answer] : g_shop.script)
        if (e == event)
            return answer;
    return -1;
}
int32_t __wrap_tqCapsuleRingConfirm(int32_t, int32_t) {
    ++g_shop.ringRuns;
    return g_shop.ringAnswer;
}
}

namespace {
using CapsuleShop = CapsuleBoardTest;

constexpr int kShopSpace = 2;
constexpr uint32_t kBuilding = 0xD70005;

// A line of `n` spaces 400 apart on x (1 the start); space 2 is a shop space whose 0x20
// chain runs `chain` spaces off the line (none: no shop link at all; 1: no path), and
// `star` (when above 0) is a star space.
std::vector<SpaceFileSpace> shop_line(int n, int chain, int star = 0) {
    std::vector<SpaceFileSpace> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        s[static_cast<size_t>(i)].pos[0] = 400.0f * static_cast<float>(i);
        if (i + 1 < n)
            s[static_cast<size_t>(i)].links = {i + 2};
    }
    s[0].flag |= 0x8000;
    s[kShopSpace - 1].type = 9;
    if (star > 0)
        s[static_cast<size_t>(star - 1)].type = 7;
    for (int c = 0; c < chain; ++c) {
        SpaceFileSpace q;
        q.type = 0;
        q.flag = 0x20;
        q.pos[0] = 400.0f;
        q.pos[2] = -300.0f * static_cast<float>(c + 1);
        const int id = n + c + 1;
        if (c == 0)
            s[kShopSpace - 1].links.push_back(id);
        if (c + 1 < chain)
            q.links = {id + 1};
        s.push_back(q);
    }
    return s;
}

void start(const std::vector<SpaceFileSpace>& spaces) {
    tc_start();
    tcap_players_reset();
    tcap_spaces_load(spaces);
    for (int p = 0; p < 4; ++p) {
        GwPlayer[p].flag1 |= 0x4;
        GwPlayer[p].padPort = static_cast<uint8_t>(p);
        GwPlayer[p].space = kShopSpace;
        GwPlayer[p].steps = 0;
        Vec3 at;
        tqMasuPosGet(kShopSpace, &at);
        tqPlayerPosSetV(p, &at);
    }
    GwSystem.turn = 1;
    GwSystem.lastTurn = 10;
    g_shop = {};
    g_coin = {};
}

// The computer's r is the first draw after the offers' 128 discards (two or more offers).
void force_r(float r, int offers) {
    g_caps.forced.clear();
    for (int i = 0; offers > 1 && i < 128; ++i)
        g_caps.forced.push_back(0);
    g_caps.forced.push_back(static_cast<uint32_t>(r * 268435456.0f));
}

// The sequence of player 0 on the shop space, with A pressed every eighth frame on port 0
// for a human (or when asked: a script's windows wait for their presses).
int run_shop(bool human = false, bool press = false) {
    press = press || human;
    GwPlayer[0].flag1 = static_cast<uint16_t>(human ? GwPlayer[0].flag1 & ~4 : GwPlayer[0].flag1 | 4);
    tc_spawn([] { tqShopExec(0, kShopSpace); });
    int n = 0;
    while (!tc_spawned_done() && n < 6000) {
        KyPadState.pressed[0] = press && n % 8 == 0 ? 0x100 : 0;
        tc_frame(true);
        ++n;
    }
    KyPadState.pressed[0] = 0;
    return tc_spawned_done() ? n : -1;
}

bool entered() {
    return tc_se_count(1143) > 0;
}

std::array<float, 3> pos_of(int space) {
    Vec3 v;
    tqMasuPosGet(space, &v);
    return {v.x, v.y, v.z};
}

TEST_F(CapsuleShop, TheShopPointsFollowTheChainAndThePhase) {
    struct Case {
        int chain;
        bool night;
        int stand;                   // stand space, -1 none
        std::array<float, 3> standPt, shopPt, keeperPt;
    };
    // The line runs along x; the chain leaves space 2 (400, 0, 0) toward -z.
    const Case cases[] = {
        // A path of three: stand on the second, the shop point the third.
        {3, false, 12, {400, 0, -600}, {400, 0, -900}, {400, 0, -1000}},
        {3, true, 12, {400, 0, -600}, {400, 0, -900}, {400, 30, -1000}},
        // No path: the stand point 100 from the entry toward the shop space.
        {1, false, -1, {400, 0, -200}, {400, 0, -300}, {400, 0, -400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chain << " " << c.night);
        start(shop_line(10, c.chain));
        GwSystem.phase = c.night ? TQ_PHASE_NIGHT : 0;
        tqShopCreate(kBuilding);
        ASSERT_EQ(tqShopCountGet(), 1);
        const ShopWork* w = tqShopWorkGet(0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->shopSpace, kShopSpace);
        EXPECT_EQ(w->entrySpace, 11);
        EXPECT_EQ(w->hasPath, c.chain > 1);
        EXPECT_EQ(w->standSpace, c.stand);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(w->standPoint[k], c.standPt[k], 0.01f) << k;
            EXPECT_NEAR(w->shopPoint[k], c.shopPt[k], 0.01f) << k;
            EXPECT_NEAR(w->keeperPoint[k], c.keeperPt[k], 0.01f) << k;
        }
        ASSERT_NE(w->shopModel, -1);
        Vec3 at;
        tqModelPosGet(static_cast<int16_t>(w->shopModel), &at);
        EXPECT_NEAR(at.x, c.shopPt[0], 0.01f);
        EXPECT_NEAR(at.z, c.shopPt[2], 0.01f);
        tb_stop();
    }
}

TEST_F(CapsuleShop, BadChainsEndTheirPathAndTheTableHoldsThreeShops) {
    // A chain that comes back on itself ends on the last space reached.
    std::vector<SpaceFileSpace> loop = shop_line(6, 3);
    loop.back().links = {7};
    start(loop);
    tqShopCreate(kBuilding);
    ASSERT_EQ(tqShopCountGet(), 1);
    EXPECT_EQ(tqShopWorkGet(0)->standSpace, 8);
    EXPECT_NEAR(tqShopWorkGet(0)->shopPoint[2], -900.0f, 0.01f);
    tb_stop();

    // Five shop spaces in a row, each with its own one-space chain: three shops.
    std::vector<SpaceFileSpace> five = shop_line(8, 0);
    for (int k = 0; k < 5; ++k) {
        five[static_cast<size_t>(1 + k)].type = 9;
        SpaceFileSpace q;
        q.type = 0;
        q.flag = 0x20;
        q.pos[0] = 400.0f * static_cast<float>(1 + k);
        q.pos[2] = -300.0f;
        five[static_cast<size_t>(1 + k)].links.push_back(static_cast<int>(9 + k));
        five.push_back(q);
    }
    start(five);
    testing::internal::CaptureStdout();
    tqShopCreate(kBuilding);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tqShopCountGet(), 3);
    EXPECT_NE(out.find("shop on space 5 refused"), std::string::npos) << out;
    EXPECT_EQ(tqShopFind(5), nullptr);
    // A pass on the space without a shop undoes the ring's hiding and the pause lock.
    tqPauseLockSet(0);
    ASSERT_GT(tc_run([] { tqShopExec(0, 5); }), 0);
    EXPECT_EQ(tqPauseLockGet(), 0);
    EXPECT_TRUE(g_shop.mes.empty());
    // With the shops switched off a pass does nothing, and no old record is reached.
    tqShopEnableSet(0);
    EXPECT_EQ(tqShopWorkGet(0), nullptr);
    ASSERT_GT(tc_run([] { tqShopExec(0, 2); }), 0);
    EXPECT_EQ(tqPauseLockGet(), 0);
    EXPECT_TRUE(g_shop.mes.empty());
}

TEST_F(CapsuleShop, EightGoodsAShopAndTheDoorShowsAndHidesThem) {
    start(shop_line(6, 2));
    tqShopCreate(kBuilding);
    ShopWork* w = tqShopWorkGet(0);
    ASSERT_NE(w, nullptr);
    g_shop.models.clear();
    tqShopGoodsAdd(0xC0001, -1, 1, 0); // always shown
    for (int g = 1; g < 9; ++g)
        tqShopGoodsAdd(0xC0001, -1, 0, 0);
    // The ninth is not made.
    EXPECT_EQ(g_shop.models.size(), 8u);
    for (int g = 0; g < TQ_SHOP_GOODS_MAX; ++g)
        ASSERT_NE(w->goodsModel[g], -1);
    const auto goods = [&](int g) { return static_cast<int16_t>(w->goodsModel[g]); };
    EXPECT_TRUE(tqModelDispGet(goods(0)));
    EXPECT_FALSE(tqModelDispGet(goods(1)));

    tqShopDoorSet(0, 1);
    EXPECT_EQ(tc_se_count(1143), 1);
    EXPECT_TRUE(tqModelDispGet(goods(1)));
    int frames = 0;
    while (w->doorMoving && frames < 200) {
        tc_frame(true);
        ++frames;
    }
    EXPECT_FALSE(w->doorMoving);
    EXPECT_TRUE(w->doorOpen);
    // The opening is the building's 40-frame motion.
    EXPECT_GE(frames, 38);
    EXPECT_LE(frames, 45);

    tqShopDoorSet(0, 0);
    EXPECT_EQ(tc_se_count(1144), 1);
    frames = 0;
    while (w->doorMoving && frames < 200) {
        tc_frame(true);
        ++frames;
    }
    EXPECT_FALSE(w->doorMoving);
    EXPECT_GE(frames, 38);
    EXPECT_TRUE(tqModelDispGet(goods(0)));
    EXPECT_FALSE(tqModelDispGet(goods(1)));
}

TEST_F(CapsuleShop, PricesShowTwoDigitsAfterTheTimesSign) {
    struct Case {
        int32_t price;
        float offset;
        std::array<int32_t, 4> banks;
    };
    const Case cases[] = {
        {7, -18, {0, 10, 7, -1}},
        {15, -24, {0, 10, 1, 5}},
        {0, -18, {0, 10, 0, -1}},
        {150, -24, {0, 10, 9, 9}},
    };
    for (const Case& c : cases) {
        float first;
        std::array<int32_t, 4> banks{};
        tqShopPriceLayout(c.price, 288.0f, &first, banks.data());
        EXPECT_EQ(first, 288.0f + c.offset) << c.price;
        EXPECT_EQ(banks, c.banks) << c.price;
    }
    float pt[3];
    tqShopOfferPoint(1, 3, pt);
    EXPECT_EQ(pt[0], 288.0f);
    EXPECT_EQ(pt[1], 170.0f);
    EXPECT_EQ(pt[2], 1000.0f);
    tqShopOfferPoint(0, 2, pt);
    EXPECT_EQ(pt[0], 214.0f);
}

TEST_F(CapsuleShop, CoinsAndTheLastTurnDecideWhatIsSaid) {
    struct Case {
        int coins, turn;
        std::vector<int32_t> mes; // up to the first after the question
    };
    const Case cases[] = {
        {4, 1, {0x390001}},
        {30, 10, {0x39000B}},
        {5, 1, {0x390000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        start(shop_line(6, 2));
        tqShopCreate(kBuilding);
        tqPlayerCoinSet(0, c.coins);
        GwSystem.turn = static_cast<uint8_t>(c.turn);
        g_shop.picks = {2};
        force_r(0.9f, 1); // a computer in reach of the question declines
        ASSERT_GT(run_shop(), 0);
        ASSERT_GE(g_shop.mes.size(), 1u);
        EXPECT_EQ(g_shop.mes, c.mes);
        EXPECT_FALSE(entered());
        EXPECT_EQ(tqPlayerCoinGet(0), c.coins);
        EXPECT_EQ(tqPauseLockGet(), 0);
        tb_stop();
    }
}

TEST_F(CapsuleShop, AnOfferTooDearIsKindZeroAtItsOwnPrice) {
    // Four coins: both offers become kind 0, whose 5 coins are too dear as well.
    start(shop_line(6, 2));
    tqShopCreate(kBuilding);
    tqCapsuleStatClear();
    tqPlayerCoinSet(0, 4);
    g_shop.picks = {6, 2};
    ASSERT_GT(run_shop(), 0);
    EXPECT_EQ(tqCapsuleStatGet(0, 1), 2);
    EXPECT_EQ(tqCapsuleStatGet(6, 1), 0);
    tb_stop();

    // A human with ten coins sees kind 0 for 5 and kind 2 for 10, in the order picked.
    start(shop_line(6, 2));
    tqShopCreate(kBuilding);
    tqPlayerCoinSet(0, 10);
    g_shop.picks = {6, 2};
    g_shop.screenAnswer = -1;
    ASSERT_GT(run_shop(true), 0);
    ASSERT_EQ(g_shop.shown.size(), 2u);
    EXPECT_EQ(g_shop.shown[0].kind, 0);
    EXPECT_EQ(g_shop.shown[0].price, 5);
    EXPECT_STREQ(g_shop.shown[0].priceText, "5");
    EXPECT_EQ(g_shop.shown[1].kind, 2);
    EXPECT_EQ(g_shop.shown[1].price, 10);
    EXPECT_EQ(g_shop.shown[1].desc, tqCapsuleDescMesGet(2));
    // Backing out buys nothing; the door opened and closed and the player stands back on
    // the shop space.
    EXPECT_EQ(tqPlayerCoinGet(0), 10);
    EXPECT_EQ(tc_se_count(1143), 1);
    EXPECT_EQ(tc_se_count(1144), 1);
    EXPECT_EQ(GwPlayer[0].space, kShopSpace);
}

TEST_F(CapsuleShop, AComputerGoesInBuysTheFirstOfferItCanPayAndWalksBack) {
    start(shop_line(6, 3));
    tqShopCreate(kBuilding);
    tqPlayerCoinSet(0, 30);
    g_shop.picks = {5, 2};
    force_r(0.0f, 2);
    ASSERT_GT(run_shop(), 0);
    ASSERT_TRUE(entered());
    // Two offers at +90 and -90 degrees of the way in (-z), 50 out, 100 above the shop
    // point (400, 0, -900).
    ASSERT_EQ(g_shop.offerPos.size(), 2u);
    const std::array<float, 3> a = g_shop.offerPos[0], b = g_shop.offerPos[1];
    EXPECT_NEAR(a[0], 400 - 50, 0.5f);
    EXPECT_NEAR(a[1], 100, 0.01f);
    EXPECT_NEAR(a[2], -900, 0.5f);
    EXPECT_NEAR(b[0], 400 + 50, 0.5f);
    EXPECT_NEAR(b[2], -900, 0.5f);
    // In along the chain to its last but one space and back to the shop space.
    ASSERT_EQ(g_shop.steps.size(), 4u);
    EXPECT_EQ(g_shop.steps[0], pos_of(7));
    EXPECT_EQ(g_shop.steps[1], pos_of(8));
    EXPECT_EQ(g_shop.steps[2], pos_of(7));
    EXPECT_EQ(g_shop.steps[3], pos_of(kShopSpace));
    EXPECT_EQ(GwPlayer[0].space, kShopSpace);
    // Kind 5 for 15 coins, with the purchase's and the goodbye's windows.
    EXPECT_EQ(tqPlayerCoinGet(0), 15);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 0), 5);
    EXPECT_EQ(g_shop.mes, (std::vector<int32_t>{0x390000, 0x390007}));
    EXPECT_EQ(tc_se_count(1144), 1);
    // The shopkeeper came and went: the day's keeper after the directory read.
    EXPECT_NE(std::find(g_shop.models.begin(), g_shop.models.end(), 0x130005u),
              g_shop.models.end());
    EXPECT_EQ(tqPauseLockGet(), 0);
}

TEST_F(CapsuleShop, TheComputersAnswer) {
    struct Case {
        int coins;
        bool team;
        int star; // star space, 0 none
        float r;
        bool goesIn;
    };
    const Case cases[] = {
        {22, false, 17, 0.0f, false}, // 20-24 coins, a star 15 steps away
        {22, false, 0, 0.0f, true},
        {20, true, 0, 0.0f, false},   // team mode: 20-24 coins decline
        {24, true, 0, 0.0f, false},
        {25, true, 0, 0.0f, true},
        {30, false, 0, 0.69f, true},
        {30, false, 0, 0.7f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " team " << c.team << " r " << c.r);
        start(shop_line(20, 2, c.star));
        if (c.star) {
            ASSERT_EQ(tqMasuDistType(kShopSpace, 7), 15);
        }
        if (c.team) {
            GwSystem.mode |= TQ_MODE_TEAM;
            for (int p = 0; p < 4; ++p)
                GwPlayer[p].flag2 = static_cast<uint16_t>((GwPlayer[p].flag2 & ~1) | (p & 1));
        }
        tqShopCreate(kBuilding);
        tqPlayerCoinSet(0, c.coins);
        g_shop.picks = {2};
        force_r(c.r, 1);
        ASSERT_GT(run_shop(), 0);
        EXPECT_EQ(entered(), c.goesIn);
        // The draw is made whatever the tests before it decided.
        EXPECT_NE(std::find(g_caps.draws.begin(), g_caps.draws.end(), 0x10000000u),
                  g_caps.draws.end());
        tb_stop();
    }
}

TEST_F(CapsuleShop, AScriptDecidesTheEntryAndMayNameTheCapsule) {
    struct Case {
        int32_t enter, kind;
        bool goesIn;
        int coinsAfter, capsule;
    };
    const Case cases[] = {
        {1, 7, true, 25, 7}, // kind 7 for 5 coins in place of the first offer
        {1, -1, true, 20, 2},
        {0, 7, false, 30, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enter << " " << c.kind);
        start(shop_line(6, 2));
        tqShopCreate(kBuilding);
        tqPlayerCoinSet(0, 30);
        g_shop.picks = {2};
        g_shop.script = {{19, c.enter}, {20, c.kind}};
        KyFlagSet(TQ_FLAG_SCRIPTED);
        ASSERT_GT(run_shop(false, true), 0);
        KyFlagReset(TQ_FLAG_SCRIPTED);
        EXPECT_EQ(entered(), c.goesIn);
        EXPECT_EQ(g_shop.synced, c.goesIn ? (std::vector<int32_t>{19, 20})
                                           : std::vector<int32_t>{19});
        // No question is asked in a script.
        EXPECT_EQ(std::count(g_shop.mes.begin(), g_shop.mes.end(), 0x390000), 0);
        EXPECT_EQ(tqPlayerCoinGet(0), c.coinsAfter);
        EXPECT_EQ(tqPlayerCapsuleGet(0, 0), c.capsule);
        tb_stop();
    }
}

TEST_F(CapsuleShop, AFullInventoryGivesUpTheLastSlotOfTheKindChosen) {
    start(shop_line(6, 2));
    tqShopCreate(kBuilding);
    tqPlayerCoinSet(0, 20);
    GwPlayer[0].capsule[0] = 3;
    GwPlayer[0].capsule[1] = 4;
    GwPlayer[0].capsule[2] = 3;
    g_shop.picks = {2};
    g_shop.screenAnswer = 0;
    g_shop.ringAnswer = 3;
    ASSERT_GT(run_shop(true), 0);
    EXPECT_EQ(g_shop.ringRuns, 1);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 0), 3);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 1), 4);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 2), 2);
    EXPECT_EQ(tqPlayerCoinGet(0), 10);
    // The welcome, the full slots' question, the swap and the thanks.
    EXPECT_EQ(g_shop.mes,
              (std::vector<int32_t>{0x390000, 0x390002, 0x390009, 0x39000A, 0x390008}));
}

TEST_F(CapsuleShop, AtNightTheLowerRanksHearOneLineMore) {
    struct Case {
        bool night;
        int rank;
        bool extra;
    };
    const Case cases[] = {{true, 2, true}, {true, 3, true}, {true, 1, false}, {false, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.night << " " << c.rank);
        start(shop_line(6, 2));
        if (c.night)
            GwSystem.phase |= TQ_PHASE_NIGHT;
        tqShopCreate(kBuilding);
        tqPlayerCoinSet(0, 20);
        // The status panels rank the players every frame: `rank` players hold more stars.
        for (int q = 1; q < 4; ++q) {
            tqPlayerCoinSet(q, 0);
            GwPlayer[q].stars = static_cast<int16_t>(q <= c.rank ? 5 : 0);
        }
        g_shop.picks = {2};
        g_shop.screenAnswer = -1; // leaves the offer screen
        ASSERT_GT(run_shop(true), 0);
        const int32_t welcome = c.night ? 0x390010 : 0x390002;
        const auto at = std::find(g_shop.mes.begin(), g_shop.mes.end(), welcome);
        ASSERT_NE(at, g_shop.mes.end());
        const bool extra = at + 1 != g_shop.mes.end() && at[1] == 0x39001B;
        EXPECT_EQ(extra, c.extra);
        EXPECT_EQ(std::count(g_shop.mes.begin(), g_shop.mes.end(), 0x39001B), c.extra ? 1 : 0);
        EXPECT_EQ(tc_se_count(960), c.extra ? 1 : 0);
        GwSystem.phase &= static_cast<uint8_t>(~TQ_PHASE_NIGHT);
        tb_stop();
    }
}

TEST_F(CapsuleShop, TheOfferScreenMovesWithTheStickAndConfirmsWithA) {
    start(shop_line(6, 2));
    g_shop.realScreen = true;
    const ShopOffer offers[2] = {{0, 5, tqCapsuleDescMesGet(0), "5"},
                                 {2, 10, tqCapsuleDescMesGet(2), "10"}};
    GwPlayer[0].flag1 = static_cast<uint16_t>(GwPlayer[0].flag1 & ~4);
    static int32_t result;
    result = -2;
    static const ShopOffer* list;
    list = offers;
    tc_spawn([] { result = tqShopOfferRun(0, list, 2); });
    int n = 0;
    while (!tc_spawned_done() && n < 400) {
        KyPadState.stickX[0] = n == 30 ? 60 : 0;
        KyPadState.pressed[0] = n == 80 ? 0x100 : 0;
        tc_frame(true);
        ++n;
    }
    KyPadState.stickX[0] = 0;
    KyPadState.pressed[0] = 0;
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(tc_se_count(0), 1);
    EXPECT_EQ(tc_se_count(1), 1);
}
} // namespace
