// The name entry of a new file: an on-screen keyboard of two pages whose cursor jumps
// to the nearest key in the pushed direction (wrapping at the edges), up to eight
// characters, and a default name from the message file for an empty one.
#include "src/REL/fileseldll/name_entry.h"

#include "src/REL/fileseldll/filesel.h"
#include "src/REL/modhelper/modhelper.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/mes.h"
#include "src/game/pad.h"
#include "src/game/random.h"
#include "src/game/sprite.h"
#include "src/game/window.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kTag = 0x10000000;
constexpr uint16_t kPadA = 0x100, kPadB = 0x200, kPadStart = 0x1000, kPadR = 0x20, kPadL = 0x40;

// The four function keys every page ends with.
constexpr FILESELKEY kFunctionKeys[4] = {{120, 293, NAMEENTRY_PAGE0},
                                         {200, 293, NAMEENTRY_PAGE1},
                                         {348, 293, NAMEENTRY_DELETE},
                                         {468, 293, NAMEENTRY_END}};

template <size_t Rows, size_t Cols>
constexpr std::array<FILESELKEY, Rows * Cols + 5>
page_of(int16_t x0, const int16_t (&ys)[Rows], const uint16_t (&codes)[Rows][Cols]) {
    std::array<FILESELKEY, Rows * Cols + 5> keys{};
    size_t n = 0;
    for (size_t r = 0; r < Rows; ++r)
        for (size_t k = 0; k < Cols; ++k)
            keys[n++] = {static_cast<int16_t>(x0 + 30 * k), ys[r], codes[r][k]};
    for (const FILESELKEY& f : kFunctionKeys)
        keys[n++] = f;
    keys[n] = {0, 0, 0};
    return keys;
}

