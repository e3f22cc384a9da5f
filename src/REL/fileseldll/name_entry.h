// The name entry's keyboard: the two key pages, the name being typed, the default
// names, and the sprite group and windows it shows.
#pragma once

#include <cstdint>

extern "C" {
enum : int32_t {
    NAMEENTRY_MAX = 8,         // codes in a name
    NAMEENTRY_DEFAULTS = 7,
    NAMEENTRY_MEMBERS = 18,
    NAMEENTRY_PAGES_MAX = 3,   // page keys exist for three pages
    NAMEENTRY_STR_SIZE = 2 * NAMEENTRY_MAX + 2,
};

enum : uint16_t {
    NAMEENTRY_PAGE0 = 0x100,
    NAMEENTRY_PAGE1 = 0x200,
    NAMEENTRY_PAGE2 = 0x300,
    NAMEENTRY_DELETE = 0x400,
    NAMEENTRY_END = 0x500,
};

enum : uint8_t { NAMEENTRY_CURSOR_GLYPH = 0xBF };

// One key; a page is a list of them ended by code 0.
struct FILESELKEY {
    int16_t x, y;
    uint16_t code;
};

// The pages in order, ended by null.
extern const FILESELKEY* const FileSelKeyPage[];
extern const FILESELKEY* FileSelKeyCur; // the page the search and the cursor use
extern int16_t FileSelKeyNow;           // index of the key under the cursor
extern int16_t FileSelPageNow;
extern int16_t FileSelPageNum;

extern int16_t FileSelNameCount;
extern uint16_t FileSelNameCode[NAMEENTRY_MAX];
extern char FileSelNameStr[NAMEENTRY_STR_SIZE];
extern char FileSelDefaultName[NAMEENTRY_DEFAULTS][17];

extern int16_t FileSelKeyGrp;
extern int16_t FileSelPageWin[2];
extern int16_t FileSelNameWin;

int16_t FileSelKeySearch(int16_t from, float x, float y, float dx, float dy);
void FileSelKeyHide(void);
}
