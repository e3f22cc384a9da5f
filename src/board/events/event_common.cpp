// Helpers the capsule events share.
#include "src/board/events/event_internal.h"

#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/object_query.h"

#include <cstdio>

namespace tqev {

CapsuleEffectWork* work_self() {
    return static_cast<CapsuleEffectWork*>(KyPrcSelf()->user);
}

void win(int32_t mes, int32_t frame) {
    tqWinOpen(2, mes, frame);
    tqWinWaitTop();
}

float frac() {
    return static_cast<float>(tqRand(0x10000000)) * (1.0f / 268435456.0f);
}

void frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        KyPrcYield();
}

void se_delayed(int32_t id) {
    tqSeDelaySet(30);
    tqSePlay(id);
}

bool model_ended(int32_t model) {
    const auto m = static_cast<int16_t>(model);
    return !tqModelWorkGet(m) || tqModelMotionEndCheck(m);
}

void model_motion_wait(int32_t model, int32_t motion, uint32_t attribute) {
    if (!tqModelWorkGet(static_cast<int16_t>(model)))
        return;
    tqCapsuleModelMotionWait(model, motion, attribute, 1);
}

int32_t char_of(int32_t player) {
    const int32_t c = player >= 0 && player < 4 ? tqPlayerCharGet(player) : -1;
    return c >= 0 && c < 14 ? c : -1;
}

bool night() {
    return (GwSystem.phase & TQ_PHASE_NIGHT) != 0;
}

void insert_num(int32_t value, int32_t n) {
    // Windows read their inserts while they draw: each number keeps its own buffer.
    static char text[TQ_WIN_INSERTS][16];
    static uint32_t next;
    char* t = text[next++ % TQ_WIN_INSERTS];
    snprintf(t, sizeof text[0], "%d", value);
    tqWinInsertSetTop(static_cast<int32_t>(reinterpret_cast<uintptr_t>(t)), n);
}

void insert_name(int32_t player, int32_t n) {
    const int32_t c = char_of(player);
    if (c >= 0)
        tqWinInsertSetTop(c, n);
}

void char_voice(int32_t player, int32_t motion, int32_t voice) {
    if (char_of(player) >= 0)
        tqPlayerCharVoice(player, motion, voice);
}

bool hook_pos(int32_t model, const char* name, Vec3* out) {
    const auto m = static_cast<int16_t>(model);
    tqModelPosGet(m, out);
    const int16_t id = tqModelIdGet(m);
    if (id < 0)
        return false;
    Mtx34 mtx;
    ObjPosGet(id, name, mtx);
    *out = {mtx[0][3], mtx[1][3], mtx[2][3]};
    return true;
}

int32_t board_no() {
    return GwSystem.board >> 3;
}

void chance_picture(CapsuleWorkArea* area, int32_t bank, bool guestPath) {
    const uint32_t num = tqDataNumMap(guestPath ? 0x5008C : 0x5008D);
    const int16_t s = tqCapsuleWorkSprAdd(area, num, 100, static_cast<int16_t>(bank));
    for (int32_t i = 1; i <= 59; ++i) {
        const float k = static_cast<float>(i) / 60.0f;
        const float x = guestPath ? 288.0f + 50.0f * tqCosD(90.0f * k) : 288.0f;
        const float y = guestPath ? 240.0f - 250.0f * tqSinD(180.0f * k)
                                  : 240.0f - 250.0f * tqSinD(180.0f * k) +
                                        50.0f * tqCosD(180.0f * k);
        const float sc = tqSinD(90.0f * k);
        KyESprPosSet(s, x, y);
        KyESprScaleSet(s, sc, sc);
        KyESprZRotSet(s, (guestPath ? -1080.0f : 1080.0f) * k);
        KyPrcYield();
    }
    for (int32_t j = 1; j <= 59; ++j) {
        const float sc = 1.0f + 0.2f * tqSinD(12.0f * static_cast<float>(j));
        KyESprPosSet(s, 288.0f, 240.0f);
        KyESprScaleSet(s, sc, sc);
        KyESprZRotSet(s, 0.0f);
        KyPrcYield();
    }
    for (int32_t k = 1; k <= 17; ++k) {
        const float a = tqSinD(5.0f * static_cast<float>(k));
        KyESprScaleSet(s, 1.0f + 5.0f * a, 1.0f + 5.0f * a);
        KyESprTPLvlSet(s, 1.0f - a);
        KyPrcYield();
    }
    KyESprDispOff(s);
}

} // namespace tqev
