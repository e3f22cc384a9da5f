// The file select's card routines on slot A: read "GALACRS" into the slot image, check
// the room for a new file, write the image back (creating the file when it is missing),
// and the messages and dialogs that turn every failure into try again, play without
// saving, format, or back out.
#include "src/REL/fileseldll/filesel.h"

#include "src/REL/modhelper/modhelper.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/kyaud.h"
#include "src/game/mes.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "src/game/window.h"
#include "src/game/wipe.h"

#include <cstring>

int32_t FileSelWriteMes = -1;
int32_t KySoftResetRequest;

namespace {
const char kFileName[] = "GALACRS";
constexpr uint32_t kSlotName = 0x90036;
constexpr uint8_t kSlotBit = 1;

struct CardMes {
    uint32_t mes;
    bool slot;
};
CardMes card_mes(int32_t type) {
    switch (type) {
    case 0:
        return {0x90001, true};
    case 1:
        return {0x90004, true};
    case 2:
        return {0x90006, true};
    case 3:
        return {0x90005, true};
    case 4:
        return {0x90035, true};
    case 5:
        return {0x90002, true};
    case 6:
        return {0x9001C, false};
    case 7:
        return {0x90003, true};
    case 8:
        return {0x90021, true};
    case 9:
        return {0x90044, false};
    default:
        return {0x90026, false};
    }
}

bool pulled() {
    return KyCardDetachMask & kSlotBit;
}

// The window of a dialog step: the given one, else a blink window made for it.
struct DialogWin {
    int16_t win;
    bool made;
};
DialogWin dialog_open(int16_t w) {
    DialogWin d{w, false};
    if (d.win < 0) {
        d.win = KyWinBlinkCreate(-10000.0f, 160.0f, 478, 94);
        d.made = true;
    }
    KyWinKeyPlayerSet(d.win, 1);
    KyWinBlinkOpen(d.win);
    return d;
}
void dialog_close(DialogWin d) {
    KyWinBlinkClose(d.win);
    if (d.made)
        KyWinBlinkKill(d.win);
}

void mes_show(int16_t win, uint32_t mes, bool slot) {
    if (slot)
        KyWinInsertMesSet(win, kSlotName, 0);
    KyWinMesSet(win, mes);
    KyWinWait(win);
}

// A message with a yes/no choice in an open window; the entry chosen.
int16_t ask(int16_t win, uint32_t mes, bool slot, int16_t start) {
    KyWinAttrSet(win, KYWIN_ATTR_NOCANCEL);
    if (slot)
        KyWinInsertMesSet(win, kSlotName, 0);
    KyWinMesSet(win, mes);
    return KyWinChoiceWait(win, start);
}

// The mount and sector-size steps every card routine starts with: 0 when the card can
// be used, else the code after its message.
int32_t mount_check(bool unusable_broken_clears) {
    int32_t r = KyCardMount(0);
    switch (r) {
    case KYCARD_FATAL:
        FileSelCardMes(1);
        return KYCARD_FATAL;
    case KYCARD_BROKEN: {
        int32_t sector = KyCardSectorSizeGet(0);
        if (sector <= 0 || sector == KYCARD_SECTOR) {
            if (unusable_broken_clears)
                KyCardDetachMask = 0;
            FileSelCardMes(5);
            return KYCARD_BROKEN;
        }
        FileSelCardMes(8);
        return KYCARD_WRONGDEVICE;
    }
    case KYCARD_NOCARD:
        FileSelCardMes(0);
        return KYCARD_NOCARD;
    case KYCARD_WRONGDEVICE:
        FileSelCardMes(7);
        return KYCARD_WRONGDEVICE;
    default:
        break;
    }
    int32_t sector = KyCardSectorSizeGet(0);
    if (sector < 0) {
        FileSelCardMes(1);
        return sector;
    }
    if (sector != KYCARD_SECTOR) {
        FileSelCardMes(8);
        return KYCARD_WRONGDEVICE;
    }
    return 0;
}

// A -6 from the open: broken (message 5) or a card of another sector size (message 8).
int32_t open_broken() {
    int32_t sector = KyCardSectorSizeGet(0);
    if (sector <= 0 || sector == KYCARD_SECTOR) {
        FileSelCardMes(5);
        return KYCARD_BROKEN;
    }
    FileSelCardMes(8);
    return KYCARD_WRONGDEVICE;
}

// Free entries and bytes against a file of size bytes: 0, or -9 after its message.
int32_t room_check(uint32_t size) {
    int32_t bytes = 0, files = 0;
    KyCardFreeBlocksGet(0, &bytes, &files);
    bool short_bytes = bytes < static_cast<int64_t>(size);
    if (files <= 0 || short_bytes) {
        FileSelCardMes(files <= 0 ? (short_bytes ? 4 : 2) : 3);
        return KYCARD_NOSPACE;
    }
    return 0;
}

// A write's failure as the player sees it.
int32_t write_failed(int32_t r) {
    if (r == KYCARD_BROKEN) {
        int32_t sector = KyCardSectorSizeGet(0);
        FileSelCardMes(sector > 0 && sector != KYCARD_SECTOR ? 8 : 5);
    } else if (r == KYCARD_WRONGDEVICE) {
        FileSelCardMes(7);
    } else if (r == KYCARD_NOCARD) {
        FileSelCardMes(0);
    } else if (r < 0) {
        FileSelCardMes(1);
    }
    return r;
}

int32_t try_again(int16_t w) {
    DialogWin d = dialog_open(w);
    mes_show(d.win, 0x9001F, true);
    while (!(KyPadState.pressed[0] & 0x100))
        KyPrcYield();
    KyAudSePlay(1);
    dialog_close(d);
    KyCardDetachMask = 0;
    return -5;
}

int32_t pulled_report(int16_t w) {
    DialogWin d = dialog_open(w);
    mes_show(d.win, 0x90026, true);
    dialog_close(d);
    KyCardDetachMask = 0;
    return KYCARD_NOFILE;
}

// The card-management answer: the console's own card screen lies outside the game, so
// after the fade the screen goes back to the title instead of staying black.
int32_t card_management() {
    KyWipeCreate(2, 0, 60);
    KyAudStreamAllStop(1000);
    ModWipeWait();
    KyCardBusy = 0;
    KySoftResetRequest = 1;
    return -2;
}
} // namespace

