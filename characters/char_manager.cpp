// The character records: which archives hold each character, set-up and release, ARAM
// residence of the motion archives, models, motions and the record setters.
#include "characters/char_internal.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/null/shims_manual.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
constexpr uint32_t kTag = 0x10000000;
constexpr uint32_t kEffectArchive = 0x210000;
constexpr int16_t kFree = 0x7FFF;

uint32_t s_effectAram = 0;

const char* const kEye[CHAR_NUM][4][2] = {
    {{"s3c000m1_eyes", "s3c000m1_eyes"},
     {"s3c000m1_eyes", "s3c000m1_eyes"},
     {"s3c000m2_eyes", "s3c000m2_eyes"},
     {"tavo_eyes", "tavo_eyes"}},
    {{"S3c001m0_eye", "S3c001m0_eye"},
     {"S3c001m1_eye", "S3c001m1_eye"},
     {"c001m3_eye", "c001m3_eye"},
     {"c001m3_eye", "c001m3_eye"}},
    {{"s3c002m0_r_eye", "s3c002m0_l_eye"},
     {"s3c002m1_r_eye", "s3c002m1_l_eye"},
     {"s3c002m2_r_eye", "s3c002m2_l_eye"},
     {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"S3c003m3", "S3c003m3"}},
    {{"s3c004m0_eye", "s3c004m0_eye"},
     {"s3c004m1_eye", "s3c004m1_eye"},
     {"s3c004m3_eye", "s3c004m3_eye"},
     {"s3c004m3_eye", "s3c004m3_eye"}},
    {{"s3c007m0_Eye_L", "s3c007m0_Eye_R"},
     {"s3c007m1_Eye_L", "s3c007m1_Eye_R"},
     {"s3c006m2_eye", "s3c006m2_eye_R"},
     {"", ""}},
    {{"s3c007_m0_eye", "s3c007_m0_eye"},
     {"s3c007_m1_eye", "s3c007_m1_eye"},
     {"s3c007_m2_eye", "s3c007_m2_eye"},
     {"s3c007_m3_eye", "s3c007_m3_eye"}},
    {{"c008m1_eyes1", "c008m1_eyes1"},
     {"c008m1_eyes1", "c008m1_eyes1"},
     {"c008m1_eyes1", "c008m1_eyes1"},
     {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"c011m1_eyes1", "c011m1_eyes1"},
     {"c011m1_eyes1", "c011m1_eyes1"},
     {"c008m1_eyes1", "c008m1_eyes1"},
     {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
    {{"", ""}, {"", ""}, {"", ""}, {"", ""}},
};

const char* const kHook[5] = {"a-itemhook-r", "a-itemhook-l", "a-itemhook-fr", "a-itemhook-fl",
                              "a-itemhook-body"};

const float kHeight[CHAR_NUM] = {150, 170, 188, 169, 164, 180, 210,
                                 120, 150, 150, 120, 150, 150, 150};

struct StepRow {
    int16_t overlay, kind;
};
// 112 rows and the end row.
const StepRow kStep[] = {
    {9, 1},   {14, 1},  {22, 1},  {23, 1},  {25, 1},  {30, 1},  {32, 1},  {34, 1},  {35, 1},
    {36, 1},  {37, 1},  {41, 1},  {42, 1},  {51, 1},  {52, 1},  {54, 1},  {62, 1},  {67, 1},
    {69, 1},  {79, 1},  {81, 1},  {86, 1},  {88, 1},  {89, 1},  {90, 1},  {91, 1},  {92, 1},
    {93, 1},  {94, 1},  {108, 1}, {13, 2},  {18, 2},  {26, 2},  {31, 2},  {40, 2},  {53, 2},
    {59, 2},  {68, 2},  {97, 2},  {6, 0},   {7, 0},   {8, 0},   {10, 0},  {11, 0},  {12, 0},
    {15, 0},  {16, 0},  {17, 0},  {19, 0},  {20, 0},  {21, 0},  {24, 0},  {27, 0},  {28, 0},
    {29, 0},  {33, 0},  {38, 0},  {39, 0},  {43, 0},  {44, 0},  {45, 0},  {46, 0},  {47, 0},
    {48, 0},  {49, 0},  {50, 0},  {55, 0},  {56, 0},  {57, 0},  {58, 0},  {60, 0},  {61, 0},
    {63, 0},  {64, 0},  {65, 0},  {66, 0},  {70, 0},  {71, 0},  {72, 0},  {73, 0},  {74, 0},
    {75, 0},  {76, 0},  {77, 0},  {78, 0},  {80, 0},  {82, 0},  {83, 0},  {84, 0},  {85, 0},
    {87, 0},  {96, 0},  {98, 0},  {99, 0},  {100, 0}, {101, 0}, {102, 0}, {103, 0}, {104, 0},
    {105, 0}, {107, 0}, {114, 0}, {115, 0}, {116, 0}, {123, 0}, {124, 0}, {125, 0}, {126, 0},
    {127, 0}, {128, 0}, {129, 0}, {130, 0}, {-1, -1},
};
static_assert(sizeof kStep / sizeof kStep[0] == 113);

// Column of the variant rule: the first set bit of 1, 2, 4 wins, else column 3.
int variant_column(uint16_t variant) {
    if (variant & 1)
        return 0;
    if (variant & 2)
        return 1;
    if (variant & 4)
        return 2;
    return 3;
}

int16_t slot_of(const CharWork& w, int16_t motion) {
    for (int16_t i = 0; i < CHAR_MOTION_MAX; ++i)
        if (w.motion[i] == motion)
            return i;
    return -1;
}

void marker_hook(int16_t model, int16_t, int32_t) {
    for (CharWork& w : charWork)
        if (w.model == model) {
            ++w.markerCount;
            return;
        }
}

void each(int16_t character, void (*fn)(int16_t)) {
    if (character == -1) {
        for (int16_t i = 0; i < CHAR_NUM; ++i)
            fn(i);
    } else if (char_valid(character)) {
        fn(character);
    }
}

void release_columns(int16_t ch, int last) {
    for (int c = 0; c <= last; ++c)
        KyDataClose(CharDataTable[ch][c]);
}

void aram_free(CharWork& w, int16_t ch) {
    if (w.aram && KyAramAddrGet(CharDataTable[ch][4]))
        KyAramFree(w.aram);
    w.aram = 0;
}

void aram_wait() {
    while (KyAramAsyncNumGet() != 0) {
    }
}

void* aram_restore(uint32_t addr) {
    void* image = KyAramDirRestore(addr);
    aram_wait();
    return image;
}

uint32_t aram_store(void* image) {
    uint32_t addr = image ? KyAramBufStore(image) : 0;
    aram_wait();
    return addr;
}

void data_close_of(void* image) {
    int32_t index = image ? KyDataWorkIndexByBufGet(image) : -1;
    if (index >= 0)
        KyDataClose(static_cast<uint32_t>(KyDataWork[index].dir) << 16);
}

// A record with nothing: no model, free slots, no file tracked.
constexpr CharWork empty_record() {
    CharWork w{};
    w.model = w.mainFile = w.shiftFile = w.eventMain = w.eventShift = -1;
    for (int i = 0; i < CHAR_MOTION_MAX; ++i)
        w.motion[i] = w.motionFile[i] = -1;
    w.voiceVol = 127;
    w.voicePan = 64;
    w.trackFile[0] = w.trackFile[1] = kFree;
    return w;
}

template <size_t... I> constexpr std::array<CharWork, CHAR_NUM> empty_records(std::index_sequence<I...>) {
    return {{(static_cast<void>(I), empty_record())...}};
}

bool kill_drops() {
    for (KYPROCESS*& p : charDropProc) {
        if (p)
            KyPrcTerminate(p);
        p = nullptr;
    }
    return true;
}
} // namespace

// The records are empty before the boot module's set-up too: nothing reads a slot of
// motion 0 that no character loaded.
constexpr std::array<CharWork, CHAR_NUM> kEmpty = empty_records(std::make_index_sequence<CHAR_NUM>{});

extern "C" {
CharWork charWork[CHAR_NUM] = {kEmpty[0],  kEmpty[1],  kEmpty[2],  kEmpty[3], kEmpty[4],
                               kEmpty[5],  kEmpty[6],  kEmpty[7],  kEmpty[8], kEmpty[9],
                               kEmpty[10], kEmpty[11], kEmpty[12], kEmpty[13]};
int16_t charDustWord[CHAR_DUST_WORDS];
KYPROCESS* charDropProc[CHAR_DROP_SLOTS];
int32_t (*charOverlayGet)(void) = omCurrentOvlGet;

const uint32_t CharDataTable[CHAR_NUM][6] = {
    {0x8F0000, 0x900000, 0x910000, 0x920000, 0x930000, 0x8E0000},
    {0x370000, 0x380000, 0x390000, 0x3A0000, 0x3B0000, 0x360000},
    {0xC10000, 0xC20000, 0xC30000, 0xC40000, 0xC50000, 0xC00000},
    {0xF40000, 0xF50000, 0xF60000, 0xF70000, 0xF80000, 0xF30000},
    {0xED0000, 0xEE0000, 0xEF0000, 0xF00000, 0xF10000, 0xEC0000},
    {0x150000, 0x160000, 0x170000, 0x180000, 0x190000, 0x140000},
    {0xE70000, 0xE80000, 0xE90000, 0xEA0000, 0xEB0000, 0xE60000},
    {0x310000, 0x320000, 0x330000, 0x340000, 0x350000, 0x300000},
    {0xD00000, 0xD10000, 0xD20000, 0xD30000, 0xD40000, 0xCF0000},
    {0xB80000, 0xB90000, 0xBA0000, 0xBB0000, 0xBC0000, 0xA80000},
    {0x2B0000, 0x2C0000, 0x2D0000, 0x2E0000, 0x2F0000, 0x2A0000},
    {0xB40000, 0xB50000, 0xB60000, 0xB70000, 0xBC0000, 0xA80000},
    {0xAF0000, 0xB00000, 0xB10000, 0xB20000, 0xBC0000, 0xA80000},
    {0xAA0000, 0xAB0000, 0xAC0000, 0xAD0000, 0xBC0000, 0xA80000},
};

void CharManInit(void) {
    for (CharWork& w : charWork) {
        w.model = -1;
        for (int16_t& m : w.motion)
            m = -1;
        w.aram = 0;
        w.process = nullptr;
        w.voiceVol = 127;
        w.voicePan = 64;
    }
    if (s_effectAram == 0)
        s_effectAram = KyAramDirStore(kEffectArchive);
    CharEffectReset();
    for (KYPROCESS*& p : charDropProc)
        p = nullptr;
}

void CharManKill(void) {
    CharModelKill(-1);
    CharDataRelease(-1);
    if (s_effectAram)
        KyAramFree(s_effectAram);
    s_effectAram = 0;
}

void CharDataRelease(int16_t character) {
    each(character, [](int16_t ch) {
        release_columns(ch, 4);
        aram_free(charWork[ch], ch);
    });
}

void CharDataReleaseMotion(int16_t character) {
    each(character, [](int16_t ch) {
        KyDataClose(CharDataTable[ch][4]);
        KyDataClose(kEffectArchive);
    });
}

void CharDataReleaseAll(int16_t character) {
    each(character, [](int16_t ch) {
        release_columns(ch, 4);
        KyDataClose(kEffectArchive);
    });
}

uint32_t CharARAMHandleGet(int16_t character) {
    return char_valid(character) ? charWork[character].aram : 0;
}

void CharARAMPreloadAsync(int16_t character) {
    if (!char_valid(character) || charWork[character].aram)
        return;
    charWork[character].aram = KyAramDirStore(CharDataTable[character][4]);
}

void CharARAMPreload(int16_t character) {
    if (!char_valid(character) || charWork[character].aram)
        return;
    const uint32_t dir = CharDataTable[character][4];
    int32_t read = KyDataDirReadAsync(dir);
    while (!KyDataAsyncCheck(read))
        KyPrcYield();
    charWork[character].aram = KyAramDataStore(dir);
    while (KyAramAsyncNumGet() != 0)
        KyPrcYield();
    KyDataClose(dir);
}

void CharARAMFree(int16_t character) {
    if (char_valid(character))
        aram_free(charWork[character], character);
}

void CharARAMReorder(const int16_t* order, int32_t count) {
    const int64_t start = OSGetTick();
    int16_t list[CHAR_NUM];
    int32_t want[CHAR_NUM];
    int32_t n = 0;
    for (int16_t i = 0; i < CHAR_NUM; ++i)
        if (charWork[i].aram)
            list[n++] = i;
    if (n > 0) {
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = 0; b + 1 < n - a; ++b)
                if (charWork[list[b]].aram > charWork[list[b + 1]].aram) {
                    int16_t t = list[b];
                    list[b] = list[b + 1];
                    list[b + 1] = t;
                }
        // Every resident exactly once, or nothing moves.
        if (!order || count <= 0)
            return;
        for (int32_t k = 0; k < n; ++k) {
            int32_t seen = 0;
            for (int32_t i = 0; i < count; ++i)
                if (order[i] == list[k]) {
                    want[k] = i;
                    ++seen;
                }
            if (seen != 1)
                return;
        }
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = 0; b + 1 < n - a; ++b) {
                if (want[b] <= want[b + 1])
                    continue;
                CharWork& A = charWork[list[b]];
                CharWork& B = charWork[list[b + 1]];
                void* imageA = aram_restore(A.aram);
                void* imageB = aram_restore(B.aram);
                if (!imageA || !imageB) {
                    data_close_of(imageA);
                    data_close_of(imageB);
                    return;
                }
                KyAramFree(A.aram);
                KyAramFree(B.aram);
                B.aram = aram_store(imageB);
                A.aram = aram_store(imageA);
                data_close_of(imageA);
                data_close_of(imageB);
                int16_t t = list[b];
                list[b] = list[b + 1];
                list[b + 1] = t;
                int32_t tw = want[b];
                want[b] = want[b + 1];
                want[b + 1] = tw;
            }
    }
    // Ticks per millisecond: the bus clock / 4000 (the console's 162 MHz before the clock runs).
    const uint32_t per_ms = os_bus_clock / 4000 ? os_bus_clock / 4000 : 40500;
    const uint32_t ms = static_cast<uint32_t>(OSGetTick() - start) / per_ms;
    printf("Time %dmsec\n", static_cast<int>(ms));
}

