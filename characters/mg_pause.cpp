// The minigame pause screen (a title and the instruction windows sliding in and out), the
// skip prompt that lets a human player leave a minigame with Z, and the object that ends a
// minigame from the pause screen.
#include "characters/minigame.h"

#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/objman.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/sprite.h"
#include "src/game/sysobj.h"
#include "src/game/window.h"
#include "src/game/wipe.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kFlagNoPause = 0x1000B;
constexpr uint32_t kFlagNoPause2 = 0x30005;
constexpr uint32_t kFlagSkip = 0x1000F;
constexpr uint32_t kFlagThirdSet = 0x30002;
constexpr uint32_t kTitleMes = 0x420010;
constexpr uint32_t kHintMes = 0x420009;
constexpr uint32_t kPromptAnim = 0x240006;
// Lets a process run while the system pause holds the others.
constexpr uint16_t kRunsInPause = KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B;
constexpr uint16_t kZ = 0x10;
constexpr int32_t kPauseSe = 5;
constexpr int32_t kQuitSe = 3;
constexpr float kSkipY[5] = {53, 424, 240, 384, 102};

KYPROCESS* s_proc;
uint8_t s_resume;
int32_t s_shown;
MgSeqWork s_title;

struct SkipRow {
    int16_t ovl;
    int16_t pos;
};

// Overlays 6 to 87 (65 twice, the second never reached), then the end.
constexpr int kSkipRows = 84;
constexpr std::array<SkipRow, kSkipRows> make_skip_rows() {
    std::array<SkipRow, kSkipRows> t{};
    int n = 0;
    for (int16_t ovl = 6; ovl <= 87; ++ovl) {
        // Prompts keep clear of each category's usual score area.
        int k = ovl - 6;
        int16_t pos = k < 23 ? 0 : k < 39 ? 1 : k < 51 ? 2 : k < 57 ? 3 : 4;
        t[n++] = {ovl, pos};
        if (ovl == 65)
            t[n++] = {ovl, 1};
    }
    t[n] = {-1, 0};
    return t;
}
constexpr std::array<SkipRow, kSkipRows> kSkipTbl = make_skip_rows();
static_assert(kSkipTbl[82].ovl == 87 && kSkipTbl[83].ovl == -1);

bool pause_locked() {
    return KyFlagCheck(kFlagNoPause) || KyFlagCheck(kFlagNoPause2);
}

float sin_deg(float d) {
    return std::sin(d * static_cast<float>(M_PI / 180.0));
}
float cos_deg(float d) {
    return std::cos(d * static_cast<float>(M_PI / 180.0));
}

int skip_row_of(int32_t ovl) {
    for (int i = 0; kSkipTbl[i].ovl != -1; ++i)
        if (kSkipTbl[i].ovl == ovl)
            return i;
    return -1;
}

// The windows of the pause screen, -1 when not made.
struct PauseWins {
    int16_t hint = -1, first = -1, second = -1;
};

int16_t text_window(float y, uint32_t mes, const int16_t* chars, int n) {
    int16_t w = KyWinCreate(-10000.0f, y, 412, 120, 0);
    if (w < 0)
        return w;
    KyWinPriSet(w, 5);
    KyWinDispOn(w);
    KyWinSpeedSet(w, 0);
    for (int i = 0; i < n; ++i)
        KyWinInsertMesSet(w, static_cast<uint32_t>(chars[i]), static_cast<int16_t>(i));
    KyWinMesSet(w, mes);
    return w;
}

void win_pos(int16_t w, float x, float y) {
    if (w >= 0)
        KyWinPosSet(w, x, y);
}

