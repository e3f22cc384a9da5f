// The back end's module state, shared by its lifecycle, its event routing and its
// frame. Main thread only.
#pragma once

#include "graphics/gpu/gpu.h"
#include "graphics/rmlui/picture_hold.h"
#include "graphics/rmlui/rmlui.h"
#include "ui/rml/types.h"

#include <cstdint>

namespace prism::rmlui {

class FileInterface_SDL;

struct Module {
    Rml::Context* context = nullptr;
    WebGPURenderInterface* render_interface = nullptr;
    SystemInterface_Prism* system_interface = nullptr;
    FileInterface_SDL* file_interface = nullptr;
    float ui_scale = 0; // 0: the display scale
    uint32_t held_buttons = 0;
    TouchSlot touches[kTouchSlots] = {};
    gpu::RenderTexture ui_target;
    uint64_t ui_bind_group = 0;
    // Set by prepare, used by the render after it in the same frame.
    enum class Prepared { No, Ready, Failed } prepared = Prepared::No;
    int32_t prepared_viewport[4] = {};
    bool backdrop = false;
    // The picture of the last frame drawn; empty when it must not be held.
    std::optional<PictureKey> drawn;
};
Module& module();

// The picture area of the game framebuffer inside the window, as the context's size.
Rml::Vector2i ui_size(const prism_window_size& size);

} // namespace prism::rmlui
