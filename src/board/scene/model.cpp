// The board model table: records, create (plain, linked and character models), kill,
// the phase directories, placement and display, and the per-frame update object.
#include "src/board/scene/model.h"

#include "characters/character.h"
#include "runtime/gx_bridge/mtx_forwarders.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model_internal.h"
#include "src/board/screens/windows.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kNoDir = 0xFFFF0000u;
constexpr double kPi = 3.14159265358979323846;

tqModelWork* s_table;
uint32_t s_phaseDir[2] = {kNoDir, kNoDir};
OMOBJECT* s_updateObj;

bool engine_ok(const tqModelWork* r) {
    return r->model >= 0;
}

// Position plus offset, the engine's position of a record.
Vec3 placed(const tqModelWork* r) {
    return {r->pos.x + r->offset.x, r->pos.y + r->offset.y, r->pos.z + r->offset.z};
}

void send_pos(const tqModelWork* r) {
    if (!engine_ok(r))
        return;
    Vec3 p = placed(r);
    Ky3DModelPosSet(r->model, p.x, p.y, p.z);
}

tqModelWork* master_of(uint32_t dataNum) {
    if (dataNum == 0)
        return nullptr;
    for (int32_t i = 1; i < TQ_MODEL_MAX; ++i) {
        tqModelWork* r = &s_table[i];
        if (r->id != 0 && r->dataNum == dataNum && r->character == -1 && !r->master)
            return r;
    }
    return nullptr;
}

// The common body of both creators; -1 when the table is full.
int16_t create_body(int32_t character, uint32_t dataNum, const uint32_t* motions, int32_t link) {
    if (!s_table)
        return -1;
    int16_t h = -1;
    for (int16_t i = 1; i < TQ_MODEL_MAX; ++i)
        if (s_table[i].id == 0) {
            h = i;
            break;
        }
    if (h < 0)
        return -1;
    tqModelWork* r = &s_table[h];
    *r = tqModelWork{};
    r->id = h;
    r->character = static_cast<int8_t>(character);
    bool loaded = false;
    if (character != -1) {
        r->model = CharModelCreate(static_cast<int16_t>(character), 4);
    } else if (tqModelWork* m = link ? master_of(dataNum) : nullptr) {
        r->model = Ky3DModelDuplicate(m->model);
        r->master = m;
        ++m->linkNum;
    } else {
        void* data = KyDataSelHeapReadNum(tqModelDataNumPhase(dataNum), TQ_MEM_TAG, HEAP_MODEL);
        r->model = Ky3DModelCreate(data);
        r->dataNum = link ? dataNum : 0;
        loaded = true;
    }
    tq_model_motions_create(r, motions);
    r->flags = TQ_MODEL_DISP;
    r->camera = 1;
    r->layer = 0;
    r->cullRadius = -1.0f;
    r->alpha = 255;
    r->scale = {1.0f, 1.0f, 1.0f};
    if (engine_ok(r)) {
        Ky3DModelCameraSet(r->model, 1);
        Ky3DModelLayerSet(r->model, 0);
        send_pos(r);
        Ky3DModelRotSetV(r->model, &r->rot);
        Ky3DModelScaleSetV(r->model, &r->scale);
        Ky3DModelFactorSet(r->model, 1.0f, 1.0f, 1.0f);
        if (loaded && Ky3DModel[r->model].dupSource < 0)
            tqModelCullSetup(r->model);
    }
    return h;
}

void kill_record(tqModelWork* r);

void kill_plain(tqModelWork* r) {
    r->motion[0] = -1;
    if (engine_ok(r))
        Ky3DModelKill(r->model);
    r->model = -1;
    for (int32_t s = 1; s < TQ_MODEL_MOTION_MAX; ++s)
        if (r->motion[s] != -1) {
            Ky3DMotionKill(r->motion[s]);
            r->motion[s] = -1;
        }
    for (void*& d : r->motionData)
        d = nullptr;
    r->dataNum = 0;
    if (tqModelWork* m = r->master) {
        r->master = nullptr;
        if (--m->linkNum <= 0) {
            m->linkNum = 0;
            kill_record(m);
        }
    }
}

void kill_record(tqModelWork* r) {
    if (r->id == 0)
        return;
    if (r->character != -1) {
        for (int16_t& m : r->motion)
            m = -1;
        for (void*& d : r->motionData)
            d = nullptr;
        r->model = -1;
        CharModelKill(r->character);
        r->character = -1;
    } else if (r->linkNum > 0) {
        // The last instance kills its master.
        for (int32_t i = 1; i < TQ_MODEL_MAX; ++i)
            if (s_table[i].id != 0 && s_table[i].master == r)
                kill_record(&s_table[i]);
        return;
    } else {
        kill_plain(r);
    }
    r->id = 0;
    r->flags &= static_cast<uint8_t>(~TQ_MODEL_DISP);
}

