// The status panels' records: making and killing their sprite groups, where they stand,
// their slides on and off the screen, the saved layout and their colours.
#include "runtime/config/window_policy.h"
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cmath>

tqStatusWork tqStatusPanel[TQ_STATUS_PANELS];
tqStatusDistWork tqStatusDist;

namespace {
constexpr int16_t kSlideFrames = 16;
constexpr float kDistOnX = 472.0f, kDistOffX = 700.0f, kDistY = 72.0f;

constexpr float kOn[4][2] = {{114, 80}, {462, 80}, {114, 400}, {462, 400}};
constexpr float kOff[4][2] = {{-98, 80}, {674, 80}, {-98, 400}, {674, 400}};
constexpr float kTeamOn[2][2] = {{140, 80}, {436, 80}};
constexpr float kTeamOff[2][2] = {{-124, 80}, {700, 80}};

struct Member {
    int16_t m;
    uint16_t file;
    int16_t pri;
    float x, y;
};

// Individual panels; the star icon and the single-player layout are set apart.
constexpr Member kPlayerMembers[] = {
    {0, 0x28, 1520, 0, 0},   {1, 0x29, 1510, 0, 0},   {2, 0x27, 1500, -68, 0},
    {3, 0x23, 1500, 80, 14}, {4, 0x23, 1500, 64, 14}, {5, 0x23, 1500, 48, 14},
    {6, 0x26, 1500, 26, 14}, {7, 0x23, 1500, 80, -12}, {8, 0x23, 1500, 64, -12},
    {9, 0x23, 1500, 48, -12}, {13, 0x35, 1490, -16, 0}, {15, 0x24, 1490, 0, 0},
    {18, 0x2E, 1500, 0, 0},  {19, 0x2E, 1500, 0, 0},  {20, 0x2E, 1500, 0, 0},
};
constexpr float kSoloX[4] = {56, 40, 24, 2};

constexpr Member kTeamMembers[] = {
    {0, 0x2A, 1520, 0, 0},    {1, 0x2B, 1510, 0, 0},    {2, 0x2D, 1500, -100, 0},
    {3, 0x23, 1500, 112, 14}, {4, 0x23, 1500, 96, 14},  {5, 0x23, 1500, 80, 14},
    {6, 0x26, 1500, 58, 14},  {7, 0x23, 1500, 112, -12}, {8, 0x23, 1500, 96, -12},
    {9, 0x23, 1500, 80, -12}, {10, 0x25, 1500, 58, -12}, {15, 0x24, 1490, 0, 0},
    {16, 0x24, 1490, 0, 0},   {17, 0x2C, 1510, -100, 0}, {18, 0x2E, 1500, 0, 0},
    {19, 0x2E, 1500, 0, 0},   {20, 0x2E, 1500, 0, 0},   {21, 0x2E, 1500, 0, 0},
    {22, 0x2E, 1500, 0, 0},
};
constexpr float kTeamFaceX[2] = {-48, 16};
constexpr uint8_t kTeamTint[2][3] = {{244, 113, 123}, {105, 164, 234}};

constexpr uint8_t kBack[5][3] = {
    {128, 128, 128}, {26, 132, 255}, {255, 26, 45}, {10, 180, 60}, {255, 64, 255}};
constexpr uint8_t kFrame[5][3] = {
    {88, 88, 88}, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 0, 255}};
constexpr int32_t kFadeSeq[5] = {3, 1, 3, 2, 3};

struct Saved {
    uint8_t placed;
    int8_t slot;
};
Saved s_saved[4];
KYPROCESS* s_proc;

int32_t panel_count() {
    return tq_team() ? 2 : 4;
}

bool panel_ok(int32_t panel) {
    return panel >= 0 && panel < panel_count();
}

int32_t color_row(int32_t color) {
    return std::clamp(color, 0, 4);
}

float margin() {
    return widescreen_x_margin();
}

int16_t member_read(int16_t group, int16_t m, uint16_t file, int16_t pri) {
    int16_t spr = -1;
    tqSprAnimRead(tqDataNumMap(0x50000u | file), pri, nullptr, &spr);
    KySprGrpMemberSet(group, m, spr);
    return spr;
}

