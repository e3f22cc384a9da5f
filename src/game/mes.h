// Message files: one per language, addressed by message id (directory << 16 | index);
// the text codes, the character width tables, measuring and the plural copy.
//
// Ids and text addresses share one 32-bit parameter: a value of 0x1000000 or more is
// the game address of a zero-terminated text.
#pragma once

#include <cstdint>

enum : uint32_t { KYMES_ADDR_MIN = 0x1000000 };

enum : uint8_t {
    KYMES_END = 0,
    KYMES_GLYPH_BYTE = 9, // + glyph byte, fixed advance of 20
    KYMES_NEWLINE = 10,
    KYMES_CLEAR = 11,
    KYMES_TAB = 12,
    KYMES_CHOICE_CUR = 13,
    KYMES_ICON = 14, // + icon 1..23
    KYMES_CHOICE = 15,
    KYMES_NARROW_SPACE = 16,
    KYMES_INSERT_PLURAL = 25, // + slot 1..16
    KYMES_CHOICE_FUNC = 26,   // + byte
    KYMES_SPACE27 = 27,
    KYMES_SOUND = 28, // + byte
    KYMES_OUTLINE = 29,
    KYMES_COLOR = 30,  // + colour 1..10
    KYMES_INSERT = 31, // + slot 1..16
    KYMES_SPACE = 32,
    KYMES_GLYPH_FIRST = 48,
    KYMES_PAGE = 255,
};

enum {
    KYMES_LANG_MAX = 6,
    KYMES_INSERT_MAX = 16,
    KYMES_ICON_MAX = 23,
    KYMES_COLOR_MAX = 10,
};

struct KYWINDOW;

// A text of the game's address space as a message parameter, and back.
inline uint32_t KyMesAddr(const void* text) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
}
inline uint8_t* KyMesText(uint32_t mes) {
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(mes));
}

// True for the codes that are followed by one argument byte.
inline bool KyMesHasArg(uint8_t c) {
    return c == KYMES_GLYPH_BYTE || c == KYMES_ICON || c == KYMES_INSERT_PLURAL ||
           c == KYMES_CHOICE_FUNC || c == KYMES_SOUND || c == KYMES_COLOR || c == KYMES_INSERT;
}

// The position after the code at p and its argument. A walk never steps over a zero
// byte: a code whose argument would be the terminator ends where the terminator is.
inline const uint8_t* KyMesNext(const uint8_t* p) {
    if (*p == 0)
        return p;
    if (KyMesHasArg(*p))
        return p[1] ? p + 2 : p + 1;
    return p + 1;
}

extern "C" {
// The loaded message file (null when none), its length, and the language it is of.
extern uint8_t* KyWinMesData;
extern uint32_t KyWinMesDataSize;
extern int32_t KyWinLang;
// The width table of the current language (256 entries).
extern const uint8_t* KyWinMesWidthTbl;
// The language of the next file load, and the one in force for the width table.
void KyWinLangSet(int32_t lang);
// Takes the language from the settings byte of the common game work.
void KyWinLangInit(void);
const uint8_t* KyWinMesWidthTblGet(int32_t lang);

void KyWinMesFileLoad(void);
// Takes a copy of the file's bytes as the loaded file (what the load does after reading).
void KyWinMesFileSet(const void* bytes, uint32_t size);
void KyWinMesFileFree(void);
char* KyWinMesPtrGet(uint32_t mes);
char* KyWinMesLookup(const uint8_t* file, uint32_t mes);
// The lookup in a file of known length; an entry outside it gives the error line and an
// empty text.
char* KyWinMesLookupIn(const uint8_t* file, uint32_t size, uint32_t mes);
// The text of a message parameter: an id looked up in the loaded file, or the text
// address itself; null after "Error: Not Read Mess Data." when an id finds no file.
const uint8_t* KyWinMesTextGet(uint32_t mes);

// Measuring: one running measure shared by every caller.
extern int16_t KyWinInsertWidth[KYMES_INSERT_MAX];
void KyWinMesSizeCalc(uint32_t mes);
void KyWinMesMaxSizeGet(int32_t n, float* size, ...);
// The same over an array of n message parameters.
void KyWinMesMaxSizeGetV(int32_t n, float* size, const uint32_t* mes);
int16_t KyWinInsertMesSizeSet(uint32_t mes, int16_t slot);
int16_t KyWinMesLineWidthGet(int16_t window, const uint8_t* pos);
int32_t KyWinMesPageCount(uint32_t mes);
// The width of one icon (1..23) as text measures it, 0 for a number outside the table.
int16_t KyWinIconWidth(int32_t icon);

// The plural copy: a heap-0 block of twice the text's length holding the text with the
// plural letter added after the counted words; null when the text needs none.
uint8_t* KyWinMesPluralCopy(const uint8_t* text, uint8_t* const insert[KYMES_INSERT_MAX]);
// True when the text holds code 25 outside the argument bytes of codes 14, 26, 28, 30
// and 31.
bool KyWinMesPluralNeeded(const uint8_t* text);
}
