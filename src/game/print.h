// Debug text print: text and boxes queued during a frame, drawn once at its end with
// the built-in 8 x 8 font.
#pragma once

#include <cstdint>

extern "C" {
enum { KYPRINT_MAX = 256, KYPRINT_TEXT_MAX = 83 };

struct KYPRINT {
    int16_t kind; // 0 text, 1 box
    int16_t colour;
    int16_t x, y;
    int16_t w, h;
    int16_t next; // next free entry
    float scale;
    char text[KYPRINT_TEXT_MAX + 1];
    uint8_t boxColour[4];
};
extern KYPRINT KyPrintWork[KYPRINT_MAX];
// The palette index new texts take; developer screens set it before each print.
extern int32_t KyPrintColour;

// The text palette, RGBA8.
extern const uint8_t KyPrintPalette[16][4];

void KyPrintInit(void);
void KyPrintClear(void);
// Queues a formatted text; returns its entry or -1 when the queue is full.
int32_t KyPrint(int16_t x, int16_t y, float scale, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Queues a filled box; returns its entry or -1 when the queue is full.
int32_t KyPrintBox(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a);
void KyPrintDraw(void);

// One quad of the draw: a box, or a glyph cell of the font.
struct KYPRINTQUAD {
    int16_t x, y; // top left
    int16_t w, h; // extent: the far corner is (x + w, y + h)
    bool box;
    uint8_t colour[4];
    uint8_t index;  // the colour's palette entry, glyphs only
    bool shadow;    // a glyph's shadow: the glyph's own quad follows in the same primitive
    float s0, t0; // font cell, glyphs only
    float extent; // cell extent in texture coordinates
};
typedef void (*KyPrintQuadFunc)(const KYPRINTQUAD* quad, void* user);
// Lays out every queued entry into quads, in the order they are drawn.
void KyPrintLayout(int32_t render_width, KyPrintQuadFunc fn, void* user);
}
