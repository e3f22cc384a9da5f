#include "tools/contentpack/board_turn_models.h"

#include "tools/contentpack/vxm_writer.h"

#include <string>

namespace jbx::contentpack {

namespace {
archive::StoredFile stored(const Vxm& v) {
    return archive::make_file(archive::STORED, write_vxm(v));
}

// A small quad whose own motion turns it about y.
Vxm small_model(const std::string& name, float length) {
    return vxm_min_turning(name, length);
}

// A motion file over a model's mesh, `length` frames, finite.
Vxm motion_of(const std::string& target, float length, float turn) {
    Vxm v = small_model(target, length);
    v.motions[0].tracks[0].keys = {0, 0, length, turn};
    Vxm m;
    m.motions = v.motions;
    return m;
}
} // namespace

void board_turn_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[0] = stored(small_model("arrow", 30));
    files[8] = stored(small_model("gate", GATE_MOTION_FRAMES));
    files[9] = stored(motion_of("gate", GATE_MOTION_FRAMES, 0));
    files[10] = stored(motion_of("gate", GATE_MOTION_FRAMES, 90));
}

} // namespace jbx::contentpack
