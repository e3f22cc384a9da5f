// A document's frame as the painter sent it to the renderer: replayed while nothing in the document
// changed, so an idle frame costs the calls alone.
#pragma once

#include "ui/rml/render_interface.h"

namespace Rml::Paint {

struct Clip {
    bool enabled = false;
    Rectanglei rect;
};

struct DrawOp {
    enum Kind : uint8_t { Scissor, Geometry, Shader, PushLayer, Composite, PopLayer };
    Kind kind = Geometry;
    BlendMode blend = BlendMode::Blend;
    bool from_top = false; // Composite: the top layer onto the one below it, else the reverse
    Clip clip;             // Scissor
    CompiledGeometryHandle geometry = 0;
    uintptr_t handle = 0;  // Geometry: the texture; Shader: the shader
    Vector2f translation;
    uint32_t first_filter = 0, filter_count = 0; // Composite: a run of `DrawList::filters`
};

struct DrawList {
    Vector<DrawOp> ops;
    Vector<CompiledFilterHandle> filters;
    RenderInterface* render = nullptr; // recorded for; none: nothing recorded yet
    uint64_t serial = 0;               // the document's paint serial when recorded
    uint64_t stamp = 0;                // this recording's own number, never given to another
};

} // namespace Rml::Paint
