// Tracked models: re-placed and re-scaled about their hierarchy box centre by f along the
// axes of their mode, always from the position and scale read when first tracked.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_tables.h"

#include "src/game/scene3d/scene_state.h"

namespace jbx::ws {
namespace {
void place(const jbx_ws_tracked_model& t, float f) {
    const float g = 1 - f;
    float p[3] = {t.pos[0], t.pos[1], t.pos[2]};
    float s[3] = {t.scale[0], t.scale[1], t.scale[2]};
    // Axes the mode widens: 0 all, 1 x and y, 2 x and z, 3 x.
    static constexpr bool axis[4][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}};
    const int32_t mode = t.mode < 0 || t.mode > 3 ? 3 : t.mode;
    for (int k = 0; k < 3; ++k)
        if (axis[mode][k]) {
            p[k] += g * t.scale[k] * t.centre[k];
            s[k] = t.scale[k] * f;
        }
    // The slot was checked live: the record is written directly, every frame.
    KY3DMODEL& m = Ky3DModel[t.model];
    m.pos = {p[0], p[1], p[2]};
    m.scale = {s[0], s[1], s[2]};
}

void fill(jbx_ws_tracked_model* t, int16_t model, VXMData* data) {
    const KY3DMODEL& m = Ky3DModel[model];
    t->model = model;
    t->data = data;
    t->pos[0] = m.pos.x, t->pos[1] = m.pos.y, t->pos[2] = m.pos.z;
    t->scale[0] = m.scale.x, t->scale[1] = m.scale.y, t->scale[2] = m.scale.z;
}
} // namespace

void tracked_apply(float f) {
    const jbx_ws_table_state& s = jbx_ws_tables;
    for (int32_t i = 0; i < s.tracked; ++i)
        if (live(s.track[i].model, s.track[i].data))
            place(s.track[i], f);
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_track_model(int16_t model, int32_t mode) {
    VXMData* d = jbx_ws_active() ? model_data(model) : nullptr;
    float mn[3], mx[3];
    if (!model_box(d, mn, mx))
        return;
    const float centre[3] = {(mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2};
    jbx_ws_table_state& s = jbx_ws_tables;
    jbx_ws_tracked_model* slot = nullptr;
    for (int32_t i = 0; i < s.tracked && !slot; ++i)
        if (s.track[i].model == model)
            slot = &s.track[i];
    if (slot && slot->data != d)
        fill(slot, model, d);
    for (int32_t i = 0; i < s.tracked && !slot; ++i)
        if (!live(s.track[i].model, s.track[i].data)) {
            slot = &s.track[i];
            fill(slot, model, d);
        }
    if (!slot && s.tracked < JBX_WS_TRACKED_MAX) {
        slot = &s.track[s.tracked++];
        fill(slot, model, d);
    }
    jbx_ws_tracked_model once{};
    if (!slot) {
        slot = &once;
        fill(slot, model, d);
    }
    for (int k = 0; k < 3; ++k)
        slot->centre[k] = centre[k];
    slot->mode = mode;
    place(*slot, jbx_ws_factor());
}

extern "C" void jbx_ws_track_model_boot(int16_t model) {
    jbx_ws_track_model(model, 0);
}
extern "C" void jbx_ws_track_model_filesel(int16_t model) {
    jbx_ws_track_model(model, 1);
}
extern "C" void jbx_ws_track_model_mdsel(int16_t model) {
    jbx_ws_track_model(model, 2);
}