extern "C" int16_t FileSelMesCreate(uint32_t mes, uint32_t insert0, uint32_t insert1, float y) {
    if (insert0)
        KyWinInsertMesSizeSet(insert0, 0);
    if (insert1)
        KyWinInsertMesSizeSet(insert1, 1);
    float size[2];
    KyWinMesMaxSizeGetV(1, size, &mes);
    int16_t win = KyWinBlinkCreate(-10000.0f, y, static_cast<int16_t>(size[0]),
                                   static_cast<int16_t>(size[1]));
    if (win < 0)
        return win;
    KyWinBlinkOpen(win);
    if (insert0)
        KyWinInsertMesSet(win, insert0, 0);
    if (insert1)
        KyWinInsertMesSet(win, insert1, 1);
    KyWinMesSet(win, mes);
    KyWinWait(win);
    return win;
}

extern "C" int16_t FileSelMesOpen(uint32_t mes, uint32_t insert0, uint32_t insert1, float y) {
    if (KySaveMesWin < 0)
        return FileSelMesCreate(mes, insert0, insert1, y);
    int16_t win = KySaveMesWin;
    KyWinKeyPlayerSet(win, 1);
    KyWinBlinkOpen(win); // a hidden window does not print
    if (insert0)
        KyWinInsertMesSet(win, insert0, 0);
    if (insert1)
        KyWinInsertMesSet(win, insert1, 1);
    KyWinMesSet(win, mes);
    KyWinWait(win);
    return win;
}

extern "C" void FileSelMesKill(int16_t window) {
    if (window < 0 || window == KySaveMesWin)
        return;
    KyWinBlinkClose(window);
    KyWinBlinkKill(window);
}

