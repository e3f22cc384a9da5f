// The window's native surface for WebGPU: an Xlib window under X11, a Wayland surface
// under Wayland.
#include "graphics/gpu/gpu.h"

namespace prism::gpu {

std::shared_ptr<WGPUChainedStruct> surface_source_from_window(SDL_Window* window) {
    SDL_PropertiesID props = SDL_GetWindowProperties(window);
    if (!props)
        return nullptr;
    if (void* display = SDL_GetPointerProperty(props, "SDL.window.x11.display", nullptr)) {
        auto xid = static_cast<uint64_t>(SDL_GetNumberProperty(props, "SDL.window.x11.window", 0));
        if (!xid)
            return nullptr;
        auto source = std::make_shared<wgpu::SurfaceSourceXlibWindow>();
        *source = WGPU_SURFACE_SOURCE_XLIB_WINDOW_INIT;
        source->display = display;
        source->window = xid;
        return {source, &source->chain};
    }
    void* display = SDL_GetPointerProperty(props, "SDL.window.wayland.display", nullptr);
    void* surface = SDL_GetPointerProperty(props, "SDL.window.wayland.surface", nullptr);
    if (display && surface) {
        auto source = std::make_shared<wgpu::SurfaceSourceWaylandSurface>();
        *source = WGPU_SURFACE_SOURCE_WAYLAND_SURFACE_INIT;
        source->display = display;
        source->surface = surface;
        return {source, &source->chain};
    }
    // Without native handles there is nothing to present into.
    return nullptr;
}

} // namespace prism::gpu
