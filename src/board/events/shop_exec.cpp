// The shop sequence of a player passing a shop space: the offers, the question and the
// computer's answer, the walk in, the purchase (the computer's at once, a human's through
// the offer screen) and the walk out.
#include "src/board/events/shop.h"

#include "runtime/frame/event_log.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_ring.h"
#include "src/board/coins/coins.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/menus.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/light.h"
#include "src/game/sysobj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr uint32_t kLoop = 0x40000001;
constexpr uint32_t kPathFlag = 0x20;
constexpr uint32_t kKeeperDir = 0x130000;
constexpr int32_t kMinCoins = 5, kStarType = 7, kComRich = 20, kComRichMax = 24,
                  kComNear = 19, kVoice = 579, kBuyMotion = 12;
constexpr int32_t kStepFrames = 20, kTurnFrames = 15;
constexpr float kOfferHeight = 100.0f, kOfferScale = 0.5f, kComAccept = 0.7f;

// Message and sound pairs: night first.
struct Pair {
    int32_t night, day;
    int32_t get() const {
        return (GwSystem.phase & TQ_PHASE_NIGHT) ? night : day;
    }
};
constexpr Pair kMesClosed{0x390019, 0x39000B}, kMesPoor{0x39000F, 0x390001},
    kMesQuestion{0x39000E, 0x390000}, kMesBought{0x390015, 0x390007},
    kMesSwapped{0x390018, 0x39000A}, kMesWelcome{0x390010, 0x390002},
    kMesNoOffer{0x390011, 0x390003}, kMesFull{0x390017, 0x390009},
    kMesThanks{0x390016, 0x390008};
constexpr Pair kSeWelcome{961, 987}, kSePoor{962, 988}, kSeThanks{960, 986};
constexpr int32_t kSeNightExtra = 960, kMesNightExtra = 0x39001B;

// The layout of n offers around the shop point: angle and radius.
constexpr float kLayout[TQ_SHOP_OFFER_MAX][TQ_SHOP_OFFER_MAX][2] = {
    {{0, 0}}, {{90, 50}, {-90, 50}}, {{90, 50}, {0, 0}, {-90, 50}}};

// What the computer's answer reads when its hook runs.
int32_t s_comPlayer, s_comSpace;

bool computer(int32_t player) {
    return (GwPlayer[player].flag1 & 4) != 0;
}

int32_t frame_type() {
    return (GwSystem.phase & TQ_PHASE_NIGHT) ? 9 : 8;
}

float deg(float rad) {
    return rad * (180.0f / 3.14159265358979323846f);
}

Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

float yaw_to(const Vec3& from, const Vec3& to) {
    return deg(std::atan2(to.x - from.x, to.z - from.z));
}

void say(Pair mes, int32_t frame) {
    tqWinOpen(2, mes.get(), frame);
    tqWinWaitTop();
}

void say_se(Pair se, Pair mes) {
    tqSePlay(se.get());
    say(mes, frame_type());
}

void turn_wait(int32_t player, float yaw) {
    tqPlayerTurnTo(player, yaw, kTurnFrames);
    while (!tqPlayerTurnDone(player))
        KyPrcYield();
}

void step_to(int32_t player, const Vec3& pos) {
    tqPlayerStepToPos(player, &pos, 1);
}

// The question's answer for a computer: no when a star space is nearer than the steps
// left, or when it holds 20-24 coins and a star is near or the game is a team game; then
// yes 70 % of the time while it has a free slot. The draw is made in every case.
void com_answer(void) {
    const int32_t p = s_comPlayer;
    const int32_t coins = tqPlayerCoinGet(p);
    const int32_t dist = tqMasuDistType(s_comSpace, kStarType);
    bool no = dist < GwPlayer[p].steps;
    if (coins >= kComRich && coins <= kComRichMax && (dist <= kComNear || tq_team()))
        no = true;
    const float r = static_cast<float>(tqRand(0x10000000)) * (1.0f / 268435456.0f);
    if (!no)
        no = !(r < kComAccept && tqPlayerCapsuleNum(p) < tqPlayerCapsuleMax());
    tqWinComChoiceRow(no ? 1 : 0);
    tqWinComChoiceHook();
}

