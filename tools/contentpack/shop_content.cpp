#include "tools/contentpack/shop_content.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/screen_models.h"

#include <string>

namespace jbx::contentpack {

namespace {
archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}
} // namespace

Vxm shop_building() {
    return vxm_min_turning("shop", SHOP_DOOR_FRAMES);
}

std::array<uint8_t, 3> shop_picture_color(uint16_t file) {
    return file == SHOP_BANNER_FILE ? std::array<uint8_t, 3>{230, 180, 40}
                                    : std::array<uint8_t, 3>{40, 200, 230};
}

void shop_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    // Night keeper 0 with motions 1 and 4, day keeper 5 with 6 and 7; a motion file is
    // the keeper's own objects with the motion.
    const struct {
        uint16_t keeper;
        const char* name;
        uint16_t motions[2];
    } keepers[] = {{SHOP_KEEPER_NIGHT_FILE, "keeper_night", {0x01, 0x04}},
                   {SHOP_KEEPER_DAY_FILE, "keeper_day", {0x06, 0x07}}};
    for (const auto& k : keepers) {
        Vxm keeper = vxm_min_turning(k.name, SHOP_KEEPER_FRAMES);
        vxm_flat_marker_add(keeper, screen_marker_color(SHOP_DIR << 16 | k.keeper),
                            SHOP_KEEPER_MARKER_Y, SHOP_KEEPER_MARKER_EDGE);
        const std::vector<uint8_t> bytes = write_vxm(keeper);
        files[k.keeper] = stored(bytes);
        for (uint16_t m : k.motions)
            files[m] = stored(bytes);
    }
    for (uint16_t file : {uint16_t{SHOP_BANNER_FILE}, uint16_t{SHOP_CURSOR_FILE}}) {
        const int16_t w = file == SHOP_BANNER_FILE ? 64 : 16, h = file == SHOP_BANNER_FILE ? 32 : 16;
        const std::array<uint8_t, 3> c = shop_picture_color(file);
        files[file] = stored(write_anm(anm_solid(w, h, c[0], c[1], c[2], 255)));
    }
}

} // namespace jbx::contentpack
