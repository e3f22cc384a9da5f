// The character process: which motion files a character plays and for how long, the
// events each motion file makes at its frames, and the character voices and footsteps.
#include "characters/char_internal.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/kyaud.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr int16_t kFree = 0x7FFF;
constexpr float kForget = 100000.0f;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

const int8_t kWalk[CHAR_NUM][4] = {
    {10, 32, -1, -1}, {20, 40, -1, -1}, {12, 37, -1, -1}, {4, 25, -1, -1}, {5, 30, -1, -1},
    {23, 50, -1, -1}, {19, 39, -1, -1}, {17, 38, -1, -1}, {10, 32, -1, -1}, {21, 44, -1, -1},
    {17, 38, -1, -1}, {21, 44, -1, -1}, {21, 44, -1, -1}, {21, 44, -1, -1},
};
const int8_t kRun[CHAR_NUM][4] = {
    {15, 29, -1, -1}, {5, 19, -1, -1},  {5, 22, -1, -1},  {12, 28, -1, -1}, {18, 35, -1, -1},
    {0, 16, -1, -1},  {12, 28, -1, -1}, {14, 30, -1, -1}, {10, 32, -1, -1}, {16, 32, -1, -1},
    {14, 30, -1, -1}, {16, 32, -1, -1}, {16, 32, -1, -1}, {16, 32, -1, -1},
};
const int8_t kFile4[CHAR_NUM][2] = {{2, 4}, {3, 5}, {2, 3}, {3, -1}, {2, 3}, {4, 5}, {2, 4},
                                    {1, 2}, {4, -1}, {1, 3}, {2, 4}, {1, 3}, {1, 3}, {1, 3}};
const int8_t kRing11[CHAR_NUM] = {42, 42, 43, 52, 42, 42, -1, 42, 42, 42, 42, 42, 42, 42};
const uint8_t kVoice6[CHAR_NUM] = {18, 0, 30, 106, 0, 0, 24, 24, 90, 60, 60, 60, 60, 60};
const uint8_t kVoice38[CHAR_NUM] = {0, 0, 24, 90, 30, 0, 18, 42, 96, 30, 42, 30, 30, 30};
const uint8_t kVoice39[CHAR_NUM] = {18, 0, 30, 106, 0, 0, 24, 24, 90, 60, 24, 60, 60, 60};
const uint8_t kVoice41[CHAR_NUM] = {18, 0, 36, 106, 0, 0, 24, 24, 90, 60, 24, 60, 60, 60};
const uint8_t kVoice52[CHAR_NUM] = {0, 6, 0, 78, 0, 16, 50, 0, 54, 38, 0, 38, 38, 38};
const uint8_t kDelay123[CHAR_NUM] = {14, 0, 46, 72, 20, 34, 41, 0, 0, 17, 0, 17, 17, 17};

struct VoiceRow {
    int16_t overlay;
    uint16_t voice;
};
const VoiceRow kOverlayVoice[] = {{27, 579}, {28, 579}, {47, 579}, {76, 579}, {77, 579},
                                  {78, 579}, {79, 579}, {80, 579}, {81, 579}, {-1, 577}};

// The pass CharMotionEvent runs as: 0 main, 1 shift.
uint8_t s_shiftPass = 0;

float pop_height(int16_t ch, int16_t file) {
    static const float k24[5] = {140, 120, 120, 140, 190};
    static const float k25[5] = {120, 100, 100, 120, 150};
    if (ch >= 2 && ch <= 6)
        return file == 24 ? k24[ch - 2] : k25[ch - 2];
    return file == 24 ? 120.0f : 100.0f;
}

bool file6_silent(int32_t overlay) {
    return (overlay >= 114 && overlay <= 116) || (overlay >= 123 && overlay <= 130);
}

int16_t slot_holding(const CharWork& w, int16_t motion) {
    if (motion < 0)
        return -1;
    for (int16_t i = 0; i < CHAR_MOTION_MAX; ++i)
        if (w.motion[i] == motion)
            return i;
    return -1;
}

void track_take(CharWork& w, int16_t file, int16_t other) {
    if (w.trackFile[0] == file)
        ++w.trackFrames[0];
    else if (w.trackFile[1] == file)
        ++w.trackFrames[1];
    else if (w.trackFile[0] != other) {
        w.trackFile[0] = file;
        w.trackFrames[0] = 0;
    } else if (w.trackFile[1] != other) {
        w.trackFile[1] = file;
        w.trackFrames[1] = 0;
    }
}

