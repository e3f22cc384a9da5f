// The select menu's player page (pad, computer or human, group, difficulty of the four
// players) and sound page (the sound layer's 3D parameters and the music switch).
#include "src/REL/selmenudll/selmenu.h"

#include "src/game/kyaud.h"
#include "src/game/pad.h"
#include "src/game/print.h"
#include "src/game/random.h"
#include "src/null/sdk_stubs.h"

#include <cstdint>

namespace {
const char* const kDifficulty[4] = {"EASY", "NORMAL", "HARD", "VERYHARD"};

int16_t wrap4(int32_t v) {
    return static_cast<int16_t>(v & 3);
}

// The signed byte at offset 12 of an effect's index entry, 0 without one.
int16_t index_value() {
    const auto* entry = static_cast<const int8_t*>(vrxSeGetIndexPtr());
    return entry ? entry[12] : 0;
}

void edit_player(SMPLAYER& p, int32_t d) {
    switch (SMPlayerField) {
    case 0:
        p.computer = static_cast<int16_t>(!p.computer);
        break;
    case 1:
        p.padPort = wrap4(p.padPort + d);
        break;
    case 2:
        p.group = wrap4(p.group + d);
        break;
    default:
        p.difficulty = wrap4(p.difficulty + d);
        break;
    }
}
} // namespace

