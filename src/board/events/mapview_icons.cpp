// The overview's icons: one for each player, star space and board mark, projected from
// their spaces onto the screen, shown by view mode, and character icons pushed apart
// horizontally so that they do not cover each other.
#include "src/board/events/mapview_internal.h"

#include "src/board/lang.h"
#include "src/board/spaces/spaces.h"
#include "src/game/esprite.h"
#include "src/game/scene3d/motion.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr uint8_t kCharColor[16][3] = {
    {227, 67, 67},  {68, 67, 227},  {241, 158, 220}, {67, 228, 68},  {138, 60, 180},
    {227, 228, 68}, {192, 192, 192}, {227, 227, 227}, {40, 227, 227}, {227, 139, 40},
    {180, 40, 40},  {180, 40, 40},  {40, 180, 40},   {40, 40, 180},  {40, 180, 40},
    {40, 40, 180},
};
constexpr uint8_t kSprLayer = 64;
constexpr float kIconGap = 64.0f;
constexpr int kLayoutPasses = 50;

bool is_char(const tqMapViewIcon& ic) {
    return ic.kind >= 0 && ic.kind <= 15;
}

int16_t espr(uint32_t num, int16_t pri, float scale) {
    const int16_t s = KyESprCreate(tqDataNumMap(num), pri, 0);
    if (s >= 0) {
        KyESprLayerSet(s, kSprLayer);
        KyESprScaleSet(s, scale, scale);
    }
    return s;
}

void sprites_make(tqMapViewIcon& ic) {
    ic.sprite = ic.sprite2 = ic.frame = -1;
    const int32_t k = ic.kind;
    if (k >= 0 && k <= 15) {
        const uint32_t num = k <= 13 ? 0x50036u + static_cast<uint32_t>(k) : k == 14 ? 0x500A9u
                                                                                   : 0x500A8u;
        ic.sprite = espr(num, 2000, 1.0f);
        ic.frame = espr(0x500AFu, 2300, 1.0f);
        if (k <= 13 && ic.frame >= 0)
            KyESprColorSet(ic.frame, ic.color[0], ic.color[1], ic.color[2]);
    } else if (k >= 16 && k <= 20) {
        ic.sprite = espr(0x500AAu + static_cast<uint32_t>(k - 16), 2700, 0.5f);
    } else if (k == -1 || k == -2) {
        const uint32_t num = k == -1 ? 0x500A6u : 0x500A7u;
        ic.sprite = espr(num, 2500, 0.6f);
        ic.sprite2 = espr(num, 2600, 0.6f);
        if (ic.sprite2 >= 0)
            KyESprTPLvlSet(ic.sprite2, 0.5f);
    }
}

void sprites_disp(const tqMapViewIcon& ic, bool on) {
    for (int16_t s : {ic.sprite, ic.sprite2, ic.frame})
        if (s >= 0)
            on ? KyESprDispOn(s) : KyESprDispOff(s);
}

void project(tqMapViewIcon& ic) {
    Vec3 p;
    tqMasuPosGet(ic.space, &p);
    Ky3DProjectToScreen(&p, 1, &ic.screen);
}

void place(const tqMapViewIcon& ic) {
    for (int16_t s : {ic.sprite, ic.sprite2})
        if (s >= 0)
            KyESprPosSet(s, ic.disp.x, ic.disp.y);
    if (ic.frame < 0)
        return;
    const float vx = ic.disp.x - ic.screen.x, vy = ic.disp.y - ic.screen.y;
    KyESprPosSet(ic.frame, ic.screen.x + 0.5f * vx, ic.screen.y + 0.5f * vy);
    KyESprZRotSet(ic.frame, static_cast<float>(std::atan2(vx, -vy) * (180.0 / M_PI)));
    KyESprScaleSet(ic.frame, 1.0f, std::sqrt(vx * vx + vy * vy) * 0.015625f);
}

