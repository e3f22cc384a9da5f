// Window creation and removal: the record, its sprite group, the frame (background,
// edge and their shared tile map), the text sprite, faces and part sprites.
#include "src/game/window.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/window_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr uint32_t kOverlayTag = 0x10000000;
constexpr uint32_t kBackground = 0xF20007, kFace = 0xF2000E;

struct FrameType {
    uint32_t edge;
    uint8_t top[3], bottom[3];
};
constexpr FrameType kFrame[KYWIN_FRAME_TYPES] = {
    {0xF20006, {155, 129, 193}, {94, 59, 135}},  {0xF20008, {255, 232, 203}, {253, 199, 129}},
    {0xF20009, {64, 64, 64}, {0, 0, 0}},         {0xF2000B, {139, 137, 228}, {34, 34, 167}},
    {0xF2000C, {237, 152, 156}, {167, 34, 36}},  {0xF2000D, {139, 184, 229}, {34, 103, 167}},
};

constexpr uint8_t kPaletteType1[KYWIN_PALETTE_MAX][3] = {
    {0, 0, 0},   {0, 0, 255},   {255, 0, 0},   {255, 0, 255},  {0, 255, 0},
    {0, 255, 255}, {255, 160, 0}, {0, 0, 0},   {96, 96, 96},   {144, 144, 144}};
constexpr uint8_t kPalette[KYWIN_PALETTE_MAX][3] = {
    {0, 0, 0},     {96, 176, 255}, {255, 64, 128},   {255, 0, 255}, {0, 255, 0},
    {0, 255, 255}, {255, 255, 0},  {255, 255, 255}, {96, 96, 96},  {144, 144, 144}};

// Windows never hold more glyphs than one quad list can draw.
constexpr int32_t kGlyphCap = 0xFFFF / 4;

int16_t round16(int16_t v) {
    return static_cast<int16_t>((v + 15) & ~15);
}
} // namespace

KYANM* KyWinAramAnimRead(uint32_t num) {
    void* data = KyAramDataRead(num, kOverlayTag, HEAP_MODEL);
    return data ? KySprAnimRead(data) : nullptr;
}

int16_t KyWinMemberCreate(KYWINDOW* w, int16_t m, KYANM* anim, int16_t pri, int16_t bank) {
    if (!anim)
        return -1;
    int16_t s = KySprCreate(anim, pri, bank);
    if (s < 0)
        return -1;
    KySprGrpMemberSet(w->grp, m, s);
    w->spr[m] = s;
    return s;
}

void KyWinMemberKill(KYWINDOW* w, int16_t m) {
    if (w->spr[m] < 0)
        return;
    KySprGrpMemberKill(w->grp, m);
    w->spr[m] = -1;
}

extern "C" void KyWinFrameTileMapMake(KYANM* map, int16_t cols, int16_t rows) {
    if (!map || !map->bmp || cols < 1 || rows < 1)
        return;
    int32_t pc = (cols + 7) & ~7, pr = (rows + 3) & ~3;
    auto* img =
        static_cast<uint8_t*>(KyMemDirectMallocNum(HEAP_HEAP, uint32_t(pc * pr), kOverlayTag));
    if (!img)
        return;
    memset(img, 0, size_t(pc * pr));
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < cols; ++x) {
            bool l = x == 0, r = x == cols - 1, t = y == 0, b = y == rows - 1;
            uint8_t v = l && t   ? 0
                        : r && t ? 16
                        : t      ? 112
                        : l && b ? 32
                        : r && b ? 48
                        : b      ? 96
                        : l      ? 64
                        : r      ? 80
                                 : 128;
            img[((y / 4) * (pc / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8] = v;
        }
    if (map->bmp[0].data)
        KyMemDirectFree(map->bmp[0].data);
    map->bmp[0].data = img;
}

KYANM* KyWinTileMapCreate(const KYWINDOW* w) {
    KYANM* map = KySprAnimMake(static_cast<int16_t>(w->w / 16), static_cast<int16_t>(w->h / 16), 6);
    KyWinFrameTileMapMake(map, static_cast<int16_t>(w->w / 16), static_cast<int16_t>(w->h / 16));
    return map;
}

void KyWinTileMapSet(KYWINDOW* w, KYANM* map, std::initializer_list<int16_t> members) {
    if (!map)
        return;
    for (int16_t m : members)
        if (w->spr[m] >= 0)
            KySprBGSet(w->grp, m, map, 0);
    KyWinAnimDrop(map);
}

KYANM* KyWinAnimDrop(KYANM* anim) {
    if (anim && anim->useNum == 0)
        KySprAnimKill(anim);
    return nullptr;
}

extern "C" void KyWinFrameSet(int16_t window, int16_t frameType, int16_t pri) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    if (frameType < 0 || frameType >= KYWIN_FRAME_TYPES)
        frameType = 0;
    const FrameType& f = kFrame[frameType];
    w->frameType = frameType;
    KYANM* bg = KyWinAramAnimRead(kBackground);
    if (KyWinMemberCreate(w, KYWIN_MEMBER_BG, bg, pri, 0) >= 0)
        KySprTPLvlSet(w->grp, KYWIN_MEMBER_BG, 0.9f);
    else
        bg = KyWinAnimDrop(bg);
    KYANM* edge = KyWinAramAnimRead(f.edge);
    if (KyWinMemberCreate(w, KYWIN_MEMBER_EDGE, edge, pri, 0) < 0)
        edge = KyWinAnimDrop(edge);
    w->frameAnim[0] = bg;
    w->frameAnim[1] = edge;
    KyWinTileMapSet(w, KyWinTileMapCreate(w), {KYWIN_MEMBER_BG, KYWIN_MEMBER_EDGE});
    uint8_t top[4], bottom[4];
    for (int i = 0; i < 3; ++i) {
        float k = frameType == 1 ? 1.0f : 0.8f;
        top[i] = static_cast<uint8_t>(f.top[i] * k);
        bottom[i] = static_cast<uint8_t>(f.bottom[i] * k);
    }
    top[3] = bottom[3] = 255;
    KySprVtxColorSet(w->grp, KYWIN_MEMBER_BG, top, top, bottom, bottom);
}

