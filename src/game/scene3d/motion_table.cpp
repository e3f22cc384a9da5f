// The motion table: 384 slots of VXM data played by the models' channels, their
// creation, binding to a model's objects and attributes by name, and their release.
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_load.h"

#include "src/game/block_allocator.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstring>

extern "C" {
Ky3DMotionSlot Ky3DMotion[KY3D_MOTION_MAX];
}

namespace {
// Per slot, per track: the name the track was made for, kept apart from the target that
// every bind rewrites, so that a later bind to another model resolves from it again.
// kSkip marks tracks that no bind changes, kNoName a name no object can have.
const char kSkipMark = 0, kNoNameMark = 0;
const char* const kSkip = &kSkipMark;
const char* const kNoName = &kNoNameMark;
const char** s_names[KY3D_MOTION_MAX];

int16_t free_slot() {
    for (int16_t i = 0; i < KY3D_MOTION_MAX; ++i)
        if (!Ky3DMotion[i].data)
            return i;
    return -1;
}

// A string of the data's own table, or kNoName past its end or without a NUL.
const char* table_string(const VXMData* d, uint32_t offset) {
    if (offset == 0xFFFF)
        return nullptr;
    if (!d->strTable || offset >= d->strSize)
        return kNoName;
    if (!memchr(d->strTable + offset, 0, d->strSize - offset))
        return kNoName;
    return d->strTable + offset;
}

// The names of the tracks as loaded, taken before the first bind changes any target.
const char** names_take(int16_t id) {
    VXMData* d = Ky3DMotion[id].data;
    VXMMotion* mot = d->motion;
    if (!mot || mot->trackNum <= 0 || !mot->track)
        return nullptr;
    auto** names = static_cast<const char**>(KyMemDirectMallocNum(
        HEAP_MODEL, uint32_t(mot->trackNum) * sizeof(char*), jbx_model_tag(d)));
    if (!names)
        return nullptr;
    for (int32_t t = 0; t < mot->trackNum; ++t) {
        const VXMTrack& tr = mot->track[t];
        const char* n = kSkip;
        if (tr.type == 2 || tr.type == 3) {
            if (d->objectNum > 0) {
                uint16_t k = uint16_t(tr.target);
                n = k < d->objectNum && d->object ? d->object[k].name : kNoName;
            } else {
                n = table_string(d, uint16_t(tr.target));
            }
        } else if (tr.type == 10 && tr.index == -1 && tr.target != -1) {
            n = table_string(d, uint16_t(tr.target));
        }
        names[t] = n;
    }
    return names;
}

int16_t object_named(const VXMData* d, const char* name) {
    if (name == kNoName)
        return -1;
    for (int32_t i = 0; d && d->object && i < d->objectNum; ++i)
        if (VXMNameCompare(d->object[i].name, name) == 0)
            return int16_t(i);
    return -1;
}

// The first attribute whose name begins the string.
int16_t attribute_prefix(const VXMData* d, const char* s) {
    if (!s || s == kNoName)
        return -1;
    for (int32_t i = 0; d && d->attribute && i < d->attributeNum; ++i) {
        const char* a = d->attribute[i].name;
        if (a && strncmp(a, s, strlen(a)) == 0)
            return int16_t(i);
    }
    return -1;
}

int16_t slot_fill(VXMData* data, int16_t owner) {
    int16_t id = free_slot();
    if (id < 0)
        return -1;
    Ky3DMotion[id].attr = 0;
    Ky3DMotion[id].owner = owner;
    Ky3DMotion[id].data = data;
    s_names[id] = nullptr;
    return id;
}

// Is the motion in any channel of the model?
bool plays(const KY3DMODEL& m, int16_t id) {
    if (m.motId == id || m.overlayMotId == id || m.shiftMotId == id || m.shapeMotId == id)
        return true;
    for (int16_t c : m.clusterMotId)
        if (c == id)
            return true;
    return false;
}
} // namespace

bool Ky3DMotionIdCheck(const char* op, int32_t motion) {
    if (motion >= 0 && motion < KY3D_MOTION_MAX && Ky3DMotion[motion].data)
        return true;
    sdk_report_printf("Error: %s: motion %d out of range\n", op, motion);
    return false;
}

bool Ky3DClusterChannelCheck(const char* op, int32_t channel) {
    return Ky3DRangeCheck(op, "channel", channel, KY3D_CLUSTER_CHANNELS);
}

VXMMotion* Ky3DMotionRecord(int16_t motion) {
    if (motion < 0 || motion >= KY3D_MOTION_MAX || !Ky3DMotion[motion].data)
        return nullptr;
    return Ky3DMotion[motion].data->motion;
}

float Ky3DMotionFrames(int16_t motion) {
    const VXMMotion* mot = Ky3DMotionRecord(motion);
    if (!mot)
        return 0.0f;
    double l = double(mot->length) + 0.0001;
    // Lengths past the s16 range clamp instead of wrapping.
    if (!(l > -32768.0))
        return std::isnan(l) ? 0.0f : -32768.0f;
    if (l >= 32767.0)
        return 32767.0f;
    return float(int16_t(l));
}