// One relaxation pass; false when no two shown characters overlapped.
bool relax(tqMapViewIcons& b) {
    for (tqMapViewIcon& ic : b.icon)
        ic.push = {0.0f, 0.0f, 0.0f};
    bool overlap = false;
    for (int i = 0; i < TQ_MAPVIEW_ICON_MAX; ++i) {
        tqMapViewIcon& a = b.icon[i];
        if (!a.inUse || !a.shown || !is_char(a))
            continue;
        for (int j = i + 1; j < TQ_MAPVIEW_ICON_MAX; ++j) {
            tqMapViewIcon& c = b.icon[j];
            if (!c.inUse || !c.shown || !is_char(c))
                continue;
            const float dx = c.disp.x - a.disp.x, dy = c.disp.y - a.disp.y;
            if (std::fabs(dx) >= kIconGap || std::fabs(dy) >= kIconGap)
                continue;
            overlap = true;
            float amount = (kIconGap - std::fabs(dx)) * 0.5f;
            if (dx < 0.0f)
                amount = -amount;
            a.push.x -= amount;
            c.push.x += amount;
        }
    }
    for (tqMapViewIcon& ic : b.icon) {
        if (!ic.inUse || !is_char(ic))
            continue;
        ic.disp.x = std::fmin(std::fmax(ic.disp.x + ic.push.x, 48.0f), 528.0f);
    }
    return overlap;
}
} // namespace

void tq_mapview_icon_add(int32_t kind, int32_t space, int32_t mask) {
    tqMapViewIcons& b = tqMapViewWorkGet()->icons;
    for (tqMapViewIcon& ic : b.icon) {
        if (ic.inUse)
            continue;
        ic = {};
        ic.inUse = 1;
        ic.shown = 1;
        ic.kind = kind;
        ic.mask = mask;
        ic.space = space;
        if (kind >= 0 && kind <= 15) {
            for (int c = 0; c < 3; ++c)
                ic.color[c] = kCharColor[kind][c];
            ic.color[3] = 255;
        } else if (kind == -1 || kind == -2) {
            ic.color[3] = 255;
        }
        sprites_make(ic);
        project(ic);
        ic.disp = ic.screen;
        ++b.count;
        return;
    }
}

void tq_mapview_icons_kill(void) {
    tqMapViewIcons& b = tqMapViewWorkGet()->icons;
    for (tqMapViewIcon& ic : b.icon) {
        if (!ic.inUse)
            continue;
        for (int16_t s : {ic.sprite, ic.sprite2, ic.frame})
            if (s >= 0)
                KyESprKill(s);
        ic.sprite = ic.sprite2 = ic.frame = -1;
        ic.inUse = 0;
    }
    b.count = 0;
}

extern "C" {
void tqMapViewIconAdd(int32_t kind, int32_t space) {
    tq_mapview_icon_add(kind, space, kind < 16 ? 5 : 0);
}

void tqMapViewIconLayout(void) {
    tqMapViewIcons& b = tqMapViewWorkGet()->icons;
    for (tqMapViewIcon& ic : b.icon) {
        if (!ic.inUse || ic.mask == 0)
            continue;
        ic.shown = 0;
        sprites_disp(ic, false);
        project(ic);
        if (ic.kind > 15) {
            ic.disp = ic.screen;
        } else if (is_char(ic)) {
            ic.disp = {ic.screen.x, ic.screen.y + (ic.screen.y <= 240.0f ? 64.0f : -64.0f), 0.0f};
        }
    }
    const int32_t bit = b.mode == 0 ? 1 : b.mode == 1 ? 4 : 0;
    for (tqMapViewIcon& ic : b.icon) {
        if (ic.inUse && (ic.mask & bit)) {
            ic.shown = 1;
            sprites_disp(ic, true);
        }
    }
    for (int pass = 0; pass < kLayoutPasses && relax(b); ++pass) {
    }
    for (const tqMapViewIcon& ic : b.icon)
        if (ic.inUse)
            place(ic);
}
}
