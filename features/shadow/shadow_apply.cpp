// The live apply of the shadow quality: the active slots' textures re-allocated at the
// side the current multiplier gives, when the model heap holds them.
#include "features/shadow/shadow_quality.h"

#include "features/features.h"
#include "runtime/config/enhancements.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/scene_state.h"

#include <cstdio>

extern "C" {
void jbx_shadow_apply_quality(void) {
    int32_t active = 0, replaced = 0;
    for (int32_t i = 0; i < KY3D_SHADOW_SLOT_MAX; ++i) {
        KY3DSHADOW& s = Ky3DShadowSlot[i];
        if (!(Ky3DShadowSlotMask & (1 << i)) || !s.tex || s.size == 0)
            continue;
        const int32_t base = s.size;
        const int32_t m = jbx_shadow_multiplier(base);
        const int32_t current = jbx_shadow_track_texture(s.tex, base);
        const int32_t target = base * m;
        ++active;
        if (target == current || jbx_shadow_square(target) >= jbx_shadow_heap_largest_free())
            continue;
        void* fresh = KyMemDirectMalloc(HEAP_MODEL, static_cast<uint32_t>(jbx_shadow_square(target)));
        if (!fresh)
            continue;
        jbx_shadow_forget_texture(s.tex);
        KyMemDirectFree(s.tex);
        s.tex = fresh;
        jbx_shadow_note_texture(fresh, target);
        printf("[SHADOW] live quality: camera %d, %dx%d texels\n", i, target, target);
        ++replaced;
    }
    printf("[SHADOW] quality applied: requested=%dx, active=%d, replaced=%d\n",
           jbx_enh_shadow_quality(), active, replaced);
    fflush(stdout);
}

}
