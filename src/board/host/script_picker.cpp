// The scripted roulette: four boxes slide in with one minigame's name, a cursor runs over
// them, slows down and stops on one.
#include "src/board/host/script_internal.h"

#include "characters/minigame.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/windows.h"
#include "src/game/esprite.h"
#include "src/game/objman.h"

#include <cmath>

namespace {
constexpr uint16_t kBoxPri = 257;
constexpr int32_t kBoxMes = 0x2A003D;
constexpr float kBoxY[4] = {193, 223, 253, 283};
constexpr float kDeg = 3.14159265f / 180.0f;

enum : uint8_t { kBusy = 0x1, kShown = 0x2, kKill = 0x4 };
enum : uint8_t { kSlideIn, kIdle, kLit, kUnlit, kWinner, kLeave };

struct Box {
    uint8_t flags;
    uint8_t state;
    int16_t index;
    int16_t counter;
    int16_t frames;
    float x, y, y0;
    float scale;
    int32_t win;
    int32_t mes;
};

struct Picker {
    uint8_t active;
    int16_t spr[3];
    OMOBJECT* box[4];
    int16_t lit;
};
Picker s_picker;

void box_func(OMOBJECT* o);

Box* box_of(OMOBJECT* o) {
    if (!o || o->stat == OM_STAT_FREE || o->func != box_func)
        return nullptr;
    return static_cast<Box*>(o->data);
}

void box_kill(OMOBJECT* o, Box* b) {
    if (b->win >= 0)
        tqWinClose(b->win);
    b->win = -1;
    omDelObj(tqBoardObjManGet(), o);
}

void box_func(OMOBJECT* o) {
    Box* b = box_of(o);
    if (!b)
        return;
    if ((b->flags & kKill) || tqBoardClosing()) {
        box_kill(o, b);
        return;
    }
    if (b->win >= 0)
        tqWinDispSet(b->win, (b->flags & kShown) ? 1 : 0);
    float t = b->frames > 0 ? static_cast<float>(b->counter) / static_cast<float>(b->frames) : 1;
    switch (b->state) {
    case kSlideIn: {
        float s = std::sin(t * 90.0f * kDeg);
        b->x = (b->index & 1) ? 736.0f - 448.0f * s : -160.0f + 448.0f * s;
        if (b->counter++ >= b->frames) {
            b->state = kIdle;
            b->flags &= static_cast<uint8_t>(~kBusy);
        }
        break;
    }
    case kIdle:
        if (s_picker.lit == b->index)
            b->state = kLit;
        break;
    case kLit:
        if (s_picker.lit != b->index) {
            b->state = kUnlit;
            b->counter = 0;
            b->frames = 8;
        }
        break;
    case kUnlit:
        if (b->counter++ >= b->frames)
            b->state = kIdle;
        break;
    case kWinner:
        if (b->counter < b->frames)
            ++b->counter;
        b->scale = 1.0f + 0.2f * std::sin((1.0f - t) * 720.0f * kDeg);
        break;
    case kLeave:
        if (b->counter < b->frames)
            ++b->counter;
        b->y = (96.0f - b->y0) * t + b->y0;
        b->scale = 0.5f * std::cos(t * 90.0f * kDeg) + 0.5f;
        break;
    default:
        break;
    }
    if (b->win < 0)
        return;
    tqWinScaleSet(b->win, b->scale, b->scale);
    float size[2] = {0.0f, 0.0f};
    tqWinMesSizeGet(b->win, size);
    tqWinPosSet(b->win, static_cast<int16_t>(b->x - size[0] * b->scale / 2.0f),
                static_cast<int16_t>(b->y - size[1] * b->scale / 2.0f));
}

int32_t minigame_pick(int32_t kind) {
    int32_t rows[MGTABLE_ROWS];
    int32_t n = 0;
    for (int32_t i = 0; i < MGTABLE_ROWS && MgTableRowTbl[i].ovl != MGTABLE_END; ++i) {
        const MgTableRow& r = MgTableRowTbl[i];
        uint16_t flags = static_cast<uint16_t>(r.zero << 8 | r.flags);
        if (r.category == kind && !(flags & 0x2C0))
            rows[n++] = i;
    }
    return n ? rows[tqRand(static_cast<uint32_t>(n))] : 0xFFFF;
}

int32_t window_open(int32_t mes) {
    int32_t w = tqWinOpenSub(mes);
    tqWinHoldSet(w);
    tqWinPriSet(w, 90);
    return w;
}

void cursor_to(int32_t box) {
    KyESprPosSet(s_picker.spr[2], 288.0f, kBoxY[box]);
    KyESprDispOn(s_picker.spr[2]);
}
} // namespace

