#include "tests/filesel/filesel_fixture.h"

#include "src/game/gamework.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "tests/saves/card_double.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
// The file's bytes from the double.
int32_t __wrap_CARDReadFile(CardFileInfo*, void* buffer, int32_t length, int32_t offset) {
    g_card.calls.push_back("CARDReadFile");
    if (!g_card.present)
        return CARD_RESULT_NOCARD;
    if (offset < 0 || length < 0 ||
        static_cast<size_t>(offset) + static_cast<size_t>(length) > g_card.bytes.size())
        return CARD_RESULT_FATAL_ERROR;
    memcpy(buffer, g_card.bytes.data() + offset, static_cast<size_t>(length));
    return 0;
}
// No fade runs in these tests.
void __wrap_KyWipeCreate(int16_t, int16_t, int16_t) {}
// The question is started for real; the cursor is then put on the answer, which the
// held A takes.
int16_t __real_KyWinChoiceStart(int16_t window, int16_t start);
int16_t __wrap_KyWinChoiceStart(int16_t window, int16_t start) {
    int16_t r = __real_KyWinChoiceStart(window, start);
    int16_t a = 0;
    if (!g_answers.empty()) {
        a = g_answers.front();
        g_answers.pop_front();
    }
    if (KYWINDOW* w = KyWinGet(window); w && r >= 0)
        w->choiceNow = a;
    return r;
}
}

uint16_t be16_at(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void FileSel::SetUp() {
    SaveFlow::SetUp();
    memset(FileSelBox, 0, sizeof FileSelBox);
    for (FILESELBOX& b : FileSelBox) {
        b.grp = b.win = b.bookmark = b.plate = -1;
        b.card[0] = b.card[1] = b.card[2] = -1;
    }
    FileSelWriteMes = -1;
    KySoftResetRequest = 0;
    KyCardDetachMask = 0;
}

void FileSel::TearDown() {
    KySaveMesWinSet(-1);
    SaveFlow::TearDown();
}

void FileSel::image_with(std::vector<int> saved, bool on_card) {
    KySaveSlotSet(0);
    KySaveImageInitCur(1, 0);
    for (int16_t b = 0; b < 3; ++b) {
        KySaveBoxSet(static_cast<uint8_t>(b));
        if (std::find(saved.begin(), saved.end(), b) != saved.end()) {
            memset(&GwCommon, 0, sizeof GwCommon);
            snprintf(reinterpret_cast<char*>(&GwCommon) + 0x10, 17, "Box%d", b);
            GwCommon.starBank = static_cast<uint16_t>(10 * b);
            KySaveCommonWrite();
        } else {
            KySaveBoxErase(0, b);
        }
        KySaveWorkSumSet();
    }
    KySaveWorkCopy();
    KySaveBoxSet(0);
    if (on_card) {
        g_card.file = true;
        g_card.bytes.assign(KySaveImage[0], KySaveImage[0] + SAVE_IMAGE_SIZE);
    }
}

std::string FileSel::run(std::function<void()> body, int limit) {
    testing::internal::CaptureStdout();
    bool done = in_process(std::move(body), limit);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(done) << out;
    return out;
}

bool FileSel::sum_holds(int16_t box) {
    const uint8_t* p = KySaveImage[0] + KySaveBoxOfsGet(box);
    return be16_at(p + SAVE_BOX_SUM_OFS) == save_sum(p, SAVE_BOX_SUM_OFS);
}

int FileSel::writes() {
    return static_cast<int>(std::count(g_card.calls.begin(), g_card.calls.end(),
                                       "CARDWriteFileAsync"));
}