bool first_frame(const CharWork& w, int16_t file) {
    return (w.trackFile[0] == file && w.trackFrames[0] == 0) ||
           (w.trackFile[1] == file && w.trackFrames[1] == 0);
}

bool in_pair(const int8_t* frames, int count, int16_t n) {
    for (int i = 0; i < count; ++i)
        if (frames[i] >= 0 && frames[i] == n)
            return true;
    return false;
}

Vec3 model_pos(int16_t model) {
    Vec3 p{0, 0, 0};
    Ky3DModelPosGet(model, &p);
    return p;
}

} // namespace

int32_t CharTrailCount(const Vec3* from, const Vec3* to) {
    // The distance through the console's estimate: its last bit decides at whole fives.
    const int32_t k = static_cast<int32_t>(PSVECDistance(from, to) * 0.2f);
    return k < 2 ? 1 : k > 5 ? 5 : k;
}

namespace {
void trail(int16_t md, const char* hook, int16_t n, float start, float size, float shrink,
           Vec3* p, bool hand) {
    Vec3 q = char_obj_pos(md, hook);
    charTmplTrail.vel = {0, 0, 0};
    charTmplTrail.growth = -shrink;
    if (n == 0 || (hand && p->y == kForget)) {
        CharTrailSpawn(md, q.x, q.y, q.z, start);
    } else {
        const float dx = q.x - p->x, dy = q.y - p->y, dz = q.z - p->z;
        const int32_t k = CharTrailCount(p, &q);
        const KY3DMODEL& m = Ky3DModel[md];
        for (int32_t i = 1; i <= k; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(k);
            CharEffTemplate copy;
            float s = size;
            CharEffTemplate* tm = char_tmpl_scaled(&charTmplTrail, m.scale.x, &copy, &s);
            CharEffectSpawn(5, m.camBit, p->x + dx * t, p->y + dy * t, p->z + dz * t, s, tm);
        }
    }
    *p = q;
}

int32_t voice_at(int16_t ch, int16_t sound) {
    const CharWork& w = charWork[ch];
    if (w.flags & CHAR_FLAG_VOICE_3D) {
        Vec3 p = w.model >= 0 ? model_pos(w.model) : Vec3{w.pos[0], w.pos[1], w.pos[2]};
        const float pos[3] = {p.x, p.y, p.z};
        return KyAudCharSePlayPos(ch, sound, pos);
    }
    return KyAudCharSePlay(ch, sound, static_cast<uint8_t>(w.voiceVol),
                           static_cast<uint8_t>(w.voicePan));
}

struct WinLoseBlock {
    int16_t character;
    int16_t voice;
    int32_t motion;
};
static_assert(sizeof(WinLoseBlock) == 8);

void win_lose_proc(void) {
    auto* b = static_cast<WinLoseBlock*>(KyPrcSelf()->user);
    const int16_t ch = b->character;
    if (!char_present(ch)) {
        KyMemDirectFree(b);
        KyPrcEnd();
    }
    const CharWork& w = charWork[ch];
    const int16_t slot = slot_holding(w, static_cast<int16_t>(b->motion));
    if (b->motion >= 0 && b->motion <= 0x7FFF && slot >= 0) {
        switch (w.motionFile[slot]) {
        case 6:
            KyPrcSleepTicks(charOverlayGet() == 123 ? kDelay123[ch] : kVoice6[ch]);
            break;
        case 36:
            KyPrcSleepTicks(0);
            break;
        case 38:
            KyPrcSleepTicks(kVoice38[ch]);
            break;
        case 39:
            KyPrcSleepTicks(kVoice39[ch]);
            break;
        default:
            break;
        }
    }
    if (char_valid(ch))
        voice_at(ch, b->voice);
    KyMemDirectFree(b);
    KyPrcEnd();
}
} // namespace