constexpr int16_t kRows0[4] = {140, 176, 212, 248};
constexpr uint16_t kCodes0[4][14] = {
    {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N'},
    {'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', ' ', ' '},
    {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n'},
    {'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 0xC2, 0xC3}};
constexpr int16_t kRows1[3] = {136, 172, 208};
constexpr uint16_t kCodes1[3][12] = {
    {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0x86, ' '},
    {'[', '\\', '~', 0x7F, '<', '=', '_', ']', '^', 0x82, 0x85, '}'},
    {0x0E03, 0x0E04, 0x0E05, 0x0E06, 0x0E09, 0x0E07, 0x0E01, 0x0E0B, ';', ':', 0x0E15, 0x0E16}};

constexpr auto kPage0 = page_of(80, kRows0, kCodes0);
constexpr auto kPage1 = page_of(114, kRows1, kCodes1);
static_assert(kPage0.size() == 61 && kPage1.size() == 41);

struct Member {
    uint32_t data;
    int16_t bank, pri;
    float x, y;
};
constexpr Member kMembers[NAMEENTRY_MEMBERS] = {
    {0x230016, 0, 100, 0, 0},         {0x23001C, 1, 120, 0, 0},
    {0x23001C, 6, 120, 4, -110},      {0x23001C, 8, 120, -156, 107},
    {0x23001C, 8, 120, -76, 107},     {0x23001C, 8, 120, -1000, -1000},
    {0x23001C, 2, 120, 60, 105},      {0x23001C, 4, 120, 180, 105},
    {0x230014, 0, 100, -190, -120},   {0x230014, 1, 100, 190, -120},
    {0x230015, 0, 100, -230, -120},   {0x230015, 2, 100, 230, -120},
    {0x23001E, 0, 100, 60, 105},      {0x23001E, 2, 100, 180, 105},
    {0x23001E, 4, 100, -156, 105},    {0x23001E, 6, 100, -76, 105},
    {0x23001E, 6, 100, -1000, -1000}, {0x230017, 0, 125, 0, -4},
};
constexpr float kGrpX = 288, kGrpY = 200;

struct Box {
    float left, top, right, bottom;
};
Box s_bounds;

bool is_function(uint16_t code) {
    return code >= NAMEENTRY_PAGE0 && code <= NAMEENTRY_END;
}

void bank(int16_t member, int16_t b) {
    KySprBankSet(FileSelKeyGrp, member, b);
}

void faces_rest() {
    bank(3, 8);
    bank(4, 8);
    bank(5, 8);
    bank(6, 2);
    bank(7, 4);
}

void face_lit(uint16_t code) {
    switch (code) {
    case NAMEENTRY_PAGE0: bank(3, 9); break;
    case NAMEENTRY_PAGE1: bank(4, 9); break;
    case NAMEENTRY_PAGE2: bank(5, 9); break;
    case NAMEENTRY_DELETE: bank(6, 3); break;
    case NAMEENTRY_END: bank(7, 5); break;
    default: break;
    }
}

// The index of the first key with the code, or of the list end.
int16_t key_find(const FILESELKEY* keys, uint16_t code) {
    int16_t i = 0;
    while (keys[i].code != 0 && keys[i].code != code)
        ++i;
    return i;
}

Box bounds_of(const FILESELKEY* keys) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const FILESELKEY* k = keys; k->code != 0; ++k) {
        b.left = fminf(b.left, k->x);
        b.top = fminf(b.top, k->y);
        b.right = fmaxf(b.right, k->x);
        b.bottom = fmaxf(b.bottom, k->y);
    }
    return {b.left - 20, b.top - 20, b.right + 20, b.bottom + 20};
}

void place(int16_t i) {
    const FILESELKEY& k = FileSelKeyCur[i];
    float x = k.x - kGrpX, y = k.y - kGrpY;
    KySprPosSet(FileSelKeyGrp, 0, x + 24, y - 12);
    if (is_function(k.code)) {
        KySprAttrSet(FileSelKeyGrp, 1, KYSPR_ATTR_DISPOFF);
    } else {
        KySprAttrReset(FileSelKeyGrp, 1, KYSPR_ATTR_DISPOFF);
        KySprPosSet(FileSelKeyGrp, 1, x + 10, y + 12);
    }
}

// The shown string from the codes, with the cursor glyph while there is room.
void str_rebuild() {
    size_t n = 0;
    for (int16_t i = 0; i < FileSelNameCount; ++i) {
        uint16_t c = FileSelNameCode[i];
        if (c >= 0x100)
            FileSelNameStr[n++] = static_cast<char>(c >> 8);
        FileSelNameStr[n++] = static_cast<char>(c);
    }
    if (FileSelNameCount < NAMEENTRY_MAX)
        FileSelNameStr[n++] = static_cast<char>(NAMEENTRY_CURSOR_GLYPH);
    FileSelNameStr[n] = 0;
}

void str_show() {
    KyWinMesSet(FileSelNameWin, KyMesAddr(FileSelNameStr));
}

// Nothing but narrow spaces and spaces (an empty string too).
bool str_blank() {
    for (const char* p = FileSelNameStr; *p; ++p)
        if (*p != 0x10 && *p != ' ')
            return false;
    return true;
}

// A random default name as the string; count and codes follow it (a byte before 0x80
// or 0x81 pairs with it), at most the eight codes there is room for.
void default_name() {
    const char* row = FileSelDefaultName[KyRandMod(NAMEENTRY_DEFAULTS)];
    strncpy(FileSelNameStr, row, 16);
    FileSelNameStr[16] = 0;
    FileSelNameCount = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(FileSelNameStr);
    for (size_t i = 0; s[i] && FileSelNameCount < NAMEENTRY_MAX;) {
        uint16_t c = s[i];
        if (s[i + 1] == 0x80 || s[i + 1] == 0x81) {
            c = static_cast<uint16_t>(c << 8 | s[i + 1]);
            i += 2;
        } else {
            i += 1;
        }
        FileSelNameCode[FileSelNameCount++] = c;
    }
}

void name_store(int16_t box) {
    char name[FILESEL_NAME_SIZE] = {};
    memcpy(name, FileSelNameStr, strnlen(FileSelNameStr, FILESEL_NAME_SIZE - 1));
    if (box >= 0 && box < FILESEL_RECORDS)
        memcpy(FileSelBox[box].name, name, sizeof name);
    memcpy(reinterpret_cast<uint8_t*>(&GwCommon) + 0x10, name, sizeof name);
}

int32_t finish(int32_t result) {
    KyWinMesClear(FileSelHelpWin);
    KyWinMesClear(FileSelMainWin);
    KyWinKill(FileSelNameWin);
    FileSelNameWin = -1;
    KyAudSePlay(0);
    FileSelKeyHide();
    KyPrcYield();
    return result;
}

void page_set(int16_t page) {
    FileSelPageNow = page;
    FileSelKeyCur = FileSelKeyPage[page];
    s_bounds = bounds_of(FileSelKeyCur);
}

void cursor_move(uint8_t dir) {
    float dx = dir & 1 ? -1.0f : dir & 2 ? 1.0f : 0.0f;
    float dy = dir & 8 ? -1.0f : dir & 4 ? 1.0f : 0.0f;
    if (dx == 0 && dy == 0)
        return;
    const FILESELKEY& c = FileSelKeyCur[FileSelKeyNow];
    int16_t k = FileSelKeySearch(FileSelKeyNow, c.x, c.y, dx, dy);
    if (k < 0) {
        // Nothing that way: come in from the opposite edge.
        if (dx != 0)
            k = FileSelKeySearch(FileSelKeyNow, dx < 0 ? s_bounds.right : s_bounds.left, c.y, dx, 0);
        else
            k = FileSelKeySearch(FileSelKeyNow, c.x, dy < 0 ? s_bounds.bottom : s_bounds.top, 0, dy);
    }
    if (k < 0)
        return;
    KyAudSePlay(0);
    faces_rest();
    face_lit(FileSelKeyCur[k].code);
    FileSelKeyNow = k;
}

// B, or the delete key: one character less; true when there was none to take.
bool delete_one() {
    if (FileSelNameCount - 1 < 0)
        return true;
    --FileSelNameCount;
    KyAudSePlay(3);
    str_rebuild();
    str_show();
    bank(12, 1);
    ModFrameWait(5);
    bank(12, 0);
    return false;
}

void character_add(uint16_t code) {
    if (FileSelNameCount < NAMEENTRY_MAX) {
        FileSelNameCode[FileSelNameCount++] = code;
        str_rebuild();
        str_show();
        if (FileSelNameCount == NAMEENTRY_MAX) {
            FileSelKeyNow = key_find(FileSelKeyCur, NAMEENTRY_END);
            bank(7, 5);
        }
    }
    KyAudSePlay(1);
}

void name_end(int16_t box) {
    size_t n = strlen(FileSelNameStr);
    if (n > 0 && static_cast<uint8_t>(FileSelNameStr[n - 1]) == NAMEENTRY_CURSOR_GLYPH)
        FileSelNameStr[n - 1] = 0;
    KyAudSePlay(2);
    bank(13, 3);
    ModFrameWait(10);
    bank(13, 2);
    if (str_blank()) {
        default_name();
        str_show();
        if (FileSelNameStr[0])
            ModFrameWait(30);
    }
    name_store(box);
}

void page_shown(int16_t page) {
    int16_t old_page = FileSelPageNow;
    KyAudSePlay(1162);
    faces_rest();
    if (page == 0) {
        bank(14, 5);
        bank(3, 9);
    } else if (page == 1) {
        bank(15, 7);
        bank(4, 9);
    } else {
        bank(16, 9);
        bank(5, 9);
    }
    uint16_t code = FileSelKeyCur[FileSelKeyNow].code;
    if (old_page >= 0 && old_page < 2)
        KyWinDispOff(FileSelPageWin[old_page]);
    page_set(page);
    if (page >= 0 && page < 2)
        KyWinDispOn(FileSelPageWin[page]);
    FileSelKeyNow = key_find(FileSelKeyCur, code);
    ModFrameWait(10);
    bank(10, 0);
    bank(11, 2);
    bank(14, 4);
    bank(15, 6);
}

// The cursor on the key of a page (R and L).
void page_key_seek(int16_t page) {
    FileSelKeyNow = key_find(FileSelKeyCur, static_cast<uint16_t>(page * 0x100 + 0x100));
}
} // namespace

const FILESELKEY* const FileSelKeyPage[] = {kPage0.data(), kPage1.data(), nullptr};
const FILESELKEY* FileSelKeyCur = kPage0.data();
int16_t FileSelKeyNow;
int16_t FileSelPageNow;
int16_t FileSelPageNum;
int16_t FileSelNameCount;
uint16_t FileSelNameCode[NAMEENTRY_MAX];
char FileSelNameStr[NAMEENTRY_STR_SIZE];
char FileSelDefaultName[NAMEENTRY_DEFAULTS][17];
int16_t FileSelKeyGrp = -1;
int16_t FileSelPageWin[2] = {-1, -1};
int16_t FileSelNameWin = -1;

extern "C" int16_t FileSelKeySearch(int16_t from, float x, float y, float dx, float dy) {
    float e = sqrtf(dx * dx + dy * dy);
    if (e == 0)
        return -1;
    bool from_function = is_function(FileSelKeyCur[from].code);
    float best = 409600;
    int16_t found = -1;
    for (int16_t n = 0; FileSelKeyCur[n].code != 0; ++n) {
        if (n == from)
            continue;
        float hx = FileSelKeyCur[n].x - x, hy = FileSelKeyCur[n].y - y;
        float m = sqrtf(hx * hx + hy * hy);
        if (m == 0) // a key on the point itself has no direction
            continue;
        float ox = hx / m - dx / e, oy = hy / m - dy / e;
        float o = sqrtf(ox * ox + oy * oy);
        bool function_pair = from_function && is_function(FileSelKeyCur[n].code);
        if ((function_pair && o < 0.1f && m < best + 55) || (o < 0.8f && m < best)) {
            best = m;
            found = n;
        }
    }
    return found;
}

extern "C" void FileSelKeyHide(void) {
    for (int16_t m = 0; m < NAMEENTRY_MEMBERS; ++m)
        KySprAttrSet(FileSelKeyGrp, m, KYSPR_ATTR_DISPOFF);
    for (int16_t w : FileSelPageWin)
        KyWinDispOff(w);
}

extern "C" void FileSelNameKeyInit(void) {
    FileSelKeyGrp = KySprGrpCreate(NAMEENTRY_MEMBERS);
    KYANM* anims[NAMEENTRY_MEMBERS] = {};
    for (int16_t m = 0; m < NAMEENTRY_MEMBERS; ++m) {
        const Member& s = kMembers[m];
        KYANM* a = nullptr;
        for (int16_t j = 0; j < m && !a; ++j)
            if (kMembers[j].data == s.data && anims[j]) {
                a = anims[j];
                KySprAnimLock(a); // each member drops one reference when killed
            }
        if (!a)
            if (void* d = KyDataSelHeapReadNum(s.data, kTag, 2))
                a = KySprAnimRead(d);
        anims[m] = a;
        if (!a)
            continue;
        KySprGrpMemberSet(FileSelKeyGrp, m, KySprCreate(a, s.pri, s.bank));
        KySprPosSet(FileSelKeyGrp, m, s.x, s.y);
    }
    KySprGrpPosSet(FileSelKeyGrp, kGrpX, kGrpY);
    const uint32_t faces[2] = {0x23001F, 0x230020};
    const float face_y[2] = {90, 72};
    for (int p = 0; p < 2; ++p) {
        int16_t w = KyWinCreate(40, 110, 500, 250, 0);
        FileSelPageWin[p] = w;
        KyWinBGTPLvlSet(w, 0);
        KyWinPriSet(w, 110);
        if (void* d = KyDataSelHeapReadNum(faces[p], kTag, 2))
            if (KYANM* a = KySprAnimRead(d))
                KyWinSprSet(w, a, 0, 250, face_y[p]);
        KyWinDispOff(w);
    }
    for (uint32_t i = 0; i < NAMEENTRY_DEFAULTS; ++i) {
        char* row = FileSelDefaultName[i];
        memset(row, 0, sizeof FileSelDefaultName[i]);
        const auto* text = reinterpret_cast<const uint8_t*>(KyWinMesPtrGet(i));
        // Control codes and spaces are left out; a longer text is cut to fit its row.
        for (size_t n = 0; text && *text && n < 16; ++text)
            if (*text >= 0x30)
                row[n++] = static_cast<char>(*text);
    }
    FileSelKeyHide();
}

extern "C" int32_t FileSelNameEntry(int16_t box) {
    FileSelPageNum = 0;
    while (FileSelKeyPage[FileSelPageNum])
        ++FileSelPageNum;
    FileSelNameCount = 0;
    str_rebuild();
    page_set(0);
    FileSelKeyNow = 0;
    faces_rest();
    KyAudSePlay(0);
    for (int16_t m = 0; m < NAMEENTRY_MEMBERS; ++m) {
        KySprAttrReset(FileSelKeyGrp, m, KYSPR_ATTR_DISPOFF);
        KySprTPLvlSet(FileSelKeyGrp, m, 1);
    }
    KyWinDispOn(FileSelPageWin[0]);
    KyWinMesSet(FileSelMainWin, 0x90009);
    KyWinMesSet(FileSelHelpWin, 0x10002);
    KyWinDispOn(FileSelHelpWin);
    FileSelNameWin = KyWinCreate(-10000, 70, 176, 26, 0);
    KyWinBGTPLvlSet(FileSelNameWin, 0);
    KyWinSpeedSet(FileSelNameWin, 0);
    KyWinPriSet(FileSelNameWin, 40);
    str_show();
    for (;;) {
        cursor_move(KyPadState.dirRepeat[0]);
        uint16_t pressed = KyPadState.pressed[0];
        int16_t next = FileSelPageNow;
        uint16_t code = FileSelKeyCur[FileSelKeyNow].code;
        if (pressed & kPadStart) {
            FileSelKeyNow = key_find(FileSelKeyCur, NAMEENTRY_END);
            faces_rest();
            bank(7, 5);
            if (str_blank()) {
                default_name();
                str_show();
            }
        } else if (pressed & kPadA) {
            if (code == NAMEENTRY_END) {
                name_end(box);
                return finish(0);
            }
            if (code == NAMEENTRY_DELETE) {
                if (delete_one())
                    return finish(FILESEL_CANCEL);
            } else if (is_function(code)) {
                int16_t page = static_cast<int16_t>((code >> 8) - 1);
                if (page < FileSelPageNum) // no page 2 is defined
                    next = page;
                KyAudSePlay(1);
            } else if (code != 0) {
                character_add(code);
            }
        } else if (pressed & kPadB) {
            if (delete_one())
                return finish(FILESEL_CANCEL);
        } else if (pressed & kPadR) {
            next = static_cast<int16_t>(FileSelPageNow + 1 < FileSelPageNum ? FileSelPageNow + 1 : 0);
            page_key_seek(next);
            bank(11, 3);
        } else if (pressed & kPadL) {
            next = static_cast<int16_t>(FileSelPageNow > 0 ? FileSelPageNow - 1 : FileSelPageNum - 1);
            page_key_seek(next);
            bank(10, 1);
        }
        if (next != FileSelPageNow)
            page_shown(next);
        place(FileSelKeyNow);
        KyPrcYield();
    }
}