extern "C" {
void tqScriptPickerClear(void) {
    s_picker = {};
    s_picker.spr[0] = s_picker.spr[1] = s_picker.spr[2] = -1;
    s_picker.lit = -1;
}

void tqScriptPicker(int32_t kind) {
    tqScriptPickerClear();
    s_picker.active = 1;
    int32_t row = minigame_pick(kind);
    int32_t name = row != 0xFFFF ? static_cast<int32_t>(MgTableRowTbl[row].nameMes) : -1;
    static constexpr uint32_t kSpr[3] = {0x50087, 0x50088, 0x50089};
    static constexpr int16_t kPri[3] = {100, 102, 101};
    static constexpr float kY[3] = {230.4f, 238.4f, 246.4f};
    for (int k = 0; k < 3; ++k) {
        int16_t s = KyESprCreate(tqDataNumMap(kSpr[k]), kPri[k], 0);
        s_picker.spr[k] = s;
        KyESprPosSet(s, 288.0f, kY[k]);
        KyESprLayerSet(s, 32);
        if (k > 0)
            KyESprTPLvlSet(s, 0.5f);
    }
    KyESprDispOff(s_picker.spr[2]);
    for (int i = 1; i <= 30; ++i) {
        float dy = (1.0f - static_cast<float>(i) / 30.0f) * 480.0f;
        for (int k = 0; k < 2; ++k)
            KyESprPosSet(s_picker.spr[k], 288.0f, kY[k] + dy);
        tq_script_frame();
    }
    for (int16_t i = 0; i < 4; ++i) {
        OMOBJECT* o = omAddObj(tqBoardObjManGet(), kBoxPri, 0, 0, -1, box_func);
        s_picker.box[i] = o;
        if (!o)
            continue;
        omObjStatSet(o, OM_STAT_NOCOPY);
        auto* b = static_cast<Box*>(tqMemAllocZero(sizeof(Box)));
        o->data = b;
        b->index = i;
        b->y = b->y0 = kBoxY[i];
        b->x = (i & 1) ? 736.0f : -160.0f;
        b->scale = 1.0f;
        b->flags = kShown | kBusy;
        b->win = window_open(kBoxMes);
        b->mes = name;
        b->state = kSlideIn;
        b->frames = 30;
    }
    s_picker.lit = -1;
    while (box_of(s_picker.box[0]) && (box_of(s_picker.box[0])->flags & kBusy))
        tq_script_frame();
    s_picker.lit = 0;
    int32_t e = static_cast<int32_t>(tqRand(4));
    int32_t f = static_cast<int32_t>(tqRand(30));
    auto l = static_cast<int32_t>((std::sqrt(static_cast<float>((f + 90) * 8 + 49)) - 7.0f) / 2.0f);
    int32_t slowFrom = ((e - l) & 3) * 4 + 48;
    int32_t total = slowFrom + f + 90;
    int32_t countdown = 4, interval = 4;
    for (int32_t frame = 0; frame < total; ++frame) {
        if (countdown > 1) {
            --countdown;
        } else {
            s_picker.lit = static_cast<int16_t>((s_picker.lit + 1) & 3);
            cursor_to(s_picker.lit);
            tqSePlay(1009);
            if (frame > slowFrom)
                ++interval;
            countdown = interval;
        }
        tq_script_frame();
    }
    s_picker.lit = static_cast<int16_t>(e);
    cursor_to(e);
    if (Box* b = box_of(s_picker.box[e])) {
        b->state = kWinner;
        b->counter = 0;
        b->frames = 90;
        if (b->mes >= 0) {
            tqWinClose(b->win);
            b->win = window_open(b->mes);
        }
    }
    tqSePlay(1134);
    for (int i = 0; i < 120; ++i)
        tq_script_frame();
}

void tqScriptPickerEnd(void) {
    if (!s_picker.active)
        return;
    for (int16_t& s : s_picker.spr)
        if (s >= 0) {
            KyESprKill(s);
            s = -1;
        }
    for (OMOBJECT*& o : s_picker.box) {
        if (Box* b = box_of(o))
            b->flags |= kKill;
        o = nullptr;
    }
    s_picker.active = 0;
}
}
