#include "tools/contentpack/capsule_models.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/gx_texel_encoder.h"
#include "tools/contentpack/vxm_writer.h"

namespace jbx::contentpack {

namespace {
Vxm capsule_model() {
    Vxm v = vxm_min();
    v.objects[1].name = "capsule";
    v.motions[0].tracks[0].target = "capsule";
    v.motions[0].length = CAPSULE_MOTION_FRAMES;
    v.motions[0].tracks[0].keys = {0, 0, CAPSULE_MOTION_FRAMES, 360};
    return v;
}

Vxm display_model() {
    Vxm v = vxm_min();
    const float h = CAPSULE_DISP_HALF;
    v.vertices = {vxm_f32_array({-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0}, 3)};
    v.objects[1].name = "capsule_disp";
    v.objects[1].mesh.bbox_min = {-h, -h, 0};
    v.objects[1].mesh.bbox_max = {h, h, 0};
    v.motions[0].tracks[0].target = "capsule_disp";
    return v;
}

// The dispenser: a small mesh bobbing in a looping turn of its own.
Vxm dispenser_model() {
    Vxm v = vxm_min();
    v.objects[1].name = "dispenser";
    v.motions[0].tracks[0].target = "dispenser";
    v.motions[0].length = CAPSULE_DISPENSER_FRAMES;
    v.motions[0].tracks[0].keys = {0, 0, CAPSULE_DISPENSER_FRAMES, 360};
    return v;
}

// The ring's arrow: a 16 x 16 opaque white RGBA8 picture.
std::vector<uint8_t> arrow_anm() {
    constexpr int16_t kEdge = 16;
    const std::vector<uint8_t> rgba(kEdge * kEdge * 4, 255);
    AnmBitmap bm;
    bm.format = 0;
    bm.bpp = 32;
    bm.width = bm.height = kEdge;
    bm.image = encode_gx_texels(6, kEdge, kEdge, rgba);
    return write_anm(anm_single(std::move(bm)));
}

archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}
} // namespace

void capsule_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[0] = stored(write_vxm(capsule_model()));
    files[1] = stored(write_vxm(display_model()));
    files[CAPSULE_DISPENSER_FILE] = stored(write_vxm(dispenser_model()));
    files[CAPSULE_ARROW_FILE] = stored(arrow_anm());
}

} // namespace jbx::contentpack