uint8_t CharStepKindGet(int32_t overlay) {
    for (const StepRow& r : kStep) {
        if (r.overlay == -1)
            break;
        if (r.overlay == overlay)
            return static_cast<uint8_t>(r.kind);
    }
    return 0;
}

int16_t CharModelCreate(int16_t character, uint16_t variant) {
    if (!char_valid(character))
        return -1;
    CharWork& w = charWork[character];
    // One model and one process a character: a second create replaces the model only.
    if (w.model >= 0) {
        Ky3DModelKill(w.model);
        w.model = -1;
    }
    void* image = KyDataSelHeapReadNum(CharModelDataNumGet(character, variant), kTag, HEAP_MODEL);
    if (!image)
        return -1;
    int16_t id = Ky3DModelCreate(image);
    if (id < 0)
        return -1;
    w.model = id;
    for (int16_t m : w.motion)
        if (m >= 0)
            Ky3DMotionBind(id, m);
    if (!w.process) {
        auto* user = static_cast<int16_t*>(KyMemDirectMalloc(HEAP_HEAP, 2));
        KYPROCESS* p = user ? KyPrcCreate(CharProcess, 99, 0x4000, 0) : nullptr;
        if (!p) {
            KyMemDirectFree(user);
        } else {
            *user = character;
            p->user = user;
            w.process = p;
        }
    }
    w.variant = static_cast<int16_t>(variant);
    w.flags = 0;
    w.stepKind = CharStepKindGet(charOverlayGet());
    Ky3DModelMarkerHookSet(id, marker_hook);
    w.markerCount = 0;
    w.trackFile[0] = w.trackFile[1] = kFree;
    return id;
}

