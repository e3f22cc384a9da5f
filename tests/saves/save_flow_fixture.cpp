#include "tests/saves/save_flow_fixture.h"

#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "tests/saves/card_double.h"

#include <algorithm>
#include <cstring>

std::vector<uint32_t> g_shown;
std::deque<int16_t> g_answers;
std::string g_bank_insert;

extern "C" {
void __real_KyWinMesSet(int16_t window, uint32_t mes);
void __wrap_KyWinMesSet(int16_t window, uint32_t mes) {
    g_shown.push_back(mes);
    if (mes == 0x90043 && KyWinGet(window) && KyWinGet(window)->insert[0])
        g_bank_insert = reinterpret_cast<char*>(KyWinGet(window)->insert[0]);
    __real_KyWinMesSet(window, mes);
}
int16_t __wrap_KyWinChoiceWait(int16_t, int16_t) {
    if (g_answers.empty())
        return 0;
    int16_t a = g_answers.front();
    g_answers.pop_front();
    return a;
}
}

void SaveFlow::SetUp() {
    WinTest::SetUp();
    card_double_reset();
    g_shown.clear();
    g_answers.clear();
    // No KyCardInit: it wires the real card layer, which the double stands for here.
    KySaveEnableSet(1);
    GwCommon.unk428 |= 1;
    KySaveSerial[0] = KySaveSerial[1] = 0;
    KySaveMesReset();
    memset(&KyPadState, 0, sizeof KyPadState);
    KyPadState.pressed[0] = 0x100; // the insert-card message's A
    KySaveSlotSet(0);
    KySaveBoxSet(0);
    KySaveImageInitCur(1, 0);
}

int32_t SaveFlow::save() {
    int32_t r = -1000;
    EXPECT_TRUE(in_process([&] { r = KySaveWrite(); }, 3000));
    return r;
}

bool SaveFlow::shown(uint32_t mes) {
    return std::find(g_shown.begin(), g_shown.end(), mes) != g_shown.end();
}

std::vector<uint32_t> SaveFlow::save_messages() {
    std::vector<uint32_t> out;
    for (uint32_t m : g_shown)
        if (m != 0x9002A && m != 0x9000B && m != 0x90007 && m != 0x9001B)
            out.push_back(m);
    return out;
}
