// Board creation: the game-wide state of a new or continued game, the hooks of the board
// map module, the board's object manager, main process and end watcher; the party and
// solo set-ups; the board's parameters and light.
#include "src/board/board_state.h"

#include "characters/minigame.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sysobj.h"

#include <cstring>
#include <initializer_list>

tqBoardWork tqBoard = {-1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       tqBoardPhaseHookDefault, nullptr, nullptr, nullptr, 20, 20};
int16_t tqPhaseCopy;

namespace {
// A message wait from a 2-bit speed: 0 fast, 2 slow, anything else normal.
uint8_t mes_wait_of(uint32_t speed) {
    return speed == 0 ? 16 : speed == 2 ? 48 : 32;
}

// The option bytes the last game left in the common record become settings bits 1-9.
void options_copy(void) {
    const uint8_t o1 = GwCommon.unk429[0];
    const uint8_t o2 = GwCommon.unk429[1];
    const uint8_t o3 = GwCommon.unk429[2];
    uint32_t bits;
    if (tq_party()) {
        GwSystem.mesWait = mes_wait_of((o1 >> 5) & 3);
        bits = (static_cast<uint32_t>(o1 & 0x7F) << 1) | (static_cast<uint32_t>(o2 & 3) << 8);
    } else {
        GwSystem.mesWait = mes_wait_of(o3 & 3);
        bits = (static_cast<uint32_t>((o2 >> 2) & 0x1F) << 1) |
               (static_cast<uint32_t>(o3 & 0xF) << 6);
    }
    GwSystem.settings = static_cast<uint16_t>((GwSystem.settings & ~0x3FEu) | bits);
}

void flags_reset(std::initializer_list<uint32_t> flags) {
    for (uint32_t f : flags)
        KyFlagReset(f);
}

void new_game(void) {
    if (tq_scripted()) {
        GwSystem.phase &= ~TQ_PHASE_NIGHT;
        tqPhaseCopy = 0;
    } else {
        options_copy();
    }
    KyFlagSet(TQ_FLAG_BOARD_RUNS);
    flags_reset({TQ_FLAG_GAME_STARTED, TQ_FLAG_RESTART_PHASE, TQ_FLAG_RESTART_DUEL,
                 TQ_FLAG_RESTART_GUEST, TQ_FLAG_RESTART_ANTAGONIST, TQ_FLAG_RESTART_CLEARED});
    GwSystem.turn = 1;
    tqStarBitsClear();
    tqMapByteLowSet(0);
    GwSystem.starCount = 0;
    GwSystem.coinTriple = 0;
    GwSystem.phase &= ~(TQ_PHASE_SHOWN | TQ_PHASE_NIGHT);
    if (tqPhaseCopy == 1)
        GwSystem.phase |= TQ_PHASE_SHOWN | TQ_PHASE_NIGHT;
    GwSystem.phaseTurns = 0;
    GwSystem.phaseLen = 3;
    flags_reset({TQ_FLAG_ORDER_DONE, 0x20003, 0x20007, 0x20008, TQ_FLAG_NO_TURN_END_MG, 0x20002,
                 0x20004, 0x20006, TQ_FLAG_LAST_FIVE});
    jbx_minigame_hook_board();
    tqStarHostNop();
    tqMasuCapsuleClear();
    tqCapsuleStateClear();
    tqBoard.fromSave = 0;
}
} // namespace