// One step of the slide, w running 0..1 (1 fully in).
void slide_step(const PauseWins& wins, int16_t title, bool alone, float w) {
    if (alone) {
        KySprGrpPosSet(title, 288.0f, w * 290.0f - 50.0f);
        return;
    }
    KySprGrpPosSet(title, 288.0f, 150.0f * w - 50.0f);
    if (wins.second >= 0) {
        win_pos(wins.first, 482.0f * w - 400.0f, 140.0f);
        win_pos(wins.second, 400.0f - 318.0f * w, 272.0f);
        win_pos(wins.hint, 82.0f, 100.0f * (1.0f - w) + 404.0f);
    } else {
        win_pos(wins.first, 482.0f * w - 400.0f, 170.0f);
        win_pos(wins.hint, 400.0f - 318.0f * w, 404.0f);
    }
}

const uint32_t* message_set(int32_t ovl, int row) {
    const MgTableRow& r = MgTableRowTbl[row];
    if (KyFlagCheck(kFlagThirdSet))
        return r.mes2;
    if (tqPhaseCopy != 0 || (ovl == 83 && GwSystem.unk03A == 1))
        return r.mes1;
    return r.mes0;
}

void pause_proc() {
    KyAudSePlay(kPauseSe);
    std::memset(&s_title, 0, sizeof s_title);
    for (int16_t& g : s_title.grp)
        g = -1;
    for (int16_t& s : s_title.spr)
        s = -1;
    int16_t title = -1;
    if (MgSeqMesCreate(&s_title, kTitleMes) != MGSEQ_NONE) {
        title = s_title.grp[0];
        for (int16_t m = 0; m < s_title.memberNum; ++m)
            KySprPriSet(title, m, 0);
    }
    // Players by group, each group in player order; a group outside 0..3 is left out.
    int16_t chars[4];
    int n = 0;
    for (int16_t g = 0; g < 4; ++g)
        for (const GWPLAYERCONF& p : GwPlayerConf)
            if (p.unk6 == g)
                chars[n++] = p.character;
    const int32_t ovl = omCurrentOvlGet();
    const int row = MgNoToIndex(static_cast<int16_t>(ovl));
    uint32_t text1 = 0, text2 = 0;
    if (row >= 0) {
        const uint32_t* set = message_set(ovl, row);
        text1 = set[1];
        text2 = set[2];
    }
    const bool alone = text1 == 0 && text2 == 0;
    PauseWins wins;
    if (!alone) {
        if (omQuitAllowed && !KyFlagCheck(kFlagSkip)) {
            wins.hint = KyWinCreate(-10000.0f, 400.0f, 412, 42, 0);
            if (wins.hint >= 0) {
                KyWinPriSet(wins.hint, 5);
                KyWinDispOn(wins.hint);
                KyWinSpeedSet(wins.hint, 0);
                KyWinAttrSet(wins.hint, 0x800);
                KyWinMesSet(wins.hint, kHintMes);
            }
        }
        if (text2 != 0) {
            wins.first = text_window(140.0f, text1, chars, n);
            wins.second = text_window(276.0f, text2, chars, n);
        } else {
            wins.first = text_window(170.0f, text1, chars, n);
        }
    }
    for (int v = 1; v <= 20; ++v) {
        slide_step(wins, title, alone, sin_deg(4.5f * static_cast<float>(v)));
        KyPrcYield();
    }
    MgPauseEnable(1);
    s_shown = 1;
    while (s_resume != 1)
        KyPrcYield();
    s_shown = 0;
    for (int o = 9; o <= 90; o += 9) {
        slide_step(wins, title, alone, cos_deg(static_cast<float>(o)));
        KyPrcYield();
    }
    omSysPauseCtrl(0);
    for (int16_t w : {wins.hint, wins.first, wins.second})
        if (w >= 0)
            KyWinRemove(w);
    if (title >= 0)
        KySprGrpKill(title);
    s_proc = nullptr;
    KyPrcEnd();
}

bool wants_skip(uint8_t category) {
    if (category == 8)
        return false;
    for (const GWPLAYERCONF& p : GwPlayerConf) {
        if (p.computer || p.padPort < 0 || p.padPort > 3)
            continue;
        if (category == 6 && p.unk6 >= 2)
            continue;
        if (KyPadState.pressed[p.padPort] & kZ)
            return true;
    }
    return false;
}