// What one sequence made, taken away as it leaves.
struct Visit {
    int32_t player;
    ShopWork* shop;
    int32_t dir;
    int32_t n;
    ShopOffer offer[TQ_SHOP_OFFER_MAX];
    int32_t obj[TQ_SHOP_OFFER_MAX];
    int16_t keeper;
    int16_t light;
    int16_t trail[TQ_MASU_MAX + 1]; // the spaces left behind on the walk in
    int32_t trailLen;
    bool inside;
};

void offers_pick(Visit& v) {
    uint8_t rows[int{TQ_SHOP_OFFER_MAX} * int{TQ_CAPSULE_ROW}] = {};
    v.n = std::clamp(tqCapsulePick3(v.player, rows), 0, static_cast<int32_t>(TQ_SHOP_OFFER_MAX));
    const int32_t coins = tqPlayerCoinGet(v.player);
    for (int32_t i = 0; i < v.n; ++i) {
        ShopOffer& o = v.offer[i];
        o.kind = rows[TQ_CAPSULE_ROW * i];
        o.price = tqCapsulePriceGet(o.kind, v.player);
        if (o.price > coins) {
            o.kind = 0;
            o.price = tqCapsulePriceGet(0, v.player);
        }
        o.desc = tqCapsuleDescMesGet(o.kind);
        snprintf(o.priceText, sizeof o.priceText, "%d", o.price);
        tqCapsuleStatCount(o.kind, 1);
    }
    if (v.n > 1)
        for (int32_t i = 0; i < 128; ++i)
            tqRand(static_cast<uint32_t>(v.n));
}

// 1 when the player goes in.
bool ask(const Visit& v, int32_t space) {
    if (tq_scripted())
        return tqScriptSync(19) == 1;
    if (GwSystem.turn >= GwSystem.lastTurn) {
        say_se(kSeWelcome, kMesClosed);
        return false;
    }
    if (tqPlayerCoinGet(v.player) < kMinCoins) {
        say_se(kSePoor, kMesPoor);
        return false;
    }
    tqWinOpenChoice(2, kMesQuestion.get(), 255, 0);
    if (computer(v.player)) {
        s_comPlayer = v.player;
        s_comSpace = space;
        tqWinHookSetTop(com_answer);
    }
    tqWinWaitTop();
    return tqWinChoiceGet() == 0;
}

void offers_show(Visit& v) {
    const Vec3 stand = vec(v.shop->standPoint), at = vec(v.shop->shopPoint);
    const float base = yaw_to(stand, at);
    for (int32_t i = 0; i < v.n; ++i) {
        const float a = base + kLayout[v.n - 1][i][0], r = kLayout[v.n - 1][i][1];
        const int32_t id = tqCapsuleObjCreate(v.offer[i].kind, 0);
        v.obj[i] = id;
        tqCapsuleObjDispSet(id, 4);
        tqCapsuleObjScaleSet(id, kOfferScale, kOfferScale, kOfferScale);
        tqCapsuleObjPosSetXYZ(id, at.x + r * tqSinD(a), at.y + kOfferHeight,
                              at.z + r * tqCosD(a));
        KyPrcYield();
    }
}

void keeper_make(Visit& v) {
    const bool night = GwSystem.phase & TQ_PHASE_NIGHT;
    const uint32_t day[] = {0x130006, 0x130006, 0x130007, 0xFFFFFFFFu};
    const uint32_t dark[] = {0x130001, 0x130001, 0x130004, 0xFFFFFFFFu};
    v.keeper = tqModelCreate(night ? 0x130000 : 0x130005, night ? dark : day, 0);
    const int16_t engine = tqModelIdGet(v.keeper);
    if (engine >= 0) {
        v.light = Ky3DLLightCreateF(engine, -10000, 10000, -10000, 1, -1, -1, 255, 255, 255);
        if (v.light >= 0)
            Ky3DLLightStaticSet(engine, v.light, 1);
    }
    const Vec3 keeper = vec(v.shop->keeperPoint), stand = vec(v.shop->standPoint);
    tqModelPosSetV(v.keeper, &keeper);
    tqModelRotSet(v.keeper, 0.0f, yaw_to(stand, keeper) + 180.0f, 0.0f);
    tqModelMotionSet(v.keeper, 1, kLoop);
}