extern "C" {
GWSYSTEM* tqBoardCreate(int32_t board, tqBoardCreateHook createHook, tqBoardHook killHook) {
    omSysPauseEnable(0);
    tqPauseLockSet(1);
    tqBoard.newGame = KyFlagCheck(TQ_FLAG_BOARD_RUNS) ? 0 : 1;
    tqLangDataLoad();
    tqSinTblInit();
    if (tqBoard.newGame)
        new_game();
    if (KyFlagCheck(TQ_FLAG_FROM_SAVE)) {
        jbx_minigame_hook_board();
        tqStarHostNop();
        KyFlagReset(TQ_FLAG_FROM_SAVE);
        tqBoard.fromSave = 1;
    }
    tqBoard.nextOvl = -1;
    KyFlagSet(TQ_FLAG_MUSIC_HOLD);
    KyFlagSet(TQ_FLAG_TAUNTS_OFF);
    flags_reset({TQ_FLAG_INITIALISED, TQ_FLAG_KILLED, TQ_FLAG_STOPPED, TQ_FLAG_CAMERA_MOVE,
                 TQ_FLAG_STAR_BUY, 0x1001D, TQ_FLAG_RETURN_BACK});
    tqMenuFirstRowEnable(1);
    tqBoard.createHook = createHook;
    tqBoard.killHook = killHook;
    tqBoard.lightHook = nullptr;
    tqBoard.lightHook2 = nullptr;
    tqStarHostInit();
    tqScriptInit();
    tqCapsuleInit();
    tqBoard.turnEndHook = nullptr;
    tqBoard.turnHook = nullptr;
    tqBoard.scriptHook = nullptr;
    tqBoard.phaseHook = tqBoardPhaseHookDefault;
    tqBoardEndWatchCreate();
    tqBoard.objMan = omInitObjMan(64, 8194);
    tqBoard.mainProc = nullptr;
    if (tqBoard.objMan) {
        KyPrcSetDestructorOf(tqBoard.objMan, tqBoardObjKill);
        omSysPauseObjCreate(tqBoard.objMan);
        tqBoard.mainProc = KyPrcChildCreate(tqBoardMainProc, 8208, 0x8000, 0, tqBoard.objMan);
        if (tqBoard.mainProc)
            KyPrcSetDestructorOf(tqBoard.mainProc, tqBoardMainProcEnd);
    }
    GwSystem.board = static_cast<uint8_t>((GwSystem.board & 7) | (board << 3));
    return &GwSystem;
}

void tqBoardStartNew(int32_t board) {
    GwSystem.board = static_cast<uint8_t>((GwSystem.board & 7) | (board << 3));
    KyFlagReset(TQ_FLAG_BOARD_RUNS);
    KyFlagReset(KYFLAG_NO_COIN_CHANGE);
    GwSystem.mgNo = 0;
    GwSystem.unk03A = 0;
    GwSystem.unk00E = 0;
    memset(GwSystem.unk014, 0, sizeof GwSystem.unk014);
    GwSystem.turn = 1;
    const bool noStars = !tq_party() || tq_scripted();
    for (int32_t i = 0; i < 4; ++i) {
        GWPLAYER& p = GwPlayer[i];
        p.coins = 0;
        if (noStars) {
            p.stars = 0;
            GwSystem.mode &= ~TQ_MODE_TEAM;
        } else {
            p.stars = p.handicap;
        }
        tqMasuLandCountClear(i);
        p.coinsCollected = p.unk22 = p.coinMax = 0;
        p.unk26 = p.screen28 = p.screen2A = 0;
        p.starMax = p.capsulesUsed = 0;
        memset(p.capsule, 0xFF, sizeof p.capsule);
    }
}

void tqBoardStartSolo(int32_t team, int32_t settingsBit0, int32_t settingsBits3to5,
                      int32_t lastTurn, int32_t handicap0, int32_t handicap1, int32_t handicap2,
                      int32_t handicap3) {
    GwSystem.mode = static_cast<uint8_t>((GwSystem.mode & ~TQ_MODE_TEAM) | TQ_MODE_PARTY |
                                         (team ? TQ_MODE_TEAM : 0));
    GwSystem.unk001 = 0;
    GwSystem.settings = static_cast<uint16_t>((GwSystem.settings & ~0x39u) | (settingsBit0 & 1) |
                                              ((settingsBits3to5 & 7) << 3));
    GwSystem.lastTurn = static_cast<uint8_t>(lastTurn);
    const int32_t handicaps[4] = {handicap0, handicap1, handicap2, handicap3};
    for (int32_t i = 0; i < 4; ++i)
        GwPlayer[i].handicap = static_cast<uint8_t>(handicaps[i]);
    KyFlagReset(TQ_FLAG_SCRIPTED);
    KyFlagReset(0x10014);
    KyFlagReset(0x30002);
    KyFlagSet(TQ_FLAG_SETTING_1);
    KyFlagSet(0x1000D);
    GwSystem.phase &= ~TQ_PHASE_NIGHT;
    tqPhaseCopy = 0;
}

void tqBoardSoloNew(int32_t a, int32_t b, int32_t c) {
    tqSoloSetup(a, b, c);
    tqPhaseCopy = 0;
}

void tqBoardPhaseHookSet(tqBoardHook hook) {
    tqBoard.phaseHook = hook;
}
void tqBoardLightHookSet(tqBoardLightHook hook, tqBoardLightHook hook2) {
    tqBoard.lightHook = hook;
    tqBoard.lightHook2 = hook2;
}
void tqBoardScriptHookSet(tqBoardHook hook) {
    tqBoard.scriptHook = hook;
}
void tqBoardTurnHookSet(tqBoardHook hook) {
    tqBoard.turnHook = hook;
}
void tqBoardTurnEndHookSet(tqBoardHook hook) {
    tqBoard.turnEndHook = hook;
}

void tqBoardParamASet(int32_t value) {
    tqBoard.paramA = value;
}
void tqBoardParamBSet(int32_t value) {
    tqBoard.paramB = value;
}
int32_t tqBoardParamAGet(void) {
    return tqBoard.paramA;
}
int32_t tqBoardParamBGet(void) {
    return tqBoard.paramB;
}

void tqBoardLightReset(void) {
    Ky3DBGColorSet(0, 0, 0);
    if (tqBoard.lightHook)
        tqBoard.lightHook(0, 0, 0);
    const Vec3 pos = {-500.0f, 500.0f, 2000.0f};
    Vec3 dir = {0.5f, -0.5f, -2.0f};
    const uint8_t colour[4] = {255, 255, 255, 255};
    int16_t light = Ky3DGLightCreateV(&pos, &dir, colour);
    if (light >= 0) {
        Ky3DGLightStaticSet(light, 0);
        Ky3DGLightEnable(light);
    }
}

void tqBoardLightHookRun(int32_t a, int32_t b, int32_t c) {
    if (tqBoard.lightHook2)
        tqBoard.lightHook2(a, b, c);
    Ky3DBGColorSet(0, 0, 0);
    Ky3DTexIndexSet(0);
}

void tqBoardNop(void) {}
void tqBoardNop2(void) {}

KYPROCESS* tqBoardObjManGet(void) {
    return tqBoard.objMan;
}
KYPROCESS* tqBoardMainProcGet(void) {
    return tqBoard.mainProc;
}
int32_t tqBoardNextOvlGet(void) {
    return tqBoard.nextOvl;
}
int32_t tqBoardNewGameGet(void) {
    return tqBoard.newGame;
}
int32_t tqBoardFromSaveGet(void) {
    return tqBoard.fromSave;
}
}
