#include "tests/board/solo/solo_fixture.h"

#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

solo_record g_solo;

namespace {
int32_t s_lastMes[TQ_WIN_SLOTS];
} // namespace

extern "C" {
uint32_t __real_tqRand(uint32_t n);
uint32_t __wrap_tqRand(uint32_t n) {
    ++g_solo.rands;
    if (!g_solo.forced.empty()) {
        uint32_t v = g_solo.forced.front();
        g_solo.forced.pop_front();
        return n ? v % n : 0;
    }
    return __real_tqRand(n);
}
int32_t __real_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    g_solo.mes.push_back(mes);
    int32_t w = __real_tqWinOpen(layout, mes, frameType);
    if (w > 0 && w < TQ_WIN_SLOTS)
        s_lastMes[w] = mes;
    return w;
}
void __real_tqWinInsertSet(int32_t slot, int32_t mes, int32_t n);
void __wrap_tqWinInsertSet(int32_t slot, int32_t mes, int32_t n) {
    g_solo.inserts.push_back({slot > 0 && slot < TQ_WIN_SLOTS ? s_lastMes[slot] : -1, mes, n});
    __real_tqWinInsertSet(slot, mes, n);
}
}

void SoloBoardTest::start(int32_t board, const std::vector<uint16_t>& types, int32_t character,
                          int32_t second) {
    g_setup.solo = true;
    g_setup.board = board;
    g_setup.lastTurn = 20;
    g_rec.onCreate = [types, character, second] {
        std::vector<SpaceFileSpace> s(types.size());
        for (size_t i = 0; i < s.size(); ++i) {
            s[i].type = types[i];
            s[i].pos[0] = 300.0f * static_cast<float>(i);
            if (i + 1 < s.size())
                s[i].links = {static_cast<int>(i) + 2};
        }
        s[0].flag = 0x8000;
        tqMasuInit(0xFFFF0000u);
        const std::vector<uint8_t> file = space_file_encode(s);
        tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
        GwPlayerConf[0].character = static_cast<int16_t>(character);
        GwPlayerConf[0].computer = 1;
        tqSoloCharSet(second);
    };
    tc_start();
    GwSystem.curPlayer = 0;
    g_solo.rands = 0;
}

int SoloBoardTest::count_type(int32_t type) {
    int n = 0;
    for (int32_t s = 1; s <= tqMasuCountGet(); ++s)
        n += tqMasuTypeGet(s) == type;
    return n;
}

int SoloBoardTest::mes_count(int32_t mes) {
    int n = 0;
    for (int32_t m : g_solo.mes)
        n += m == mes;
    return n;
}

int32_t SoloBoardTest::insert_of(int32_t mes, int32_t slot) {
    for (const auto& i : g_solo.inserts)
        if (i[0] == mes && i[2] == slot)
            return i[1];
    return -1;
}
