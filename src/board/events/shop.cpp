// The capsule shops on the board: the table of shop objects built from the shop spaces,
// their buildings, goods and doors.
#include "src/board/events/shop.h"

#include "src/board/board.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/objman.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr uint32_t kLoop = 0x40000001;
constexpr uint32_t kPathFlag = 0x20;
constexpr float kKeeperBeyond = 100.0f, kKeeperNight = 30.0f, kStandOff = 100.0f;
constexpr int32_t kSeOpen = 1143, kSeClose = 1144;

int32_t s_present;
OMOBJECT* s_table[TQ_SHOP_MAX];
tqShopHook s_hook;
int32_t s_count;

ShopWork* work_of(OMOBJECT* o) {
    return o ? static_cast<ShopWork*>(o->data) : nullptr;
}

float deg(float rad) {
    return rad * (180.0f / 3.14159265358979323846f);
}

// (to - from) scaled to length 1; zero when the points meet.
void unit(const Vec3& from, const Vec3& to, float* out) {
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float k = len > 0.0f ? 1.0f / len : 0.0f;
    out[0] = dx * k;
    out[1] = dy * k;
    out[2] = dz * k;
}

void put(float* out, const Vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The 0x20 chain from the entry space: its last space and the one before it. A chain
// that leaves the board or comes back on itself ends at the last space reached.
void chain_end(int32_t entry, int32_t* last, int32_t* before) {
    bool seen[TQ_MASU_MAX + 1] = {};
    int32_t prev = entry, cur = entry;
    seen[entry & TQ_MASU_MAX] = true;
    for (;;) {
        const int32_t next = tqMasuLinkByFlag(cur, kPathFlag);
        if (next < 1 || next > tqMasuCountGet() || seen[next])
            break;
        seen[next] = true;
        prev = cur;
        cur = next;
    }
    *last = cur;
    *before = prev;
}

void goods_motion_restart(int16_t model) {
    tqModelMotionTimeSet(model, 0.0f);
    tqModelMotionSpeedSet(model, 1.0f);
}
} // namespace

