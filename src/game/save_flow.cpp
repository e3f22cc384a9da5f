// The save flows: whole dialogues over the card glue that mount the current slot's card,
// format it only when the player agrees, create "GALACRS" or overwrite it with the
// slot's image in one write, set its card status, and report every failure in a blink
// window, asking whether to retry. They run in game processes and wait frame by frame.
#include "src/game/save.h"

#include "runtime/host/big_endian.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/kyaud.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/save_convert.h"
#include "src/game/save_image.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "src/null/shims_manual.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

uint32_t KySaveEnable = 1;
CardFileInfo KySaveFileInfo;
int16_t KySaveMesWin = -1, KySavePendingWin = -1;
float KySaveMesY = 294.0f, KySaveProgressY = 50.0f;
uint64_t KySaveSerial[2];
int32_t KySaveLastResult;

namespace {
const char kFileName[8] = "GALACRS";
const char kNewMark[6] = "ERASE";
constexpr uint32_t kSlotName = 0x90036;

struct SaveMes {
    uint32_t mes;
    bool insert, choice;
};
SaveMes save_mes(int32_t type) {
    switch (type) {
    case 0:
        return {0x90001, true, false};
    case 1:
        return {0x90004, true, false};
    case 2:
        return {0x90006, true, false};
    case 3:
        return {0x90005, true, false};
    case 4:
        return {0x90035, true, false};
    case 5:
        return {0x90002, true, true};
    case 7:
        return {0x90003, true, false};
    case 8:
        return {0x90021, true, false};
    case 9:
        return {0x90022, true, false};
    case 10:
        return {0x90018, false, true};
    case 11:
        return {0x9003A, true, false};
    case 12:
        return {0x90026, false, false};
    default:
        return {0x9001C, false, false};
    }
}

uint32_t slot_name() {
    return kSlotName + static_cast<uint32_t>(KySaveSlot == 1 ? 1 : 0);
}

void saving_off() {
    GwCommon.unk428 &= static_cast<uint8_t>(~1u);
}

void pending_close() {
    if (KySavePendingWin >= 0 && KySavePendingWin != KySaveMesWin)
        KySaveMesClose(KySavePendingWin);
    KySavePendingWin = -1;
}

// Shows a message in the window (and waits until it is laid out and read).
void mes_in(int16_t win, uint32_t mes) {
    KyWinMesSet(win, mes);
    KyWinWait(win);
}

bool sum_holds(const uint8_t* box) {
    return jbx_be16(box + SAVE_BOX_SUM_OFS) == save_sum(box, SAVE_BOX_SUM_OFS);
}

// A box other than the current one that was damaged in memory comes back from its good
// backup before the sums are set, so that setting them never blesses the damage.
void boxes_repair() {
    uint8_t* image = KySaveImage[KySaveSlot == 1 ? 1 : 0];
    for (int16_t b = 0; b < 3; ++b) {
        if (b == KySaveBox)
            continue;
        uint8_t* box = image + KySaveBoxOfsGet(b);
        const uint8_t* backup = image + KySaveBoxOfsGet(static_cast<int16_t>(b + 3));
        if (!sum_holds(box) && sum_holds(backup)) {
            sdk_report_printf("KySaveWrite: box %d fails its sum and is restored from its backup\n",
                              b);
            memcpy(box, backup, SAVE_BOX_SIZE);
        }
    }
}

// The status record's fields the game sets; -3 or -128 on failure, else the set's result.
int32_t status_update() {
    CardStat st;
    int32_t r = CARDGetFileStatus(KySaveSlot, KySaveFileInfo.file_no, &st);
    if (r < 0)
        return r == KYCARD_NOCARD ? KYCARD_NOCARD : KYCARD_FATAL;
    int32_t busy = KyCardBusy;
    KyCardBusy = 1;
    st.comment_addr = 0;
    st.icon_addr = 0x40;
    st.banner_format = static_cast<uint8_t>((st.banner_format & ~7u) | 5);
    st.icon_formats = static_cast<uint16_t>((st.icon_formats & ~0xFFu) | 0x55);
    st.icon_speeds = static_cast<uint16_t>((st.icon_speeds & ~0x3FFu) | 0xAA);
    r = CARDSetFileStatus(KySaveSlot, KySaveFileInfo.file_no, &st);
    KyCardBusy = busy;
    if (r < 0)
        return r == KYCARD_NOCARD ? KYCARD_NOCARD : KYCARD_FATAL;
    return r;
}

// Another card is in the slot than the one a serial was stored for.
bool other_card() {
    return !KySaveFileCheck();
}
} // namespace

