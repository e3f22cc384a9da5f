// Debug text print: the queue and its layout into font cells and boxes.
#include "src/game/print.h"

#include "src/game/game_main.h"
#include "src/game/print_draw.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

KYPRINT KyPrintWork[KYPRINT_MAX];
int32_t KyPrintColour = 15;

const uint8_t KyPrintPalette[16][4] = {
    {0, 0, 0, 255},       {0, 0, 128, 255},   {128, 0, 0, 255},   {128, 0, 128, 255},
    {0, 128, 0, 255},     {0, 128, 128, 255}, {128, 128, 0, 255}, {128, 128, 128, 255},
    {128, 128, 128, 128}, {0, 0, 255, 255},   {255, 0, 0, 255},   {255, 0, 255, 255},
    {0, 255, 0, 255},     {0, 255, 255, 255}, {255, 255, 0, 255}, {255, 255, 255, 255},
};

namespace {
int16_t s_free_head;
int32_t s_count;

constexpr float kCell = 0.0625f;
constexpr float kCellRowOffset = 0.0078125f;

void reset_queue(void) {
    for (int i = 0; i < KYPRINT_MAX; ++i) {
        KyPrintWork[i].kind = 0;
        KyPrintWork[i].text[0] = '\0';
        KyPrintWork[i].next = static_cast<int16_t>(i + 1);
    }
    s_free_head = 0;
    s_count = 0;
}

int32_t take_entry(void) {
    if (s_count >= KYPRINT_MAX)
        return -1;
    int32_t i = s_free_head;
    s_free_head = KyPrintWork[i].next;
    ++s_count;
    return i;
}

void set_colour(KYPRINTQUAD* q, int index) {
    q->index = static_cast<uint8_t>(index & 15);
    memcpy(q->colour, KyPrintPalette[q->index], 4);
}

// A glyph quad's corners are truncated on their own, so neighbouring cells share an edge
// at any scale.
void place(KYPRINTQUAD* q, float x, float y, float s) {
    q->x = static_cast<int16_t>(x);
    q->y = static_cast<int16_t>(y);
    q->w = static_cast<int16_t>(static_cast<int16_t>(x + s) - q->x);
    q->h = static_cast<int16_t>(static_cast<int16_t>(y + s) - q->y);
}

void layout_text(const KYPRINT& e, int32_t render_width, KyPrintQuadFunc fn, void* user) {
    float x = e.x;
    float y = e.y;
    float size_factor = 1.0f;
    float s = e.scale * 8.0f;
    float shadow_offset = 0.0f;
    int colour = e.colour;
    int shadow = -1;
    const auto* t = reinterpret_cast<const uint8_t*>(e.text);
    for (size_t i = 0; t[i] != 0; ++i) {
        uint8_t v = t[i];
        if (v == 0xFE || v == 0xFD || v == 0xFF) {
            uint8_t arg = t[i + 1];
            if (arg == 0)
                break;
            ++i;
            if (v == 0xFE) {
                colour = arg - 1;
            } else if (v == 0xFD) {
                shadow = arg - 1;
                shadow_offset = e.scale * 1.3333333f * size_factor;
            } else {
                size_factor = arg * 0.0625f;
                s = e.scale * 8.0f * size_factor;
            }
            continue;
        }
        KYPRINTQUAD q{};
        q.s0 = (v & 15) * kCell;
        q.t0 = (v >> 4) * kCell + kCellRowOffset;
        q.extent = kCell;
        if (shadow >= 0) {
            place(&q, x + shadow_offset, y + shadow_offset, s);
            set_colour(&q, shadow);
            q.shadow = true;
            fn(&q, user);
            q.shadow = false;
        }
        place(&q, x, y, s);
        set_colour(&q, colour);
        fn(&q, user);
        x += s;
        if (x > render_width) {
            x = 0;
            y += s;
        }
    }
}
} // namespace

extern "C" void KyPrintInit(void) {
    KyPrintColour = 15;
    reset_queue();
}

extern "C" void KyPrintClear(void) {
    reset_queue();
}

extern "C" int32_t KyPrint(int16_t x, int16_t y, float scale, const char* format, ...) {
    int32_t i = take_entry();
    if (i < 0)
        return -1;
    KYPRINT& e = KyPrintWork[i];
    va_list ap;
    va_start(ap, format);
    vsnprintf(e.text, sizeof e.text, format, ap);
    va_end(ap);
    e.kind = 0;
    e.colour = static_cast<int16_t>(KyPrintColour);
    e.x = x;
    e.y = y;
    e.scale = scale;
    return i;
}

extern "C" int32_t KyPrintBox(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a) {
    int32_t i = take_entry();
    if (i < 0)
        return -1;
    KYPRINT& e = KyPrintWork[i];
    e.kind = 1;
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.boxColour[0] = r;
    e.boxColour[1] = g;
    e.boxColour[2] = b;
    e.boxColour[3] = a;
    return i;
}

extern "C" void KyPrintLayout(int32_t render_width, KyPrintQuadFunc fn, void* user) {
    for (const KYPRINT& e : KyPrintWork) {
        if (e.kind == 1) {
            KYPRINTQUAD q{};
            q.x = e.x;
            q.y = e.y;
            q.w = e.w;
            q.h = e.h;
            q.box = true;
            memcpy(q.colour, e.boxColour, 4);
            fn(&q, user);
        } else {
            layout_text(e, render_width, fn, user);
        }
    }
}

extern "C" void KyPrintDraw(void) {
    print_draw_setup();
    KyPrintLayout(KyRenderModeWidthGet(), print_draw_quad, nullptr);
}
