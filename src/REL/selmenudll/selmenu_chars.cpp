// The select menu's character select: the eleven models, one per player's quarter of the
// screen, the human players' choices and the computer players' random characters.
#include "src/REL/selmenudll/selmenu.h"

#include "characters/character.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/print.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/wipe.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t kModelBase = 0xCC0000;
constexpr int16_t kNeverGiven = 4; // no computer player gets this character

bool held_by_human(int16_t c) {
    for (const SMPLAYER& p : SMPlayer)
        if (!p.computer && p.character == c)
            return true;
    return false;
}

void mark_humans() {
    for (const SMPLAYER& p : SMPlayer)
        if (!p.computer && p.character >= 0 && p.character < SM_CHARS)
            SMCharUsed[p.character] = 1;
}

// The next character in direction d (wrapping over the select's range) that no human
// holds; the same one when every other is held.
int16_t step_char(int16_t c, int16_t d) {
    int16_t n = c;
    for (int k = 0; k < SM_CHARS; ++k) {
        n = static_cast<int16_t>((n + d + SM_CHARS) % SM_CHARS);
        if (!held_by_human(n))
            return n;
    }
    return c;
}

void kill_models() {
    for (int16_t& m : SMCharModel) {
        if (m >= 0)
            Ky3DModelKill(m);
        m = -1;
    }
}

void finish(OMOBJECT* object) {
    memset(SMCharUsed, 0, sizeof SMCharUsed);
    mark_humans();
    SMCharUsed[kNeverGiven] = 1;
    for (SMPLAYER& p : SMPlayer) {
        if (!p.computer)
            continue;
        int16_t free[SM_CHARS];
        int16_t count = 0;
        for (int16_t c = 0; c < SM_CHARS; ++c)
            if (!SMCharUsed[c])
                free[count++] = c;
        if (count == 0)
            continue;
        p.character = free[KyRandByte() % count];
        SMCharUsed[p.character] = 1;
    }
    for (int i = 0; i < 4; ++i) {
        GWPLAYERCONF& c = GwPlayerConf[i];
        c.character = SMPlayer[i].character;
        c.padPort = SMPlayer[i].padPort;
        c.unk4 = SMPlayer[i].difficulty;
        c.unk6 = SMPlayer[i].group;
        c.computer = SMPlayer[i].computer;
    }
    CharDataRelease(-1);
    printf("%d,%d,%d,%d\n", SMPlayer[0].character, SMPlayer[1].character, SMPlayer[2].character,
           SMPlayer[3].character);
    for (const SMPLAYER& p : SMPlayer)
        if (CharARAMHandleGet(p.character) == 0)
            CharARAMPreloadAsync(p.character);
    KyWipeCreate(2, 0, 20);
    object->func = SMStart;
}

void print_quarter(int p) {
    const int16_t x0 = static_cast<int16_t>((p & 1) * 320);
    const int16_t y0 = static_cast<int16_t>((p >> 1) * 240);
    const SMPLAYER& pl = SMPlayer[p];
    if (pl.computer) {
        KyPrintColour = 14;
        KyPrint(static_cast<int16_t>(x0 + 124), static_cast<int16_t>(y0 + 108), 3, "\xFD\x07"
                                                                                   "COM");
        return;
    }
    const char* name = pl.character >= 0 && pl.character < SM_CHAR_NAMES ? SMCharName[pl.character]
                                                                         : "";
    const int16_t n = static_cast<int16_t>(strlen(name));
    KyPrintColour = SMDecided[p] ? 15 : 12;
    KyPrint(static_cast<int16_t>(x0 + (320 - 16 * n) / 2), static_cast<int16_t>(y0 + 176), 2,
            SMDecided[p] ? "\xFD\x08%s" : "\xFD\x05%s", name);
}
} // namespace

extern "C" {

void SMCharLoad(OMOBJECT* object) {
    for (int16_t k = 0; k < SM_CHARS; ++k) {
        SMCharModel[k] = -1;
        void* data = KyDataSelHeapReadNum(kModelBase + 2u * k, OM_OVL_TAG, HEAP_MODEL);
        int16_t model = data ? Ky3DModelCreate(data) : int16_t{-1};
        if (model < 0)
            continue;
        SMCharModel[k] = model;
        Ky3DModelPosSet(model, 0, 0, 0);
        Ky3DModelAttrSet(model, 0x40000001);
        if (void* motion = KyDataSelHeapReadNum(kModelBase + 2u * k + 1, OM_OVL_TAG, HEAP_MODEL)) {
            int16_t id = Ky3DModelMotionCreate(model, motion);
            if (id >= 0)
                Ky3DMotionSet(model, id);
        }
    }
    memset(SMCharUsed, 0, sizeof SMCharUsed);
    memset(SMDecided, 0, sizeof SMDecided);
    mark_humans();
    object->func = SMCharSel;
}

void SMCharSel(OMOBJECT* object) {
    SMPadRead();
    for (int16_t m : SMCharModel)
        if (m >= 0)
            Ky3DModelAttrSet(m, 1);
    int humans = 0, decided = 0;
    for (int p = 0; p < 4; ++p) {
        const SMPLAYER& pl = SMPlayer[p];
        if (pl.computer)
            continue;
        ++humans;
        decided += SMDecided[p] != 0;
        int16_t m = pl.character >= 0 && pl.character < SM_CHARS ? SMCharModel[pl.character] : -1;
        if (m >= 0) {
            Ky3DModelAttrReset(m, 1);
            Ky3DModelCameraSet(m, static_cast<uint16_t>(1u << p));
        }
    }
    // Only the humans' choices are waited for: a computer player sharing a human's pad
    // could be marked decided as well and would keep the counts apart for ever.
    if (humans == decided) {
        finish(object);
        return;
    }
    for (int p = 0; p < 4; ++p) {
        SMPLAYER& pl = SMPlayer[p];
        const int port = pl.padPort & 3;
        const uint8_t dir = SMDirEdge(port);
        const uint16_t btn = KyPadState.pressed[port];
        if (!SMDecided[p]) {
            if (dir & KYPAD_DIR_LEFT)
                pl.character = step_char(pl.character, -1);
            else if (dir & KYPAD_DIR_RIGHT)
                pl.character = step_char(pl.character, 1);
            if (btn & SM_PAD_A)
                SMDecided[p] = 1;
        }
        if (btn & SM_PAD_B) {
            bool any = false;
            for (int16_t d : SMDecided)
                any = any || d;
            if (!any) {
                kill_models();
                object->func = SMPageList;
                return;
            }
            SMDecided[p] = 0;
        }
        if (btn & SM_PAD_START) {
            for (int q = 0; q < 4; ++q)
                if (!SMPlayer[q].computer)
                    SMDecided[q] = 1;
            return;
        }
    }
    for (int p = 0; p < 4; ++p)
        print_quarter(p);
}
}