extern "C" void FileSelCardMes(int32_t type) {
    CardMes m = card_mes(type);
    if (type == 0)
        KyCardDetachMask = 0;
    bool made = KySaveMesWin < 0;
    int16_t win = made ? KyWinBlinkCreate(-10000.0f, 160.0f, 478, 94) : KySaveMesWin;
    if (win < 0)
        return;
    KyWinKeyPlayerSet(win, 1);
    KyWinAttrSet(win, KYWIN_ATTR_NOCANCEL);
    KyWinBlinkOpen(win);
    mes_show(win, m.mes, m.slot);
    if (made) {
        KyWinBlinkClose(win);
        KyWinBlinkKill(win);
    }
}

extern "C" int32_t FileSelCardChoice(int32_t type, int16_t window) {
    uint32_t mes;
    int32_t values[3];
    switch (type & 0xF) {
    case 5:
        mes = 0x90041;
        values[0] = 1, values[1] = 4, values[2] = FILESEL_CANCEL;
        break;
    case 7:
        mes = 0x9003F;
        values[0] = 1, values[1] = 4, values[2] = 2;
        break;
    case 13:
        mes = 0x90040;
        values[0] = 1, values[1] = 4, values[2] = 8;
        break;
    default:
        return FILESEL_CANCEL;
    }
    float size[2];
    KyWinMesMaxSizeGetV(1, size, &mes);
    int16_t win = window;
    bool made = false;
    KYWINDOW* given = KyWinGet(window);
    if (!given || size[1] > given->h) {
        win = KyWinBlinkCreate(-10000.0f, 160.0f, static_cast<int16_t>(size[0]),
                               static_cast<int16_t>(size[1]));
        if (win < 0)
            return FILESEL_CANCEL;
        made = true;
        KyWinBlinkOpen(win);
    }
    KyWinKeyPlayerSet(win, 1);
    if (type & 0x10)
        KyWinAttrReset(win, KYWIN_ATTR_NOCANCEL);
    else
        KyWinAttrSet(win, KYWIN_ATTR_NOCANCEL);
    KyWinMesSet(win, mes);
    int16_t entry = KyWinChoiceWait(win, 0);
    if (made) {
        KyWinBlinkClose(win);
        KyWinBlinkKill(win);
    }
    return entry >= 0 && entry < 3 ? values[entry] : FILESEL_CANCEL;
}

extern "C" int32_t FileSelFileRead(void) {
    if (!KySaveEnableGet())
        return 0;
    int32_t r = mount_check(true);
    if (r < 0)
        return r;
    r = KyCardOpen(0, kFileName, &KySaveFileInfo);
    switch (r) {
    case KYCARD_BROKEN:
        return open_broken();
    case KYCARD_NOFILE:
        return KYCARD_NOFILE;
    case KYCARD_NOCARD:
        FileSelCardMes(0);
        return KYCARD_NOCARD;
    case KYCARD_WRONGDEVICE:
        FileSelCardMes(7);
        return KYCARD_FATAL;
    case KYCARD_FATAL:
        FileSelCardMes(1);
        return KYCARD_FATAL;
    default:
        break;
    }
    KySaveStatGet();
    r = KyCardRead(&KySaveFileInfo, KySaveImage[0], SAVE_IMAGE_SIZE, 0);
    if (r == KYCARD_NOCARD)
        FileSelCardMes(0);
    else if (r < 0)
        FileSelCardMes(1);
    KyCardClose(&KySaveFileInfo);
    return r < 0 ? r : 0;
}

extern "C" int32_t FileSelSpaceCheck(void) {
    int32_t r = mount_check(true);
    if (r < 0)
        return r;
    if (KyCardSectorSizeGet(0) < 0) {
        FileSelCardMes(8);
        return KYCARD_FATAL;
    }
    return room_check(SAVE_IMAGE_SIZE);
}

