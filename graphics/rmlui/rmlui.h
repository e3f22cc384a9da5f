// The RmlUi back end the rest of the layer calls.
#pragma once

#include "graphics/frame/commands.h"
#include "graphics/prism.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace Rml {
class Context;
class Element;
} // namespace Rml

namespace prism::rmlui {

void initialize(const prism_window_size& size);
bool is_initialized();
// Renders the UI for the present viewport; the UI target's bind group id (0 for none)
// and whether it is an overlay to blend over the game picture.
struct RenderResult {
    uint64_t bind_group;
    bool overlay;
};
// `imgui`: the frame has ImGui draws, which make its picture one never to hold.
RenderResult render(int32_t x, int32_t y, int32_t width, int32_t height, bool imgui = false);
// The first half of render, for a frame that must know before its last game pass whether
// the UI reads the game picture: sizes the target and updates the context. True when an
// element shows the game picture through (a backdrop); render then draws what was updated.
bool prepare(int32_t x, int32_t y, int32_t width, int32_t height);
// The same, unless a prepare for this viewport is waiting for the frame's render.
bool prepare_once(int32_t x, int32_t y, int32_t width, int32_t height);
// Drops a prepare that no render will use (the frame did not begin).
void discard_prepared();
// For a loop that draws only the UI, before its frame begins: prepares and tells whether the
// picture may differ from the last frame drawn (see must_draw). False leaves nothing prepared.
bool picture_changed(int32_t x, int32_t y, int32_t width, int32_t height, bool window_changed);
// The next picture_changed is true (a present failed: the picture on screen is not known).
void forget_drawn();
void shutdown();
// True when RmlUi let the event propagate.
bool handle_event(const SDL3_Event& event);
// The context "main"; null before initialize and after shutdown.
Rml::Context* get_context();
// Hands the module a context made elsewhere (headless hosts and tests); null detaches it.
void attach_context(Rml::Context* context);
// The kind of text input the next keyboard activation asks for: 1 numbers, 0 text.
void set_text_input_type(int32_t type);

// Sizes the context: width in the low 32 bits, height in the high 32 bits; the density
// follows the UI scale override, else the display scale.
void resize(uint64_t packed_size);
// Not above 0 (or NaN): the display scale again; otherwise clamped to 0.25 .. 4. Takes
// effect at the next resize.
void set_ui_scale(float scale);
float get_ui_scale();

// A window point (window pixels) in the context: valid when the context and the window
// have a size, inside when it falls on the picture area.
struct MappedPoint {
    bool valid;
    bool inside;
    float x, y;
};
MappedPoint map_window_point(float x, float y);
// The first visible element below root, depth first over DOM children, that shows
// through to the game picture: opacity above 0 and a backdrop filter. Null for none.
Rml::Element* find_backdrop_element(Rml::Element* root);

class WebGPURenderInterface;
class SystemInterface_Prism;
// Both back-end objects (always made); deleted system interface first.
void create_backend();
void destroy_backend();
WebGPURenderInterface* get_render_interface();
SystemInterface_Prism* get_system_interface();

// One finger on the UI; a free slot is all zeros.
struct TouchSlot {
    uint64_t finger_id;
    float position[2];           // last position, context pixels
    float delivered_position[2]; // the last one the context's touch input was given
    float start_position[2];
    Rml::Element* target;        // what the touch start went to
    bool active;
};
constexpr int kTouchSlots = 16;
const TouchSlot& touch_slot(int index);
// Bit n: the press of button n reached the context and its release not yet.
uint32_t held_buttons();

// The key of a UI pipeline: nine 32-bit fields, hashed and stored as their 36 bytes.
struct PipelineConfig {
    uint32_t version = 2;
    uint32_t shader = 0;
    uint32_t color_format = 0;
    uint32_t sample_count = 1;
    uint32_t vertex_kind = 0;
    uint32_t depth_stencil_format = 0;
    uint32_t stencil_mode = 0;
    uint32_t blend_mode = 0;
    uint32_t write_mask = 15;
};
static_assert(sizeof(PipelineConfig) == 36);
// The pipeline cache's builder for UI configurations.
wgpu::RenderPipeline create_pipeline(const PipelineConfig& config);
// Encodes one recorded UI draw on the render worker.
void execute_draw(const gfx::RmlUiDraw& draw, WGPURenderPassEncoder pass);

} // namespace prism::rmlui
