// A draw that paints its whole pass one opaque constant colour, before anything else was
// drawn there, becomes the pass's colour clear: the adapter then fills the target by its
// load op instead of shading every pixel of a full-screen quad.
#pragma once

#include "graphics/gx_front/gx_types.h"

namespace prism::gx {

// Asked by draw assembly with a draw's vertices before they are recorded: true when the
// draw became the open pass's colour clear and must not be recorded.
bool fold_into_clear(u32 primitive, u32 format, u32 count, const u8* verts, u32 size);

// On by default; off records every draw as it comes (for comparing pictures).
void set_clear_folding(bool on);
// Draws turned into clears since the start.
u64 get_folded_clear_count();

} // namespace prism::gx