// The depth fade: 1 from 1000 units on, easing in closer to the camera.
float fade_factor(const Vec3& p) {
    Vec3 screen;
    tqScreenPosGet(&p, &screen);
    float d = screen.z;
    if (d >= 1000.0f)
        return 1.0f;
    double t = std::fmax(0.0, static_cast<double>(d / 1000.0f));
    return static_cast<float>(1.0 - std::cos(t * 90.0 * kPi / 180.0));
}

void update_record(tqModelWork* r) {
    Vec3 p = placed(r);
    if (r->cullRadius >= 0.0f && !tqCameraVisible(&p, r->cullRadius))
        return;
    if (!engine_ok(r))
        return;
    if (r->flags & TQ_MODEL_FADE)
        Ky3DModelAlphaSet(r->model, static_cast<float>(r->alpha) / 255.0f * fade_factor(p));
    if (r->flags & TQ_MODEL_DISP)
        Ky3DModelAttrReset(r->model, KY3D_ATTR_DISPOFF);
    else
        Ky3DModelAttrSet(r->model, KY3D_ATTR_DISPOFF);
    Ky3DModelPosSet(r->model, p.x, p.y, p.z);
    Ky3DModelRotSetV(r->model, &r->rot);
    Ky3DModelScaleSetV(r->model, &r->scale);
}

// Runs fn(record) on a live record with an engine model.
template <typename F>
void with_engine(int16_t handle, F fn) {
    tqModelWork* r = tq_model_live(handle);
    if (r && engine_ok(r))
        fn(r);
}
} // namespace

tqModelWork* tq_model_live(int16_t handle) {
    if (!s_table || handle < 1 || handle >= TQ_MODEL_MAX || s_table[handle].id == 0)
        return nullptr;
    return &s_table[handle];
}

extern "C" {
void tqModelInit(void) {
    s_phaseDir[0] = s_phaseDir[1] = kNoDir;
    s_table = static_cast<tqModelWork*>(tqMemAllocZero(sizeof(tqModelWork) * TQ_MODEL_MAX));
    s_updateObj = nullptr;
    if (KYPROCESS* man = tqBoardObjManGet()) {
        s_updateObj = omAddObj(man, 0x7E03, 0, 0, -1, tqModelUpdate);
        omObjStatSet(s_updateObj, OM_STAT_NOSTOP | OM_STAT_NOPAUSE);
    }
}

void tqModelKillAll(void) {
    if (!s_table)
        return;
    for (int16_t i = 1; i < TQ_MODEL_MAX; ++i)
        if (s_table[i].id != 0)
            kill_record(&s_table[i]);
    KyMemDirectFree(s_table);
    s_table = nullptr;
}

int16_t tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link) {
    if (!link)
        return create_body(-1, dataNum, motions, 0);
    if (s_table && !master_of(dataNum)) {
        int16_t m = create_body(-1, dataNum, motions, 1);
        if (m < 0)
            return -1;
        s_table[m].flags &= static_cast<uint8_t>(~TQ_MODEL_DISP);
        int16_t h = create_body(-1, dataNum, motions, 1);
        if (h < 0) // no room for the instance: the master goes again
            kill_record(&s_table[m]);
        return h;
    }
    return create_body(-1, dataNum, motions, 1);
}

int16_t tqModelCharCreate(int32_t character, uint32_t dataNum, const uint32_t* motions,
                          int32_t link) {
    int16_t h = create_body(character, dataNum, motions, link);
    if (tqModelWork* r = tq_model_live(h)) {
        r->dataNum = dataNum; // kept for the caller; searches skip character models
        r->layer = 3;
        if (engine_ok(r))
            Ky3DModelLayerSet(r->model, 3);
    }
    return h;
}

void tqModelKill(int16_t handle) {
    if (tqModelWork* r = tq_model_live(handle))
        kill_record(r);
}

tqModelWork* tqModelWorkGet(int16_t handle) {
    return tq_model_live(handle);
}

int16_t tqModelIdGet(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r ? r->model : -1;
}

void tqModelPhaseDirSet(uint32_t first, uint32_t second) {
    s_phaseDir[0] = first;
    s_phaseDir[1] = second;
}

