// Path choice at junctions: the masks that hide links from every choice, the player's or
// the computer's choice of the next space with the stick and A, and the computer's pick
// toward the nearest star with its difficulty-dependent random picks.
#include "src/board/players/turn_internal.h"
#include "src/board/players/turns.h"

#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/lang.h"
#include "src/board/players/player_internal.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/spaces/spaces.h"
#include "src/game/pad.h"

#include <cmath>

namespace {
constexpr uint32_t kFlagMaskDefault = 0xA020;
constexpr uint16_t kPadA = 0x100, kPadB = 0x200, kPadX = 0x400, kPadY = 0x800;
constexpr int32_t kStarType = 7, kNoPath = 9999, kNearStar = 21;
// Random-pick chance in percent by difficulty.
constexpr int32_t kRandomChance[4] = {30, 20, 10, 0};
// Forward choices, and the spaces behind that backward mode adds.
constexpr int32_t kChoiceMax = TQ_MASU_LINK_MAX + TQ_MASU_MAX + 1;

uint32_t s_flagMask = kFlagMaskDefault;
uint32_t s_attrMask;
tqJunctionComHook s_comHook;

float deg(float rad) {
    return rad * (180.0f / 3.14159265358979323846f);
}

bool computer(int32_t player) {
    return (GwPlayer[player].flag1 & 4) != 0;
}

int32_t random_chance(int32_t player) {
    return kRandomChance[GwPlayer[player].flag1 & 3];
}

// The script's direction bits (1 left, 2 right, 4 down, 8 up) as a stick angle.
float script_angle(int32_t bits) {
    const bool l = bits & 1, r = bits & 2, d = bits & 4, u = bits & 8;
    if (u && !d)
        return l && !r ? 135.0f : r && !l ? 45.0f : 90.0f;
    if (d && !u)
        return l && !r ? 225.0f : r && !l ? 315.0f : 270.0f;
    if (u && d)
        return 0.0f;
    return l && !r ? 180.0f : 0.0f;
}

// The index whose angle is nearest the stick's, -1 when none is within 45 degrees.
int32_t stick_pick(const float* angles, int32_t count, float sx, float sy) {
    const float s = deg(std::atan2(sy, sx));
    int32_t best = -1;
    float bestDiff = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        float d = std::fmod(angles[i] - s, 360.0f);
        if (d > 180.0f)
            d -= 360.0f;
        else if (d < -180.0f)
            d += 360.0f;
        d = std::fabs(d);
        if (best < 0 || d < bestDiff) {
            best = i;
            bestDiff = d;
        }
    }
    return best >= 0 && bestDiff < 45.0f ? best : -1;
}

void arrows_close_wait(int32_t player) {
    tqJunctionArrowClose(player);
    KyPrcSleepTicks(10);
}
} // namespace

extern "C" {
void tqJunctionInit(void) {
    tq_junction_arrows_clear();
    s_flagMask = kFlagMaskDefault;
    s_attrMask = 0;
    s_comHook = nullptr;
}

uint32_t tqJunctionFlagMaskGet(void) {
    return s_flagMask;
}
uint32_t tqJunctionAttrMaskGet(void) {
    return s_attrMask;
}
void tqJunctionFlagMaskOn(uint32_t bits) {
    s_flagMask = (s_flagMask | bits) & 0xFFFF;
}
void tqJunctionFlagMaskOff(uint32_t bits) {
    s_flagMask &= ~bits;
}
void tqJunctionAttrMaskOn(uint32_t bits) {
    s_attrMask |= bits;
}
void tqJunctionAttrMaskOff(uint32_t bits) {
    s_attrMask &= ~bits;
}
void tqJunctionFlagMaskReset(void) {
    s_flagMask = kFlagMaskDefault;
}
void tqJunctionAttrMaskReset(void) {
    s_attrMask = 0;
}

int32_t tqJunctionSpaceCheck(int32_t space) {
    if (!tqMasuGet(space))
        return 0;
    return (static_cast<uint32_t>(tqMasuFlagGet(space)) & s_flagMask) == 0 &&
                   (tqMasuAttrGet(space) & s_attrMask) == 0
               ? 1
               : 0;
}

void tqJunctionComHookSet(tqJunctionComHook hook) {
    s_comHook = hook;
}

int32_t tqJunctionComChoose(int32_t player, int32_t count, const int16_t* choices, int32_t mode) {
    if (count <= 0)
        return -1;
    const int32_t target = tqPlayerGet(player)->comTarget;
    if (mode == 0 && target > 0) {
        int32_t best = 0, bestDist = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t d = tqMasuDistTo(choices[i], target);
            if (i == 0 || d < bestDist) {
                best = i;
                bestDist = d;
            }
        }
        return best;
    }
    if (s_comHook)
        return s_comHook(player, count, choices, mode);
    int32_t star = -1, starDist = kNoPath;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t d = tqMasuDistTypeEx(choices[i], kStarType, 1, 1);
        if (d < starDist) {
            star = i;
            starDist = d;
        }
    }
    if (star >= 0) {
        if (starDist < kNearStar)
            return star;
        const int32_t r = static_cast<int32_t>(tqRand(100));
        if (mode != 0 || r >= random_chance(player))
            return star;
    }
    // A choice with a way on of its own, cycling through the list; the first when none has.
    bool any = false;
    for (int32_t i = 0; i < count; ++i)
        any = any || tqMasuLinkNumGet(choices[i]) > 0;
    if (!any)
        return 0;
    for (int32_t i = 0;; i = (i + 1) % count)
        if (tqMasuLinkNumGet(choices[i]) > 0 && tqRand(1000) <= 499)
            return i;
}

