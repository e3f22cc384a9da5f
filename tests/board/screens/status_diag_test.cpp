// The status panels' diagnostic lines with the switch on: the switch is read once a run,
// so this binary sets it before anything reads it.
#include "src/game/gamework.h"
#include "tests/board/screens/status_fixture.h"
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/board_pictures.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
namespace cp = jbx::contentpack;

[[maybe_unused]] const int g_switch = setenv("JBX_STATUS_DIAG", "1", 1);

uint32_t fnv(const std::vector<uint8_t>& bytes) {
    uint32_t h = 0x811C9DC5u;
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x01000193u;
    return h;
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

using StatusPanelDiag = StatusTest;

TEST_F(StatusPanelDiag, EachPanelPrintsItsFaceAndTheHashesOfItsPicture) {
    GwPlayer[2].flag1 = 0x4 | 9 << 3;
    testing::internal::CaptureStdout();
    create(true);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(out, "[STATUS-DIAG] SprCreate"), 4u);
    for (int p = 0; p < 4; p++) {
        int ch = p * 3;
        std::array<uint8_t, 3> c = cp::status_face_color(ch);
        std::vector<uint8_t> image = cp::anm_rgba8_solid(16, 16, c[0], c[1], c[2], 255);
        ASSERT_EQ(image.size(), 1024u);
        // Head and tail of 64 bytes each, then the length 1024 as four bytes.
        std::vector<uint8_t> sample(image.begin(), image.begin() + 64);
        sample.insert(sample.end(), image.end() - 64, image.end());
        for (uint8_t b : {0x00, 0x04, 0x00, 0x00})
            sample.push_back(b);
        const KYSPRITE* face = member(p, 11);
        ASSERT_NE(face, nullptr);
        std::string head = "[STATUS-DIAG] SprCreate slot=" + std::to_string(p) +
                           " confChar=" + std::to_string(ch) + " gwChar=" +
                           std::to_string(p == 2 ? 9 : 0) + " comF=" + std::to_string(p == 2) +
                           " kaoData=" + std::to_string(0x50036 + ch) +
                           " gid=" + std::to_string(tqStatusPanel[p].group) + " kaoSpr=";
        size_t at = out.find(head);
        ASSERT_NE(at, std::string::npos) << head;
        std::string line = out.substr(at, out.find('\n', at) - at);
        EXPECT_NE(line.find(" fmt=0 16x16 dataSize=1024 palNum=0 "), std::string::npos) << line;
        EXPECT_NE(line.find(" dataFull=" + hex(fnv(image)) + " dataHT=" + hex(fnv(sample)) +
                            " palFull=00000000 palHT=00000000"),
                  std::string::npos)
            << line;
    }
}

TEST_F(StatusPanelDiag, AResetPrintsThePanelsBeforeAndAfter) {
    create(true);
    testing::internal::CaptureStdout();
    tqStatusReset();
    std::string out = testing::internal::GetCapturedStdout();
    size_t enter = out.find("[STATUS-DIAG] tqStatusReset enter: proc=");
    size_t made = out.find("[STATUS-DIAG] SprCreate slot=0");
    size_t leave = out.find("[STATUS-DIAG] tqStatusReset leave: [0]gid=");
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(enter, made);
    EXPECT_LT(made, leave);
    std::string enterLine = out.substr(enter, out.find('\n', enter) - enter);
    EXPECT_NE(enterLine.find(" [1]gid="), std::string::npos);
    EXPECT_NE(enterLine.find(" offF=1 conf=3"), std::string::npos) << enterLine;
    std::string leaveLine = out.substr(leave, out.find('\n', leave) - leave);
    EXPECT_NE(leaveLine.find(" [3]gid=" + std::to_string(tqStatusPanel[3].group)),
              std::string::npos)
        << leaveLine;
}
} // namespace