int16_t CharModelCreateWithMotions(int16_t character, uint16_t variant, const uint32_t* numbers,
                                   int16_t* motions) {
    int16_t id = CharModelCreate(character, variant);
    if (id < 0)
        return id;
    for (int32_t i = 0; numbers && numbers[i] != 0; ++i) {
        int16_t m = CharMotionCreate(character, numbers[i]);
        if (motions)
            motions[i] = m;
    }
    CharDataReleaseMotion(character);
    return id;
}

void CharModelKill(int16_t character) {
    if (character == -1) {
        for (int16_t i = 0; i < CHAR_NUM; ++i)
            CharModelKill(i);
        memset(charDustWord, 0, sizeof charDustWord);
        return;
    }
    if (!char_valid(character))
        return;
    CharWork& w = charWork[character];
    CharDataReleaseMotion(character);
    // The model goes first: a motion it still plays would refuse to be freed.
    if (w.model >= 0)
        Ky3DModelKill(w.model);
    w.model = -1;
    for (int i = 0; i < CHAR_MOTION_MAX; ++i) {
        if (w.motion[i] >= 0)
            Ky3DMotionKill(w.motion[i]);
        w.motion[i] = -1;
        w.motionFile[i] = -1;
    }
    bool any = false;
    for (const CharWork& o : charWork)
        any = any || o.model >= 0;
    if (!any)
        CharEffectAllKill();
    if (w.process) {
        KyMemDirectFree(w.process->user);
        w.process->user = nullptr;
        KyPrcTerminate(w.process);
        kill_drops();
        w.process = nullptr;
    }
    w.voiceVol = 127;
    w.voicePan = 64;
}