extern "C" {

void SMPlayerOpen(OMOBJECT* object) {
    SMPlayerEdit = 0;
    SMPlayerCursor = 0;
    SMPlayerField = 0;
    object->func = SMPlayerPage;
}

void SMPlayerPage(OMOBJECT* object) {
    SMPadRead();
    for (int p = 0; p < 4; ++p) {
        const int16_t x0 = static_cast<int16_t>((p & 1) * 320);
        const int16_t y0 = static_cast<int16_t>((p >> 1) * 240);
        const SMPLAYER& pl = SMPlayer[p];
        KyPrintColour = p == SMPlayerCursor && !SMPlayerEdit ? 13 : 12;
        KyPrint(static_cast<int16_t>(x0 + 96), static_cast<int16_t>(y0 + 48), 2, "PLAYER:%d", p);
        const bool editing = SMPlayerEdit && p == SMPlayerCursor;
        auto colour = [&](int field) { return editing ? (field == SMPlayerField ? 13 : 12) : 4; };
        const int16_t x = static_cast<int16_t>(x0 + 64);
        KyPrintColour = colour(0);
        KyPrint(x, static_cast<int16_t>(y0 + 80), 2, " PAD%d:%s", pl.padPort,
                pl.computer ? "COM" : "HUMAN");
        KyPrintColour = colour(1);
        KyPrint(x, static_cast<int16_t>(y0 + 96), 2, "PADNO:%d", pl.padPort);
        KyPrintColour = colour(2);
        KyPrint(x, static_cast<int16_t>(y0 + 112), 2, "  GRP:%d", pl.group);
        KyPrintColour = colour(3);
        KyPrint(x, static_cast<int16_t>(y0 + 128), 2, "  DIF:%s", kDifficulty[pl.difficulty & 3]);
    }
    const uint8_t dir = SMDirEdgeAll();
    const uint16_t btn = SMBtnAll();
    if (!SMPlayerEdit) {
        if (dir & (KYPAD_DIR_LEFT | KYPAD_DIR_RIGHT))
            SMPlayerCursor = static_cast<int16_t>(SMPlayerCursor ^ 1);
        if (dir & KYPAD_DIR_DOWN) {
            SMPlayerCursor = static_cast<int16_t>(SMPlayerCursor + 2);
            if (SMPlayerCursor > 3)
                SMPlayerCursor = static_cast<int16_t>(SMPlayerCursor - 2);
        }
        if (dir & KYPAD_DIR_UP) {
            SMPlayerCursor = static_cast<int16_t>(SMPlayerCursor - 2);
            if (SMPlayerCursor < 0)
                SMPlayerCursor = static_cast<int16_t>(SMPlayerCursor + 2);
        }
        if (btn & SM_PAD_A) {
            SMPlayerEdit = 1;
        } else if (btn & (SM_PAD_B | SM_PAD_Y)) {
            object->func = SMPageList;
        } else if (btn & SM_PAD_START) {
            for (int n = 0; n < 100; ++n) {
                SMPLAYER& a = SMPlayer[KyRandMod(4)];
                SMPLAYER& b = SMPlayer[KyRandMod(4)];
                const int16_t g = a.group;
                a.group = b.group;
                b.group = g;
            }
        }
        return;
    }
    if (dir & KYPAD_DIR_UP)
        SMPlayerField = static_cast<int16_t>(SMPlayerField == 0 ? 3 : SMPlayerField - 1);
    if (dir & KYPAD_DIR_DOWN)
        SMPlayerField = static_cast<int16_t>(SMPlayerField == 3 ? 0 : SMPlayerField + 1);
    if (dir & KYPAD_DIR_LEFT)
        edit_player(SMPlayer[SMPlayerCursor], -1);
    else if (dir & KYPAD_DIR_RIGHT)
        edit_player(SMPlayer[SMPlayerCursor], 1);
    if (btn & (SM_PAD_A | SM_PAD_B))
        SMPlayerEdit = 0;
    else if (btn & SM_PAD_Y)
        object->func = SMPageList;
}

void SMSoundOpen(OMOBJECT* object) {
    SMSoundValue = index_value();
    object->func = SMSoundPage;
}

void SMSoundPage(OMOBJECT* object) {
    SMPadRead();
    const uint8_t dir = SMDirEdgeAll();
    const uint16_t btn = SMBtnAll();
    if (dir & KYPAD_DIR_UP)
        SMSoundField = static_cast<int16_t>(SMSoundField == 0 ? 7 : SMSoundField - 1);
    if (dir & KYPAD_DIR_DOWN)
        SMSoundField = static_cast<int16_t>(SMSoundField == 7 ? 0 : SMSoundField + 1);
    if (dir & (KYPAD_DIR_LEFT | KYPAD_DIR_RIGHT)) {
        int32_t step = dir & KYPAD_DIR_LEFT ? -10 : 10;
        if (KyPadState.held[0] & SM_PAD_Z)
            step *= 10;
        if (SMSoundField <= 4) {
            KyAudListenerOfs[SMSoundField] += static_cast<float>(step);
        } else if (SMSoundField == 5) {
            const int32_t no = SMSoundDataNo + step / 10;
            SMSoundDataNo = static_cast<int16_t>(no < 0 ? 0 : no);
            SMSoundValue = index_value();
        } else if (SMSoundField == 6) {
            int32_t v = SMSoundValue + step / 10;
            v = v < -127 ? -127 : v > 127 ? 127 : v;
            SMSoundValue = static_cast<int16_t>(v);
            if (auto* entry = static_cast<int8_t*>(vrxSeGetIndexPtr()))
                entry[12] = static_cast<int8_t>(v);
        } else {
            KyAudMusOff = !KyAudMusOff;
            // The music master volume follows the switch (0 off, 127 on); the sound layer
            // answers the call with a log line only.
            vrxMusSetMasterVolume();
        }
    }
    if (btn & SM_PAD_START) {
        if (SMSoundField <= 4)
            KyAudListenerOfs[SMSoundField] = 0;
        else if (SMSoundField == 5)
            SMSoundDataNo = 0;
        else if (SMSoundField == 6)
            SMSoundValue = 0;
        else
            KyAudMusOff = 0;
    }
    if (btn & SM_PAD_B)
        object->func = SMPageList;
    KyPrintColour = 14;
    KyPrint(200, 64, 2, "3DSound Config.");
    static const char* const kLabels[5] = {"Max Distance   %5.1f", "Sound Speed    %5.1f",
                                           "Start Distance %5.1f", "Front Distance %5.1f",
                                           "Back Distance  %5.1f"};
    for (int16_t f = 0; f < SM_SOUND_FIELDS; ++f) {
        KyPrintColour = f == SMSoundField ? 12 : 4;
        const int16_t y = static_cast<int16_t>(96 + 16 * f);
        if (f <= 4)
            KyPrint(140, y, 2, kLabels[f], static_cast<double>(KyAudListenerOfs[f]));
        else if (f == 5)
            KyPrint(140, y, 2, "emiComp DataNo  %04d", SMSoundDataNo);
        else if (f == 6)
            KyPrint(140, y, 2, "emiComp VAL      %3d", SMSoundValue);
        else
            KyPrint(140, y, 2, "Music            %s", KyAudMusOff == 0 ? " ON" : "OFF");
    }
}
}