extern "C" void KyWinFrameChange(int16_t window, int16_t frameType) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    KyWinMemberKill(w, KYWIN_MEMBER_BG);
    if (w->frameAnim[1])
        KyWinMemberKill(w, KYWIN_MEMBER_EDGE);
    KyWinFrameSet(window, frameType, static_cast<int16_t>(w->pri + 1));
    if (w->attr & KYWIN_ATTR_DISPOFF)
        KyWinDispOff(window);
}

extern "C" int16_t KyWinCreate(float x, float y, int16_t width, int16_t height,
                               int16_t frameType) {
    int16_t win = -1;
    for (int16_t i = 0; i < KYWIN_MAX && win < 0; ++i)
        if (KyWinWork[i].grp < 0)
            win = i;
    if (win < 0)
        return -1;
    int16_t g = KySprGrpCreate(KYWIN_MEMBERS);
    if (g < 0)
        return -1;
    if (frameType < 0 || frameType >= KYWIN_FRAME_TYPES)
        frameType = 0;
    int16_t wd = round16(width), ht = round16(height);
    if (x == -10000.0f)
        x = static_cast<float>((576 - wd) / 2);
    if (y == -10000.0f)
        y = static_cast<float>((480 - ht) / 2);
    KYWINDOW& w = KyWinWork[win];
    memset(&w, 0, sizeof w);
    w.grp = g;
    std::fill(std::begin(w.spr), std::end(w.spr), int16_t(-1));
    KySprGrpCenterSet(g, wd / 2, ht / 2);
    KySprGrpPosSet(g, x, y);
    w.pri = KyWinPriCnt;
    w.w = wd;
    w.h = ht;
    w.x = x;
    w.y = y;
    w.scaleX = w.scaleY = 1.0f;
    w.keyPlayer = 0x0F;
    w.speed = 1;
    w.pageEndMember = -1;
    w.left = 8;
    w.right = static_cast<int16_t>(wd - 8);
    w.top = 8;
    w.bottom = static_cast<int16_t>(ht - 8);
    w.color = 7;
    w.shadowColor = frameType == 1 ? 9 : 0;
    w.charSpace = 1;
    w.lineSpace = 2;
    w.tab = 24;
    w.waitKey = KYWIN_KEY_A | KYWIN_KEY_B;
    w.choiceSe = 2;
    w.choiceCursor = -1;
    memcpy(w.palette, frameType == 1 ? kPaletteType1 : kPalette, sizeof w.palette);
    KyWinFrameSet(win, frameType, w.pri);
    int16_t text = KySprFuncCreate(KyWinTextDraw, w.pri);
    if (text >= 0) {
        KySprWork[text].owner = win;
        KySprGrpMemberSet(g, KYWIN_MEMBER_TEXT, text);
        w.spr[KYWIN_MEMBER_TEXT] = text;
    }
    // Below 24 pixels of height the formula gives 0: one element always exists.
    int32_t cap = (wd / 8) * (ht / 24) * 5;
    w.glyphMax = static_cast<int16_t>(std::clamp(cap, 1, kGlyphCap));
    w.glyph = static_cast<KYWINGLYPH*>(
        KyMemDirectMalloc(HEAP_HEAP, uint32_t(w.glyphMax) * sizeof(KYWINGLYPH)));
    if (!w.glyph)
        w.glyphMax = 0;
    KyWinPriCnt = static_cast<int16_t>(std::max(KyWinPriCnt - 3, 500));
    return win;
}