void CharModelAttrSet(int16_t character, uint32_t bits) {
    if (char_present(character))
        Ky3DModelAttrSet(charWork[character].model, bits);
}

void CharModelAttrReset(int16_t character, uint32_t bits) {
    if (char_present(character))
        Ky3DModelAttrReset(charWork[character].model, bits);
}

uint32_t CharModelDataNumGet(int16_t character, uint16_t variant) {
    return char_valid(character) ? CharDataTable[character][variant_column(variant)] : 0;
}

uint32_t CharMotionDataNumGet(int16_t character, uint16_t file) {
    return char_valid(character) ? CharDataTable[character][4] | file : 0;
}

float CharHeightGet(int16_t character) {
    return char_valid(character) ? kHeight[character] : 0.0f;
}

const char* CharHookNameGet(int16_t character, uint16_t, int16_t hook) {
    if (!char_valid(character) || hook < 0 || hook > 4)
        return nullptr;
    return kHook[hook];
}

const char* const* CharEyeNameGet(int16_t character, uint16_t variant) {
    return char_valid(character) ? kEye[character][variant_column(variant)] : nullptr;
}

void CharEyeMatSet(int16_t character) {
    if (!char_present(character))
        return;
    const CharWork& w = charWork[character];
    if ((w.variant & 0xF) == 0)
        return;
    const char* const* pair = kEye[character][variant_column(static_cast<uint16_t>(w.variant))];
    VXMData* d = Ky3DModel[w.model].vxm;
    for (int32_t i = 0; d && d->attribute && i < d->attributeNum; ++i) {
        VXMAttribute& a = d->attribute[i];
        const char* name = a.bitmap && a.bitmap->name ? a.bitmap->name : "";
        if (!a.texAnim || !(a.texAnim->flags & KY3D_ATTRANIM_TEXANIM) ||
            (strcmp(name, pair[0]) != 0 && strcmp(name, pair[1]) != 0))
            continue;
        // The eyes' animation starts over from its first frame.
        Ky3DAnimFrameSet(a.texAnim->texAnimId, 0);
    }
}