void quit_request() {
    omSysExitReq = 1;
    // Nothing may sound while the minigame is left.
    KyAudSndOff = 1;
}

void skip_proc() {
    const int32_t ovl = omCurrentOvlGet();
    const int at = skip_row_of(ovl);
    const int16_t pos = at >= 0 ? kSkipTbl[at].pos : 0;
    int row = MgNoToIndex(static_cast<int16_t>(ovl));
    if (row < 0)
        row = 0;
    const uint8_t category = MgTableRowTbl[row].category;
    int16_t grp = KySprGrpCreate(1);
    int16_t spr = MgSeqSprCreate(kPromptAnim, 0);
    if (grp >= 0 && spr >= 0) {
        KySprGrpMemberSet(grp, 0, spr);
        KySprPosSet(grp, 0, 0.0f, 0.0f);
        KySprGrpPosSet(grp, 288.0f, kSkipY[pos]);
    }
    for (;;) {
        while (KyWipeStarted == 0) {
            KySprAttrSet(grp, 0, KYSPR_ATTR_DISPOFF);
            KyPrcYield();
        }
        while (KyWipeStarted != 0) {
            if (KyWipeCheck() || omSysPauseCheck()) {
                KySprAttrSet(grp, 0, KYSPR_ATTR_DISPOFF);
                KyPrcYield();
                break;
            }
            KySprAttrReset(grp, 0, KYSPR_ATTR_DISPOFF);
            if (wants_skip(category)) {
                KySprAttrSet(grp, 0, KYSPR_ATTR_DISPOFF);
                quit_request();
                KyPrcEnd();
            }
            KySprTPLvlSet(grp, 0, 0.7f);
            KyPrcYield();
        }
    }
}
} // namespace

extern "C" void MgPauseEnable(int32_t on) {
    if (!pause_locked())
        omSysPauseEnable(on);
}

extern "C" KYPROCESS* MgPauseCreate(void) {
    if (!pause_locked())
        omSysPauseEnable(0);
    KyWinSysInit(0);
    s_proc = KyPrcCreate(pause_proc, 100, 4096, 0);
    if (s_proc)
        KyPrcFlagsSet(s_proc, kRunsInPause);
    s_resume = 0;
    s_shown = 0;
    return s_proc;
}

extern "C" void MgPauseRequest(void) {
    s_resume = 1;
}

extern "C" int32_t MgPauseShown(void) {
    return s_shown;
}

extern "C" void MgPauseStart(void) {
    if (!KyFlagCheck(kFlagSkip))
        return;
    KyWipeStarted = 0;
    if (skip_row_of(omCurrentOvlGet()) < 0)
        return;
    if (KYPROCESS* p = KyPrcChildCreate(skip_proc, 10, 0x2000, 0, KyPrcSelf()))
        KyPrcFlagsSet(p, kRunsInPause);
}

extern "C" void MgPauseObj(OMOBJECT* o) {
    omQuitChosen = 0;
    KYPROCESS* man = omObjManLast();
    if (o->work[3] == 0) {
        o->work[3] = 1;
        if (MgNoToIndex(static_cast<int16_t>(omCurrentOvlGet())) == -1) {
            if (man)
                omDelObj(man, o);
            return;
        }
    }
    if (!omSysPauseCheck() || KyFlagCheck(kFlagSkip) || !s_shown || !omSysPauseObj)
        return;
    const int32_t port = omSysPauseObj->work[1];
    if (port < 0 || port > 3 || !(KyPadState.pressed[port] & kZ))
        return;
    KyAudSePlay(kQuitSe);
    s_resume = 1;
    omSysPauseCtrl(0);
    quit_request();
    omQuitChosen = 1;
    if (man)
        omDelObj(man, o);
}