extern "C" void KySaveEnableSet(int32_t on) {
    KySaveEnable = static_cast<uint32_t>(on);
    if (!on)
        saving_off();
}

extern "C" uint32_t KySaveEnableGet(void) {
    return KySaveEnable;
}

extern "C" void KySaveMesWinSet(int16_t window) {
    KySaveMesWin = window;
}

extern "C" void KySaveMesReset(void) {
    KySaveMesWin = -1;
    KySaveMesY = 294.0f;
    KySaveProgressY = 50.0f;
}

extern "C" int16_t KySaveMesShow(int32_t type) {
    if (KySaveMesWin < 0)
        KyWinSysInit(1);
    pending_close();
    SaveMes m = save_mes(type);
    if (m.insert)
        KyWinInsertMesSizeSet(slot_name(), 0);
    int16_t win = KySaveMesWin >= 0 ? KySaveMesWin : KyWinBlinkCreate(-10000.0f, KySaveMesY, 478, 94);
    if (win < 0)
        return -1;
    KyWinKeyPlayerSet(win, 1);
    if (m.insert)
        KyWinInsertMesSet(win, slot_name(), 0);
    KyWinAttrSet(win, KYWIN_ATTR_NOCANCEL);
    KyWinBlinkOpen(win);
    mes_in(win, m.mes);
    int16_t answer = -1;
    if (type == 5)
        KyWinMesSet(win, 0x9001A);
    if (m.choice)
        answer = KyWinChoiceWait(win, -1);
    if (type == 11) {
        while (!(KyPadState.pressed[0] & 0x100))
            KyPrcYield();
        KyAudSePlay(1);
    }
    if (win != KySaveMesWin) {
        KyWinBlinkClose(win);
        KyWinBlinkKill(win);
    }
    return answer;
}

extern "C" int16_t KySaveMesProgress(uint32_t mes, uint32_t insert, float y) {
    if (KySaveMesWin < 0)
        KyWinSysInit(1);
    if (insert)
        KyWinInsertMesSizeSet(insert, 0);
    float size[2];
    KyWinMesMaxSizeGetV(1, size, &mes);
    int16_t win = KySaveMesWin;
    if (win < 0) {
        win = KyWinBlinkCreate(-10000.0f, y, static_cast<int16_t>(size[0]),
                               static_cast<int16_t>(size[1]));
        if (win < 0)
            return -1;
        KyWinBlinkOpen(win);
    }
    if (insert)
        KyWinInsertMesSet(win, insert, 0);
    mes_in(win, mes);
    return win;
}

extern "C" void KySaveMesClose(int16_t window) {
    if (window < 0 || window == KySaveMesWin)
        return;
    KyWinBlinkClose(window);
    KyWinBlinkKill(window);
}

extern "C" int32_t KySaveStatGet(void) {
    uint64_t serial = 0;
    int32_t r = CARDQuerySerialNo(KySaveSlot, &serial);
    if (r >= 0)
        KySaveSerial[KySaveSlot == 1 ? 1 : 0] = serial;
    return r;
}

extern "C" int32_t KySaveFileCheck(void) {
    uint64_t stored = KySaveSerial[KySaveSlot == 1 ? 1 : 0], serial = 0;
    if (stored == 0 || CARDQuerySerialNo(KySaveSlot, &serial) < 0)
        return 1;
    return stored == serial;
}