extern "C" int32_t FileSelCardError(int32_t code, int16_t w) {
    if (pulled())
        return pulled_report(w);
    if (code == KYCARD_NOSPACE) {
        for (;;) {
            int32_t v = FileSelCardChoice(13 | 0x10, w);
            if (v == 4)
                return try_again(w);
            if (v == 1 || v == FILESEL_CANCEL) {
                KyCardDetachMask = 0;
                return v == 1 ? -1 : FILESEL_CANCEL;
            }
            DialogWin d = dialog_open(w);
            int16_t yes = ask(d.win, 0x90020, false, 1);
            dialog_close(d);
            if (yes == 0)
                return card_management();
            KyCardDetachMask = 0;
        }
    }
    if (code == KYCARD_BROKEN) {
        for (;;) {
            int32_t v = FileSelCardChoice(7 | 0x10, w);
            if (v == 1)
                return -1;
            if (v == 4)
                return try_again(w);
            if (v == FILESEL_CANCEL)
                return FILESEL_CANCEL;
            DialogWin d = dialog_open(w);
            int16_t yes = ask(d.win, 0x9001A, true, 1);
            if (yes == 0) {
                FileSelCardFormat(0);
                dialog_close(d);
                return KYCARD_NOCARD;
            }
            dialog_close(d);
            if (pulled())
                return pulled_report(w);
            FileSelCardMes(5);
        }
    }
    int32_t v = FileSelCardChoice(5 | 0x10, w);
    if (v == 1)
        return -1;
    if (v == 4)
        return try_again(w);
    return FILESEL_CANCEL;
}

extern "C" int32_t FileSelCardFormat(int16_t slot) {
    uint8_t bit = static_cast<uint8_t>(1 << (slot & 1));
    if (!(KyCardDetachMask & bit)) {
        int16_t win = FileSelMesOpen(0x9001B, kSlotName, 0, 70.0f);
        KyPrcSleepTicks(30);
        if (!(KyCardDetachMask & bit)) {
            int32_t r = KyCardFormat(slot);
            KySaveSerial[slot & 1] = 0;
            FileSelMesKill(win);
            if (r == KYCARD_WRONGDEVICE) {
                FileSelCardMes(7);
                return KYCARD_WRONGDEVICE;
            }
            if (r == KYCARD_NOCARD) {
                FileSelCardMes(0);
                return KYCARD_NOCARD;
            }
            if (r < 0) {
                FileSelCardMes(6);
                FileSelCardMes(1);
                return KYCARD_FATAL;
            }
            KySaveStatGet();
            KySaveBoxSet(0);
            KySaveImageInitCur(0, OSGetTime());
            KySaveWorkSumSet();
            return r;
        }
        FileSelMesKill(win);
    }
    FileSelCardMes(12);
    KyCardDetachMask = 0;
    return 0;
}

extern "C" int32_t FileSelFileCreateWrite(const char* name, uint32_t size, const void* data) {
    if (!KySaveEnableGet())
        return 0;
    KySaveWorkSumSet();
    KySaveWorkCopy();
    int32_t r = mount_check(false);
    if (r < 0)
        return r;
    if (KyCardSectorSizeGet(0) < 0) {
        FileSelCardMes(8);
        return KYCARD_FATAL;
    }
    if ((r = room_check(size)) < 0)
        return r;
    int16_t w1 = FileSelMesOpen(0x90007, kSlotName, 0, 160.0f);
    int16_t w2 = FileSelMesCreate(0x9002A, kSlotName, 0, 70.0f);
    auto fail = [&](int32_t code) {
        FileSelMesKill(w2);
        FileSelMesKill(w1);
        KyCardBusy = 0;
        if (code == KYCARD_BROKEN) {
            FileSelCardMes(5);
        } else if (code == KYCARD_NOCARD) {
            FileSelCardMes(0);
        } else {
            FileSelCardMes(1);
        }
        return code;
    };
    KyCardBusy = 1;
    r = KyCardCreate(0, name, size, &KySaveFileInfo);
    if (r < 0)
        return fail(r);
    KySaveStatGet();
    // The new-file mark goes first, so that a cut-short creation reads as one.
    uint8_t* mark = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, size < 6 ? 6 : size));
    if (!mark) {
        KyCardClose(&KySaveFileInfo);
        return fail(KYCARD_FATAL);
    }
    memset(mark, 0, size < 6 ? 6 : size);
    memcpy(mark, "ERASE", 6);
    r = KyCardWrite(&KySaveFileInfo, mark, static_cast<int32_t>(size), 0);
    if (r >= 0)
        r = KyCardWrite(&KySaveFileInfo, data, static_cast<int32_t>(size), 0);
    KyMemDirectFree(mark);
    if (r < 0) {
        KyCardClose(&KySaveFileInfo);
        return fail(r);
    }
    int32_t st = KySaveFileStatSet(0);
    KyCardClose(&KySaveFileInfo);
    KyCardBusy = 0;
    FileSelMesKill(w2);
    FileSelMesKill(w1);
    return st < 0 ? st : 0;
}