void member_show(int16_t group, int16_t m, bool on) {
    if (on)
        KySprAttrReset(group, m, KYSPR_ATTR_DISPOFF);
    else
        KySprAttrSet(group, m, KYSPR_ATTR_DISPOFF);
}

void place(const Member& mb, int16_t group) {
    member_read(group, mb.m, mb.file, mb.pri);
    KySprPosSet(group, mb.m, mb.x, mb.y);
}

int32_t face_of(int32_t player) {
    return GwPlayerConf[player & 3].character;
}

void face_read(int32_t player, int16_t group, int16_t m, float x, bool diag) {
    int32_t ch = face_of(player);
    int32_t kao = 0x50036 + ch;
    // Characters outside the table have no face picture to read.
    int16_t spr = ch >= 0 && ch < 14 ? member_read(group, m, static_cast<uint16_t>(kao), 1500) : -1;
    KySprPosSet(group, m, x, 0);
    if (diag)
        tqStatusDiagFace(player, kao, group, spr);
}

void colors_put(int16_t group, const uint8_t* back, const uint8_t* frame, bool team) {
    KySprColorSet(group, 0, back[0], back[1], back[2]);
    for (int16_t m : {1, 13})
        KySprColorSet(group, m, frame[0], frame[1], frame[2]);
    if (team)
        KySprColorSet(group, 14, frame[0], frame[1], frame[2]);
}

void player_panel_make(int32_t p, int16_t g) {
    bool party = tq_party();
    for (const Member& mb : kPlayerMembers)
        place(mb, g);
    member_read(g, 10, party ? 0x25 : 0x30, 1500);
    KySprPosSet(g, 10, 26, -12);
    face_read(p, g, 11, -16, tqStatusDiagOn() != 0);
    if (!party) {
        for (int16_t k = 0; k < 4; k++) {
            KySprPosSet(g, static_cast<int16_t>(7 + k), kSoloX[k], -12);
            KySprPosSet(g, static_cast<int16_t>(3 + k), kSoloX[k], 14);
        }
        KySprPosSet(g, 11, -40, 0);
        KySprPosSet(g, 13, -40, 0);
        member_show(g, 2, false);
    }
    for (int16_t m = 0; m <= 10; m++)
        KySprAttrSet(g, m, KYSPR_ATTR_NOANIM | KYSPR_ATTR_BILINEAR);
    for (int16_t m : {11, 13, 15})
        KySprAttrSet(g, m, KYSPR_ATTR_BILINEAR);
    for (int16_t m = 18; m <= 20; m++)
        KySprAttrSet(g, m, KYSPR_ATTR_NOANIM | KYSPR_ATTR_BILINEAR | KYSPR_ATTR_DISPOFF);
    KySprAttrSet(g, 15, KYSPR_ATTR_DISPOFF);
}

void team_panel_make(int32_t t, int16_t g) {
    for (const Member& mb : kTeamMembers)
        place(mb, g);
    KySprBankSet(g, 17, static_cast<int16_t>(t));
    int32_t n = 0;
    for (int32_t p = 0; p < 4 && n < 2; p++) {
        if ((GwPlayer[p].flag2 & 1) != t)
            continue;
        auto face = static_cast<int16_t>(11 + n), frame = static_cast<int16_t>(13 + n);
        face_read(p, g, face, kTeamFaceX[n], false);
        member_read(g, frame, 0x35, 1490);
        KySprPosSet(g, frame, kTeamFaceX[n], 0);
        KySprAttrSet(g, face, KYSPR_ATTR_BILINEAR);
        KySprAttrSet(g, frame, KYSPR_ATTR_BILINEAR);
        n++;
    }
    for (int16_t m = 0; m <= 10; m++)
        KySprAttrSet(g, m, KYSPR_ATTR_NOANIM | KYSPR_ATTR_BILINEAR);
    KySprAttrSet(g, 17, KYSPR_ATTR_NOANIM | KYSPR_ATTR_BILINEAR);
    for (int16_t m = 18; m <= 22; m++)
        KySprAttrSet(g, m, KYSPR_ATTR_NOANIM | KYSPR_ATTR_BILINEAR | KYSPR_ATTR_DISPOFF);
    for (int16_t m : {15, 16})
        KySprAttrSet(g, m, KYSPR_ATTR_BILINEAR | KYSPR_ATTR_DISPOFF);
    const uint8_t* c = kTeamTint[t & 1];
    for (int16_t m : {0, 1, 13, 14})
        KySprColorSet(g, m, c[0], c[1], c[2]);
}

