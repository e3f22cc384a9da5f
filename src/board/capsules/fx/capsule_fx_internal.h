// What the capsule effect families share: the family record of the single-system
// families, the table operations of the family scheme and the random fraction.
#pragma once

#include "src/board/board_math.h"
#include "src/board/capsules/fx/capsule_fx.h"

#include "src/game/objman.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

struct KYANM;

// The record of a family drawing with one particle model.
struct FxFamily {
    int32_t model; // -1 once killed
    int32_t live;
    int32_t slot;
    KYANM* anim;
};
static_assert(sizeof(FxFamily) == 16 + sizeof(void*));

// The per-frame functions of the single-system families besides the drift's.
extern "C" {
void tqFxFadeObj(OMOBJECT* object);
void tqFxSwayObj(OMOBJECT* object);
void tqFxBurstObj(OMOBJECT* object);
void tqFxPulseObj(OMOBJECT* object);
void tqFxTrailObj(OMOBJECT* object);
}

namespace fx {
// tqRand(0x10000000) x 2^-28: a fresh uniform fraction in [0, 1).
float rnd();

// A coin or star flight's add (`tqFxCoinFlyAdd`, `tqFxStarFlyAdd`).
using FlightAdd = int32_t (*)(OMOBJECT* object, const Vec3* from, const Vec3* to, float scale,
                              float arc, int32_t duration, int32_t player, int32_t amount,
                              int32_t screen);
// The first free entry of a coin or star flight table, started from `from` to `to`; null
// when every entry flies. The caller sets up what the entry carries.
template <typename Entry, size_t N>
Entry* flight_start(Entry (&e)[N], const Vec3* from, const Vec3* to, float arc,
                    int32_t duration, int32_t player, int32_t amount, int32_t screen) {
    for (Entry& f : e) {
        if (f.active)
            continue;
        f.active = 1;
        f.screen = screen ? 1 : 0;
        f.player = player;
        f.amount = amount;
        f.frame = 0;
        f.duration = duration;
        f.arc = arc;
        f.from[0] = from->x;
        f.from[1] = from->y;
        f.from[2] = from->z;
        f.to[0] = to->x;
        f.to[1] = to->y;
        f.to[2] = to->z;
        return &f;
    }
    return nullptr;
}

// How many entries of a flight table fly.
template <typename Entry, size_t N>
int32_t flight_count(const Entry (&e)[N]) {
    int32_t n = 0;
    for (const Entry& f : e)
        n += f.active != 0;
    return n;
}

// A flight between two points at full size; the amount, or 0 when no flight was free.
int32_t fly_to(FlightAdd add, OMOBJECT* object, const Vec3* from, const Vec3* to,
               int32_t player, int32_t amount);
// A flight across the screen at `scale`, toward the left half or the right.
int32_t fly_screen(FlightAdd add, OMOBJECT* object, int32_t leftward, float scale,
                   int32_t player, int32_t amount);
// A family's table, or null.
OMOBJECT** table(int32_t family);
// The object's entry in its family's table, -1 when not there.
int32_t slot_find(int32_t family, const OMOBJECT* object);
// The family scheme's release (removal request) and live count.
void release(int32_t family, OMOBJECT* object);
// The first free entry of the family's table takes a new object (priority 0x8000, group -1)
// with a zeroed record of size bytes; null when all eight entries are taken.
OMOBJECT* add(int32_t family, OMOBJFUNC func, uint32_t size, int32_t* slot);
// True when the object must go now (the board closing or its entry asked to go).
bool ending(int32_t family, const OMOBJECT* object, int32_t slot);
// Deletes the object and frees its entry.
void end(int32_t family, OMOBJECT* object, int32_t slot);
// The record of an object of that per-frame function, or null.
template <typename T>
T* rec(OMOBJECT* object, OMOBJFUNC func) {
    return object && object->func == func ? static_cast<T*>(object->data) : nullptr;
}
// An animation read from the disc (a reference the caller holds), or null.
KYANM* anim_read(uint32_t dataNum);
// Kills a particle model and drops its animation reference.
void model_kill(int32_t model);
// A single-system family: create with an animation (read when dataNum is non-zero, else
// the given one with a reference taken) and count particles on layer 5.
OMOBJECT* single_create(int32_t family, OMOBJFUNC func, uint32_t dataNum, KYANM* shared,
                        int32_t count, uint8_t blend, uint8_t flags);
// The common frame start of a single-system family: the system to update, or null when
// the object ended or has nothing live (its model then hidden).
FxSystem* single_frame(int32_t family, OMOBJECT* object);
FxSystem* single_system(OMOBJECT* object, OMOBJFUNC func);
// The first particle whose size is 0 or less, or -1.
int32_t free_particle(const FxSystem* s);
// A particle ends: size 0, the live count one less.
void particle_end(FxFamily* f, FxParticle& p);
// tqSinD and tqCosD inline over the table in hand (tqSinTblGet's), for the per-particle
// loops; a null table or an angle past the index range goes the called way, with its
// faults.
inline float sin_d(const float* table, float degrees) {
    float s, c;
    return table && board_sin_cos_in(table, degrees, &s, &c) ? s : tqSinD(degrees);
}
inline float cos_d(const float* table, float degrees) {
    float s, c;
    return table && board_sin_cos_in(table, degrees, &s, &c) ? c : tqCosD(degrees);
}
// An angle plus a step, wrapped as fmod(angle, 360) does: inside one turn either way it is
// its own remainder, so only the rest is divided.
inline float turn_add(float angle, float step) {
    const float a = angle + step;
    return a > -360.0f && a < 360.0f ? a : std::fmod(a, 360.0f);
}
// tqCapsuleAngleLerp inline, for the per-particle loops.
inline float angle_wrap_once(float a) {
    if (a < 0.0f)
        return a + 360.0f;
    if (a >= 360.0f)
        return a - 360.0f;
    return a;
}
inline float angle_lerp(float t, float current, float target) {
    current = angle_wrap_once(current);
    target = angle_wrap_once(target);
    float d = target - current;
    if (d > 180.0f)
        d -= 360.0f;
    else if (d <= -180.0f)
        d += 360.0f;
    float step = std::fabs(t * d);
    if (step > std::fabs(d))
        step = std::fabs(d);
    return angle_wrap_once(d < 0.0f ? current - step : current + step);
}
// alpha truncated and held to 0..255 (inline: the families call it per particle).
inline uint8_t alpha(float a) {
    const auto i = static_cast<int32_t>(a);
    return static_cast<uint8_t>(i < 0 ? 0 : i > 255 ? 255 : i);
}
} // namespace fx