extern "C" int32_t KySaveCardMount(void) {
    int32_t r;
    while ((r = KyCardMount(KySaveSlot)) == KYCARD_BROKEN) {
        int32_t sector = KyCardSectorSizeGet(KySaveSlot);
        if (sector > 0 && sector != KYCARD_SECTOR) {
            KySaveMesShow(8);
            return KYCARD_WRONGDEVICE;
        }
        KyCardDetachMask = 0;
        if (KySaveMesShow(5) != 0)
            return KYCARD_FATAL;
        if (int32_t f = KySaveCardFormat())
            return f;
    }
    if (r == KYCARD_FATAL) {
        KySaveMesShow(1);
        return KYCARD_FATAL;
    }
    if (r == KYCARD_NOCARD) {
        KySaveMesShow(0);
        return KYCARD_NOCARD;
    }
    if (r == KYCARD_WRONGDEVICE) {
        KySaveMesShow(7);
        return KYCARD_WRONGDEVICE;
    }
    int32_t sector = KyCardSectorSizeGet(KySaveSlot);
    if (sector == KYCARD_SECTOR)
        return 0;
    if (sector >= 0) {
        KySaveMesShow(8);
        return KYCARD_WRONGDEVICE;
    }
    KySaveMesShow(1);
    return sector;
}

extern "C" int32_t KySaveFileOpen(const char* name) {
    if (!KySaveEnable)
        return 0;
    for (;;) {
        int32_t r = KySaveCardMount();
        if (r < 0)
            return r;
        r = KyCardOpen(KySaveSlot, name, &KySaveFileInfo);
        switch (r) {
        case KYCARD_FATAL:
            KySaveMesShow(1);
            return KYCARD_FATAL;
        case KYCARD_NOFILE:
            return KYCARD_NOFILE;
        case KYCARD_NOCARD:
            KySaveMesShow(0);
            return KYCARD_NOCARD;
        case KYCARD_WRONGDEVICE:
            KySaveMesShow(7);
            return KYCARD_FATAL;
        case KYCARD_BROKEN: {
            int32_t sector = KyCardSectorSizeGet(KySaveSlot);
            if (sector > 0 && sector != KYCARD_SECTOR) {
                KySaveMesShow(8);
                return KYCARD_WRONGDEVICE;
            }
            KyCardDetachMask = 0;
            if (KySaveMesShow(5) != 0)
                return KYCARD_NOFILE;
            if (int32_t f = KySaveCardFormat())
                return f;
            continue;
        }
        default:
            return 0;
        }
    }
}

extern "C" int32_t KySaveCardFormat(void) {
    int16_t slot = KySaveSlot == 1 ? 1 : 0;
    uint8_t bit = static_cast<uint8_t>(1 << slot);
    int16_t progress = -1;
    if (!(KyCardDetachMask & bit)) {
        progress = KySaveMesProgress(0x9001B, slot_name(), KySaveMesY);
        KyPrcSleepTicks(30);
    }
    if (!(KyCardDetachMask & bit)) {
        int32_t r = KyCardFormat(slot);
        KySaveSerial[slot] = 0;
        if (r < 0) {
            KySaveMesClose(progress);
            if (r == KYCARD_WRONGDEVICE) {
                KySaveMesShow(7);
                return KYCARD_WRONGDEVICE;
            }
            if (r == KYCARD_NOCARD) {
                KySaveMesShow(0);
                return KYCARD_NOCARD;
            }
            KySaveMesShow(6);
            KySaveMesShow(1);
            return KYCARD_FATAL;
        }
        KySaveStatGet();
        KySaveMesClose(progress);
        KySaveImageInitCur(0, OSGetTime());
        KySaveWorkSumSet();
        return r;
    }
    KySaveMesClose(progress);
    KySaveMesShow(12);
    KyCardDetachMask = 0;
    return 0;
}

extern "C" int32_t KySaveFileStatSet(int32_t show) {
    int32_t r = status_update();
    if (show && r == KYCARD_NOCARD)
        KySaveMesShow(0);
    else if (show && r == KYCARD_FATAL)
        KySaveMesShow(1);
    return r;
}