void dist_make() {
    constexpr uint16_t files[TQ_STATUS_DIST_MEMBERS] = {0x31, 0x32, 0x32, 0x34, 0x34, 0x33, 0x33};
    constexpr float x0[TQ_STATUS_DIST_MEMBERS] = {0, -48, 48, -48, 48, -12, 12};
    constexpr float x1[TQ_STATUS_DIST_MEMBERS] = {0, -28, -28, -28, -28, -64, -40};
    const float* xs = tqLangIndexGet() == 0 ? x0 : x1;
    int16_t g = KySprGrpCreate(TQ_STATUS_DIST_MEMBERS);
    for (int16_t m = 0; m < TQ_STATUS_DIST_MEMBERS; m++) {
        member_read(g, m, files[m], 1520);
        KySprAttrSet(g, m, KYSPR_ATTR_NOANIM | KYSPR_ATTR_BILINEAR);
        KySprPosSet(g, m, xs[m], 0);
    }
    KySprTPLvlSet(g, 0, 0.7f);
    KySprBankSet(g, 2, 1);
    KySprBankSet(g, 4, 1);
    KySprGrpLayerSet(g, 32);
    tqStatusDist.group = g;
    tqStatusDist.present = 1;
    KySprGrpPosSet(g, kDistOnX + margin(), kDistY);
}

int32_t own_slot(int32_t player) {
    return tq_team() ? (GwPlayer[player & 3].flag2 & 1) : (player & 3);
}

void slot_pos(int32_t slot, bool on, float* x, float* y) {
    const float* at;
    if (tq_team())
        at = (on ? kTeamOn : kTeamOff)[slot & 1];
    else
        at = (on ? kOn : kOff)[slot & 3];
    *x = at[0];
    *y = at[1];
}

void blend(const uint8_t* a, const uint8_t* b, float f, uint8_t* out) {
    for (int k = 0; k < 3; k++) {
        float v = static_cast<float>(a[k]) + (static_cast<float>(b[k]) - a[k]) * f;
        out[k] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
}

void team_pair(int32_t color, const uint8_t** back, const uint8_t** frame) {
    static constexpr uint8_t b2[3] = {192, 65, 76}, f2[3] = {244, 113, 123};
    static constexpr uint8_t bo[3] = {95, 100, 16}, fo[3] = {105, 164, 234};
    *back = color == 2 ? b2 : bo;
    *frame = color == 2 ? f2 : fo;
}
} // namespace

