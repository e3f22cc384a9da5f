// Texture animations: a sprite animation's current frame in place of the bitmap of every
// layer of a model whose bitmap has a given name, stepped once a frame.
#include "src/game/scene3d/texanim.h"

#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/flipbook.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim_layers.h"
#include "src/game/scene3d/vxm_data.h"

#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/sprite.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstring>

KY3DTEXANIM Ky3DTexAnim[KY3D_TEXANIM_MAX];

namespace {
constexpr int16_t kFree = -1;

// A used record by id, or null; ids outside the table are reported, -1 is not.
KY3DTEXANIM* record(const char* op, int32_t id) {
    if (id == -1)
        return nullptr;
    if (!Ky3DRangeCheck(op, "texture animation", id, KY3D_TEXANIM_MAX))
        return nullptr;
    KY3DTEXANIM* r = &Ky3DTexAnim[id];
    return r->model != kFree ? r : nullptr;
}

int16_t free_record() {
    for (int16_t i = 0; i < KY3D_TEXANIM_MAX; ++i)
        if (Ky3DTexAnim[i].model == kFree)
            return i;
    return -1;
}

// This holder's reference: a fresh animation comes with none, a known one with one more.
KYANM* anim_take(void* data) {
    if (!data)
        return nullptr;
    KYANM* anim = KySprAnimRead(data);
    if (anim && anim->useNum == 0)
        KySprAnimLock(anim);
    return anim;
}

void start(KY3DTEXANIM& r, int16_t model, KYANM* anim) {
    r.anim = anim;
    r.model = model;
    r.attr = 0;
    r.bank = r.frame = 0;
    r.time = 0.0f;
    r.speed = 1.0f;
}

// Binds a free record to every layer of the name: the layers' earlier records detach.
int16_t bind(const char* op, int16_t model, const char* name) {
    VXMData* d = Ky3DTexLayerModelData(op, model);
    if (!d)
        return -1;
    int16_t id = free_record();
    if (id < 0) {
        sdk_report_printf("Error: TexAnim Over\n");
        return -1;
    }
    int32_t found = Ky3DTexLayerEach(model, d, name, [&](Ky3DAttrAnim& a) {
        if ((a.flags & KY3D_ATTRANIM_TEXANIM) && a.texAnimId >= 0 &&
            a.texAnimId < KY3D_TEXANIM_MAX && Ky3DTexAnim[a.texAnimId].model != kFree)
            Ky3DTexAnim[a.texAnimId].model = KY3D_TEXANIM_DETACHED;
        a.flags |= KY3D_ATTRANIM_TEXANIM;
        a.texAnimId = id;
        Ky3DTexLayerCoordReset(a);
    });
    if (found == 0) {
        sdk_report_printf("Error: Not Found TexAnim Name\n");
        return -1;
    }
    return id;
}

bool paused(uint16_t attr) {
    return Ky3DPauseF && !(attr & KY3D_TEXANIM_NOPAUSE);
}
} // namespace

