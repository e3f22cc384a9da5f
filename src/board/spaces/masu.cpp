// The board's spaces: two layers of space records, the space data file loader and the
// record getters and setters. Every operation works on the current layer.
#include "src/board/spaces/spaces.h"

#include "runtime/host/big_endian.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/players/turns.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/masu_internal.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/motion.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kRecords = TQ_MASU_MAX + 1;

tqMasuData* s_layer[2];
int16_t s_count[2];
int32_t s_current;
uint32_t s_hideFlag[2] = {0x0010, 0x0010};
uint32_t s_hideAttr[2];
int32_t s_draw = 1, s_markerDisp = 1, s_markerFadeOff, s_glowDisp = 1;

// Returned for ids outside the layer and before the first init: the getters read a
// sentinel, the setters write into this scratch copy that nothing else reads.
tqMasuData s_outside;

const uint8_t kStepParty[12] = {0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const uint8_t kStepSolo[12] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1};

void sentinel_write(tqMasuData* r) {
    std::memset(r, 0, sizeof(*r));
    r->pos = {0.0f, 0.0f, 100000.0f};
    r->scale = {1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i)
        r->mtx[i][i] = 1.0f;
    r->capsule = -1;
}

float be_f32(const uint8_t* p) {
    uint32_t bits = jbx_be32(p);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

Vec3 be_vec(const uint8_t* p) {
    return {be_f32(p), be_f32(p + 4), be_f32(p + 8)};
}

// The current layer's record, null for an id outside 0..count; inline here, where the
// per-space getters read it (the space drawing asks each space every frame).
inline tqMasuData* layer_rec(int32_t space) {
    tqMasuData* layer = s_layer[s_current];
    if (!layer || space < 0 || space > s_count[s_current])
        return nullptr;
    return &layer[space];
}

// The word of the capsule on a real space, -1 none.
inline int32_t space_capsule_word(int32_t space) {
    const tqMasuData* r = space > 0 ? layer_rec(space) : nullptr;
    return r ? r->capsule : -1;
}

// A record for writing: null-safe space in the current layer, else the scratch copy.
tqMasuData* rec(int32_t space) {
    tqMasuData* r = layer_rec(space);
    if (r)
        return r;
    sentinel_write(&s_outside);
    return &s_outside;
}

bool refuse(uint32_t dataNum, const char* why) {
    sdk_report_printf("[MASU-DIAG] tqMasuDataRead(dataNum=%08x): refused: %s\n", dataNum, why);
    return false;
}
} // namespace

// Checks the whole file before any record is written; the reason goes to the log.
bool tq_masu_file_check(const uint8_t* p, uint32_t size, uint32_t dataNum) {
    if (size < TQ_MASU_HEADER_SIZE)
        return refuse(dataNum, "file shorter than its header");
    const uint32_t count = jbx_be16(p + 2);
    if (count > TQ_MASU_MAX)
        return refuse(dataNum, "more than 255 spaces");
    uint64_t at = TQ_MASU_HEADER_SIZE;
    // The lists of the spaces that link to one space are held in arrays of TQ_MASU_FROM_MAX.
    uint16_t into[TQ_MASU_MAX] = {};
    for (uint32_t k = 1; k <= count; ++k) {
        if (at + TQ_MASU_ENTRY_SIZE > size)
            return refuse(dataNum, "file ends inside a space entry");
        const uint32_t links = jbx_be16(p + at + 44);
        if (links > TQ_MASU_LINK_MAX)
            return refuse(dataNum, "a space with more than five links");
        if (at + TQ_MASU_ENTRY_SIZE + 2u * links > size)
            return refuse(dataNum, "file ends inside the links of a space");
        for (uint32_t n = 0; n < links; ++n) {
            const uint32_t to = jbx_be16(p + at + TQ_MASU_ENTRY_SIZE + 2 * n);
            if (to + 1 > count)
                return refuse(dataNum, "a link to a space outside the file");
            if (++into[to] > TQ_MASU_FROM_MAX)
                return refuse(dataNum, "more than 256 links into one space");
        }
        // A space nobody can stand on or land on would stall the party for ever.
        for (int f = 0; f < 9; ++f) {
            const uint32_t bits = jbx_be32(p + at + 4 * f);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                return refuse(dataNum, f < 3   ? "a space position that is not a finite number"
                                       : f < 6 ? "a space rotation that is not a finite number"
                                               : "a space scale that is not a finite number");
        }
        const uint32_t type = jbx_be16(p + at + 42);
        if (type > TQ_MASU_TYPE_MAX) {
            char why[64];
            std::snprintf(why, sizeof why, "a space of type %u, which no space type has", type);
            return refuse(dataNum, why);
        }
        at += TQ_MASU_ENTRY_SIZE + 2u * links;
    }
    return true;
}

