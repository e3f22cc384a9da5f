// OSPanic's fatal error screen: the report is drawn into the registered YUV 4:2:2 frame
// buffers, logged, and the system halted.
#include "src/game/fault.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
struct Colour {
    uint8_t y, u, v;
};
constexpr Colour TEXT = {0xFF, 0x80, 0x80};
constexpr Colour OUTLINE = {0x00, 0x80, 0x80};

uint8_t* KyFaultFrameBuffer[KY_FAULT_SLOTS];
int32_t KyFaultWidth, KyFaultHeight;
int32_t KyFaultPanic;

int32_t line_start() {
    return KyFaultPanic ? 16 : 0;
}

// Each glyph bit becomes a 2 x 2 block of pixels, so a glyph covers 16 x 16.
void glyph_draw(uint8_t ch, int32_t x, int32_t y, Colour c) {
    if (ch == 0)
        return;
    bool wrapped = false;
    if (x + 16 >= KyFaultWidth) {
        x = line_start();
        y += 18;
        wrapped = true;
    }
    if (y < 0 || y + 16 >= KyFaultHeight || x < 0)
        return;
    int32_t pairs = (x & 1) && !wrapped ? 10 : 8;
    int32_t first = x / 2;
    if (first + pairs > KyFaultWidth / 2)
        pairs = KyFaultWidth / 2 - first;
    for (uint8_t* fb : KyFaultFrameBuffer) {
        if (!fb)
            continue;
        for (int32_t r = 0; r < 8; ++r) {
            uint8_t bits = KyFaultFont[ch][r];
            for (int32_t line = y + 2 * r; line < y + 2 * r + 2; ++line) {
                uint8_t* row = fb + static_cast<size_t>(line) * KyFaultWidth * 2;
                for (int32_t p = first; p < first + pairs; ++p) {
                    uint8_t* word = row + p * 4;
                    word[1] = c.u;
                    word[3] = c.v;
                    for (int32_t half = 0; half < 2; ++half) {
                        int32_t col = (2 * p + half - x) / 2; // glyph column of this pixel
                        if (2 * p + half >= x && col < 8 && (bits & (0x80 >> col)))
                            word[half * 2] = c.y;
                    }
                }
            }
        }
    }
}
} // namespace

extern "C" void KyFaultScreenInit(const render_mode_record* mode) {
    memset(KyFaultFrameBuffer, 0, sizeof KyFaultFrameBuffer);
    KyFaultWidth = KyFaultHeight = 0;
    if (mode) {
        KyFaultWidth = (mode->fb_width + 15) & ~15;
        KyFaultHeight = mode->xfb_height;
    }
}

extern "C" void KyFaultFrameBufferSet(int32_t slot, void* buffer) {
    if (slot >= 0 && slot < KY_FAULT_SLOTS)
        KyFaultFrameBuffer[slot] = static_cast<uint8_t*>(buffer);
}

extern "C" int32_t KyFaultTextDraw(const char* text, int32_t x, int32_t y) {
    int32_t breaks = 0;
    for (const char* s = text; *s; ++s) {
        if (*s == '\n') {
            x = line_start();
            y += 18;
            continue;
        }
        if (x + 17 >= KyFaultWidth) {
            x = line_start();
            y += 18;
            ++breaks;
        }
        auto ch = static_cast<uint8_t>(*s);
        glyph_draw(ch, x, y - 2, OUTLINE);
        glyph_draw(ch, x, y + 2, OUTLINE);
        glyph_draw(ch, x - 1, y, OUTLINE);
        glyph_draw(ch, x + 1, y, OUTLINE);
        glyph_draw(ch, x, y, TEXT);
        x += 16;
    }
    return breaks;
}

extern "C" void OSPanic(const char* file, int line, const char* format, ...) {
    KyFaultPanic = 1;
    int32_t a = KyFaultTextDraw("OSPanic encounterd:", 16, 32);
    char where[256];
    snprintf(where, sizeof where, "%s:%d", file ? file : "", line);
    int32_t b = KyFaultTextDraw(where, 16, 50 + 18 * ((a + 1) % 8));
    char message[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    KyFaultTextDraw(message, 16, 68 + 18 * ((a + 1) % 8) + 18 * (b % 8));
    if (KyFaultWidth * KyFaultHeight != 0)
        for (uint8_t* fb : KyFaultFrameBuffer)
            if (fb)
                DCStoreRange(fb, static_cast<uint32_t>(KyFaultWidth * KyFaultHeight * 2));
    // Nobody may be watching the frame buffers: the report goes to the log as well.
    size_t n = strlen(message);
    while (n && (message[n - 1] == '\n' || message[n - 1] == '\r'))
        message[--n] = 0;
    fprintf(stderr, "[FATAL] OSPanic %s: %s\n", where, message);
    fflush(stderr);
    PPCHalt();
}
