// The board-only player records: set-up at board start from the game-wide records,
// teardown, the seat exchange, record access, the model and motion wrappers and the
// character and team queries.
#include "src/board/board.h"
#include "src/board/dice/dice.h"
#include "src/board/events/events.h"
#include "src/board/players/player_internal.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"

#include "characters/character.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int32_t kCharCount = 14;

struct char_data {
    uint32_t motionDir;
    uint32_t modelNum;
    const char* name;
    uint32_t color;
};

const char_data kChars[kCharCount] = {
    {0x93, 0x900000, "Tavo", 0xff4343e3},    {0x3b, 0x380000, "Wendle", 0xffe34344},
    {0xc5, 0xc20000, "Sorrel", 0xffdc9ef1},  {0xf8, 0xf50000, "Drumo", 0xff44e443},
    {0xf1, 0xee0000, "Grisk", 0xffb43c8a},   {0x19, 0x160000, "Nimbra", 0xff44e4e3},
    {0xeb, 0xe80000, "Pelgar", 0xffc0c0c0},  {0x35, 0x320000, "Cobbin", 0xffe3e3e3},
    {0xd4, 0xd10000, "Fennet", 0xffe3e328},  {0xbc, 0xb90000, "Scrabbet", 0xff288be3},
    {0x2f, 0x2c0000, "Cobbina", 0xff2828b4}, {0xbc, 0xb50000, "", 0xff28b428},
    {0xbc, 0xb00000, "", 0xffb42828},        {0xbc, 0xab0000, "", 0},
};

