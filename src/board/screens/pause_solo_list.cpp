// The single-player pause screen: its minigame lists (every minigame of the table sorted
// into its category with what the player has played and collected) and their windows.
#include "characters/minigame.h"
#include "runtime/config/window_policy.h"
#include "runtime/memory/process.h"
#include "src/board/board_math.h"
#include "src/board/events/events.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/mes.h"
#include "src/game/pad.h"

#include <initializer_list>

tqSoloList tqSoloLists[TQ_SOLO_CATEGORIES];

namespace {
constexpr uint8_t kSoloUse = 0x80;
constexpr uint16_t kLeftOut = 82; // a single-player row that is no minigame to collect
constexpr int32_t kFirstNumber = 601;
} // namespace

extern "C" {
int32_t tqSoloListCategoryOf(const MgTableRow* row) {
    if (row->flags & kSoloUse)
        return row->ovl == kLeftOut ? -1 : 5;
    switch (row->category) {
    case 0:
    case 1:
    case 2:
    case 3:
        return row->category;
    case 6:
        return 4;
    default:
        return -1;
    }
}

int32_t tqSoloListBuild(void) {
    for (int32_t c = 0; c < TQ_SOLO_CATEGORIES; c++)
        tqSoloLists[c] = {static_cast<int8_t>(c), 0, 0, {}};
    for (int32_t k = 0; k < static_cast<int32_t>(MgTableRowTbl.size()); k++) {
        const MgTableRow& row = MgTableRowTbl[static_cast<size_t>(k)];
        if (row.ovl == MGTABLE_END)
            break;
        int32_t c = tqSoloListCategoryOf(&row);
        if (c < 0)
            continue;
        tqSoloList& l = tqSoloLists[c];
        if (l.count >= TQ_SOLO_LIST_MAX)
            continue;
        uint8_t state = static_cast<uint8_t>((GwMgPlayedCheck(k + kFirstNumber) ? 1 : 0) |
                                             (tqSoloMgCheck(k + kFirstNumber) ? 2 : 0));
        l.entry[l.count++] = {static_cast<int16_t>(k), state};
        if (state)
            l.known++;
    }
    int32_t known = 0;
    for (const tqSoloList& l : tqSoloLists)
        known += l.known;
    return known;
}
}

// The single-player pause screen: the star distance, the known count, the list of one
// category in two columns with arrows, L and R to change the category.
namespace {
constexpr int32_t kSprites = 14;
constexpr int16_t kUp = 12, kDown = 13;
constexpr uint16_t kL = 0x40, kR = 0x20, kA = 0x100, kStart = 0x1000;
constexpr uint32_t kCategoryTitle[TQ_SOLO_CATEGORIES] = {0x28001F, 0x280020, 0x280021,
                                                         0x280022, 0x280023, 0x280026};
constexpr uint32_t kColumns = 0x28001A, kUnknown = 0x28001C, kPlayed = 0x28001D,
                   kCollected = 0x28001E;
constexpr int32_t kRows = 8;

struct SoloScreen {
    int16_t spr[kSprites];
    int32_t win[4]; // blank, left column, right column, title
    int32_t hint;   // the category hint line
    int32_t category, first;
    int32_t delay;
    int32_t pulse[2]; // up, down
    bool usable[2];
};
SoloScreen s_solo;

void sprite_make(int32_t i, uint32_t file, float x, float y) {
    int16_t s = KyESprCreate(tqDataNumMap(0x80000u | file), i == 0 ? 2000 : 100, 0);
    s_solo.spr[i] = s;
    KyESprAttrSet(s, 8);
    KyESprPosSet(s, x, y);
}

void digits_show(int32_t dist, int32_t known) {
    int16_t* s = s_solo.spr;
    bool one = dist < 2;
    for (int32_t i : {2, 3})
        one ? KyESprDispOff(s[i]) : KyESprDispOn(s[i]);
    for (int32_t i : {4, 5})
        one ? KyESprDispOn(s[i]) : KyESprDispOff(s[i]);
    if (dist >= 10) {
        KyESprBankSet(s[6], static_cast<int16_t>(dist / 10 > 14 ? 14 : dist / 10));
        KyESprDispOn(s[6]);
    }
    if (dist % 10 > 0)
        KyESprBankSet(s[7], static_cast<int16_t>(dist % 10 + (dist < 6 ? 9 : 0)));
    KyESprBankSet(s[9], 10);
    if (known >= 10) {
        KyESprDispOn(s[11]);
        KyESprBankSet(s[10], static_cast<int16_t>(known / 10 > 14 ? 14 : known / 10));
        if (known % 10 > 0)
            KyESprBankSet(s[11], static_cast<int16_t>(known % 10));
    } else {
        KyESprDispOff(s[11]);
        if (known % 10 > 0)
            KyESprBankSet(s[10], static_cast<int16_t>(known % 10));
    }
}

int32_t star_distance() {
    uint8_t cur = GwSystem.curPlayer;
    int32_t v = tqMasuDistType(GwPlayer[cur < 4 ? cur : 0].space, 7);
    return v < 0 || v >= tqMasuNumGet() + 1 ? 0 : v;
}

void arrow_frame(int32_t k) {
    int16_t s = s_solo.spr[k == 0 ? kUp : kDown];
    bool usable = s_solo.usable[k];
    if (usable) {
        KyESprDispOn(s);
        KyESprTPLvlSet(s, 1.0f);
    }
    if (s_solo.pulse[k] > 0) {
        s_solo.pulse[k]--;
        float a = static_cast<float>(s_solo.pulse[k]) * 0.125f * 90.0f;
        float scale = 1.5f - 0.5f * tqCosD(a);
        KyESprScaleSet(s, scale, scale);
        if (!usable)
            KyESprTPLvlSet(s, tqSinD(a));
        return;
    }
    KyESprScaleSet(s, 1.0f, 1.0f);
    if (!usable)
        KyESprDispOff(s);
}

bool pressed(int32_t port, uint16_t button) {
    return (KyPadState.pressed[port] & button) != 0;
}
} // namespace