uint32_t tqModelDataNumPhase(uint32_t dataNum) {
    const uint32_t dir = dataNum & 0xFFFF0000u;
    const uint32_t file = dataNum & 0xFFFFu;
    const bool night = (GwSystem.phase & TQ_PHASE_NIGHT) != 0;
    const uint32_t from = s_phaseDir[night ? 0 : 1] & 0xFFFF0000u;
    const uint32_t to = s_phaseDir[night ? 1 : 0] & 0xFFFF0000u;
    return dir == from ? (to | file) : dataNum;
}

void tqModelUpdate(OMOBJECT* object) {
    if (tqBoardClosing()) {
        if (KYPROCESS* man = tqBoardObjManGet())
            omDelObj(man, object);
        if (object == s_updateObj)
            s_updateObj = nullptr;
        return;
    }
    if (!s_table)
        return;
    for (int32_t i = 1; i < TQ_MODEL_MAX; ++i)
        if (s_table[i].id != 0)
            update_record(&s_table[i]);
}

void tqModelPosSet(int16_t handle, float x, float y, float z) {
    if (tqModelWork* r = tq_model_live(handle)) {
        r->pos = {x, y, z};
        send_pos(r);
    }
}
void tqModelPosSetV(int16_t handle, const Vec3* pos) {
    tqModelPosSet(handle, pos->x, pos->y, pos->z);
}
void tqModelPosGet(int16_t handle, Vec3* out) {
    tqModelWork* r = tq_model_live(handle);
    *out = r ? r->pos : Vec3{0.0f, 0.0f, 0.0f};
}
void tqModelOffsetSet(int16_t handle, float x, float y, float z) {
    if (tqModelWork* r = tq_model_live(handle)) {
        r->offset = {x, y, z};
        send_pos(r);
    }
}
void tqModelOffsetSetV(int16_t handle, const Vec3* offset) {
    tqModelOffsetSet(handle, offset->x, offset->y, offset->z);
}
void tqModelOffsetGet(int16_t handle, Vec3* out) {
    tqModelWork* r = tq_model_live(handle);
    *out = r ? r->offset : Vec3{0.0f, 0.0f, 0.0f};
}
void tqModelRotSet(int16_t handle, float x, float y, float z) {
    if (tqModelWork* r = tq_model_live(handle)) {
        r->rot = {x, y, z};
        if (engine_ok(r))
            Ky3DModelRotSetV(r->model, &r->rot);
    }
}
void tqModelRotSetV(int16_t handle, const Vec3* rot) {
    tqModelRotSet(handle, rot->x, rot->y, rot->z);
}
void tqModelRotGet(int16_t handle, Vec3* out) {
    tqModelWork* r = tq_model_live(handle);
    *out = r ? r->rot : Vec3{0.0f, 0.0f, 0.0f};
}
void tqModelRotYSet(int16_t handle, float y) {
    if (tqModelWork* r = tq_model_live(handle))
        tqModelRotSet(handle, r->rot.x, y, r->rot.z);
}
float tqModelRotYGet(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r ? r->rot.y : 0.0f;
}
void tqModelScaleSet(int16_t handle, float x, float y, float z) {
    if (tqModelWork* r = tq_model_live(handle)) {
        r->scale = {x, y, z};
        if (engine_ok(r))
            Ky3DModelScaleSetV(r->model, &r->scale);
    }
}
void tqModelScaleSetV(int16_t handle, const Vec3* scale) {
    tqModelScaleSet(handle, scale->x, scale->y, scale->z);
}
void tqModelScaleGet(int16_t handle, Vec3* out) {
    tqModelWork* r = tq_model_live(handle);
    *out = r ? r->scale : Vec3{0.0f, 0.0f, 0.0f};
}
void tqModelMtxGet(int16_t handle, Mtx34 out) {
    tqModelWork* r = tq_model_live(handle);
    if (r && engine_ok(r))
        mtx_fwd_copy(Ky3DModel[r->model].baseMtx, out);
    else
        mtx_fwd_identity(out);
}
void tqModelMtxSet(int16_t handle, const Mtx34 m) {
    with_engine(handle, [&](tqModelWork* r) { mtx_fwd_copy(m, Ky3DModel[r->model].baseMtx); });
}
void tqModelDispSet(int16_t handle, int32_t on) {
    if (tqModelWork* r = tq_model_live(handle))
        r->flags = static_cast<uint8_t>(on ? r->flags | TQ_MODEL_DISP : r->flags & ~TQ_MODEL_DISP);
}
int32_t tqModelDispGet(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r ? (r->flags & TQ_MODEL_DISP) : 0;
}
void tqModelFadeSet(int16_t handle, int32_t on) {
    if (tqModelWork* r = tq_model_live(handle))
        r->flags = static_cast<uint8_t>(on ? r->flags | TQ_MODEL_FADE : r->flags & ~TQ_MODEL_FADE);
}
void tqModelLayerSet(int16_t handle, uint8_t layer) {
    if (tqModelWork* r = tq_model_live(handle)) {
        r->layer = layer;
        if (engine_ok(r))
            Ky3DModelLayerSet(r->model, layer);
    }
}
uint8_t tqModelLayerGet(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r ? r->layer : 0;
}
void tqModelLayerSetAll(uint8_t layer) {
    for (int16_t i = 1; s_table && i < TQ_MODEL_MAX; ++i)
        with_engine(i, [&](tqModelWork* r) { Ky3DModelLayerSet(r->model, layer); });
}
void tqModelCameraSet(int16_t handle, uint16_t mask) {
    if (tqModelWork* r = tq_model_live(handle)) {
        r->camera = mask;
        if (engine_ok(r))
            Ky3DModelCameraSet(r->model, mask);
    }
}
void tqModelAlphaSet(int16_t handle, uint8_t alpha) {
    if (tqModelWork* r = tq_model_live(handle)) {
        r->alpha = alpha;
        if (engine_ok(r))
            Ky3DModelAlphaSet(r->model, static_cast<float>(alpha) / 255.0f);
    }
}
uint8_t tqModelAlphaGet(int16_t handle) {
    tqModelWork* r = tq_model_live(handle);
    return r ? r->alpha : 0;
}
void tqModelCullRadiusSet(int16_t handle, float radius) {
    if (tqModelWork* r = tq_model_live(handle))
        r->cullRadius = radius < 0.0f ? -1.0f : radius;
}
void tqModelAttrSet(int16_t handle, uint32_t bits) {
    with_engine(handle, [&](tqModelWork* r) { Ky3DModelAttrSet(r->model, bits); });
}
void tqModelAttrReset(int16_t handle, uint32_t bits) {
    with_engine(handle, [&](tqModelWork* r) { Ky3DModelAttrReset(r->model, bits); });
}
void tqModelAttr2Set(int16_t handle, int32_t on) {
    if (on)
        tqModelAttrSet(handle, KY3D_ATTR_PARTICLE_ZWRITE);
    else
        tqModelAttrReset(handle, KY3D_ATTR_PARTICLE_ZWRITE);
}
void tqModelFactorSet(int16_t handle, float a, float b, float c) {
    with_engine(handle, [&](tqModelWork* r) { Ky3DModelFactorSet(r->model, a, b, c); });
}
void tqModelFactorSetAll(float a, float b, float c) {
    for (int16_t i = 1; s_table && i < TQ_MODEL_MAX; ++i)
        tqModelFactorSet(i, a, b, c);
}
void tqModelShadowSet(int16_t handle) {
    with_engine(handle, [](tqModelWork* r) { Ky3DModelShadowSet(r->model); });
}
void tqModelShadowReset(int16_t handle) {
    with_engine(handle, [](tqModelWork* r) { Ky3DModelShadowReset(r->model); });
}
void tqModelObjFlag8Set(int16_t handle) {
    with_engine(handle, [](tqModelWork* r) { Ky3DModelObjBit8Set(r->model); });
}
void tqModelObjFlag8Reset(int16_t handle) {
    with_engine(handle, [](tqModelWork* r) { Ky3DModelObjBit8Reset(r->model); });
}
void tqModelHookSet(int16_t parent, const char* name, int16_t child) {
    tqModelWork* p = tq_model_live(parent);
    tqModelWork* c = tq_model_live(child);
    if (!p || !c || !engine_ok(p) || !engine_ok(c))
        return;
    HookSet(p->model, name, c->model);
    c->pos = {0.0f, 0.0f, 0.0f};
    send_pos(c);
}
void tqModelHookReset(int16_t handle, const char* name) {
    with_engine(handle, [&](tqModelWork* r) { HookReset(r->model, name); });
}
void tqModelHookResetAll(int16_t handle) {
    with_engine(handle, [](tqModelWork* r) { Ky3DModelHookApply(r->model); });
}
void tqModelSePlay(int16_t handle, int32_t se) {
    if (tqModelWork* r = tq_model_live(handle))
        tqSePlayPos(se, &r->pos);
}
int32_t tqModelStub(void) {
    return 0;
}
}