// The two eye textures of each character, for the eye-only mask; none for 8-13.
const char* const kEyes[kCharCount][2] = {
    {"eye1", "eye2"}, {"eye1", "eye2"}, {"mat14", "mat16"}, {"eye1", "eye2"},
    {"Clsgrisk_eye_l1_AUTO14", "Clsgrisk_eye_l1_AUTO15"}, {"m_hambro_eye4", "m_hambro_eye5"},
    {"mat65", "mat66"}, {"Clspelgar_eye_l1_AUTO1", "Clspelgar_eye_l1_AUTO2"},
    {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
    {nullptr, nullptr}, {nullptr, nullptr},
};

// Files of the motion archive, in slot order 1..14.
const uint16_t kMotionFiles[14] = {1, 2, 3, 4, 22, 6, 7, 24, 46, 11, 36, 37, 73, 20};

constexpr uint32_t kMetalDefault[2] = {0xff8cbe80, 0xff823264};
uint32_t s_metal[2];
int32_t s_ringFade;

bool team_mode() {
    return (GwSystem.mode & TQ_MODE_TEAM) != 0;
}

int32_t team_bit(int32_t player) {
    return GwPlayer[player].flag2 & 1;
}

// The character field of a game-wide record; -1 when a save put one outside the table.
int32_t char_of(int32_t player) {
    if (!tq_player_ok(player))
        return -1;
    int32_t c = (GwPlayer[player].flag1 >> 3) & 0xF;
    return c < kCharCount ? c : -1;
}

int16_t model_of(int32_t player) {
    return tq_player_ok(player) ? tqPlayerWork[player].model : -1;
}

// The engine model's data behind a player's board model, or null.
VXMData* vxm_of(int32_t player) {
    const int16_t id = tqModelIdGet(model_of(player));
    if (id < 0 || !Ky3DModel || !Ky3DModel[id].vxmPtr)
        return nullptr;
    return Ky3DModel[id].vxm;
}

bool eye_material(const VXMData* d, const VXMMaterial& m, int32_t c) {
    if (c < 0 || !kEyes[c][0] || !d->attribute)
        return false;
    for (int32_t a = 0; a < m.attrNum; ++a) {
        const int32_t at = m.attr[a];
        if (at < 0 || at >= d->attributeNum)
            continue;
        const VXMBitmap* b = d->attribute[at].bitmap;
        if (!b || !b->name)
            continue;
        if (std::strcmp(b->name, kEyes[c][0]) == 0 || std::strcmp(b->name, kEyes[c][1]) == 0)
            return true;
    }
    return false;
}

void motion_offset(int32_t player, int32_t slot) {
    tqModelOffsetSet(model_of(player), 0.0f, slot == 10 ? 4.0f : 0.0f, 0.0f);
}

// A pad port read from a save; a port outside 0..3 gives no port bits.
uint8_t port_of(int16_t port) {
    return port >= 0 && port < 4 ? static_cast<uint8_t>(port) : 0;
}

bool char_player(int32_t c) {
    for (int32_t i = 0; i < 4; ++i)
        if (char_of(i) == c)
            return true;
    return false;
}

// The first space (in id order) with the start flag; 0 when the board has none.
int16_t start_space() {
    int16_t ids[TQ_MASU_MAX + 1];
    return tqMasuListByFlag(0x8000, ids) > 0 ? ids[0] : 0;
}

void new_game_records() {
    const bool party = (GwSystem.mode & TQ_MODE_PARTY) != 0;
    const int16_t start = start_space();
    for (int32_t i = 0; i < 4; ++i) {
        GWPLAYER& p = GwPlayer[i];
        GWPLAYERCONF& conf = GwPlayerConf[i];
        if (KyFlagCheck(TQ_FLAG_SCRIPTED)) {
            p.flag1 |= 4;
            conf.computer = 1;
        }
        if (!party && i > 0) {
            conf.character = static_cast<int16_t>(10 + i);
            conf.computer = 1;
        }
        // A character outside the table is kept out of it (no model, no name).
        int32_t c = conf.character >= 0 && conf.character < kCharCount ? conf.character : 0xF;
        p.flag1 = static_cast<uint16_t>((p.flag1 & 0x380) | (c << 3) | (conf.computer ? 4 : 0) |
                                        (conf.unk4 & 3));
        p.flag2 = static_cast<uint16_t>((p.flag2 & ~0x21u) | ((conf.unk6 & 1) ? 1 : 0));
        p.padPort = port_of(conf.padPort);
        p.space = p.stepDest = start;
        p.steps = -1;
        for (uint8_t& cap : p.capsule)
            cap = 0xFF;
        p.spaceKind = 0;
        p.stat5 = 0;
        p.queueSlot = static_cast<uint16_t>(i);
        if (c < kCharCount)
            CharStepSoundSet(static_cast<int16_t>(c), 0);
        p.flag2 &= static_cast<uint16_t>(~0x10u);
    }
    // The single-player mode's second character stays loaded beside the players'.
    const int32_t second = party ? -1 : tqSoloCharGet();
    for (int16_t c = 0; c < kCharCount; ++c)
        if (CharARAMHandleGet(c) && !char_player(c) && c != second)
            CharDataRelease(c);
    int32_t wanted[5] = {char_of(0), char_of(1), char_of(2), char_of(3), second};
    for (int32_t c : wanted)
        if (c >= 0 && c < kCharCount && !CharARAMHandleGet(static_cast<int16_t>(c)))
            CharARAMPreloadAsync(static_cast<int16_t>(c));
    GwSystem.turnPhase = 0;
}

} // namespace