extern "C" {
int32_t tqStatusPanelOf(int32_t player) {
    return own_slot(player);
}

void tqStatusGroupPut(int16_t group, float x, float y) {
    float m = margin();
    KySprGrpPosSet(group, x < 288.0f ? x - m : x + m, y);
}

void tqStatusPanelPosNoGet(int32_t panel, float* x, float* y) {
    float gx = 0, gy = 0;
    if (panel_ok(panel)) {
        int16_t id = tqStatusPanel[panel].group;
        if (id >= 0 && id < KYSPRGRP_MAX && KySprGrpWork[id].num > 0) {
            gx = KySprGrpWork[id].x;
            gy = KySprGrpWork[id].y;
        }
    }
    float m = margin();
    if (x)
        *x = gx < 288.0f ? gx + m : gx - m;
    if (y)
        *y = gy;
}

void tqStatusPanelScreenGet(int32_t player, float* x, float* y) {
    tqStatusPanelPosNoGet(tqStatusPanelOf(player), x, y);
}

void tqStatusLayoutPosGet(int32_t slot, float* x, float* y) {
    slot_pos(slot, true, x, y);
}

void tqStatusLayoutPos2Get(int32_t slot, float* x, float* y) {
    slot_pos(slot, false, x, y);
}

void tqStatusCreate(void) {
    for (tqStatusWork& w : tqStatusPanel)
        w = {0, -1, 0, 0, -1, {0, 0}, {0, 0}, 0, 0, 0};
    tqStatusDist = {0, 0, -1, 0, 0, 0, 0};
    bool team = tq_team();
    for (int32_t i = 0; i < panel_count(); i++) {
        tqStatusWork& w = tqStatusPanel[i];
        int16_t g = KySprGrpCreate(TQ_STATUS_MEMBERS);
        w.group = g;
        if (team)
            team_panel_make(i, g);
        else
            player_panel_make(i, g);
        KySprGrpLayerSet(g, 32);
        w.slot = static_cast<int8_t>(i);
        w.flags = TQ_STATUS_CREATED | TQ_STATUS_CAPSULES;
        if (!team)
            tqStatusColorSet(i, GwPlayer[i].spaceKind);
    }
    if (!tq_party())
        dist_make();
    s_proc = KyPrcChildCreate(tqStatusProc, 8193, 0x4000, 0, tqBoardMainProcGet());
    if (s_proc)
        KyPrcSetDestructorOf(s_proc, tqStatusProcKill);
    for (int32_t p = 0; p < 4; p++)
        tqStatusPanelDisp(p, 0);
    if (tqStatusDist.present)
        KySprGrpPosSet(tqStatusDist.group, kDistOffX + margin(), kDistY);
}

void tqStatusKill(void) {
    for (tqStatusWork& w : tqStatusPanel) {
        if (!(w.flags & TQ_STATUS_CREATED))
            continue;
        KySprGrpKill(w.group);
        w.group = -1;
        w.flags &= ~TQ_STATUS_CREATED;
    }
    if (tqStatusDist.present) {
        KySprGrpKill(tqStatusDist.group);
        tqStatusDist.group = -1;
        tqStatusDist.present = 0;
    }
}

void tqStatusReset(void) {
    tqStatusDiagResetEnter();
    tqStatusKill();
    if (s_proc)
        KyPrcTerminate(s_proc);
    s_proc = nullptr;
    tqStatusCreate();
    tqStatusDiagResetLeave();
}

KYPROCESS* tqStatusProcGet(void) {
    return s_proc;
}

void tqStatusProcKill(void) {
    s_proc = nullptr;
    // A reset starts a new process, which adds the hook again.
    tqPauseHookDel(tqStatusPauseHook);
}

void tqStatusPanelDisp(int32_t player, int32_t on) {
    int32_t panel = tqStatusPanelOf(player);
    tqStatusWork& w = tqStatusPanel[panel];
    float onXY[2], offXY[2];
    slot_pos(w.slot, true, &onXY[0], &onXY[1]);
    slot_pos(w.slot, false, &offXY[0], &offXY[1]);
    const float* to = on ? onXY : offXY;
    const float* from = on ? offXY : onXY;
    w.start[0] = from[0];
    w.start[1] = from[1];
    w.target[0] = to[0];
    w.target[1] = to[1];
    if (w.flags & TQ_STATUS_CREATED)
        tqStatusGroupPut(w.group, to[0], to[1]);
    w.flags = on ? (w.flags | TQ_STATUS_PLACED) : (w.flags & ~TQ_STATUS_PLACED);
    w.slot = static_cast<int8_t>(own_slot(player));
    int32_t mode = tq_team() ? 0 : ((player & 3) < 2 ? 0 : 1);
    tqStatusPanelModeSet(panel, mode);
    w.flags &= ~TQ_STATUS_MOVING;
    w.counter = w.duration;
}

void tqStatusDispAll(int32_t on) {
    for (int32_t p = 0; p < 4; p++)
        tqStatusPanelDisp(p, on);
}

void tqStatusPanelSlide(int32_t player, int32_t slot, int32_t in) {
    if (!tq_party() && (player & 3) > 0)
        in = 0;
    tqStatusWork& w = tqStatusPanel[tqStatusPanelOf(player)];
    if (in) {
        if (w.flags & TQ_STATUS_PLACED)
            return;
        slot_pos(slot, false, &w.start[0], &w.start[1]);
        slot_pos(slot, true, &w.target[0], &w.target[1]);
        w.curve = 1;
        w.counter = 0;
        w.duration = kSlideFrames;
        w.flags |= TQ_STATUS_MOVING | TQ_STATUS_PLACED;
        w.slot = static_cast<int8_t>(slot);
        tqStatusPanelModeSet(tqStatusPanelOf(player), slot == 2 || slot == 3 ? 1 : 0);
    } else if (w.flags & TQ_STATUS_PLACED) {
        std::swap(w.start, w.target);
        w.curve = 2;
        w.counter = 0;
        w.duration = kSlideFrames;
        w.flags = (w.flags | TQ_STATUS_MOVING) & ~TQ_STATUS_PLACED;
    }
}

void tqStatusPanelMove(int32_t player, int32_t in) {
    tqStatusPanelSlide(player, own_slot(player), in);
}

void tqStatusPanelMoveDef(int32_t player, int32_t in) {
    tqStatusPanelSlide(player, 0, in);
}

void tqStatusMoveAll(int32_t in) {
    for (int32_t p = 0; p < 4; p++)
        tqStatusPanelSlide(p, own_slot(p), in);
}

void tqStatusPanelMoveNo(int32_t panel, const float* start, const float* target, int32_t curve,
                         int32_t duration) {
    if (!panel_ok(panel))
        return;
    tqStatusWork& w = tqStatusPanel[panel];
    if (start) {
        w.start[0] = start[0];
        w.start[1] = start[1];
    } else {
        tqStatusPanelPosNoGet(panel, &w.start[0], &w.start[1]);
    }
    w.target[0] = target[0];
    w.target[1] = target[1];
    w.curve = curve;
    w.counter = 0;
    w.duration = duration;
    w.flags |= TQ_STATUS_MOVING;
}

void tqStatusPanelMoveEx(int32_t player, const float* start, const float* target, int32_t curve,
                         int32_t duration) {
    tqStatusPanelMoveNo(tqStatusPanelOf(player), start, target, curve, duration);
}

void tqStatusPanelPosSet(int32_t player, const float* start, const float* target) {
    tqStatusPanelMoveEx(player, start, target, 2, kSlideFrames);
}

int32_t tqStatusPanelIdle(int32_t player) {
    return (tqStatusPanel[tqStatusPanelOf(player)].flags & TQ_STATUS_MOVING) ? 0 : 1;
}

int32_t tqStatusIdleAll(void) {
    for (const tqStatusWork& w : tqStatusPanel)
        if ((w.flags & TQ_STATUS_CREATED) && (w.flags & TQ_STATUS_MOVING))
            return 0;
    return 1;
}

int32_t tqStatusPanelShown(int32_t player) {
    return (tqStatusPanel[tqStatusPanelOf(player)].flags & TQ_STATUS_PLACED) ? 1 : 0;
}

int32_t tqStatusPanelSlotGet(int32_t player) {
    return tqStatusPanel[tqStatusPanelOf(player)].slot;
}

void tqStatusLayoutSave(void) {
    for (int32_t p = 0; p < 4; p++) {
        const tqStatusWork& w = tqStatusPanel[tqStatusPanelOf(p)];
        s_saved[p] = {static_cast<uint8_t>((w.flags & TQ_STATUS_PLACED) ? 1 : 0), w.slot};
    }
}

void tqStatusLayoutLoad(void) {
    for (int32_t p = 0; p < 4; p++) {
        tqStatusWork& w = tqStatusPanel[tqStatusPanelOf(p)];
        bool placed = s_saved[p].placed != 0;
        w.slot = s_saved[p].slot;
        w.flags = placed ? (w.flags | TQ_STATUS_PLACED) : (w.flags & ~TQ_STATUS_PLACED);
        slot_pos(w.slot, !placed, &w.start[0], &w.start[1]);
        slot_pos(w.slot, placed, &w.target[0], &w.target[1]);
        w.flags &= ~TQ_STATUS_MOVING;
        w.counter = w.duration;
        if (w.flags & TQ_STATUS_CREATED)
            tqStatusGroupPut(w.group, w.target[0], w.target[1]);
    }
}

void tqStatusLayoutRestore(void) {
    for (int32_t p = 0; p < 4; p++)
        tqStatusPanelSlide(p, s_saved[p].slot, s_saved[p].placed);
}

void tqStatusSlide(int32_t on) {
    if (!tqStatusDist.present)
        return;
    if (on) {
        if (!tqPauseActive())
            tqStatusDist.shown = 1;
        KySprGrpPosSet(tqStatusDist.group, kDistOnX + margin(), kDistY);
    } else {
        KySprGrpPosSet(tqStatusDist.group, kDistOffX + margin(), kDistY);
    }
}

void tqStatusPanelModeSet(int32_t panel, int32_t mode) {
    if (!panel_ok(panel))
        return;
    uint32_t& f = tqStatusPanel[panel].flags;
    f = (f & ~TQ_STATUS_MODE_MASK) | ((static_cast<uint32_t>(mode) & 3) << TQ_STATUS_MODE_SHIFT);
}

void tqStatusCapsuleDispSet(int32_t panel, int32_t on) {
    if (!panel_ok(panel))
        return;
    uint32_t& f = tqStatusPanel[panel].flags;
    f = on ? (f | TQ_STATUS_CAPSULES) : (f & ~TQ_STATUS_CAPSULES);
}

void tqStatusCapsuleHilite(int32_t panel, int32_t slot) {
    if (panel_ok(panel))
        tqStatusPanel[panel].hilite = static_cast<int8_t>(slot);
}

void tqStatusFaceBankSet(int32_t panel, int32_t bank) {
    if (panel_ok(panel))
        KySprBankSet(tqStatusPanel[panel].group, 11, static_cast<int16_t>(bank));
}

void tqStatusColorSet(int32_t player, int32_t color) {
    GwPlayer[player & 3].spaceKind = static_cast<uint16_t>(color & 7);
    if (tq_team())
        return;
    const tqStatusWork& w = tqStatusPanel[player & 3];
    if (!(w.flags & TQ_STATUS_CREATED))
        return;
    int32_t c = color_row(color);
    colors_put(w.group, kBack[c], kFrame[c], false);
}

void tqStatusColorSetAll(int32_t color) {
    for (int32_t p = 0; p < 4; p++)
        tqStatusColorSet(p, color);
}

int32_t tqStatusColorGet(int32_t player) {
    return GwPlayer[player & 3].spaceKind;
}

void tqStatusSpaceKindSet(int32_t player, int32_t kind) {
    tqStatusColorSet(player, kind);
}

void tqStatusSpaceKindReset(void) {
    tqStatusColorSetAll(0);
}

void tqStatusColorFade(int32_t panel, float t, int32_t color) {
    if (!panel_ok(panel) || !(tqStatusPanel[panel].flags & TQ_STATUS_CREATED))
        return;
    bool team = tq_team();
    int16_t g = tqStatusPanel[panel].group;
    int32_t f = color_row(color);
    const uint8_t *endBack = kBack[f], *endFrame = kFrame[f];
    if (team)
        team_pair(f, &endBack, &endFrame);
    auto k = static_cast<int32_t>(5.0f * t);
    if (k >= 5) {
        colors_put(g, endBack, endFrame, team);
        return;
    }
    k = std::max(k, 0);
    float frac = std::fmod(5.0f * t, 1.0f);
    int32_t a = kFadeSeq[k];
    const uint8_t* toBack = k == 4 ? endBack : kBack[kFadeSeq[k + 1]];
    const uint8_t* toFrame = k == 4 ? endFrame : kFrame[kFadeSeq[k + 1]];
    uint8_t back[3], frame[3];
    blend(kBack[a], toBack, frac, back);
    blend(kFrame[a], toFrame, frac, frame);
    colors_put(g, back, frame, team);
}
}
