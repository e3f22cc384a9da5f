#include "src/game/fault.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kWidth = 640, kHeight = 480;

render_mode_record mode(uint16_t width, uint16_t height) {
    render_mode_record m{};
    m.fb_width = width;
    m.efb_height = height;
    m.xfb_height = height;
    m.xfb_mode = 1;
    return m;
}

// A YUV 4:2:2 frame buffer filled with a grey that neither colour uses.
struct Frame {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kWidth * kHeight * 2, 0x40);
    uint8_t luma(int x, int line) const {
        const uint8_t* word = &bytes[(line * kWidth + (x & ~1)) * 2];
        return word[(x & 1) * 2];
    }
    uint8_t u(int x, int line) const { return bytes[(line * kWidth + (x & ~1)) * 2 + 1]; }
};

class Fault : public testing::Test {
  protected:
    Frame a, b;
    void SetUp() override {
        render_mode_record m = mode(kWidth, kHeight);
        KyFaultScreenInit(&m);
        KyFaultFrameBufferSet(0, a.bytes.data());
        KyFaultFrameBufferSet(1, b.bytes.data());
        KyFaultFrameBufferSet(4, nullptr); // ignored
    }
};

TEST(FaultFont, KnownGlyphsAndPrintableAscii) {
    const uint8_t A[8] = {0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6};
    const uint8_t zero[8] = {0x00, 0x7C, 0xCE, 0xC6, 0xC6, 0xC6, 0xE6, 0x7C};
    EXPECT_EQ(memcmp(KyFaultFont['A'], A, 8), 0);
    EXPECT_EQ(memcmp(KyFaultFont['0'], zero, 8), 0);
    // Every printable character but the blank draws something, and no two look alike.
    for (int c = 0x21; c < 0x7F; ++c) {
        uint64_t bits = 0;
        memcpy(&bits, KyFaultFont[c], 8);
        EXPECT_NE(bits, 0u) << static_cast<char>(c);
        for (int d = 0x21; d < c; ++d)
            EXPECT_NE(memcmp(KyFaultFont[c], KyFaultFont[d], 8), 0)
                << static_cast<char>(c) << " " << static_cast<char>(d);
    }
}

TEST_F(Fault, AGlyphIsDrawnDoubleSizeWithABlackOutline) {
    EXPECT_EQ(KyFaultTextDraw("A", 16, 32), 0);
    for (const Frame* f : {&a, &b}) {
        // Glyph row 1 (0x7C) covers lines 34 and 35; its first set bit is column 1.
        for (int line : {34, 35}) {
            // Column 0 is clear in this row, so the outline's copies show there.
            EXPECT_EQ(f->luma(16, line), 0x00) << line;
            EXPECT_EQ(f->luma(17, line), 0x00) << line;
            for (int x = 18; x < 28; ++x)
                EXPECT_EQ(f->luma(x, line), 0xFF) << x << "," << line;
            EXPECT_EQ(f->u(18, line), 0x80);
            EXPECT_EQ(f->luma(40, line), 0x40); // right of the glyph and its outline
            EXPECT_EQ(f->u(40, line), 0x40);
        }
        // Row 0 is blank: lines 32 and 33 keep their luma, but the outline's row 1
        // lies two lines up.
        EXPECT_EQ(f->luma(20, 32), 0x00);
        EXPECT_EQ(f->luma(20, 31), 0x40);
        EXPECT_EQ(f->luma(20, 30), 0x40);
    }
}

TEST_F(Fault, LongTextWrapsToTheLeftMarginAndCountsItsBreaks) {
    // 40 glyphs of 16 pixels from x = 16: the 39th would reach the right edge.
    std::string text(40, 'H');
    EXPECT_EQ(KyFaultTextDraw(text.c_str(), 16, 32), 1);
    // The wrapped glyphs start at x = 16 one text line (18 lines) lower.
    EXPECT_EQ(a.luma(16, 32 + 18 + 2), 0xFF);
    // Line feeds move down without counting.
    EXPECT_EQ(KyFaultTextDraw("a\nb\nc", 16, 200), 0);
    EXPECT_EQ(KyFaultTextDraw(std::string(100, 'x').c_str(), 16, 300), 2);
}

TEST_F(Fault, NothingIsDrawnBelowTheScreen) {
    std::vector<uint8_t> before = a.bytes;
    KyFaultTextDraw("TEXT", 16, kHeight - 16);
    KyFaultTextDraw("TEXT", 16, kHeight + 100);
    // Only the outline's upper copy (two lines higher) fits.
    for (size_t i = 0; i < (kHeight - 18) * kWidth * 2u; ++i)
        ASSERT_EQ(a.bytes[i], before[i]) << i;
}

TEST(FaultScreen, WithoutARenderModeNothingIsDrawn) {
    KyFaultScreenInit(nullptr);
    std::vector<uint8_t> buf(64, 0x11);
    KyFaultFrameBufferSet(0, buf.data());
    KyFaultTextDraw("A", 0, 0);
    EXPECT_EQ(buf, std::vector<uint8_t>(64, 0x11));
}

void panic_with_buffers(bool buffers) {
    static std::vector<uint8_t> fb(kWidth * kHeight * 2);
    render_mode_record m = mode(kWidth, kHeight);
    KyFaultScreenInit(&m);
    if (buffers)
        KyFaultFrameBufferSet(0, fb.data());
    dup2(2, 1);
    OSPanic("data", 66, "\n");
}

TEST(FaultScreen, PanicLogsAndHaltsWithExitCodeOne) {
    const char* want = "\\[FATAL\\] OSPanic data:66: \n"
                       "(.*\n)*\\[PANIC\\] PPCHalt\\(\\) -- game-side OSPanic \\(src/game/fault\\) "
                       "halted the system\n";
    EXPECT_EXIT(panic_with_buffers(true), testing::ExitedWithCode(1), want);
    EXPECT_EXIT(panic_with_buffers(false), testing::ExitedWithCode(1), want);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            OSPanic("dvd", 63, "Length %x %s", 0x40u, "text\n");
        },
        testing::ExitedWithCode(1), "\\[FATAL\\] OSPanic dvd:63: Length 40 text\n");
}

} // namespace
