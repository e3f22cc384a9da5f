#include "tests/board/stars/star_fixture.h"

#include "src/board/coins/coins.h"
#include "src/board/screens/windows.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/window.h"

#include <gtest/gtest.h>

star_record g_star;

namespace {
void answer_b(void) {
    int32_t k[4] = {};
    k[GwPlayer[GwSystem.curPlayer & 3].padPort & 3] = KYWIN_KEY_B;
    KyWinComKeySet(k[0], k[1], k[2], k[3], static_cast<int16_t>(GwMesWaitGet()));
}
} // namespace

extern "C" {
int32_t __real_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    g_star.mes.push_back(mes);
    return __real_tqWinOpen(layout, mes, frameType);
}
int32_t __real_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start);
int32_t __wrap_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start) {
    g_star.mes.push_back(mes);
    return __real_tqWinOpenChoice(layout, mes, frameType, start);
}
int32_t __real_tqWinOpenFrame(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpenFrame(int32_t layout, int32_t mes, int32_t frameType) {
    g_star.mes.push_back(mes);
    return __real_tqWinOpenFrame(layout, mes, frameType);
}
int32_t __real_tqStreamPlay(int32_t id);
int32_t __wrap_tqStreamPlay(int32_t id) {
    g_star.streams.push_back({id, g_coin.frame});
    return __real_tqStreamPlay(id);
}
int16_t __real_tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link);
int16_t __wrap_tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link) {
    g_star.models.push_back(dataNum);
    return __real_tqModelCreate(dataNum, motions, link);
}
void __real_tqCoinWinSet3(void);
void __wrap_tqCoinWinSet3(void) {
    if (g_star.answerB)
        tqWinHookSetTop(answer_b);
    else
        __real_tqCoinWinSet3();
}
}

std::vector<SpaceFileSpace> ts_line(int n, float gap) {
    std::vector<SpaceFileSpace> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        s[static_cast<size_t>(i)].pos[0] = gap * static_cast<float>(i);
        if (i + 1 < n)
            s[static_cast<size_t>(i)].links = {i + 2};
    }
    s[0].flag |= 0x8000;
    return s;
}

void BoardStarTest::start(int n) {
    tc_start();
    testing::internal::CaptureStdout();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode(ts_line(n, 400));
    const int32_t ok = tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ok, 1);
    for (int p = 0; p < 4; ++p) {
        GwPlayer[p].flag1 |= 0x4;
        GwPlayer[p].padPort = static_cast<uint8_t>(p);
        GwPlayer[p].space = 1;
    }
    GwSystem.curPlayer = 0;
    g_coin = {};
    g_star = {};
}

size_t BoardStarTest::se_index(int id, size_t from) {
    for (size_t i = from; i < g_coin.se.size(); ++i)
        if (g_coin.se[i][0] == id)
            return i;
    return g_coin.se.size();
}

int BoardStarTest::se_frame(int id, size_t from) {
    size_t i = se_index(id, from);
    return i < g_coin.se.size() ? g_coin.se[i][1] : -1;
}

namespace {
OMOBJECT s_filler;
StarObjWork s_fillerWork;
} // namespace

void BoardStarTest::pool_fill() {
    s_fillerWork = {};
    s_fillerWork.space = s_fillerWork.player = -9;
    s_filler.data = &s_fillerWork;
    OMOBJECT** pool = tqstar::pool(false);
    for (int i = 0; i < TQ_STAR_POOL; ++i)
        pool[i] = &s_filler;
}

void BoardStarTest::pool_empty() {
    OMOBJECT** pool = tqstar::pool(false);
    for (int i = 0; i < TQ_STAR_POOL; ++i)
        pool[i] = nullptr;
}