void walk_in(Visit& v) {
    const int32_t p = v.player;
    ShopWork* shop = v.shop;
    if (shop->hasPath) {
        int32_t cur = GwPlayer[p].space;
        bool seen[TQ_MASU_MAX + 1] = {};
        while (cur != shop->standSpace && v.trailLen < TQ_MASU_MAX) {
            const int32_t next = tqMasuLinkByFlag(cur, kPathFlag);
            if (next < 1 || next > tqMasuCountGet() || seen[next])
                break;
            seen[next] = true;
            v.trail[v.trailLen++] = static_cast<int16_t>(cur);
            GwPlayer[p].stepDest = static_cast<int16_t>(next);
            GwPlayer[p].space = static_cast<int16_t>(next);
            Vec3 pos;
            tqMasuPosGet(next, &pos);
            step_to(p, pos);
            cur = next;
        }
    } else {
        step_to(p, vec(shop->standPoint));
    }
    Vec3 here;
    tqPlayerPosGet(p, &here);
    turn_wait(p, yaw_to(here, vec(shop->shopPoint)));
    tqPlayerIdle(p);
}

void walk_out(Visit& v) {
    const int32_t p = v.player;
    if (v.shop->hasPath) {
        for (int32_t i = v.trailLen - 1; i >= 0; --i) {
            const int16_t back = v.trail[i];
            GwPlayer[p].stepDest = back;
            GwPlayer[p].space = back;
            Vec3 pos;
            tqMasuPosGet(back, &pos);
            step_to(p, pos);
        }
    } else {
        Vec3 pos;
        tqMasuPosGet(v.shop->shopSpace, &pos);
        step_to(p, pos);
    }
}

// The capsule goes to the player with the voice and the motion, and the window naming it.
void hand_over(Visit& v, const ShopOffer& o, int32_t discarded) {
    const int32_t p = v.player;
    tqCapsuleGiveAnim(p, o.kind);
    tqPlayerCapsuleFree(p, o.kind);
    tqPlayerCharVoice(p, kBuyMotion, kVoice);
    tqPlayerMotionShift(p, kBuyMotion, 0.0f, 4.0f, 0);
    if (discarded >= 0) {
        tqWinOpen(2, kMesSwapped.get(), 255);
        tqWinInsertSetTop(tqCapsuleDescMesGet(discarded), 0);
        tqWinInsertSetTop(o.desc, 1);
    } else {
        tqWinOpen(2, kMesBought.get(), 255);
        tqWinInsertSetTop(o.desc, 0);
    }
    event_emit("board.shop", p, discarded >= 0 ? "swapped" : "bought");
    tqWinWaitTop();
    tqPlayerMotionWait(p);
    tqPlayerIdle(p);
    tqModelMotionShift(v.keeper, 3, 0.0f, 8.0f, kLoop);
}

void com_buy(Visit& v) {
    const int32_t coins = tqPlayerCoinGet(v.player);
    int32_t i = 0;
    while (i < v.n && v.offer[i].price > coins)
        ++i;
    // Nothing it can pay: it leaves without buying.
    if (i == v.n)
        return;
    ShopOffer o = v.offer[i];
    if (tq_scripted()) {
        const int32_t kind = tqScriptSync(20);
        if (kind >= 0) {
            o.kind = kind;
            o.price = tqCapsulePriceGet(kind, v.player);
            o.desc = tqCapsuleDescMesGet(kind);
        }
    }
    tqCoinChangeTeam(v.player, -o.price, -1, 1);
    hand_over(v, o, -1);
}

// With the slots full: which held capsule goes. The kind given up, -1 back to the offers.
int32_t discard_choose(Visit& v) {
    const int32_t p = v.player;
    for (;;) {
        tqWinOpenChoice(2, kMesFull.get(), frame_type(), 0);
        if (computer(p))
            tqWinComChoiceRow(0);
        tqWinWaitTop();
        if (tqWinChoiceGet() != 0)
            return -1;
        for (;;) {
            const int32_t r = tqCapsuleRingConfirm(-1, 1);
            if (r == -3) {
                tqMapViewExec(p, 0);
                continue;
            }
            if (r == -7)
                return -1;
            const int32_t slot = r >= 0 ? tqPlayerCapsuleFindLast(p, r) : -1;
            if (slot >= 0) {
                tqPlayerCapsuleDel(p, slot);
                return r;
            }
            break; // asked again
        }
    }
}

