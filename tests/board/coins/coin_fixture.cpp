#include "tests/board/coins/coin_fixture.h"

#include "graphics/gx_front/gx_fifo.h"
#include "src/board/board.h"
#include "src/board/coins/coins.h"
#include "src/game/game_main.h"
#include "src/game/scene3d/scene_state.h"

coin_record g_coin;

namespace {
std::function<void()> s_body;
bool s_done = true;

void body_process(void) {
    s_body();
    s_done = true;
    KyPrcEnd();
}
} // namespace

extern "C" {
int32_t __real_tqSePlay(int32_t id);
int32_t __wrap_tqSePlay(int32_t id) {
    g_coin.se.push_back({id, g_coin.frame});
    return __real_tqSePlay(id);
}
void __real_KyPrcSleepTicks(int32_t ticks);
void __wrap_KyPrcSleepTicks(int32_t ticks) {
    g_coin.sleeps.push_back(ticks);
    __real_KyPrcSleepTicks(ticks);
}
void __real_omPlayerRumble(int32_t player, int16_t duration, int16_t on, int16_t off);
void __wrap_omPlayerRumble(int32_t player, int16_t duration, int16_t on, int16_t off) {
    g_coin.rumbles.push_back({player, duration, on, off});
    __real_omPlayerRumble(player, duration, on, off);
}
void __real_tqPlayerCharVoice(int32_t player, int32_t slot, int32_t voice);
void __wrap_tqPlayerCharVoice(int32_t player, int32_t slot, int32_t voice) {
    g_coin.voices.push_back({player, slot, voice});
    __real_tqPlayerCharVoice(player, slot, voice);
}
void __real_KyWinComKeySet(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int16_t frames);
void __wrap_KyWinComKeySet(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int16_t frames) {
    g_coin.keys.push_back({k0, k1, k2, k3, frames});
    __real_KyWinComKeySet(k0, k1, k2, k3, frames);
}
}

void tc_start(bool keepOutput) {
    // The game's main loop sets the motions' time step; the scene draw steps them.
    KyRetraceRateSet(1);
    tb_start();
    // The board's set-up ends with its initialised flag; the pool table alone may still
    // hold what an earlier board left.
    for (int i = 0; i < 300 && !(tqBoardMainProcGet() && KyFlagCheck(TQ_FLAG_INITIALISED) &&
                                 tqCoinPoolTableGet()[1]);
         ++i)
        tb_frame();
    ASSERT_NE(tqCoinPoolTableGet()[1], nullptr) << "the coin process never ran";
    g_coin = {};
    // The board's own lines would hide a failure's message.
    if (!keepOutput)
        tb_output();
}

void tc_frame(bool draw) {
    // The main loop's pass count: effect hooks run once a pass.
    ++GameFrameCount;
    tb_frame();
    if (draw) {
        Ky3DFrameStart();
        Ky3DExec();
        // No renderer takes the frame's commands here: drop them as a frame's end would, or
        // a binary running every case in one process grows the FIFO without bound.
        prism::gx::fifo::reset();
    }
    ++g_coin.frame;
}

void tc_spawn(std::function<void()> body) {
    s_body = std::move(body);
    s_done = false;
    KyPrcCreate(body_process, 100, 0x8000, 0);
}

bool tc_spawned_done() {
    return s_done;
}

int tc_run(std::function<void()> body, int limit, bool draw) {
    tc_spawn(std::move(body));
    int n = 0;
    while (!s_done && n < limit) {
        tc_frame(draw);
        ++n;
    }
    return s_done ? n : -1;
}

int tc_se_count(int id) {
    int n = 0;
    for (const auto& s : g_coin.se)
        n += s[0] == id;
    return n;
}

int tc_slot(uint16_t handle) {
    tqCoinPool* pool = tqCoinPoolTableGet()[(handle >> 6) & 63];
    return static_cast<int>((pool->flags[handle & 63] >> 16) & 0xF);
}

int tc_style(uint16_t handle) {
    return tqCoinPoolTableGet()[(handle >> 6) & 63]->style[handle & 63];
}
