// The option menu's host: walking or gliding across the screen, talking while a help text
// is fresh, and the help window of the option under the cursor.
#include "runtime/memory/process.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/scene/model.h"
#include "src/board/screens/board_menu_internal.h"
#include "src/board/screens/windows.h"
#include "src/game/gamework.h"

#include <cmath>

namespace {
constexpr uint32_t kLoop = 0x40000001;
constexpr int32_t kTalkFrames = 30;
constexpr int16_t kIdle = 1, kWalk = 3, kTalk = 12;
constexpr uint16_t kScreenCamera = 4;

// Help messages by row and value; the second table outside a party.
constexpr int32_t kHelpParty[TQ_MENU_ROWS][5] = {
    {0x280000}, {0x280003, 0x280004}, {0x280005, 0x280006},
    {0x280007, 0x280008, 0x280009, 0x28000A, 0x280017}, {0x28000B, 0x28000C},
    {0x28000F, 0x28000E, 0x28000D}, {0x280010, 0x280011, 0x280012}, {0x280013}};
constexpr int32_t kHumanWord = 0x280001, kComputerWord = 0x280002;

int32_t help_mes(int32_t row, int32_t value) {
    if (row < 0 || row >= TQ_MENU_ROWS)
        return -1;
    int32_t v = value < 0 || value >= tqMenuRow[row].count ? 0 : value;
    if (!tq_party()) {
        if (row == TQ_MENU_ROW_PLAYERS)
            return 0x28002A;
        if (row == 2 && v == 1)
            return 0x28002B;
        if (row == TQ_MENU_ROW_QUIT)
            return 0x280028;
    }
    return kHelpParty[row][v];
}
} // namespace

extern "C" {
void tqMenuHostMove(int16_t model, int32_t n, const Vec3* point) {
    if (!tqModelWorkGet(model))
        return;
    Vec3 from, to = *point;
    tqModelPosGet(model, &from);
    if (std::fabs(to.x - from.x) >= 200.0f) {
        auto total = static_cast<int32_t>(static_cast<float>(n) * 1.5f);
        float side = to.x < from.x ? -90.0f : 90.0f;
        tqModelMotionShift(model, kWalk, 0.0f, 8.0f, kLoop);
        tqModelMotionSpeedSet(model, 1.2f);
        for (int32_t i = 1; i <= total; i++) {
            float t = static_cast<float>(i) / static_cast<float>(total);
            tqModelPosSet(model, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                          from.z + (to.z - from.z) * t);
            float turn = std::fmin(1.0f, 3.0f * static_cast<float>(i) / static_cast<float>(total));
            tqModelRotYSet(model, tqSinD(turn * 90.0f) * side);
            KyPrcYield();
        }
        tqModelMotionShift(model, kIdle, 0.0f, 12.0f, kLoop);
        tqModelMotionSpeedSet(model, 1.0f);
        float y0 = tqModelRotYGet(model);
        for (int32_t i = 1; i <= 13; i++) {
            tqModelRotYSet(model, y0 * (1.0f - static_cast<float>(i) / 13.0f));
            KyPrcYield();
        }
        return;
    }
    for (int32_t i = 0; i <= n; i++) {
        float g = n > 0 ? tqSinD(static_cast<float>(i) / static_cast<float>(n) * 90.0f) : 1.0f;
        tqModelPosSet(model, from.x + (to.x - from.x) * g, from.y + (to.y - from.y) * g,
                      from.z + (to.z - from.z) * g);
        KyPrcYield();
    }
}

void tqMenuHostTalk(void) {
    if (tqMenu.talk <= 0)
        return;
    if (tqMenu.talk == kTalkFrames) {
        tqModelMotionShift(tqMenu.host, kTalk, 0.0f, 8.0f, kLoop);
        tqModelMotionSpeedSet(tqMenu.host, 2.0f);
    }
    if (--tqMenu.talk == 0)
        tqMenuHostIdle();
}

void tqMenuHostIdle(void) {
    tqMenu.talk = 0;
    tqModelMotionShift(tqMenu.host, kIdle, 0.0f, 16.0f, kLoop);
    tqModelMotionSpeedSet(tqMenu.host, 1.0f);
}

void tqMenuHelpClose(void) {
    if (tqMenu.winHelp >= 0)
        tqWinClose(tqMenu.winHelp);
    tqMenu.winHelp = -1;
}

void tqMenuHelpShow(int32_t row) {
    tqMenuHelpClose();
    int32_t mes = help_mes(row, row >= 0 && row < TQ_MENU_ROWS ? tqMenuRow[row].value : 0);
    if (mes < 0)
        return;
    int32_t slot = tqWinOpenFrame(8, mes, 255);
    if (slot < 0)
        return;
    if (row == TQ_MENU_ROW_PLAYERS)
        for (int32_t k = 0; k < 4; k++) {
            int32_t p = tqMenu.order[k];
            bool computer = p >= 0 && p < 4 && (GwPlayer[p].flag1 & 0x4);
            tqWinInsertSet(slot, computer ? kComputerWord : kHumanWord, k);
        }
    tqWinHoldSet(slot);
    float at[2] = {};
    tqWinCenterPosGet(slot, at);
    tqWinPosSet(slot, 144, static_cast<int16_t>(at[1]));
    tqMenu.winHelp = slot;
    tqMenu.talk = kTalkFrames;
}

// A screen-relative point of the menu's camera as a world position.
void tqMenuScreenToWorld(float x, float y, float z, Vec3* out) {
    Vec3 v = {x, y, z};
    tqWorldPosGet(&v, kScreenCamera, out);
}
}