void CharMotionSetEyes(int16_t character, int16_t motion) {
    if (!char_present(character))
        return;
    CharEyeMatSet(character);
    Ky3DMotionSet(charWork[character].model, motion);
}

uint32_t CharFlagsGet(int16_t character) {
    return char_valid(character) ? charWork[character].flags : 0;
}

int32_t CharMotionMarkerCheck(int16_t character) {
    if (!char_valid(character))
        return 0;
    int16_t n = charWork[character].markerCount;
    return n == 0 ? 0 : n == 1 ? 1 : 2;
}

int16_t CharMotionCreate(int16_t character, uint32_t number) {
    if (!char_present(character))
        return -1;
    CharWork& w = charWork[character];
    int16_t slot = slot_of(w, -1);
    if (slot < 0)
        return -1;
    const uint32_t dir = number & 0xFFFF0000u;
    const uint16_t file = static_cast<uint16_t>(number);
    bool own = dir == 0, disc = false;
    for (const auto& row : CharDataTable) {
        own = own || dir == row[4];
        disc = disc || dir == row[5];
    }
    void* image = nullptr;
    int16_t index = -1;
    if (own) {
        const uint32_t num = CharDataTable[character][4] | file;
        if (KyAramAddrGet(CharDataTable[character][4]))
            image = KyAramDataRead(num, kTag, HEAP_MODEL);
        if (!image)
            image = KyDataSelHeapReadNum(num, kTag, HEAP_MODEL);
        index = static_cast<int16_t>(file);
    } else if (disc) {
        image = KyDataDVDdirDirectRead(CharDataTable[character][5] | file, kTag, HEAP_MODEL);
    } else {
        image = KyDataSelHeapReadNum(number, kTag, HEAP_MODEL);
    }
    if (!image)
        return -1;
    int16_t id = Ky3DModelMotionCreate(w.model, image);
    if (id < 0) {
        KyMemDirectFree(image);
        return -1;
    }
    w.motion[slot] = id;
    w.motionFile[slot] = index;
    w.motionFlags[slot] = 0;
    for (uint8_t t = 0; t < CHAR_EFFECT_TYPES; ++t)
        for (const uint32_t* p = charEffectType[t].preload; *p; ++p)
            if ((*p & 0xFFFF) == file) {
                CharEffectCreate(t);
                break;
            }
    return id;
}