extern "C" {
void tqMasuInit(uint32_t dataNum) {
    for (int i = 0; i < 2; ++i) {
        s_layer[i] = static_cast<tqMasuData*>(tqMemAllocZero(sizeof(tqMasuData) * kRecords));
        s_count[i] = 0;
        sentinel_write(&s_layer[i][0]);
        s_hideAttr[i] = 0;
        s_hideFlag[i] = 0x0010;
    }
    s_current = 0;
    tq_masu_hooks_clear();
    s_draw = 1;
    s_markerDisp = 1;
    s_markerFadeOff = 0;
    tqMasuDataRead(tqModelDataNumPhase(dataNum));
    tq_masu_draw_init();
    tqGateCreateAll();
    tq_masu_glow_init();
    tq_masu_glow_draw_init();
    s_glowDisp = 1;
    tq_masu_draw_release();
}

void tqMasuKill(void) {
    tq_masu_draw_kill();
    tq_masu_glow_kill();
    for (int i = 0; i < 2; ++i) {
        if (s_layer[i])
            KyMemDirectFree(s_layer[i]);
        s_layer[i] = nullptr;
        s_count[i] = 0;
    }
}

void tqMasuLayerSet(int32_t layer) {
    s_current = layer & 1;
}

int32_t tqMasuLayerGet(void) {
    return s_current;
}

int32_t tqMasuDataLoad(const void* file, uint32_t size, uint32_t dataNum) {
    const auto* p = static_cast<const uint8_t*>(file);
    // Only the bytes the file has are printed.
    char bytes[8 * 3 + 1] = "";
    int at = 0;
    for (uint32_t i = 0; i < 8 && p && i < size; ++i)
        at += std::snprintf(bytes + at, sizeof(bytes) - at, i ? " %02x" : "%02x", p[i]);
    const int count = p && size >= TQ_MASU_HEADER_SIZE ? jbx_be16(p + 2) : 0;
    sdk_report_printf("[MASU-DIAG] tqMasuDataRead(dataNum=%08x): buf=%p masuNum=%d bytes=%s\n",
                      dataNum, file, count, bytes);
    tqMasuData* layer = s_layer[s_current];
    if (!layer)
        return refuse(dataNum, "no space layers");
    if (!p)
        return refuse(dataNum, "file not found");
    if (!tq_masu_file_check(p, size, dataNum))
        return 0;
    s_count[s_current] = static_cast<int16_t>(count);
    sentinel_write(&layer[0]);
    const uint8_t* e = p + TQ_MASU_HEADER_SIZE;
    int stars = 0;
    for (int k = 1; k <= count; ++k) {
        tqMasuData* r = &layer[k];
        std::memset(r, 0, sizeof(*r));
        r->id = static_cast<int16_t>(k);
        r->pos = be_vec(e);
        r->rot = be_vec(e + 12);
        r->scale = be_vec(e + 24);
        r->flag = jbx_be16(e + 36);
        r->attr = jbx_be32(e + 38);
        r->type = jbx_be16(e + 42);
        r->linkNum = jbx_be16(e + 44);
        for (int n = 0; n < r->linkNum; ++n)
            r->link[n] = static_cast<int16_t>(jbx_be16(e + TQ_MASU_ENTRY_SIZE + 2 * n) + 1);
        r->capsule = GwSystem.spaceCapsule[k];
        if (r->attr & 0x80)
            ++stars;
        if (k <= 6)
            sdk_report_printf(
                "[MASU-DIAG] masu[%d] mAttr=%08x type=%d flag=%04x linkNum=%d pos=(%.1f,%.1f,%.1f)\n",
                k, r->attr, r->type, r->flag, r->linkNum, r->pos.x, r->pos.y, r->pos.z);
        e += TQ_MASU_ENTRY_SIZE + 2 * r->linkNum;
    }
    // Records past the count are left from no earlier, larger file.
    for (int k = count + 1; k < kRecords; ++k)
        std::memset(&layer[k], 0, sizeof(tqMasuData));
    sdk_report_printf("[MASU-DIAG] star-tile (mAttr&0x80) count=%d\n", stars);
    return 1;
}

int32_t tqMasuDataRead(uint32_t dataNum) {
    void* file = KyDataSelHeapReadNum(dataNum, TQ_MEM_TAG, HEAP_MODEL);
    uint32_t size = 0;
    const int32_t index = file ? KyDataWorkIndexGet(dataNum) : -1;
    if (index >= 0)
        size = KyDataWork[index].fileSize;
    const int32_t ok = tqMasuDataLoad(file, size, dataNum);
    if (file)
        KyMemDirectFree(file);
    return ok;
}

int32_t tqMasuNumGet(void) {
    return s_count[s_current] + 1;
}

int32_t tqMasuCountGet(void) {
    return s_count[s_current];
}

tqMasuData* tqMasuGet(int32_t space) {
    return layer_rec(space);
}

int32_t tqSpaceCapsuleOwnerGet(int32_t space) {
    const int32_t word = space_capsule_word(space);
    return word < 0 ? -1 : tqCapsuleOwnerGet(word);
}

int32_t tqSpaceCapsuleClassGet(int32_t space) {
    const int32_t word = space_capsule_word(space);
    if (word < 0)
        return 0;
    return tqCapsuleClassGet(tqCapsuleKindGet(word)) == 1 ? 1 : 2;
}

void tqMasuPosGet(int32_t space, Vec3* out) {
    tq_masu_pos_of(rec(space), out);
}

void tqMasuPosSet(int32_t space, float x, float y, float z) {
    rec(space)->pos = {x, y, z};
}

void tqMasuPosSetV(int32_t space, const Vec3* pos) {
    rec(space)->pos = *pos;
}

void tqMasuRotGet(int32_t space, Vec3* out) {
    const tqMasuData* r = rec(space);
    if (r->flags & 1)
        KyMtxToEuler(r->mtx, out);
    else
        *out = r->rot;
}

void tqMasuRotSet(int32_t space, float x, float y, float z) {
    rec(space)->rot = {x, y, z};
}

void tqMasuRotSetV(int32_t space, const Vec3* rot) {
    rec(space)->rot = *rot;
}

void tqMasuMtxGet(int32_t space, Mtx34 out) {
    tq_masu_mtx_of(rec(space), out);
}

void tqMasuMtxSet(int32_t space, const Mtx34 mtx) {
    tqMasuData* r = rec(space);
    if (mtx) {
        std::memcpy(r->mtx, mtx, sizeof(Mtx34));
        r->flags |= 1;
    } else {
        r->flags &= ~1u;
    }
}

int32_t tqMasuTypeGet(int32_t space) {
    return rec(space)->type;
}

void tqMasuTypeSet(int32_t space, int32_t type) {
    rec(space)->type = static_cast<uint16_t>(type);
}

int32_t tqMasuTypeFlagsGet(int32_t space) {
    const uint32_t type = rec(space)->type;
    // Types past the table are no step.
    if (type >= 12)
        return 0;
    return (GwSystem.mode & 1) ? kStepParty[type] : kStepSolo[type];
}

void tqMasuTypeReplace(int32_t from, int32_t to) {
    for (int k = 1; k <= s_count[s_current]; ++k) {
        tqMasuData* r = &s_layer[s_current][k];
        if (r->type != from)
            continue;
        r->type = static_cast<uint16_t>(to);
        r->capsule = -1;
        GwSystem.spaceCapsule[k] = -1;
    }
}

int32_t tqMasuFlagGet(int32_t space) {
    return rec(space)->flag;
}

void tqMasuFlagSet(int32_t space, uint32_t value) {
    rec(space)->flag = static_cast<uint16_t>(value);
}

uint32_t tqMasuAttrGet(int32_t space) {
    return rec(space)->attr;
}

void tqMasuAttrSet(int32_t space, uint32_t value) {
    rec(space)->attr = value;
}

int32_t tqMasuCapsuleGet(int32_t space) {
    return rec(space)->capsule;
}

void tqMasuCapsuleSet(int32_t space, int32_t kind) {
    tqMasuData* r = tqMasuGet(space);
    if (!r || space == 0)
        return;
    r->capsule = static_cast<int16_t>(kind);
    GwSystem.spaceCapsule[space] = static_cast<int16_t>(kind);
}

void tqMasuCapsuleClear(void) {
    for (int16_t& entry : GwSystem.spaceCapsule)
        entry = -1;
}

void tqMasuLandCountClear(int32_t player) {
    if (player >= 0 && player < 4)
        for (uint8_t& count : GwPlayer[player].landCount)
            count = 0;
}

void tqMasuHideFlagOn(uint32_t bits) {
    s_hideFlag[s_current] |= bits & 0xFFFF;
}
void tqMasuHideFlagOff(uint32_t bits) {
    s_hideFlag[s_current] &= ~bits;
}
uint32_t tqMasuHideFlagGet(void) {
    return s_hideFlag[s_current];
}
void tqMasuHideAttrOn(uint32_t bits) {
    s_hideAttr[s_current] |= bits;
}
void tqMasuHideAttrOff(uint32_t bits) {
    s_hideAttr[s_current] &= ~bits;
}
uint32_t tqMasuHideAttrGet(void) {
    return s_hideAttr[s_current];
}
void tqMasuDrawSet(int32_t on) {
    s_draw = on;
}
int32_t tqMasuDrawGet(void) {
    return s_draw;
}
void tqMasuMarkerDispSet(int32_t on) {
    s_markerDisp = on;
}
void tqMasuMarkerFadeOff(int32_t off) {
    s_markerFadeOff = off;
}
void tqMasuGlowDispSet(int32_t on) {
    s_glowDisp = on;
}
}

int32_t tq_masu_marker_disp(void) {
    return s_markerDisp;
}
int32_t tq_masu_marker_fade_off(void) {
    return s_markerFadeOff;
}
int32_t tq_masu_glow_disp(void) {
    return s_glowDisp;
}