extern "C" {
void tqShopEnableSet(int32_t value) {
    s_present = value;
    // A board without shops must not reach the last board's records.
    if (!value) {
        for (OMOBJECT*& o : s_table)
            o = nullptr;
        s_count = 0;
    }
}

int32_t tqShopEnableGet(void) {
    return s_present;
}

void tqShopCreate(uint32_t shopModelDataNum) {
    s_hook = nullptr;
    tqShopCreateAll(static_cast<int32_t>(shopModelDataNum), -1);
}

void tqShopCreateWithHook(uint32_t shopModelDataNum, tqShopHook hook) {
    s_hook = hook;
    tqShopCreateAll(static_cast<int32_t>(shopModelDataNum), -1);
}

void tqShopHookSet(tqShopHook hook) {
    s_hook = hook;
}

int32_t tqShopCountGet(void) {
    return s_count;
}

ShopWork* tqShopWorkGet(int32_t index) {
    return index >= 0 && index < TQ_SHOP_MAX ? work_of(s_table[index]) : nullptr;
}

ShopWork* tqShopFind(int32_t space) {
    for (OMOBJECT* o : s_table)
        if (ShopWork* w = work_of(o); w && w->shopSpace == space)
            return w;
    return nullptr;
}

void tqShopCreateAll(int32_t shopModelDataNum, int32_t motionDataNum) {
    s_present = 1;
    for (OMOBJECT*& o : s_table)
        o = nullptr;
    int32_t count = 0;
    KYPROCESS* man = tqBoardObjManGet();
    // Space ids run 1..count; the count is one below tqMasuNumGet.
    const int32_t spaces = tqMasuCountGet();
    for (int32_t space = 1; space <= spaces; ++space) {
        if (tqMasuTypeGet(space) != TQ_SHOP_SPACE_TYPE)
            continue;
        const int32_t a = tqMasuLinkByFlag(space, kPathFlag);
        if (a < 1)
            break;
        // The table holds three shops; a further shop space gets none.
        if (count >= TQ_SHOP_MAX) {
            printf("[BOARD] shop on space %d refused: %d shops already\n", space, TQ_SHOP_MAX);
            fflush(stdout);
            break;
        }
        const int32_t b = tqMasuLinkByFlag(a, kPathFlag);
        auto* w = static_cast<ShopWork*>(tqMemAllocZero(sizeof(ShopWork)));
        w->entrySpace = a;
        Vec3 here, pa, from, to;
        tqMasuPosGet(space, &here);
        tqMasuPosGet(a, &pa);
        if (b < 1) {
            w->hasPath = 0;
            w->standSpace = -1;
            float u[3];
            unit(pa, here, u);
            w->standPoint[0] = pa.x + kStandOff * u[0];
            w->standPoint[1] = pa.y;
            w->standPoint[2] = pa.z + kStandOff * u[2];
            put(w->shopPoint, pa);
            from = here;
            to = pa;
        } else {
            w->hasPath = 1;
            int32_t last, before;
            chain_end(a, &last, &before);
            w->standSpace = before;
            Vec3 stand, end;
            tqMasuPosGet(before, &stand);
            tqMasuPosGet(last, &end);
            put(w->standPoint, stand);
            put(w->shopPoint, end);
            from = stand;
            to = end;
        }
        float u[3];
        unit(from, to, u);
        w->keeperPoint[0] = to.x + kKeeperBeyond * u[0];
        w->keeperPoint[1] = to.y + kKeeperBeyond * u[1];
        w->keeperPoint[2] = to.z + kKeeperBeyond * u[2];
        if (GwSystem.phase & TQ_PHASE_NIGHT)
            w->keeperPoint[1] += kKeeperNight;
        OMOBJECT* o = man ? omAddObj(man, 0x8000, 0, 0, -1, tqShopObj) : nullptr;
        if (o)
            o->data = w;
        s_table[count] = o;
        if (shopModelDataNum > 0) {
            const uint32_t motions[] = {static_cast<uint32_t>(motionDataNum), 0xFFFFFFFFu};
            w->hasCloseMotion = motionDataNum != -1;
            w->shopModel = tqModelCreate(static_cast<uint32_t>(shopModelDataNum),
                                         motionDataNum == -1 ? nullptr : motions, 1);
            const auto model = static_cast<int16_t>(w->shopModel);
            tqModelPosSetV(model, &to);
            tqModelRotSet(model, 0.0f, deg(std::atan2(from.x - to.x, from.z - to.z)), 0.0f);
            tqModelMotionSpeedSet(model, 0.0f);
        } else {
            w->shopModel = -1;
        }
        w->index = count;
        w->shopSpace = space;
        if (s_hook)
            s_hook(w->shopModel, w->index);
        for (int32_t g = 0; g < TQ_SHOP_GOODS_MAX; ++g) {
            w->goodsModel[g] = -1;
            w->goodsMode[g] = 0;
            w->goodsShown[g] = 0;
        }
        ++count;
    }
    s_count = count;
}

void tqShopGoodsAdd(uint32_t dataNum, int32_t motionDataNum, uint32_t mode, int32_t linkFlag) {
    tqShopGoodsAddNamed(dataNum, motionDataNum, mode, linkFlag, nullptr);
}

void tqShopGoodsAddNamed(uint32_t dataNum, int32_t motionDataNum, uint32_t mode,
                         int32_t linkFlag, const char* hookName) {
    for (OMOBJECT* o : s_table) {
        ShopWork* w = work_of(o);
        if (!w)
            continue;
        int32_t g = 0;
        while (g < TQ_SHOP_GOODS_MAX && w->goodsModel[g] != -1)
            ++g;
        // Eight goods a shop: a ninth is not made.
        if (g == TQ_SHOP_GOODS_MAX)
            continue;
        const uint32_t motions[] = {static_cast<uint32_t>(motionDataNum), 0xFFFFFFFFu};
        const int16_t model = tqModelCreate(dataNum, motionDataNum >= 0 ? motions : nullptr,
                                            linkFlag);
        w->goodsModel[g] = model;
        const auto shop = static_cast<int16_t>(w->shopModel);
        if (hookName) {
            tqModelHookSet(shop, hookName, model);
        } else {
            Vec3 pos = {}, rot = {};
            if (w->shopModel != -1) {
                tqModelPosGet(shop, &pos);
                tqModelRotGet(shop, &rot);
            }
            tqModelPosSetV(model, &pos);
            tqModelRotSetV(model, &rot);
        }
        w->goodsMode[g] = mode;
        if (mode <= 3)
            tqModelMotionSpeedSet(model, 0.0f);
        else if (mode == 4)
            tqModelAttrSet(model, kLoop);
        if (mode == 1 || mode == 3)
            w->goodsShown[g] = 1;
        else if (!w->goodsShown[g])
            tqModelDispSet(model, 0);
    }
}

void tqShopDoorSet(int32_t shopIndex, int32_t open) {
    ShopWork* w = tqShopWorkGet(shopIndex);
    if (!w || w->shopModel == -1)
        return;
    const auto shop = static_cast<int16_t>(w->shopModel);
    w->doorMoving = 1;
    w->doorOpen = open ? 1 : 0;
    if (open) {
        tqSePlay(kSeOpen);
        tqModelMotionSet(shop, 0, 0);
        tqModelMotionTimeSet(shop, 0.0f);
        tqModelMotionSpeedSet(shop, 1.0f);
        for (int32_t g = 0; g < TQ_SHOP_GOODS_MAX; ++g) {
            const auto model = static_cast<int16_t>(w->goodsModel[g]);
            if (w->goodsModel[g] == -1)
                continue;
            if (w->goodsMode[g] <= 3)
                goods_motion_restart(model);
            tqModelDispSet(model, 1);
        }
        return;
    }
    tqSePlay(kSeClose);
    if (w->hasCloseMotion) {
        tqModelMotionSet(shop, 1, 0);
        tqModelMotionTimeSet(shop, 0.0f);
        tqModelMotionSpeedSet(shop, 1.0f);
    } else {
        tqModelMotionSpeedSet(shop, -1.0f);
    }
    for (int32_t g = 0; g < TQ_SHOP_GOODS_MAX; ++g) {
        const auto model = static_cast<int16_t>(w->goodsModel[g]);
        if (w->goodsModel[g] == -1)
            continue;
        if (w->goodsMode[g] <= 1)
            tqModelMotionSpeedSet(model, -1.0f);
        else if (w->goodsMode[g] <= 3)
            goods_motion_restart(model);
    }
}

void tqShopObj(OMOBJECT* o) {
    ShopWork* w = work_of(o);
    const bool listed = w && w->index >= 0 && w->index < TQ_SHOP_MAX && s_table[w->index] == o;
    if (tqBoardClosing() || !listed) {
        if (listed)
            s_table[w->index] = nullptr;
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    if (!w->doorMoving || w->shopModel == -1)
        return;
    const auto shop = static_cast<int16_t>(w->shopModel);
    const float t = tqModelMotionTimeGet(shop);
    const bool forward = w->doorOpen || w->hasCloseMotion;
    const bool ended = forward ? t >= tqModelMotionMaxGet(shop) : t <= 0.0f;
    if (!ended)
        return;
    if (!w->doorOpen)
        for (int32_t g = 0; g < TQ_SHOP_GOODS_MAX; ++g)
            if (w->goodsModel[g] != -1 && !w->goodsShown[g])
                tqModelDispSet(static_cast<int16_t>(w->goodsModel[g]), 0);
    w->doorMoving = 0;
}
}