extern "C" {
void tqListWinShow(int32_t category, int32_t first) {
    int32_t c = category < 0 || category >= TQ_SOLO_CATEGORIES ? 0 : category;
    const tqSoloList& l = tqSoloLists[c];
    int32_t title = s_solo.win[3];
    tqWinMesSet(title, static_cast<int32_t>(kCategoryTitle[c]));
    float scale = tqLangIndexGet() == 0 ? 1.0f : 0.85f;
    tqWinScaleSet(title, scale, scale);
    float size[2] = {};
    tqWinMesSizeGet(title, size);
    tqWinPosSet(title, static_cast<int16_t>(288.0f - size[0] * scale / 2.0f),
                static_cast<int16_t>(136.0f - size[1] / 2.0f));
    for (int32_t i = 0; i < kRows; i++) {
        int32_t e = first + i;
        int32_t win = s_solo.win[1 + (i & 1)];
        int32_t name, state;
        if (e >= l.count) {
            name = static_cast<int32_t>(KyMesAddr(" "));
            state = static_cast<int32_t>(kPlayed);
        } else if (l.entry[e].state == 0) {
            name = static_cast<int32_t>(kUnknown);
            state = static_cast<int32_t>(kPlayed);
        } else {
            name = static_cast<int32_t>(MgTableRowTbl[static_cast<size_t>(l.entry[e].row)].nameMes);
            state = static_cast<int32_t>(l.entry[e].state == 1 ? kPlayed : kCollected);
        }
        tqWinInsertSet(win, name, i / 2);
        tqWinInsertSet(win, state, 4 + i / 2);
    }
    tqWinMesSet(s_solo.win[1], static_cast<int32_t>(kColumns));
    tqWinMesSet(s_solo.win[2], static_cast<int32_t>(kColumns));
    s_solo.usable[0] = first > 0;
    s_solo.usable[1] = first + kRows < l.count;
}

void tqPauseSoloShow(void) {
    const bool lang0 = tqLangIndexGet() == 0;
    const float off0[6] = {-48, 48, -48, 48, -12, 12};
    const float offN[6] = {-28, -28, -28, -28, -64, -40};
    const float* off = lang0 ? off0 : offN;
    s_solo = {};
    for (int16_t& spr : s_solo.spr)
        spr = -1;
    sprite_make(0, 0x2C, 288, 136);
    sprite_make(1, 0x28, 472, 72);
    const uint16_t files[6] = {0x29, 0x29, 0x2B, 0x2B, 0x2A, 0x2A};
    for (int32_t i = 0; i < 6; i++)
        sprite_make(2 + i, files[i], 472 + off[i], 72);
    KyESprBankSet(s_solo.spr[3], 1);
    KyESprBankSet(s_solo.spr[5], 1);
    KyESprDispOff(s_solo.spr[6]);
    sprite_make(8, 0x27, 480, 152);
    const float xs[3] = {504, 524, 542};
    for (int32_t i = 0; i < 3; i++)
        sprite_make(9 + i, 0x26, xs[i], 152);
    for (int32_t i = 8; i < 12; i++)
        KyESprScaleSet(s_solo.spr[i], 1.2f, 1.2f);
    sprite_make(kUp, 0x20, 288, 172);
    KyESprBankSet(s_solo.spr[kUp], 1);
    sprite_make(kDown, 0x20, 288, 312);
    KyESprBankSet(s_solo.spr[kDown], 3);
    KyESprDispOff(s_solo.spr[kUp]);
    KyESprDispOff(s_solo.spr[kDown]);
    int32_t known = tqSoloListBuild();
    digits_show(star_distance(), known);
    s_solo.hint = tqWinOpenSub(static_cast<int32_t>(0x280027));
    float at[2] = {};
    tqWinCenterPosGet(s_solo.hint, at);
    tqWinPosSet(s_solo.hint, static_cast<int16_t>(at[0]), 332);
    s_solo.win[0] = tqWinOpenBlank();
    tqWinSizeSet(s_solo.win[0], 540, 120);
    tqWinPosSet(s_solo.win[0], 18, 180);
    float factor = widescreen_x_scale();
    for (int32_t k = 0; k < 2; k++) {
        int32_t w = tqWinOpenSub(static_cast<int32_t>(kColumns));
        s_solo.win[1 + k] = w;
        float size[2] = {};
        tqWinMesSizeGet(w, size);
        tqWinSizeSet(w, 268.0f * factor, size[1]);
        tqWinPosSet(w, static_cast<int16_t>(22.0f + 268.0f * factor * static_cast<float>(k)), 184);
    }
    int32_t t = tqWinOpenSub(static_cast<int32_t>(kCategoryTitle[0]));
    s_solo.win[3] = t;
    float size[2] = {};
    tqWinMesSizeGet(t, size);
    tqWinPosSet(t, static_cast<int16_t>(288.0f - size[0] / 2.0f),
                static_cast<int16_t>(132.0f - size[1] / 2.0f));
    KyPrcYield();
    tqListWinShow(0, 0);
}

int32_t tqPauseSoloFrame(int32_t port) {
    for (int32_t k = 0; k < 2; k++)
        arrow_frame(k);
    if (port < 0 || port > 3 || KyPadState.error[port] != 0)
        return TQ_PAUSE_SOLO_STAY;
    // The pause screen plays the menu's sound.
    if (pressed(port, kA))
        return TQ_PAUSE_SOLO_MENU;
    if (pressed(port, kStart))
        return TQ_PAUSE_SOLO_RESUME;
    if (s_solo.delay > 0) {
        s_solo.delay--;
        return TQ_PAUSE_SOLO_STAY;
    }
    int32_t category = s_solo.category, first = s_solo.first;
    uint16_t rep = KyPadState.repeat[port];
    if (rep & (kL | kR)) {
        category = (rep & kL) ? (category + TQ_SOLO_CATEGORIES - 1) % TQ_SOLO_CATEGORIES
                              : (category + 1) % TQ_SOLO_CATEGORIES;
        first = 0;
        s_solo.pulse[0] = s_solo.pulse[1] = 0;
        s_solo.delay = 8;
    } else {
        uint8_t dir = KyPadState.dirRepeat[port];
        int32_t count = tqSoloLists[category].count;
        if ((dir & 4) && first + kRows < count) {
            first += 2;
            s_solo.pulse[1] = 8;
        } else if ((dir & 8) && first > 0) {
            first = first - 2 < 0 ? 0 : first - 2;
            s_solo.pulse[0] = 8;
        }
    }
    if (category != s_solo.category || first != s_solo.first) {
        s_solo.category = category;
        s_solo.first = first;
        tqSePlay(0);
        tqListWinShow(category, first);
    }
    return TQ_PAUSE_SOLO_STAY;
}

void tqPauseSoloRemove(void) {
    for (int16_t& s : s_solo.spr) {
        if (s >= 0)
            KyESprKill(s);
        s = -1;
    }
    for (int32_t& w : s_solo.win) {
        if (w >= 0)
            tqWinClose(w);
        w = -1;
    }
    if (s_solo.hint >= 0)
        tqWinClose(s_solo.hint);
    s_solo.hint = -1;
}

int32_t tqPauseSoloCategoryGet(void) {
    return s_solo.category;
}
int32_t tqPauseSoloFirstGet(void) {
    return s_solo.first;
}
int16_t tqPauseSoloArrowGet(int32_t k) {
    return s_solo.spr[k == 0 ? kUp : kDown];
}
}
