#include "tests/board/board_content_boot.h"
#include "tests/board/dice/dice_scene.h"

#include "runtime/disc/dvd_files.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/dice/dice.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstring>

dice_record g_dice;

namespace {
KYPROCESS* s_man;
std::function<void()> s_script;
bool s_done;

void driver() {
    if (s_script)
        s_script();
    s_done = true;
    for (;;)
        KyPrcYield();
}
} // namespace

extern "C" {
// The object manager walks on only while an overlay runs; none runs here.
int32_t __real_omCurrentOvlGet(void);
int32_t __wrap_omCurrentOvlGet(void) {
    const int32_t ovl = __real_omCurrentOvlGet();
    return ovl >= 0 ? ovl : 123;
}
uint32_t __real_tqDataNumMap(uint32_t num);
uint32_t __wrap_tqDataNumMap(uint32_t num) {
    const uint32_t mapped = __real_tqDataNumMap(num);
    return g_dice.meshlessZero && (mapped & 0xFFFF) == 11 ? (mapped & 0xFFFF0000u) | 0xF0 : mapped;
}
int32_t __wrap_tqSePlay(int32_t id) {
    g_dice.se.push_back(id);
    return 100 + id;
}
void __wrap_tqSeStop(int32_t) {}
int32_t __wrap_tqWinOpenSub(int32_t mes) {
    g_dice.windows.push_back(mes);
    return 1;
}
int32_t __wrap_tqWinOpen(int32_t, int32_t mes, int32_t) {
    g_dice.windows.push_back(mes);
    return 1;
}
void __wrap_tqWinCloseTop(void) {
    ++g_dice.closed;
}
void __wrap_tqWinInsertSetTop(int32_t mes, int32_t) {
    g_dice.inserts.emplace_back(reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint32_t>(mes))));
}
void __wrap_tqWinWaitTop(void) {}
int32_t __wrap_tqStreamPlay(int32_t id) {
    g_dice.streams.push_back(id);
    return 2;
}
void __wrap_tqStreamWaitEnd(int32_t) {}
void __wrap_tqMusicPause(int32_t, int32_t, int32_t) {}
void __wrap_tqMusicPlayBoard(void) {}
int32_t __wrap_tqVoicePlay(int32_t) {
    return -1;
}
int32_t __wrap_tqCoinAdd(int32_t player, int32_t amount) {
    g_dice.coins.emplace_back(player, amount);
    return amount;
}
uint16_t __wrap_tqCoinEffAllocNum(uint32_t picture, uint8_t) {
    auto h = static_cast<uint16_t>(0x4000 + g_dice.coinPicture.size());
    g_dice.coinPicture[h] = picture;
    g_dice.coinShown[h] = 1;
    return h;
}
void __wrap_tqCoinEffDispSet(uint16_t handle, int32_t on) {
    g_dice.coinShown[handle] = on;
}
}

bool ds_boot() {
    static int booted; // 0 not yet, 1 done, -1 failed
    if (booted)
        return booted > 0;
    booted = -1;
    game_heaps_setup();
    const std::string root = JBX_CONTENT_PACK_DIR;
    if (!tb_content_boot(root))
        return false;
    booted = 1;
    return true;
}

void ds_start(std::function<void()> script) {
    KyPrcListReset();
    GwInit();
    Ky3DInit();
    tqSinTblInit();
    s_man = omInitObjMan(64, 100);
    tqBoard.objMan = s_man;
    tqCameraInit();
    tqModelInit();
    tqDiceInit();
    tqEffInit();
    s_script = std::move(script);
    s_done = false;
    tqBoard.mainProc = KyPrcCreate(driver, 100, 0x8000, 0);
}

void ds_stop() {
    if (!s_man)
        return;
    tqDiceKillAll();
    tqDiceCancel(4);
    tqModelKillAll();
    tqEffExit();
    tqBoard.objMan = nullptr;
    KyPrcTerminate(tqBoard.mainProc);
    tqBoard.mainProc = nullptr;
    KyPrcTerminate(s_man);
    // The pass frees what was terminated.
    KyPrcRunAll(1);
    KyPrcListReset();
    s_man = nullptr;
    Ky3DAllKill();
    tqSinTblKill();
    // What the overlay kill frees of a board.
    KyMemDirectFreeNum(HEAP_HEAP, TQ_MEM_TAG);
    KyMemDirectFreeNum(HEAP_MODEL, TQ_MEM_TAG);
}

void ds_frame() {
    // The main loop's pass count: effect hooks run once a pass.
    ++GameFrameCount;
    KyPrcRunAll(1);
    Ky3DFrameStart();
    Ky3DExec();
}

int ds_run_until(const std::function<bool()>& done, int limit) {
    int n = 0;
    while (n < limit && !done()) {
        ds_frame();
        ++n;
    }
    return n;
}

bool ds_script_done() {
    return s_done;
}