void CharMotionFree(int16_t character, int16_t motion) {
    if (!char_valid(character))
        return;
    int16_t slot = slot_of(charWork[character], motion);
    if (motion >= 0 && slot >= 0)
        charWork[character].motion[slot] = -1;
    if (motion >= 0)
        Ky3DMotionKill(motion);
}

void CharMotionFileIndexSet(int16_t character, int16_t motion, int16_t file) {
    if (!char_valid(character) || motion < 0)
        return;
    int16_t slot = slot_of(charWork[character], motion);
    if (slot >= 0)
        charWork[character].motionFile[slot] = file;
}

}

Vec3 char_obj_pos(int16_t model, const char* name) {
    Vec3 v{0, 0, 0};
    if (model >= 0 && name)
        ObjPosVecGet(model, name, &v);
    return v;
}

int16_t char_motion_file_of(int16_t character, int16_t motion) {
    if (!char_valid(character) || motion < 0)
        return -1;
    int16_t slot = slot_of(charWork[character], motion);
    return slot >= 0 ? charWork[character].motionFile[slot] : -1;
}

extern "C" {

namespace {
void flag_set(CharWork& w, int16_t file, int32_t on, uint8_t bit) {
    for (int i = 0; i < CHAR_MOTION_MAX; ++i)
        if (w.motionFile[i] == file) {
            if (on == 0)
                w.motionFlags[i] |= bit;
            else
                w.motionFlags[i] &= static_cast<uint8_t>(~bit);
            return;
        }
}
} // namespace

void CharMotionFlagSet(int16_t character, int16_t file, int32_t on) {
    if (char_present(character))
        flag_set(charWork[character], file, on, CHAR_MOTFLAG_SOUND_OFF);
}

void CharMotionFlagSet2(int16_t character, uint16_t file, int32_t on) {
    if (char_valid(character))
        flag_set(charWork[character], static_cast<int16_t>(file), on, CHAR_MOTFLAG_EVENT_OFF);
}

void CharMotionSet(int16_t character, int16_t motion, float start, float blend, uint32_t attr) {
    if (char_present(character))
        Ky3DMotionShiftSet(charWork[character].model, motion, start, blend, attr);
}

void CharMotionTimeSet(int16_t character, float time) {
    if (char_present(character))
        Ky3DMotionTimeSet(charWork[character].model, time);
}

float CharMotionTimeGet(int16_t character) {
    return char_present(character) ? Ky3DMotionTimeGet(charWork[character].model) : 0.0f;
}

float CharMotionLengthGet(int16_t character) {
    return char_present(character) ? Ky3DMotionMaxTimeGet(charWork[character].model) : 0.0f;
}

int32_t CharMotionEndCheck(int16_t character) {
    return char_present(character) ? Ky3DMotionEndCheck(charWork[character].model) : 0;
}

int16_t CharMotionShiftIDGet(int16_t character) {
    return char_present(character) ? Ky3DMotionShiftIDGet(charWork[character].model) : -1;
}

float CharMotionShiftTimeGet(int16_t character) {
    return char_present(character) ? Ky3DMotionShiftTimeGet(charWork[character].model) : 0.0f;
}

void CharMotionSpeedSet(int16_t character, float speed) {
    if (char_present(character))
        Ky3DMotionSpeedSet(charWork[character].model, speed);
}

void CharMotionStartEndSet(int16_t character, float start, float end) {
    if (char_present(character))
        Ky3DMotionStartEndSet(charWork[character].model, start, end);
}

void CharVoiceVolSet(int16_t character, int16_t volume) {
    if (char_valid(character))
        charWork[character].voiceVol = volume;
}

void CharVoicePanSet(int16_t character, int16_t pan) {
    if (char_valid(character))
        charWork[character].voicePan = pan;
}

void CharVoice3DSet(int16_t character, int32_t on) {
    if (!char_valid(character))
        return;
    if (on)
        charWork[character].flags |= CHAR_FLAG_VOICE_3D;
    else
        charWork[character].flags &= ~CHAR_FLAG_VOICE_3D;
}

void CharStepSoundSet(int16_t character, uint8_t kind) {
    if (char_valid(character))
        charWork[character].stepKind = kind;
}

void CharDustEnable(int16_t index, int32_t on) {
    if (char_valid(index)) {
        if (on)
            charWork[index].flags &= ~CHAR_FLAG_DUST_OFF;
        else
            charWork[index].flags |= CHAR_FLAG_DUST_OFF;
    } else if (index == 14) {
        if (on)
            charDustWord[14] &= ~0x10;
        else
            charDustWord[14] |= 0x10;
    }
}
}