extern "C" {
TQPLAYERWORK tqPlayerWork[4];

void tqPlayerInit(int32_t newGame) {
    std::memset(tqPlayerWork, 0, sizeof tqPlayerWork);
    for (TQPLAYERWORK& w : tqPlayerWork)
        w.model = -1;
    s_metal[0] = kMetalDefault[0];
    s_metal[1] = kMetalDefault[1];
    if (KyFlagCheck(TQ_FLAG_RESTART_PHASE))
        GwSystem.curPlayer = 0;
    if (newGame)
        new_game_records();
    for (int32_t i = 0; i < 4; ++i) {
        TQPLAYERWORK& w = tqPlayerWork[i];
        GWPLAYER& p = GwPlayer[i];
        GWPLAYERCONF& conf = GwPlayerConf[i];
        w.flags = static_cast<uint8_t>(i << 1);
        conf.padPort = static_cast<int16_t>(static_cast<int8_t>(p.padPort));
        int32_t c = char_of(i);
        conf.character = static_cast<int16_t>(c);
        conf.unk4 = static_cast<int16_t>(p.flag1 & 3);
        conf.unk6 = static_cast<int16_t>(p.flag2 & 1);
        conf.computer = static_cast<int16_t>((p.flag1 >> 2) & 1);
        p.flag2 = static_cast<uint16_t>((p.flag2 & ~0xCu) | (i << 2));
        if (c >= 0) {
            uint32_t motions[15];
            for (int32_t m = 0; m < 14; ++m)
                motions[m] = kChars[c].motionDir << 16 | kMotionFiles[m];
            motions[14] = 0xFFFFFFFFu;
            w.model = tqModelCharCreate(c, kChars[c].modelNum, motions, 0);
            for (int16_t slot : {7, 12, 8, 13})
                tqModelCharMotionFlagSet(w.model, slot, 0);
            tqModelLayerSet(w.model, 3);
        }
        tq_player_obj_create(i);
        tqPlayerMatCopy(i);
        tqModelMotionSet(w.model, 1, 0x40000001);
        w.motion = 1;
        p.stat5 = 1;
        p.stepStart = -1;
        w.flags |= TQ_PLAYER_SETTLED;
        if (c >= 0)
            CharDataRelease(static_cast<int16_t>(c));
    }
    tqPlayerDispAll(0);
    if (GwSystem.mode & TQ_MODE_PARTY) {
        tqPlayerPosInitAll();
    } else {
        Vec3 pos;
        tqMasuPosGet(GwPlayer[0].space, &pos);
        tqModelPosSetV(model_of(0), &pos);
        tqPlayerWork[0].slot = 0;
        for (int32_t i = 1; i < 4; ++i) {
            GwPlayer[i].space = GwPlayer[i].stepStart = GwPlayer[i].stepDest = 0;
            tqModelDispSet(model_of(i), 0);
        }
    }
    CharEffectLayerSet(5);
}

void tqPlayerKill(void) {
    KYPROCESS* man = tqBoardObjManGet();
    for (int32_t i = 0; i < 4; ++i) {
        TQPLAYERWORK& w = tqPlayerWork[i];
        if (w.model != -1) {
            // The metal and electrified states take their model effects with them.
            for (OMOBJECT** state : {&w.metalObj, &w.shockObj}) {
                if (*state && man)
                    omDelObj(man, *state);
                *state = nullptr;
            }
            tqModelKill(w.model);
            w.model = -1;
        }
        KyMemDirectFree(w.matCopy);
        w.matCopy = nullptr;
        tqDiceEffKill(i);
    }
    tq_player_ring_kill_all();
}

void tqPlayerSwap(int32_t a, int32_t b) {
    if (!tq_player_ok(a) || !tq_player_ok(b) || a == b)
        return;
    std::swap(GwPlayerConf[a], GwPlayerConf[b]);
    std::swap(GwPlayer[a], GwPlayer[b]);
    std::swap(tqPlayerWork[a], tqPlayerWork[b]);
    std::swap(tqPlayerWork[a].playerObj, tqPlayerWork[b].playerObj);
    for (int32_t i : {a, b})
        GwPlayer[i].padPort = port_of(GwPlayerConf[i].padPort);
}

void tqPlayerMetalColorSet(uint32_t first, uint32_t second) {
    s_metal[0] = first;
    s_metal[1] = second;
}

void tqPlayerMetalColorGet(uint32_t* first, uint32_t* second) {
    *first = s_metal[0];
    *second = s_metal[1];
}

TQPLAYERWORK* tqPlayerGet(int32_t player) {
    return &tqPlayerWork[player & 3];
}

void tqPlayerUserSet(int32_t player, tqPlayerHook func) {
    if (tq_player_ok(player))
        tqPlayerWork[player].turnStartFunc = func;
}

void tqPlayerFuncSet(int32_t player, tqPlayerHook func) {
    if (tq_player_ok(player))
        tqPlayerWork[player].turnEndFunc = func;
}

void tqPlayerDataSet(int32_t player, tqPlayerStepFunc func) {
    if (tq_player_ok(player))
        tqPlayerWork[player].stepFunc = func;
}

void tqPlayerSlotNoSet(int32_t player, int32_t n) {
    if (tq_player_ok(player))
        tqPlayerWork[player].slot = static_cast<int8_t>(n);
}

uint8_t tqPlayerSlotNoGet(int32_t player) {
    return tq_player_ok(player) ? static_cast<uint8_t>(tqPlayerWork[player].slot) : 0;
}

uint16_t tqPlayerModelGet(int32_t player) {
    return static_cast<uint16_t>(model_of(player));
}

int16_t tqPlayerEngModelGet(int32_t player) {
    return tqModelIdGet(model_of(player));
}

int16_t tqPlayerMotionGet(int32_t player) {
    return tq_player_ok(player) ? tqPlayerWork[player].motion : -1;
}

void tqPlayerCapsuleUsedSet(int32_t kind) {
    if (tq_player_ok(GwSystem.curPlayer))
        GwPlayer[GwSystem.curPlayer].capsuleUsed = static_cast<int16_t>(kind);
}

int16_t tqPlayerCapsuleUsedGet(void) {
    return tq_player_ok(GwSystem.curPlayer) ? GwPlayer[GwSystem.curPlayer].capsuleUsed : -1;
}

void tqPlayerRingFadeSet(int32_t value) {
    s_ringFade = value;
}

int32_t tqPlayerRingFadeGet(void) {
    return s_ringFade;
}

int32_t tqDiceSelectorKindGet(int32_t selector) {
    static const int32_t kinds[7] = {0, 1, 2, 14, 0, 4, 3};
    return selector >= 0 && selector <= 6 ? kinds[selector] : 0;
}

void tqPlayerNop(void) {}

void tqPlayerPosGet(int32_t player, Vec3* out) {
    tqModelPosGet(model_of(player), out);
}
void tqPlayerPosSet(int32_t player, float x, float y, float z) {
    tqModelPosSet(model_of(player), x, y, z);
}
void tqPlayerPosSetV(int32_t player, const Vec3* v) {
    tqModelPosSetV(model_of(player), v);
}
void tqPlayerRotGet(int32_t player, Vec3* out) {
    tqModelRotGet(model_of(player), out);
}
float tqPlayerRotYGet(int32_t player) {
    return tqModelRotYGet(model_of(player));
}
void tqPlayerRotSet(int32_t player, float x, float y, float z) {
    tqModelRotSet(model_of(player), x, y, z);
}
void tqPlayerRotSetV(int32_t player, const Vec3* v) {
    tqModelRotSetV(model_of(player), v);
}
void tqPlayerRotYSet(int32_t player, float angle) {
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    tqModelRotYSet(model_of(player), angle);
}
void tqPlayerScaleGet(int32_t player, Vec3* out) {
    tqModelScaleGet(model_of(player), out);
}
void tqPlayerScaleSet(int32_t player, float x, float y, float z) {
    tqModelScaleSet(model_of(player), x, y, z);
}
void tqPlayerScaleSetV(int32_t player, const Vec3* v) {
    tqModelScaleSetV(model_of(player), v);
}
int32_t tqPlayerDispGet(int32_t player) {
    return tqModelDispGet(model_of(player));
}
void tqPlayerLayerSet(int32_t player, uint8_t layer) {
    tqModelLayerSet(model_of(player), layer);
}
void tqPlayerCameraSet(int32_t player, uint16_t mask) {
    tqModelCameraSet(model_of(player), mask);
}
void tqPlayerSePlay(int32_t player, int32_t se) {
    tqModelSePlay(model_of(player), se);
}

void tqPlayerMotionSet(int32_t player, int32_t slot, uint32_t attr) {
    if (!tq_player_ok(player) || tqPlayerWork[player].motion == slot)
        return;
    tqModelMotionSet(model_of(player), static_cast<int16_t>(slot), attr);
    tqPlayerWork[player].motion = static_cast<int16_t>(slot);
    motion_offset(player, slot);
}

void tqPlayerMotionShift(int32_t player, int32_t slot, float start, float blend,
                         uint32_t attr) {
    if (!tq_player_ok(player) || tqPlayerWork[player].motion == slot)
        return;
    tqModelMotionShift(model_of(player), static_cast<int16_t>(slot), start, blend, attr);
    tqPlayerWork[player].motion = static_cast<int16_t>(slot);
    motion_offset(player, slot);
}

void tqPlayerIdle(int32_t player) {
    tqPlayerMotionShift(player, 1, 0.0f, 8.0f, 0x40000001);
}

int32_t tqPlayerMotionEnd(int32_t player) {
    int16_t m = model_of(player);
    return tqModelMotionShiftIdGet(m) == -1 && tqModelMotionEndCheck(m);
}

int32_t tqPlayerMotionEndAll(void) {
    for (int32_t i = 0; i < 4; ++i)
        if (!tqPlayerMotionEnd(i))
            return 0;
    return 1;
}

void tqPlayerMotionWait(int32_t player) {
    while (!tqPlayerMotionEnd(player))
        KyPrcYield();
}

void tqPlayerDiceHitExec(int32_t player) {
    tqPlayerMotionSet(player, 11, 0);
    // The jump meets the block 27 frames in; a shorter motion still hits it.
    for (int32_t frame = 1;; ++frame) {
        KyPrcYield();
        if (frame == 27)
            tqDiceHit(player);
        if (frame >= 27 && tqPlayerMotionEnd(player))
            break;
    }
    tqPlayerMotionShift(player, 1, 0.0f, 8.0f, 0x40000001);
}

int16_t tqPlayerMotionAdd(int32_t player, uint32_t dataNum, int32_t flags) {
    return tqModelMotionAdd(model_of(player), dataNum, 0, flags);
}

int32_t tqPlayerMotionKill(int32_t player, int32_t slot) {
    tqModelMotionKill(model_of(player), static_cast<int16_t>(slot));
    return 1;
}

void tqPlayerMotionRangeSet(int32_t player, float start, float end) {
    tqModelMotionRangeSet(model_of(player), static_cast<float>(static_cast<int32_t>(start)),
                          static_cast<int32_t>(end));
}

void tqPlayerCharMotionFlagSet(int32_t player, int32_t slot, int32_t value) {
    tqModelCharMotionFlagSet(model_of(player), static_cast<int16_t>(slot), value);
}

void tqPlayerMtxGet(int32_t player, Mtx34 out) {
    tqModelMtxGet(model_of(player), out);
}
void tqPlayerMtxSet(int32_t player, const Mtx34 m) {
    tqModelMtxSet(model_of(player), m);
}
void tqPlayerFactorSet(int32_t player, float a, float b, float c) {
    tqModelFactorSet(model_of(player), a, b, c);
}
void tqPlayerCullRadiusSet(int32_t player, float r) {
    tqModelCullRadiusSet(model_of(player), r);
}
void tqPlayerAttrSet(int32_t player, uint32_t bits) {
    tqModelAttrSet(model_of(player), bits);
}
void tqPlayerAttrReset(int32_t player, uint32_t bits) {
    tqModelAttrReset(model_of(player), bits);
}

void tqPlayerCharVoice(int32_t player, int32_t slot, int32_t voice) {
    const int32_t c = char_of(player);
    if (c < 0)
        return;
    CharWinLoseVoicePlay(static_cast<int16_t>(c),
                         tqModelMotionSlotIdGet(model_of(player), static_cast<int16_t>(slot)),
                         static_cast<int16_t>(voice));
}

void tqPlayerCharSePlay(int32_t player, int32_t se) {
    const int32_t c = char_of(player);
    if (c < 0)
        return;
    Vec3 pos;
    tqPlayerPosGet(player, &pos);
    KyAudCharSePlay(static_cast<int16_t>(c), static_cast<int16_t>(se), 127,
                    static_cast<uint8_t>(tqSePanGet(&pos)));
}

void tqPlayerMatCopy(int32_t player) {
    VXMData* d = vxm_of(player);
    if (!d || d->materialNum <= 0 || !d->material)
        return;
    const uint32_t size = static_cast<uint32_t>(d->materialNum) * sizeof(VXMMaterial);
    void* copy = KyMemDirectMallocNum(0, size, TQ_MEM_TAG);
    if (!copy)
        return;
    std::memcpy(copy, d->material, size);
    KyMemDirectFree(tqPlayerWork[player].matCopy);
    tqPlayerWork[player].matCopy = copy;
}

void tqPlayerMatEyeOnly(int32_t player, int32_t on) {
    VXMData* d = vxm_of(player);
    if (!d || d->materialNum <= 0 || !d->material)
        return;
    if (!on) {
        if (tqPlayerWork[player].matCopy)
            std::memcpy(d->material, tqPlayerWork[player].matCopy,
                        static_cast<size_t>(d->materialNum) * sizeof(VXMMaterial));
        return;
    }
    const int32_t c = char_of(player);
    for (int32_t k = 0; k < d->materialNum; ++k) {
        VXMMaterial& m = d->material[k];
        if (eye_material(d, m, c))
            continue;
        // The file record's 16-bit field at 18 (the last two of its ten bytes) and its
        // byte at 20 (the high byte of the first value).
        m.matBytes[1] = m.matBytes[2] = 0;
        uint32_t v;
        std::memcpy(&v, &m.shininess, sizeof v);
        v &= 0x00FFFFFFu;
        std::memcpy(&m.shininess, &v, sizeof v);
    }
}

void tqPlayerMotionSpeedSet(int32_t player, float speed) {
    tqModelMotionSpeedSet(model_of(player), speed);
}
float tqPlayerMotionTimeGet(int32_t player) {
    return tqModelMotionTimeGet(model_of(player));
}
float tqPlayerMotionMaxGet(int32_t player) {
    return tqModelMotionMaxGet(model_of(player));
}
void tqPlayerMotionTimeSet(int32_t player, float frame) {
    tqModelMotionTimeSet(model_of(player), frame);
}

int32_t tqPlayerCharGet(int32_t player) {
    return char_of(player);
}

const char* tqPlayerNameGet(int32_t player) {
    int32_t c = char_of(player);
    return c >= 0 ? kChars[c].name : "";
}

uint32_t tqPlayerColorGet(int32_t player) {
    int32_t c = char_of(player);
    return c >= 0 ? kChars[c].color : 0;
}

int32_t tqPlayerComAll(void) {
    for (const GWPLAYER& p : GwPlayer)
        if (!(p.flag1 & 4))
            return 0;
    return 1;
}

int32_t tqPlayerTeamGet(int32_t player) {
    return team_mode() && tq_player_ok(player) ? team_bit(player) : player;
}

int32_t tqPlayerSameTeam(int32_t a, int32_t b) {
    if (team_mode() && tq_player_ok(a) && tq_player_ok(b))
        return team_bit(a) == team_bit(b);
    return a == b;
}

int32_t tqTeamPlayerGet(int32_t team, int32_t n) {
    for (int32_t i = 0; i < 4; ++i)
        if (team_bit(i) == team && n-- == 0)
            return i;
    return -1;
}

int32_t tqTeamMateGetAny(int32_t player) {
    if (!tq_player_ok(player))
        return 4;
    for (int32_t i = 0; i < 4; ++i)
        if (i != player && team_bit(i) == team_bit(player))
            return i;
    return 4;
}

int32_t tqTeamMateGet(int32_t player) {
    return team_mode() ? tqTeamMateGetAny(player) : player;
}

int32_t tqTeamRivalGet(int32_t player) {
    if (!tq_player_ok(player))
        return 4;
    for (int32_t i = 0; i < 4; ++i)
        if (team_bit(i) != team_bit(player))
            return i;
    return 4;
}

uint32_t tqTeamNameMesGet(int32_t team) {
    int32_t a = char_of(tqTeamPlayerGet(team, 0));
    int32_t b = char_of(tqTeamPlayerGet(team, 1));
    if (a > b)
        std::swap(a, b);
    int32_t n = 55;
    if (a >= 0 && a < b && b <= 10)
        n = 10 * a - a * (a - 1) / 2 + (b - a - 1);
    std::printf("%d:%d->%d\n", a, b, n);
    return 0x30000u + static_cast<uint32_t>(n);
}

int32_t tqMasuPlayerCheck(int32_t player, int32_t space) {
    for (int32_t i = 0; i < 4; ++i)
        if (i != player && GwPlayer[i].space == space)
            return 1;
    return 0;
}
}