extern "C" int16_t KyWinCreateEx(float x, float y, int16_t width, int16_t height, int16_t face,
                                 int16_t frameType) {
    bool keep_height = (static_cast<uint16_t>(face) & 0x8000) != 0;
    if (!keep_height && height < 84)
        height = 84;
    int16_t win = KyWinCreate(x, y, width, height, frameType);
    KYWINDOW* w = KyWinGet(win);
    if (!w)
        return -1;
    for (int16_t m : {KYWIN_MEMBER_BG, KYWIN_MEMBER_EDGE})
        if (w->spr[m] >= 0)
            KySprRot3DSet(w->spr[m]);
    if (face >= 0 && face < KYWIN_FACE_MAX) {
        KYANM* anim = KyWinAramAnimRead(kFace + static_cast<uint32_t>(face));
        if (anim) {
            int16_t m = KyWinSprSet(win, anim, 0, 48.0f, 48.0f);
            if (m < KYWIN_MEMBER_EXTRA_END)
                KySprRot3DSet(w->spr[m]);
            else
                KyWinAnimDrop(anim);
        }
    }
    KyWinDispOff(win);
    return win;
}

extern "C" int16_t KyWinCreateType(float x, float y, int16_t width, int16_t height,
                                   int16_t type) {
    int16_t frame = type == 6 ? 4 : type == 7 ? 3 : type == 23 ? 5 : 0;
    return KyWinCreateEx(x, y, width, height, type, frame);
}

extern "C" void KyWinKill(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    KyWinBlinkRelease(window);
    if (w->glyph)
        KyMemDirectFree(w->glyph);
    if (w->pluralCopy)
        KyMemDirectFree(w->pluralCopy);
    for (int16_t m = KYWIN_MEMBER_FACE; m < KYWIN_MEMBERS; ++m)
        KyWinMemberKill(w, m);
    KySprGrpKill(w->grp);
    memset(w, 0, sizeof *w);
    w->grp = -1;
}

extern "C" void KyWinRemove(int16_t window) {
    KyWinKill(window);
}

extern "C" int16_t KyWinPartSprCreate(int16_t window, int16_t row, int16_t x, int16_t y) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return KYWIN_MEMBERS;
    int16_t m = KYWIN_MEMBER_PART;
    while (m < KYWIN_MEMBERS && w->spr[m] >= 0)
        ++m;
    if (m < KYWIN_MEMBERS && row >= 0 && row < KYWIN_PART_MAX && KyWinPart[row].anim) {
        const KYWINPART& p = KyWinPart[row];
        if (KyWinMemberCreate(w, m, p.anim, static_cast<int16_t>(w->pri - 1), p.bank) >= 0)
            KySprPosSet(w->grp, m, static_cast<float>(x + p.x - w->w / 2),
                        static_cast<float>(y + p.y - w->h / 2));
        else
            m = KYWIN_MEMBERS;
    } else {
        m = KYWIN_MEMBERS;
    }
    KySprGrpLayerSet(w->grp, static_cast<uint8_t>(w->layer));
    return m;
}

extern "C" int16_t KyWinSprSet(int16_t window, KYANM* anim, int16_t bank, float x, float y) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return KYWIN_MEMBER_EXTRA_END;
    int16_t m = KYWIN_MEMBER_FACE;
    while (m < KYWIN_MEMBER_EXTRA_END && w->spr[m] >= 0)
        ++m;
    if (m == KYWIN_MEMBER_EXTRA_END ||
        KyWinMemberCreate(w, m, anim, static_cast<int16_t>(w->pri - 1), bank) < 0)
        return KYWIN_MEMBER_EXTRA_END;
    KySprPosSet(w->grp, m, x - static_cast<float>(w->w / 2), y - static_cast<float>(w->h / 2));
    return m;
}
