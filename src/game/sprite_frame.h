// The frame lookup behind KySprFrameGet, inline for the per-frame loops over every sprite.
#pragma once

#include "src/game/sprite.h"

inline KYANMFRAME* sprite_frame_of(const KYSPRITE* s) {
    if (!s->anim || (s->attr & KYSPR_ATTR_FUNC) || s->bank < 0 || s->bank >= s->anim->bankNum)
        return nullptr;
    const KYANMBANK& b = s->anim->bank[s->bank];
    if (!b.frame || s->frame < 0 || s->frame >= b.timeNum)
        return nullptr;
    return &b.frame[s->frame];
}