extern "C" {
void Ky3DTexAnimInit(void) {
    for (KY3DTEXANIM& r : Ky3DTexAnim) {
        r = {};
        r.model = kFree;
    }
    Ky3DTexScrollInit();
}

int16_t Ky3DTexAnimSet(void* data, int16_t model, const char* name) {
    int16_t id = bind("Ky3DTexAnimSet", model, name);
    if (id >= 0)
        start(Ky3DTexAnim[id], model, anim_take(data));
    return id;
}

int16_t Ky3DTexAnimShareSet(int16_t source, int16_t model, const char* name) {
    if (!Ky3DRangeCheck("Ky3DTexAnimShareSet", "texture animation", source, KY3D_TEXANIM_MAX))
        return -1;
    KYANM* anim = Ky3DTexAnim[source].model != kFree ? Ky3DTexAnim[source].anim : nullptr;
    int16_t id = bind("Ky3DTexAnimShareSet", model, name);
    if (id < 0)
        return -1;
    KySprAnimLock(anim);
    start(Ky3DTexAnim[id], model, anim);
    return id;
}

KYANM* Ky3DTexAnimDataSet(int16_t id, KYANM* anim) {
    KY3DTEXANIM* r = record("Ky3DTexAnimDataSet", id);
    if (!r || !r->anim)
        return nullptr;
    KYANM* old = r->anim;
    // The caller takes the old one back: its count drops, nothing is freed.
    --old->useNum;
    KySprAnimLock(anim);
    start(*r, r->model, anim);
    return old;
}

void Ky3DTexAnimKill(int16_t id) {
    KY3DTEXANIM* r = record("Ky3DTexAnimKill", id);
    if (!r)
        return;
    if (r->model != KY3D_TEXANIM_DETACHED)
        Ky3DTexLayerUnbind(r->model, KY3D_ATTRANIM_TEXANIM, id);
    r->model = kFree;
    KYANM* anim = r->anim;
    r->anim = nullptr;
    if (anim)
        KySprAnimKill(anim);
}

void Ky3DTexAnimModelKill(int16_t model) {
    for (int16_t i = 0; i < KY3D_TEXANIM_MAX; ++i)
        if (Ky3DTexAnim[i].model == model && model != kFree)
            Ky3DTexAnimKill(i);
}

void Ky3DTexAnimAllKill(void) {
    for (int16_t i = 0; i < KY3D_TEXANIM_MAX; ++i)
        if (Ky3DTexAnim[i].model != kFree)
            Ky3DTexAnimKill(i);
    Ky3DTexScrollAllKill();
}

void Ky3DAnimAttrBitSet(int16_t id, uint16_t bits) {
    if (KY3DTEXANIM* r = record("Ky3DAnimAttrBitSet", id))
        r->attr |= bits;
}

void Ky3DAnimAttrBitReset(int16_t id, uint16_t bits) {
    if (KY3DTEXANIM* r = record("Ky3DAnimAttrBitReset", id))
        r->attr &= static_cast<uint16_t>(~bits);
}

void Ky3DAnimSpeedSet(int16_t id, float speed) {
    if (KY3DTEXANIM* r = record("Ky3DAnimSpeedSet", id))
        r->speed = speed;
}

void Ky3DAnimBankSet(int16_t id, int16_t bank) {
    KY3DTEXANIM* r = record("Ky3DAnimBankSet", id);
    if (!r)
        return;
    if (!r->anim || bank < 0 || bank >= r->anim->bankNum) {
        sdk_report_printf("Error: Ky3DAnimBankSet() BankNo Error\n");
        return;
    }
    r->bank = bank;
    r->frame = 0;
    r->time = 0.0f;
}

void Ky3DAnimAttrSet(int16_t id, int16_t bank) {
    Ky3DAnimBankSet(id, bank);
}

void Ky3DAnimFrameSet(int16_t id, int16_t frame) {
    if (KY3DTEXANIM* r = record("Ky3DAnimFrameSet", id)) {
        r->frame = frame;
        r->time = 0.0f;
    }
}

uint16_t Ky3DTexAnimAttrGet(int16_t id) {
    if (id < 0 || id >= KY3D_TEXANIM_MAX || Ky3DTexAnim[id].model == kFree)
        return KY3D_TEXANIM_NODRAW;
    const KY3DTEXANIM& r = Ky3DTexAnim[id];
    // Without an animation there is nothing to show: the layer keeps its bitmap.
    return r.anim ? r.attr : static_cast<uint16_t>(r.attr | KY3D_TEXANIM_NODRAW);
}

void Ky3DTexAnimExec(void) {
    float rate = static_cast<float>(KyRetraceRate);
    for (KY3DTEXANIM& r : Ky3DTexAnim) {
        if (r.model == kFree || !r.anim || paused(r.attr))
            continue;
        if (r.attr & KY3D_TEXANIM_STOP) {
            const KYANMFRAME* f = Ky3DFlipbookFrame(r.anim, r.bank, r.frame);
            if (!(r.attr & KY3D_TEXANIM_HOLD) || !f || f->time != -1)
                continue;
        }
        Ky3DFlipbookStep(r.anim, r.bank, &r.frame, &r.time, r.speed, rate,
                         (r.attr & KY3D_TEXANIM_HOLD) ? KY3D_FLIPBOOK_HOLD
                                                      : KY3D_FLIPBOOK_HOLD_LAST);
    }
    Ky3DTexScrollExec();
}

int32_t Ky3DTexAnimLoad(KY3DMODEL* model, VXMAttribute* attr, uint32_t slot) {
    auto* a = static_cast<Ky3DAttrAnim*>(attr->texAnim);
    if (!a || a->texAnimId < 0 || a->texAnimId >= KY3D_TEXANIM_MAX)
        return 0;
    int16_t id = a->texAnimId;
    const KY3DTEXANIM& r = Ky3DTexAnim[id];
    KYANM* anim = r.anim;
    const KYANMFRAME* f = r.model != kFree ? Ky3DFlipbookFrame(anim, r.bank, r.frame) : nullptr;
    if (!f)
        return 0;
    bool census = Ky3DObjCensusActive();
    if (f->patNo == -1) {
        if (census) {
            printf("[CENSUS-ANIM] animId=%d anim=%p bank=%d anmNo=%d patNo=-1 (no draw)\n", id,
                   static_cast<void*>(anim), r.bank, r.frame);
            fflush(stdout);
        }
        return 0;
    }
    Ky3DFlipbookPicture pic;
    if (!Ky3DFlipbookPictureGet(anim, f->patNo, &pic))
        return 0;
    const KYANMLAYER& l = pic.layer;
    const KYANMBMP& b = *pic.bmp;
    a->scaleU = pic.scaleU;
    a->scaleV = pic.scaleV;
    a->transU = pic.transU;
    a->transV = pic.transV;
    if (census) {
        printf("[CENSUS-ANIM] animId=%d anim=%p bank=%d anmNo=%d patNo=%d layerNum=%d bmpNo=%d "
               "bmp=%dx%d fmt=%d layer start=(%d,%d) size=(%d,%d) -> scale=(%.3f,%.3f) "
               "trans=(%.3f,%.3f) slot=%d\n",
               id, static_cast<void*>(anim), r.bank, r.frame, pic.pattern,
               anim->pat[pic.pattern].layerNum, pic.bitmap, b.sizeX, b.sizeY, b.dataFmt, l.startX,
               l.startY, l.sizeX, l.sizeY, a->scaleU, a->scaleV, a->transU, a->transV, slot);
        fflush(stdout);
    }
    KySprTexLoad(anim, pic.bitmap, static_cast<int32_t>(slot),
                 attr->wrapS == 1 ? GX_REPEAT : GX_CLAMP, attr->wrapT == 1 ? GX_REPEAT : GX_CLAMP,
                 (model && (model->attr & KY3D_ATTR_TEXANIM_NEAR)) ? 0 : 1);
    return 1;
}

VXMTexAnim* Ky3DTexAnimRecordDup(VXMTexAnim* from, uint32_t tag) {
    auto* copy =
        static_cast<VXMTexAnim*>(KyMemDirectMallocNum(HEAP_MODEL, sizeof(VXMTexAnim), tag));
    if (copy)
        memcpy(copy, from, sizeof *copy);
    return copy;
}
}