void human_buy(Visit& v) {
    const int32_t p = v.player;
    while (!tqStatusIdleAll())
        KyPrcYield();
    tqStatusPanelMoveDef(p, 1);
    say_se(kSeWelcome, kMesWelcome);
    // At night the shopkeeper has a word more for a player in the lower half of the
    // standings (the rank's high bit in the position word).
    if ((GwSystem.phase & TQ_PHASE_NIGHT) && (GwPlayer[p].rank & 2)) {
        tqSePlay(kSeNightExtra);
        say({kMesNightExtra, kMesNightExtra}, frame_type());
    }
    if (v.n == 0) {
        say_se(kSePoor, kMesNoOffer);
        return;
    }
    for (;;) {
        const int32_t choice = tqShopOfferRun(p, v.offer, v.n);
        if (choice < 0) {
            tqStatusPanelMoveDef(p, 0);
            return;
        }
        int32_t discarded = -1;
        if (tqPlayerCapsuleNum(p) >= tqPlayerCapsuleMax()) {
            discarded = discard_choose(v);
            if (discarded < 0)
                continue;
        }
        const ShopOffer& o = v.offer[choice];
        tqCoinAdd(p, -o.price);
        hand_over(v, o, discarded);
        say_se(kSeThanks, kMesThanks);
        tqStatusPanelMoveDef(p, 0);
        return;
    }
}

void leave(Visit& v) {
    const int32_t p = v.player;
    if (v.inside) {
        walk_out(v);
        tqPlayerObjDispSet(p, 1);
        tqPlayerIdle(p);
        while (!tqStatusIdleAll())
            KyPrcYield();
        tqStatusMoveAll(1);
        if (v.shop->doorOpen) {
            tqShopDoorSet(v.shop->index, 0);
            while (v.shop->doorMoving && !tqBoardClosing())
                KyPrcYield();
        }
        tqCameraViewPlayer(static_cast<int16_t>(p), 2);
    } else {
        tqPlayerObjDispSet(p, 1);
    }
    if (v.keeper != -1) {
        const int16_t engine = tqModelIdGet(v.keeper);
        if (v.light >= 0 && engine >= 0)
            Ky3DLLightKill(engine, v.light);
        tqModelKill(v.keeper);
    }
    for (int32_t i = 0; i < v.n; ++i)
        if (v.obj[i] >= 0)
            tqCapsuleObjKill(v.obj[i]);
    // The directory read ends before it is closed.
    tqDataDirReadWait(v.dir);
    KyDataClose(kKeeperDir);
    tqPlayerRingDispSet(p, 1);
    tqPauseLockSet(0);
}
} // namespace

extern "C" {
int32_t tqShopExec(int32_t player, int32_t space) {
    if (player < 0 || player > 3)
        return 0;
    tqPlayerRingDispSet(player, 0);
    tqPauseLockSet(1);
    ShopWork* shop = tqShopFind(space);
    // A shop space the creation scan never reached has no shop to enter.
    if (!tqShopEnableGet() || !shop) {
        tqPlayerRingDispSet(player, 1);
        tqPauseLockSet(0);
        return 0;
    }
    Visit v{};
    v.player = player;
    v.shop = shop;
    v.keeper = -1;
    v.light = -1;
    for (int32_t& id : v.obj)
        id = -1;
    v.dir = tqDataDirReadAsync(kKeeperDir);
    tqPlayerMotionShift(player, 1, 0.0f, 8.0f, kLoop);
    offers_pick(v);
    KyPrcYield();
    if (!ask(v, space)) {
        leave(v);
        return 0;
    }
    offers_show(v);
    tqDataDirReadWait(v.dir);
    keeper_make(v);
    tqShopDoorSet(shop->index, 1);
    omPlayerRumble(player, 20, 7, 3);
    Vec3 here;
    tqPlayerPosGet(player, &here);
    turn_wait(player, yaw_to(here, vec(shop->standPoint)));
    while (shop->doorMoving && !tqBoardClosing())
        KyPrcYield();
    tqStatusMoveAll(0);
    tqCameraViewPlayer(static_cast<int16_t>(player), 0);
    tqPlayerObjDispSet(player, 0);
    v.inside = true;
    walk_in(v);
    if (computer(player))
        com_buy(v);
    else
        human_buy(v);
    leave(v);
    return 0;
}
}