extern "C" int32_t KySaveFileNew(const char* name, uint32_t length, const void* data) {
    if (!KySaveEnable)
        return 0;
    int32_t r = KySaveCardMount();
    if (r < 0)
        return r;
    if (KyCardSectorSizeGet(KySaveSlot) < 0) {
        KySaveMesShow(8);
        return KYCARD_FATAL;
    }
    int32_t free_bytes = 0, free_files = 0;
    KyCardFreeBlocksGet(KySaveSlot, &free_bytes, &free_files);
    if (free_files <= 0) {
        KySaveMesShow(free_bytes < static_cast<int64_t>(length) ? 4 : 2);
        return KYCARD_NOSPACE;
    }
    if (free_bytes < static_cast<int64_t>(length)) {
        KySaveMesShow(3);
        return KYCARD_NOSPACE;
    }
    int16_t progress = KySaveMesProgress(0x90007, slot_name(), KySaveMesY);
    KyCardBusy = 1;
    r = KyCardCreate(KySaveSlot, name, length, &KySaveFileInfo);
    auto fail = [&](int32_t code) {
        KySaveMesClose(progress);
        KyCardBusy = 0;
        if (code == KYCARD_NOCARD) {
            KySaveMesShow(0);
            return KYCARD_NOCARD;
        }
        KySaveMesShow(1);
        return KYCARD_FATAL;
    };
    if (r < 0)
        return fail(r);
    auto* buffer = length >= sizeof kNewMark
                       ? static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, length))
                       : nullptr;
    if (!buffer)
        return fail(KYCARD_FATAL);
    // First the new-file mark, so that an interrupted write reads as a new file.
    memset(buffer, 0, length);
    memcpy(buffer, kNewMark, sizeof kNewMark);
    r = KyCardWrite(&KySaveFileInfo, buffer, static_cast<int32_t>(length), 0);
    if (r == 0)
        r = KyCardWrite(&KySaveFileInfo, data, static_cast<int32_t>(length), 0);
    KyMemDirectFree(buffer);
    if (r < 0)
        return fail(r);
    int32_t st = KySaveFileStatSet(0);
    KyCardBusy = 0;
    KySaveMesClose(progress);
    return st < 0 ? st : 0;
}

extern "C" int32_t KySaveFileOverwrite(uint32_t length, const void* data) {
    if (!KySaveEnable)
        return 0;
    KyWinSysInit(1);
    KyWinInsertMesSizeSet(slot_name(), 0);
    float size[2];
    uint32_t mes = 0x9000B;
    KyWinMesMaxSizeGetV(1, size, &mes);
    int16_t win = KyWinBlinkCreate(-10000.0f, KySaveMesY, static_cast<int16_t>(size[0]),
                                   static_cast<int16_t>(size[1]));
    if (win >= 0) {
        KyWinBlinkOpen(win);
        KyWinInsertMesSet(win, slot_name(), 0);
        mes_in(win, mes);
    }
    KySaveStatGet();
    KyCardBusy = 1;
    // The whole image in one write: the card layer replaces the file at once or not at all.
    int32_t r = KyCardWrite(&KySaveFileInfo, data, static_cast<int32_t>(length), 0);
    if (r == 0)
        r = status_update();
    KyCardBusy = 0;
    if (win >= 0) {
        KyWinBlinkClose(win);
        KyWinBlinkKill(win);
    }
    return r;
}

extern "C" int32_t KySaveWrite(void) {
    // Nothing is written while saving is disabled; the file select enables it.
    if (!KySaveEnable)
        return 0;
    const uint8_t* image = KySaveImage[KySaveSlot == 1 ? 1 : 0];
    boxes_repair();
    KySaveWorkSumSet();
    KySaveWorkCopy();
    for (;;) {
        bool at_once = false;
        int32_t r = KySaveFileOpen(kFileName);
        if (r == KYCARD_NOFILE) {
            if (other_card()) {
                KySaveMesShow(9);
            } else {
                KySavePendingWin = KySaveMesProgress(0x9002A, slot_name(), KySaveProgressY);
                r = KySaveFileNew(kFileName, SAVE_IMAGE_SIZE, image);
                pending_close();
                if (r == 0) {
                    KySaveStatGet();
                    if (KySaveEnable)
                        KyCardClose(&KySaveFileInfo);
                    KyCardUnmount(KySaveSlot);
                    return 1;
                }
            }
        } else if (r == 0) {
            if (other_card()) {
                KySaveMesShow(9);
            } else {
                KySavePendingWin = KySaveMesProgress(0x9002A, slot_name(), KySaveProgressY);
                r = KySaveFileOverwrite(SAVE_IMAGE_SIZE, image);
                pending_close();
                if (r == 0) {
                    KyCardClose(&KySaveFileInfo);
                    KyCardUnmount(KySaveSlot);
                    return 1;
                }
                if (r == KYCARD_BROKEN) {
                    int32_t sector = KyCardSectorSizeGet(KySaveSlot);
                    if (sector > 0 && sector != KYCARD_SECTOR) {
                        KySaveMesShow(8);
                    } else {
                        KyCardDetachMask = 0;
                        if (KySaveMesShow(5) == 0) {
                            if (int32_t f = KySaveCardFormat())
                                return f;
                            continue;
                        }
                        KyCardClose(&KySaveFileInfo);
                    }
                } else if (r == KYCARD_WRONGDEVICE || r == KYCARD_NOCARD) {
                    KySaveMesShow(r == KYCARD_WRONGDEVICE ? 7 : 0);
                    KyCardClose(&KySaveFileInfo);
                } else {
                    KySaveMesShow(1);
                    KyCardClose(&KySaveFileInfo);
                    at_once = true;
                }
            }
        }
        if (KySaveMesShow(10) == 0) {
            saving_off();
            KySaveEnable = 0;
            KyCardUnmount(KySaveSlot);
            return 0;
        }
        if (!at_once)
            KySaveMesShow(11);
    }
}

