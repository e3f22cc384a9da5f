// Hands the OpenGL ES context back between threads. This Dawn makes its EGL context
// current on the thread that uses the device and leaves it there, and an EGL context
// can be current on one thread only; releasing it after each use lets the render
// worker and the main thread take turns.
#include "graphics/gpu/gpu.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace prism::gpu {
namespace {
using Display = void*;
using Context = void*;
using Surface = void*;
constexpr int kDraw = 0x3059, kRead = 0x305A; // EGL_DRAW, EGL_READ
struct Egl {
    Context (*get_current_context)();
    Display (*get_current_display)();
    Surface (*get_current_surface)(int);
    unsigned (*make_current)(Display, void*, void*, Context);
};

// What was current when a thread let go of the context, so the next user can take it.
struct Saved {
    Display display;
    Surface draw, read;
    Context context;
};
Saved g_saved{};

const Egl* egl() {
    static const Egl loaded = [] {
        Egl e{};
        // Dawn has loaded the library already; take that one.
        if (void* lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD)) {
            e.get_current_context =
                reinterpret_cast<Context (*)()>(dlsym(lib, "eglGetCurrentContext"));
            e.get_current_display =
                reinterpret_cast<Display (*)()>(dlsym(lib, "eglGetCurrentDisplay"));
            e.make_current = reinterpret_cast<unsigned (*)(Display, void*, void*, Context)>(
                dlsym(lib, "eglMakeCurrent"));
            e.get_current_surface =
                reinterpret_cast<Surface (*)(int)>(dlsym(lib, "eglGetCurrentSurface"));
        }
        return e;
    }();
    return loaded.make_current && loaded.get_current_context && loaded.get_current_display &&
                   loaded.get_current_surface
               ? &loaded
               : nullptr;
}
} // namespace

void release_gl_context() {
    if (backend_type() == WGPUBackendType_OpenGLES || backend_type() == WGPUBackendType_OpenGL)
        release_egl_context();
}

void acquire_gl_context() {
    if (backend_type() == WGPUBackendType_OpenGLES || backend_type() == WGPUBackendType_OpenGL)
        acquire_egl_context();
}

void release_egl_context() {
    const Egl* e = egl();
    if (!e || !e->get_current_context())
        return;
    g_saved = {e->get_current_display(), e->get_current_surface(kDraw),
               e->get_current_surface(kRead), e->get_current_context()};
    e->make_current(g_saved.display, nullptr, nullptr, nullptr);
}

void acquire_egl_context() {
    const Egl* e = egl();
    if (!e || !g_saved.context || e->get_current_context() == g_saved.context)
        return;
    // The other thread may hold the context a moment longer (EGL refuses a context that
    // is current elsewhere): wait for its release rather than work without one.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!e->make_current(g_saved.display, g_saved.draw, g_saved.read, g_saved.context) &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

} // namespace prism::gpu