void char_walk_puff(int16_t ch, int16_t md, float k, float rise, bool backward, bool scaled) {
    const KY3DMODEL& m = Ky3DModel[md];
    const double a = static_cast<double>(m.rot.y) * kDeg;
    const float s = scaled ? m.scale.x : 1.0f;
    charTmplDust.vel.x = static_cast<float>(std::sin(a) * -k);
    charTmplDust.vel.y = static_cast<float>(rise + KyRandMod(10) * 0.1);
    charTmplDust.vel.z = static_cast<float>(std::cos(a) * -k);
    const float dx = static_cast<float>(KyRandMod(50));
    const float dz = static_cast<float>(KyRandMod(50));
    float x = m.pos.x + (dx - 25.0f) * s;
    float z = m.pos.z + (dz - 25.0f) * s;
    if (backward && ch == 9) {
        x += static_cast<float>(std::sin(a) * -40.0);
        z += static_cast<float>(std::cos(a) * -40.0);
    }
    const float size = static_cast<float>(KyRandMod(10) + 30);
    CharDustSpawn(md, x, m.pos.y, z, size);
}

extern "C" {
void CharProcess(void) {
    const int16_t ch = *static_cast<int16_t*>(KyPrcSelf()->user);
    CharWork& w = charWork[ch];
    w.markerCount = 0;
    Vec3 trailPos{0, kForget, 0};
    bool blend = false;
    int16_t prevMarker = 0;
    for (;;) {
        const int16_t md = w.model;
        if (md >= 0) {
            const KY3DMODEL& m = Ky3DModel[md];
            const int16_t mainSlot = slot_holding(w, m.motId);
            const int16_t shiftSlot = slot_holding(w, m.shiftMotId);
            const int16_t M = mainSlot >= 0 ? w.motionFile[mainSlot] : -1;
            const int16_t S = shiftSlot >= 0 ? w.motionFile[shiftSlot] : -1;
            if (M != -1)
                track_take(w, M, S);
            if (S != -1)
                track_take(w, S, M);
            for (int i = 0; i < 2; ++i)
                if (w.trackFile[i] != M && w.trackFile[i] != S)
                    w.trackFile[i] = kFree;
            w.mainFile = M;
            if (M != -1) {
                s_shiftPass = 0;
                CharMotionEvent(ch, md, M, w.motionFlags[mainSlot],
                                static_cast<int16_t>(static_cast<int32_t>(m.motTime)), &trailPos);
                w.eventMain = M;
            }
            if (m.shiftMotId == -1) {
                if (blend)
                    CharEyeMatSet(ch);
                blend = false;
                w.shiftFile = -1;
            } else {
                blend = true;
                w.shiftFile = S;
                if (S != -1) {
                    s_shiftPass = 1;
                    CharMotionEvent(ch, md, S, w.motionFlags[shiftSlot],
                                    static_cast<int16_t>(static_cast<int32_t>(m.shiftTime)),
                                    &trailPos);
                    s_shiftPass = 0;
                    w.eventShift = S;
                }
            }
            if (w.model >= 0) {
                const Vec3 p = model_pos(w.model);
                w.pos[0] = p.x;
                w.pos[1] = p.y;
                w.pos[2] = p.z;
            }
        }
        if (w.markerCount == prevMarker)
            w.markerCount = 0;
        else
            prevMarker = w.markerCount;
        KyPrcYield();
    }
}

void CharMotionEvent(int16_t ch, int16_t md, int16_t f, uint8_t mf, int16_t n, Vec3* p) {
    if (!char_valid(ch) || md < 0)
        return;
    CharWork& w = charWork[ch];
    const KY3DMODEL& m = Ky3DModel[md];
    const bool shift = s_shiftPass != 0;
    if (mf & CHAR_MOTFLAG_EVENT_OFF)
        return;
    if (!shift && (m.motAttr & (0x2u | 0x40000000u)))
        return;
    const bool dustOff = (w.flags & CHAR_FLAG_DUST_OFF) != 0;
    const bool first = first_frame(w, f);
    const bool hasShift = m.shiftMotId != -1;
    bool latched = false;
    auto latching = [&](bool fire, auto play) {
        if ((w.flags & CHAR_FLAG_VOICE_LATCH) || dustOff || !fire)
            return;
        play();
        w.flags |= CHAR_FLAG_VOICE_LATCH;
        latched = true;
    };
    const Vec3 mp = model_pos(md);
    const float at[3] = {mp.x, mp.y, mp.z};
    switch (f) {
    case 1:
    case 29:
    case 96:
    case 105:
    case 109:
        if ((shift ? m.shiftSpeed : m.motSpeed) > 0.5f) {
            if (n % 16 == 0 && !dustOff)
                char_walk_puff(ch, md, 2.0f, 1.0f, true, true);
            if (in_pair(kWalk[ch], 4, n))
                CharStepSoundPlay(ch, 177, mf);
        }
        break;
    case 2:
    case 35:
    case 97:
    case 106:
    case 111:
        if ((shift ? m.shiftSpeed : m.motSpeed) > 0.5f) {
            if (n % 8 == 0 && !dustOff)
                char_walk_puff(ch, md, 4.0f, 2.0f, true, true);
            if (f == 35 && (n & 1))
                CharHeadSparkBurst(ch, 30.0f, 0.8f);
            if (in_pair(kRun[ch], 4, n))
                CharStepSoundPlay(ch, 181, mf);
        }
        break;
    case 15:
    case 16:
    case 17:
    case 18:
    case 69:
        if (first && !dustOff)
            CharVoicePlay(ch, 582, mf);
        break;
    case 21:
    case 22:
    case 118:
        if (!(w.flags & CHAR_FLAG_ORBIT) && !dustOff) {
            CharVoicePlay(ch, 196, mf);
            CharOrbitStart(ch, md);
            w.flags |= CHAR_FLAG_ORBIT;
        }
        break;
    case 46:
    case 68:
        if (first && !dustOff)
            CharVoicePlay(ch, 588, mf);
        break;
    case 6:
    case 38:
    case 39:
    case 41:
    case 52:
        if (f == 6 && file6_silent(charOverlayGet()))
            break;
        latching(n == CharWinLoseVoiceFrameGet(ch, f), [&] { CharMotionVoicePlay(ch, mf); });
        break;
    case 36:
        latching(n == 0, [&] { CharVoicePlay(ch, 579, mf); });
        break;
    case 53:
        latching(n == 0, [&] { CharVoicePlay(ch, 575, mf); });
        break;
    case 27:
        latching(true, [&] {
            if (first)
                CharMotionVoicePlay(ch, mf);
        });
        break;
    case 3:
        if (n == 0)
            CharVoicePlay(ch, 193, mf);
        break;
    case 8:
        if (n == 0)
            CharVoicePlay(ch, 194, mf);
        break;
    case 5:
        if (n == 0)
            CharVoicePlay(ch, 199, mf);
        if (n >= 0 && n <= 10 && !dustOff)
            trail(md, CharHookNameGet(ch, 0, 0), n, 40.0f, 50.0f, 5.0f, p, true);
        else
            p->y = kForget;
        break;
    case 56:
        if (n == 0)
            CharVoicePlay(ch, 200, mf);
        if (n >= 0 && n <= 9)
            trail(md, CharHookNameGet(ch, 0, 2), n, 80.0f, 80.0f, 8.0f, p, false);
        break;
    case 24:
        if (first && !dustOff)
            CharVoicePlay(ch, 581, mf);
        if ((!shift && hasShift) || dustOff)
            break;
        if (n == 30) {
            CharDustRing(ch, at);
            CharStepSoundPlay(ch, 185, mf);
        }
        if (n == 10)
            CharModelPopSpawn(md, mp.x, mp.y + 100.0f, mp.z, pop_height(ch, 24));
        break;
    case 4:
        if (n == 5 && !dustOff)
            CharDustRing(ch, at);
        if (in_pair(kFile4[ch], 2, n))
            CharStepSoundPlay(ch, 185, mf);
        break;
    case 117:
        if (n == 1 && !dustOff) {
            CharDustRing(ch, at);
            CharStepSoundPlay(ch, 185, mf);
        }
        break;
    case 58:
        if (first && !dustOff)
            CharVoicePlay(ch, 576, mf);
        if (w.markerCount != 0)
            CharHeadSparkBurst(ch, 30.0f, 0.8f);
        break;
    case 30:
        if (first && !dustOff)
            CharVoicePlay(ch, 584, mf);
        break;
    case 10:
        if (n == 0) {
            if (!dustOff)
                CharDustRing2(ch, at);
            CharVoicePlay(ch, 195, mf);
        }
        break;
    case 50:
        if (first && !dustOff)
            CharVoicePlay(ch, 576, mf);
        break;
    case 20:
        if (!dustOff) {
            if (n & 1) {
                Vec3 h = char_obj_pos(md, CharHookNameGet(ch, 0, 4));
                CharBodyPuffSpawn(md, h.x, h.y, h.z);
            }
            if (first)
                CharVoicePlay(ch, 576, mf);
        }
        break;
    case 34:
        if (!dustOff) {
            if (n & 1)
                CharHeadSparkBurst(ch, 0.0f, 0.0f);
            if (first)
                CharVoicePlay(ch, 576, mf);
        }
        break;
    case 25:
        if ((!shift && hasShift) || dustOff)
            break;
        if (n == 0)
            CharModelPopSpawn(md, mp.x, mp.y + 100.0f, mp.z, pop_height(ch, 25));
        if (first)
            CharVoicePlay(ch, 582, mf);
        break;
    case 64:
        if (first && !dustOff)
            CharVoicePlay(ch, 581, mf);
        break;
    case 11:
        if (n == kRing11[ch] && !dustOff)
            CharDustRing(ch, at);
        break;
    default:
        break;
    }
    if (!shift && !latched)
        w.flags &= ~CHAR_FLAG_VOICE_LATCH;
}

int32_t CharVoicePlay(int16_t ch, int16_t sound, uint8_t mf) {
    if (!char_valid(ch) || (mf & CHAR_MOTFLAG_SOUND_OFF))
        return -1;
    return voice_at(ch, sound);
}

void CharStepSoundPlay(int16_t ch, int16_t base, uint8_t mf) {
    if (!char_valid(ch) || (mf & CHAR_MOTFLAG_SOUND_OFF))
        return;
    const CharWork& w = charWork[ch];
    const uint8_t kind = w.stepKind;
    if (kind == 4 || kind == 5) {
        const int32_t se = kind == 4 ? 1345 : 1353;
        if (w.flags & CHAR_FLAG_VOICE_3D) {
            Vec3 p = w.model >= 0 ? model_pos(w.model) : Vec3{w.pos[0], w.pos[1], w.pos[2]};
            const float pos[3] = {p.x, p.y, p.z};
            KyAudSePlayPos(se, pos);
        } else {
            KyAudSePlay(se);
        }
        return;
    }
    if (kind == 6)
        voice_at(ch, 202);
    else
        voice_at(ch, static_cast<int16_t>(base + static_cast<int8_t>(kind)));
}

void CharMotionVoicePlay(int16_t ch, uint8_t mf) {
    if (!char_valid(ch) || (mf & CHAR_MOTFLAG_SOUND_OFF))
        return;
    const int32_t overlay = charOverlayGet();
    const VoiceRow* r = kOverlayVoice;
    while (r->overlay != -1 && r->overlay != overlay)
        ++r;
    voice_at(ch, static_cast<int16_t>(r->overlay == -1 ? 577 : r->voice));
}

void CharWinLoseVoicePlay(int16_t ch, int32_t motion, int16_t voice) {
    if (!char_valid(ch))
        return;
    KYPROCESS* p = KyPrcChildCreate(win_lose_proc, 100, 0x1800, 0, KyPrcSelf());
    if (!p) {
        sdk_report_printf("Error: CharWinLoseVoicePlay Failure.\n");
        return;
    }
    auto* b = static_cast<WinLoseBlock*>(KyMemDirectMallocNum(HEAP_HEAP, 8, 0x10000000));
    if (!b) {
        KyPrcTerminate(p);
        return;
    }
    b->character = ch;
    b->voice = voice;
    b->motion = motion;
    p->user = b;
}

int32_t CharWinLoseVoiceFrameGet(int16_t ch, int16_t file) {
    if (!char_valid(ch))
        return 0;
    switch (file) {
    case 6:
        return kVoice6[ch];
    case 38:
        return kVoice38[ch];
    case 39:
        return kVoice39[ch];
    case 41:
        return kVoice41[ch];
    case 52:
        return kVoice52[ch];
    default:
        return 0;
    }
}

void CharGroupVoicePlay(int16_t first, int16_t second, int16_t third, int16_t fourth) {
    for (int16_t ch : {first, second, third, fourth})
        if (ch != -1)
            CharVoicePlay(ch, 585, 0);
}
}