extern "C" void KySaveBankMesShow(int32_t amount) {
    KyWinSysInit(1);
    static char insert[8];
    snprintf(insert, sizeof insert, "%u", static_cast<unsigned>(std::clamp(amount, 0, 9999)) % 10000u);
    uint32_t ins = KyMesAddr(insert), mes = 0x90043;
    KyWinInsertMesSizeSet(ins, 0);
    float size[2];
    KyWinMesMaxSizeGetV(1, size, &mes);
    int16_t win = KyWinCreateEx(-10000.0f, 480.0f - size[1] - 56.0f,
                                static_cast<int16_t>(size[0]),
                                static_cast<int16_t>(size[1] - 16.0f), int16_t(0x8000), 0);
    if (win < 0)
        return;
    KyWinInsertMesSet(win, ins, 0);
    KyWinOpen(win);
    mes_in(win, mes);
    KyWinClose(win);
    KyWinKill(win);
}

extern "C" void KySaveAtExit(void) {
    Ky3DAllKill();
    KySprClose();
    KySprInit();
    KyESprInit();
    KyWinComKeyReset();
    if (!KySaveEnable)
        return;
    KyPrcYield();
    int16_t backdrop = KyESprCreate(0xF20034, 5010, 0);
    KyESprPosSet(backdrop, 288.0f, 240.0f);
    KyESprScaleSet(backdrop, 10.0f, 10.0f);
    int16_t bank = -1;
    bool bank_mes = GwCommon.starBankAdded != 0;
    if (bank_mes) {
        KyESprColorSet(backdrop, 48, 38, 84);
        bank = KyESprCreate(0xF2002B, 5000, 0);
        KyESprPosSet(bank, 288.0f, 209.0f);
        KyESprDispOn(bank);
        Ky3DBGColorSet(48, 39, 84);
        KyWipeCreate(1, 5, 20);
        while (KyWipeStatGet())
            KyPrcYield();
        KySaveBankMesShow(GwCommon.starBankAdded);
        GwCommon.starBankAdded = 0;
    } else {
        KyESprColorSet(backdrop, 0, 0, 0);
        KyWipeCreate(1, 5, 1);
        while (KyWipeStatGet())
            KyPrcYield();
        KySaveMesY = 190.0f;
        KySaveProgressY = 80.0f;
    }
    saving_off();
    uint8_t* box = KySaveImage[KySaveSlot == 1 ? 1 : 0] + KySaveBoxOfsGet(KySaveBox);
    save_system_store(box + SAVE_BOX_SYSTEM_OFS, &GwSystem);
    for (int i = 0; i < 4; ++i)
        save_player_store(box + SAVE_BOX_PLAYER_OFS + SAVE_PLAYER_SIZE * i, &GwPlayer[i]);
    KySaveCommonWrite();
    KySaveLastResult = KySaveWrite() != 0 ? 1 : 0;
    KyWipeCreate(2, bank_mes ? 0 : 5, bank_mes ? 20 : 1);
    while (KyWipeStatGet())
        KyPrcYield();
    if (bank >= 0)
        KyESprKill(bank);
    KyESprKill(backdrop);
}
