#include "tools/contentpack/capsule_models.h"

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

archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}
} // namespace

void capsule_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[0] = stored(write_vxm(capsule_model()));
    files[1] = stored(write_vxm(display_model()));
}

} // namespace jbx::contentpack