extern "C" int32_t FileSelImageWrite(void) {
    KySaveWorkSumSet();
    KySaveWorkCopy();
    // With saving off nothing reaches the card.
    if (!KySaveEnableGet())
        return 0;
    int32_t r = mount_check(false);
    if (r < 0)
        return r;
    r = KyCardOpen(0, kFileName, &KySaveFileInfo);
    switch (r) {
    case KYCARD_BROKEN:
        return open_broken();
    case KYCARD_NOCARD:
        FileSelCardMes(0);
        return KYCARD_NOCARD;
    case KYCARD_WRONGDEVICE:
        FileSelCardMes(7);
        return KYCARD_FATAL;
    case KYCARD_FATAL:
        FileSelCardMes(1);
        return KYCARD_FATAL;
    case KYCARD_NOFILE:
        if (!KySaveFileCheck()) {
            FileSelCardMes(9);
            return KYCARD_NOFILE;
        }
        r = FileSelFileCreateWrite(kFileName, SAVE_IMAGE_SIZE, KySaveImage[0]);
        if (r == 0)
            KySaveStatGet();
        return r;
    default:
        break;
    }
    if (!KySaveFileCheck()) {
        FileSelCardMes(9);
        KyCardClose(&KySaveFileInfo);
        return 0;
    }
    int16_t w1 = FileSelMesOpen(0x9000B, kSlotName, 0, 70.0f);
    int16_t w2 = FileSelWriteMes >= 0
                     ? FileSelMesCreate(static_cast<uint32_t>(FileSelWriteMes), kSlotName, 0, 70.0f)
                     : int16_t{-1};
    KyCardBusy = 1;
    KyPrcSleepTicks(60);
    KySaveStatGet();
    r = KyCardWrite(&KySaveFileInfo, KySaveImage[0], SAVE_IMAGE_SIZE, 0);
    FileSelMesKill(w2);
    if (r >= 0)
        KySaveFileStatSet(0);
    KyCardBusy = 0;
    FileSelMesKill(w1);
    KyCardClose(&KySaveFileInfo);
    return write_failed(r);
}

namespace {
// The write loops: the window becomes the save message window and every failure goes
// through the error dialog until it asks for something other than a fresh check.
int32_t write_loop(int16_t w, int32_t mes, int32_t (*step)(void)) {
    int16_t previous = KySaveMesWin;
    bool made = w < 0;
    if (made)
        w = KyWinBlinkCreate(-10000.0f, 160.0f, 478, 94);
    KySaveMesWinSet(w);
    FileSelWriteMes = mes;
    int32_t result;
    do {
        int32_t r = step();
        if (r == 0)
            result = KySaveFileCheck() ? 0 : -5;
        else
            result = FileSelCardError(r, w);
    } while (result == KYCARD_NOCARD);
    if (made)
        KyWinBlinkKill(w);
    KySaveMesWinSet(made ? previous : KySaveMesWin);
    FileSelWriteMes = -1;
    return result;
}

int32_t create_step(void) {
    return FileSelFileCreateWrite(kFileName, SAVE_IMAGE_SIZE, KySaveImage[0]);
}
} // namespace

extern "C" int32_t FileSelFileWrite(int16_t window, int32_t mes) {
    return write_loop(window, mes, FileSelImageWrite);
}

extern "C" int32_t FileSelFileCreate(int16_t window) {
    return write_loop(window, -1, create_step);
}

extern "C" int32_t FileSelFileFind(void) {
    if (KyCardMount(0) < 0)
        return 0;
    CardFileInfo file;
    if (KyCardOpen(0, kFileName, &file) != 0)
        return 0;
    KyCardClose(&file);
    return 1;
}
