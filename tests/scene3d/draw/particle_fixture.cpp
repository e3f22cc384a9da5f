#include "tests/scene3d/draw/particle_fixture.h"

#include "tests/scene3d/vxm_fixture.h"

using namespace jbx::contentpack;

KYANM* particle_anim(const Anm& anm) {
    // The animation owns the block from here on and frees it with its last reference;
    // a fresh one has none, so the caller takes one.
    KYANM* anim = KySprAnimRead(vxm_in_heap(write_anm(anm)));
    KySprAnimLock(anim);
    return anim;
}

KYANM* particle_anim_solid(int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return particle_anim(anm_solid(w, h, r, g, b, a));
}

KYANM* particle_anim_i8(int16_t w, int16_t h) {
    AnmBitmap bm;
    bm.bpp = 8;
    bm.format = 7;
    bm.width = w;
    bm.height = h;
    bm.image = anm_tiled_bytes(7, w, h);
    return particle_anim(anm_single(std::move(bm)));
}