int32_t tqJunctionChoose(int32_t player, int16_t* out, int32_t backward) {
    if (!tq_player_ok(player)) {
        *out = 0;
        return 0;
    }
    const int32_t space = GwPlayer[player].space;
    int16_t choices[kChoiceMax];
    const int32_t forward = tqMasuLinkList(space, choices);
    if (!backward && forward < 2) {
        *out = forward > 0 ? choices[0] : 0;
        return 0;
    }
    int32_t sel = 0;
    if (tq_party() && forward > 0)
        sel = tqJunctionComChoose(player, forward, choices, 1);
    if (sel < 0)
        sel = 0;
    tqJunctionArrowCreate(player, space, choices, forward, sel);
    int32_t count = forward;
    if (backward) {
        int16_t from[TQ_MASU_FROM_MAX];
        const int32_t n = tqMasuLinkFrom(space, from, TQ_MASU_FROM_MAX);
        for (int32_t i = 0; i < n && count < kChoiceMax; ++i)
            choices[count++] = from[i];
    }
    if (count == 0) {
        *out = 0;
        tqJunctionArrowClose(player);
        return 0;
    }
    float angles[kChoiceMax];
    Vec3 here, there, s0, s1;
    tqMasuPosGet(space, &here);
    tqScreenPosGet(&here, &s0);
    for (int32_t i = 0; i < count; ++i) {
        tqMasuPosGet(choices[i], &there);
        tqScreenPosGet(&there, &s1);
        angles[i] = std::fmod(deg(std::atan2(-(s1.y - s0.y), s1.x - s0.x)), 360.0f);
    }
    if (!backward) {
        tqPlayerIdle(player);
        KyPrcSleepTicks(10);
    }
    tqMenuFirstRowEnable(0);
    const int32_t port = GwPlayer[player].padPort & 3;
    int32_t timer = -1;
    float sx = 0.0f, sy = 0.0f;
    bool stickConfirm = false;
    for (;;) {
        bool confirm = false;
        const bool human = !computer(player) || backward;
        if (!tq_scripted() && human) {
            sx = tqStickXGet(port);
            sy = tqStickYGet(port);
            const uint16_t buttons =
                KyPadState.error[port] ? 0
                : backward             ? KyPadState.held[port]
                                       : KyPadState.pressed[port];
            if (buttons == kPadA) {
                confirm = true;
            } else if (buttons == kPadX || buttons == kPadY) {
                tqSePlay(1);
                tqPlayerRingDispSet(player, 0);
                arrows_close_wait(player);
                tqPlayerIdle(player);
                tqMapViewExec(player, buttons == kPadY ? 1 : 0);
                tqPlayerRingDispSet(player, 1);
                tqJunctionArrowCreate(player, space, choices, forward, sel < forward ? sel : 0);
                KyPrcYield();
                continue;
            } else if (backward && (KyPadState.pressed[port] & kPadB) &&
                       !KyPadState.error[port]) {
                arrows_close_wait(player);
                tqMenuFirstRowEnable(1);
                return 1;
            }
        } else if (!tq_scripted()) {
            if (timer < 0) {
                int32_t pick = sel;
                if (tq_party()) {
                    pick = tqJunctionComChoose(player, count, choices, 0);
                } else if (static_cast<int32_t>(tqRand(100)) < random_chance(player)) {
                    pick = static_cast<int32_t>(tqRand(static_cast<uint32_t>(count)));
                }
                if (pick < 0 || pick >= count)
                    pick = 0;
                sx = 64.0f * std::cos(angles[pick] * 3.14159265f / 180.0f);
                sy = 64.0f * std::sin(angles[pick] * 3.14159265f / 180.0f);
                timer = 6;
            } else if (--timer == 0) {
                confirm = true;
            }
        } else {
            if (timer < 0) {
                int32_t bits = tqScriptSync(13);
                const float d = script_angle(bits < 0 ? 0 : bits);
                sx = 64.0f * std::cos(d * 3.14159265f / 180.0f);
                sy = 64.0f * std::sin(d * 3.14159265f / 180.0f);
                timer = 30;
            } else if (--timer == 0) {
                confirm = true;
            }
        }
        if (!confirm) {
            if (sx != 0.0f || sy != 0.0f) {
                const int32_t pick = stick_pick(angles, count, sx, sy);
                if (pick >= 0) {
                    if (pick != sel) {
                        tqSePlay(0);
                        tqJunctionArrowSelect(player, pick);
                    }
                    sel = pick;
                    if (backward) {
                        confirm = true;
                        stickConfirm = true;
                    }
                }
            } else {
                tqPlayerIdle(player);
            }
        }
        if (confirm)
            break;
        KyPrcYield();
    }
    *out = choices[sel];
    if (!stickConfirm)
        tqSePlay(2);
    arrows_close_wait(player);
    tqMenuFirstRowEnable(1);
    return 0;
}

int32_t tqJunctionSelect(int32_t player, int16_t* out) {
    return tqJunctionChoose(player, out, 0);
}
int32_t tqJunctionSelectBack(int32_t player, int16_t* out) {
    return tqJunctionChoose(player, out, 1);
}
}
