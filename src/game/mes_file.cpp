// The message file of the current language: read whole from the disc, kept in one
// heap-0 block, and looked up by directory and index. The file comes from the disc, so
// every offset is checked against its length, and the block carries one zero byte past
// the file so that no text walk can leave it.
#include "src/game/mes.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/null/shims_manual.h"

#include <cstring>

uint8_t* KyWinMesData;
uint32_t KyWinMesDataSize;
int32_t KyWinLang = 1;
const uint8_t* KyWinMesWidthTbl;

namespace {
const char* const kMesFile[KYMES_LANG_MAX] = {
    "mess/messdata.bin",     "mess/messdata_eng.bin", "mess/messdata_ger.bin",
    "mess/messdata_fra.bin", "mess/messdata_ita.bin", "mess/messdata_spa.bin",
};

uint8_t s_empty[1]; // the text of a lookup that fails

// Where a message's text starts, or null (with the error line) when the id names
// nothing inside the file.
uint8_t* locate(const uint8_t* file, uint32_t size, uint32_t mes) {
    uint32_t dir = mes >> 16, index = mes & 0xFFFF;
    uint32_t dirs = size >= 4 ? KyDataBe32(file) : 0;
    uint64_t dir_entry = 4 + 4 * uint64_t{dir};
    if (dir >= dirs || dir_entry + 4 > size) {
        sdk_report_printf("Error: Message Dir Over\n");
        return nullptr;
    }
    uint64_t d = KyDataBe32(file + dir_entry) & ~3u;
    if (d + 8 > size) {
        sdk_report_printf("Error: Message Dir Over\n");
        return nullptr;
    }
    uint32_t count = KyDataBe32(file + d + 4);
    uint64_t msg_entry = d + 8 + 4 * uint64_t{index};
    if (index >= count || msg_entry + 4 > size) {
        sdk_report_printf("Error: Message Number Over\n");
        return nullptr;
    }
    uint64_t at = d + 12 + (KyDataBe32(file + msg_entry) & ~3u);
    if (at >= size) {
        sdk_report_printf("Error: Message Number Over\n");
        return nullptr;
    }
    return const_cast<uint8_t*>(file + at);
}

// Counts the directories of a freshly loaded file whose table lies outside it, for one
// report line (message offsets are checked at each lookup).
uint32_t bad_directories(const uint8_t* file, uint32_t size) {
    if (size < 4)
        return 1;
    uint32_t dirs = KyDataBe32(file), bad = 0;
    for (uint32_t dir = 0; dir < dirs; ++dir) {
        uint64_t dir_entry = 4 + 4 * uint64_t{dir};
        if (dir_entry + 4 > size)
            return bad + (dirs - dir);
        uint64_t d = KyDataBe32(file + dir_entry) & ~3u;
        if (d + 8 > size || d + 8 + 4 * uint64_t{KyDataBe32(file + d + 4)} > size)
            ++bad;
    }
    return bad;
}
} // namespace

extern "C" const uint8_t* KyWinMesWidthTblGet(int32_t lang);

namespace {
bool s_lang_set; // a language chosen for the next file load

void lang_apply(int32_t lang) {
    if (lang < 0 || lang >= KYMES_LANG_MAX) {
        sdk_report_printf("[MES] language %d has no message file: language 1\n", lang);
        lang = 1;
    }
    KyWinLang = lang;
    KyWinMesWidthTbl = KyWinMesWidthTblGet(lang);
}
} // namespace

extern "C" void KyWinLangSet(int32_t lang) {
    lang_apply(lang);
    s_lang_set = true;
}

extern "C" void KyWinLangInit(void) {
    if (!s_lang_set)
        lang_apply(GwCommon.settings & 7);
}

extern "C" void KyWinMesFileFree(void) {
    if (KyWinMesData)
        KyMemDirectFree(KyWinMesData);
    KyWinMesData = nullptr;
    KyWinMesDataSize = 0;
}

extern "C" void KyWinMesFileSet(const void* bytes, uint32_t size) {
    KyWinMesFileFree();
    auto* block = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, size + 1));
    if (!block)
        return;
    if (size)
        memcpy(block, bytes, size);
    block[size] = 0;
    KyWinMesData = block;
    KyWinMesDataSize = size;
    if (uint32_t bad = bad_directories(block, size))
        sdk_report_printf("[MES] %s: %u directories lie outside the file and read as empty\n",
                          kMesFile[KyWinLang], bad);
}

extern "C" void KyWinMesFileLoad(void) {
    KyWinMesFileFree();
    if (!KyWinMesWidthTbl)
        lang_apply(KyWinLang);
    s_lang_set = false;
    // An unreadable file ends the program inside the read.
    void* read = KyDvdFileRead(kMesFile[KyWinLang]);
    KyWinMesFileSet(read, KyDataReadLength);
    KyMemDirectFree(read);
}

extern "C" char* KyWinMesLookupIn(const uint8_t* file, uint32_t size, uint32_t mes) {
    uint8_t* text = file ? locate(file, size, mes) : nullptr;
    return reinterpret_cast<char*>(text ? text : s_empty);
}

extern "C" char* KyWinMesLookup(const uint8_t* file, uint32_t mes) {
    // Only the loaded file has a known length; its block ends in a zero byte.
    return KyWinMesLookupIn(file, file == KyWinMesData ? KyWinMesDataSize : 0, mes);
}

extern "C" char* KyWinMesPtrGet(uint32_t mes) {
    if (mes >= KYMES_ADDR_MIN)
        return reinterpret_cast<char*>(KyMesText(mes));
    if (!KyWinMesData) {
        sdk_report_printf("Error: Not Read Mess Data.");
        return nullptr;
    }
    return KyWinMesLookup(KyWinMesData, mes);
}

extern "C" const uint8_t* KyWinMesTextGet(uint32_t mes) {
    return reinterpret_cast<const uint8_t*>(KyWinMesPtrGet(mes));
}
