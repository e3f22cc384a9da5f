#include "tools/contentpack/capsule_models.h"

#include "tools/contentpack/anm_writer.h"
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

// The dispenser: a small mesh bobbing in a looping turn of its own.
Vxm dispenser_model() {
    Vxm v = vxm_min();
    v.objects[1].name = "dispenser";
    v.motions[0].tracks[0].target = "dispenser";
    v.motions[0].length = CAPSULE_DISPENSER_FRAMES;
    v.motions[0].tracks[0].keys = {0, 0, CAPSULE_DISPENSER_FRAMES, 360};
    return v;
}

// A flat square of half-width h centred on its origin.
Vxm square_model(const char* name, float h) {
    Vxm v = vxm_min();
    v.vertices = {vxm_f32_array({-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0}, 3)};
    v.objects[1].name = name;
    v.objects[1].mesh.bbox_min = {-h, -h, 0};
    v.objects[1].mesh.bbox_max = {h, h, 0};
    v.motions[0].tracks[0].target = name;
    return v;
}

// The carrier: a mesh with the hook object the user hangs from, below the root.
Vxm carrier_model() {
    Vxm v = square_model("carrier", 20);
    VxmObject hook;
    hook.name = "itemhook_C";
    hook.parent = 0;
    hook.xform.pos = {0, -static_cast<float>(CAPSULE_CARRIER_HOOK_DROP), 0};
    v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
    v.objects.push_back(hook);
    return v;
}

// A looping motion file of the carrier: one turn about y.
Vxm carrier_motion(float turn) {
    Vxm v;
    VxmTrack t;
    t.type = 2;
    t.target = std::string("carrier");
    t.channel = 29;
    t.kind = 1;
    const float frames = static_cast<float>(CAPSULE_CARRIER_FRAMES);
    t.keys = {0, 0, frames, turn};
    v.motions = {{"carrier_turn", frames, {t}}};
    return v;
}

archive::StoredFile stored(const std::vector<uint8_t>& bytes) {
    return archive::make_file(archive::STORED, bytes);
}

// The effects' shared sprites: opaque white, the same picture in every bank.
std::vector<uint8_t> effect_sprite(int banks) {
    Anm a = anm_solid(CAPSULE_SPRITE_SIZE, CAPSULE_SPRITE_SIZE, 255, 255, 255, 255);
    const AnmBank bank = a.banks[0];
    a.banks.assign(static_cast<size_t>(banks), bank);
    return write_anm(a);
}

} // namespace

void capsule_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[0] = stored(write_vxm(capsule_model()));
    files[1] = stored(write_vxm(square_model("capsule_disp", CAPSULE_DISP_HALF)));
    files[CAPSULE_ANIM_31] = stored(effect_sprite(4));
    files[CAPSULE_ANIM_35] = stored(effect_sprite(1));
    files[CAPSULE_ANIM_37] = stored(effect_sprite(1));
    files[CAPSULE_ANIM_38] = stored(effect_sprite(4));
    for (uint32_t n : {CAPSULE_ANIM_29, CAPSULE_ANIM_2E, CAPSULE_ANIM_2F, CAPSULE_ANIM_32,
                       CAPSULE_ANIM_33})
        files[static_cast<uint16_t>(n)] = stored(effect_sprite(1));
    files[CAPSULE_ANIM_39] = stored(write_anm(
        anm_solid(CAPSULE_SPRITE_SIZE, 4 * CAPSULE_SPRITE_SIZE, 255, 255, 255, 255)));
    files[CAPSULE_MARKER] = stored(write_vxm(square_model("marker", CAPSULE_MARKER_HALF)));
    for (uint16_t f = CAPSULE_FLY_FIRST; f <= CAPSULE_FLY_LAST; ++f)
        files[f] = stored(write_vxm(square_model("fly", CAPSULE_MARKER_HALF)));
    files[CAPSULE_DISPENSER_FILE] = stored(write_vxm(dispenser_model()));
    files[CAPSULE_ARROW_FILE] = stored(
        write_anm(anm_solid(CAPSULE_ARROW_SIZE, CAPSULE_ARROW_SIZE, 255, 255, 255, 255)));
}

void capsule_char_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[0] = stored(std::vector<uint8_t>(4, 0));
}

void capsule_char0_files_add(std::map<uint16_t, archive::StoredFile>& files) {
    files[CAPSULE_VEHICLE_FILE] = stored(write_vxm(square_model("vehicle", 40)));
    files[CAPSULE_CARRIER_FILE] = stored(write_vxm(carrier_model()));
    files[CAPSULE_CARRIER_MOTION_FIRST] = stored(write_vxm(carrier_motion(360)));
    files[CAPSULE_CARRIER_MOTION_FIRST + 1] = stored(write_vxm(carrier_motion(-360)));
    files[CAPSULE_PLATFORM_FILE] = stored(write_vxm(square_model("platform", 60)));
}

std::vector<uint8_t> capsule_cursor_picture() {
    return write_anm(anm_solid(CAPSULE_SPRITE_SIZE, CAPSULE_SPRITE_SIZE, 255, 255, 255, 255));
}

} // namespace jbx::contentpack