VXMData* Ky3DModelVxm(const KY3DMODEL* m) {
    if (!m || !m->vxm || (m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        return nullptr;
    return m->vxm;
}

KY3DMODEL* Ky3DMotionModel(const char* op, int32_t id) {
    return Ky3DModelLive(op, id);
}

extern "C" {
void Ky3DMotionInit(void) {
    for (int32_t i = 0; i < KY3D_MOTION_MAX; ++i) {
        Ky3DMotion[i].data = nullptr;
        s_names[i] = nullptr;
    }
}

int16_t Ky3DMotionCreate(void* image) {
    if (free_slot() < 0) {
        sdk_report_printf("Error: Create Motion Over!\n");
        return -1;
    }
    VXMData* data = LoadVXM(image);
    if (!data)
        return -1;
    return slot_fill(data, -1);
}

int16_t Ky3DModelMotionCreate(int16_t model, void* image) {
    if (!Ky3DMotionModel("Ky3DModelMotionCreate", model))
        return -1;
    int16_t id = Ky3DMotionCreate(image);
    if (id >= 0)
        Ky3DMotionBind(model, id);
    return id;
}

int16_t Ky3DMotionModelRegister(int16_t model) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DMotionModelRegister", model);
    VXMData* d = Ky3DModelVxm(m);
    if (!d)
        return -1;
    int16_t id = slot_fill(d, model);
    if (id < 0) {
        sdk_report_printf("Error: Create Motion Over!\n");
        return -1;
    }
    m->ownMotId = id;
    return id;
}

int32_t Ky3DMotionKill(int16_t motion) {
    if (motion < 0 || motion >= KY3D_MOTION_MAX || !Ky3DMotion[motion].data)
        return 0;
    Ky3DMotionSlot& s = Ky3DMotion[motion];
    for (int16_t i = 0; Ky3DModel && i < KY3D_MODEL_MAX; ++i) {
        const KY3DMODEL& m = Ky3DModel[i];
        if (i == s.owner || !Ky3DModelVxm(&m))
            continue;
        if (plays(m, motion))
            return 0;
    }
    if (s.owner == -1) {
        uint32_t tag = jbx_model_tag(s.data);
        KyMemDirectFree(s.data);
        KyMemDirectFreeNum(HEAP_MODEL, tag);
    } else if (Ky3DModel && s.owner >= 0 && s.owner < KY3D_MODEL_MAX) {
        if (Ky3DModel[s.owner].ownMotId == motion)
            Ky3DModel[s.owner].ownMotId = -1;
        // The names live with the owner's data, which stays.
        if (s_names[motion])
            KyMemDirectFree(s_names[motion]);
    }
    s_names[motion] = nullptr;
    s.data = nullptr;
    return 1;
}

void Ky3DMotionAllKill(void) {
    for (int16_t i = 0; i < KY3D_MOTION_MAX; ++i)
        if (Ky3DMotion[i].data)
            Ky3DMotionKill(i);
}

void Ky3DMotionBind(int16_t model, int16_t motion) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DMotionBind", model);
    if (!m || !Ky3DMotionIdCheck("Ky3DMotionBind", motion))
        return;
    VXMData* md = Ky3DModelVxm(m);
    VXMMotion* mot = Ky3DMotion[motion].data->motion;
    if (!md || !mot || mot->trackNum <= 0 || !mot->track)
        return;
    if (!s_names[motion])
        s_names[motion] = names_take(motion);
    const char** names = s_names[motion];
    if (!names)
        return;
    for (int32_t t = 0; t < mot->trackNum; ++t) {
        VXMTrack& tr = mot->track[t];
        if (names[t] == kSkip)
            continue;
        if (tr.type == 2 || tr.type == 3)
            tr.target = object_named(md, names[t]);
        else if (tr.type == 10)
            tr.index = attribute_prefix(md, names[t]);
    }
}

void Ky3DMotionAttrSet(int16_t motion, uint16_t bits) {
    if (Ky3DMotionIdCheck("Ky3DMotionAttrSet", motion))
        Ky3DMotion[motion].attr |= bits;
}

void Ky3DMotionAttrReset(int16_t motion, uint16_t bits) {
    if (Ky3DMotionIdCheck("Ky3DMotionAttrReset", motion))
        Ky3DMotion[motion].attr &= uint16_t(~bits);
}

float Ky3DMotionLengthGet(int16_t motion) {
    return Ky3DMotionFrames(motion);
}

void Ky3DMotionOwnerSet(int16_t motion, int16_t owner) {
    if (motion >= 0 && motion < KY3D_MOTION_MAX && Ky3DMotion[motion].data)
        Ky3DMotion[motion].owner = owner;
}

VXMData* Ky3DMotionDataGet(int16_t motion) {
    if (motion < 0 || motion >= KY3D_MOTION_MAX)
        return nullptr;
    return Ky3DMotion[motion].data;
}

void Ky3DModelMotionDump(void) {
    sdk_report_printf("Model ******\n");
    sdk_report_printf("ID :Dir :File\n");
    for (int32_t i = 0; Ky3DModel && i < KY3D_MODEL_MAX; ++i) {
        const KY3DMODEL& m = Ky3DModel[i];
        if (!Ky3DModelVxm(&m) || (m.attr & 0x10010))
            continue;
        uint32_t n = KyMemDataNumGet(m.vxm);
        if (m.motId != -1)
            sdk_report_printf("%3d:%04x:%3d motionNo %d\n", i, n >> 16, n & 0xFFFF, m.motId);
        else
            sdk_report_printf("%3d:%04x:%3d\n", i, n >> 16, n & 0xFFFF);
    }
    sdk_report_printf("Motion *****\n");
    sdk_report_printf("ID :Dir :File\n");
    for (int32_t i = 0; i < KY3D_MOTION_MAX; ++i) {
        if (!Ky3DMotion[i].data)
            continue;
        uint32_t n = KyMemDataNumGet(Ky3DMotion[i].data);
        sdk_report_printf("%3d:%04x:%3d\n", i, n >> 16, n & 0xFFFF);
    }
}
}
