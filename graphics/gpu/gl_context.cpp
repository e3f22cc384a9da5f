// Hands the OpenGL ES context back between threads. This Dawn makes its EGL context
// current on the thread that uses the device and leaves it there, and an EGL context
// can be current on one thread only; releasing it after each use lets the render
// worker and the main thread take turns.
#include "graphics/gpu/gpu.h"

#include <dlfcn.h>

namespace prism::gpu {
namespace {
using Display = void*;
using Context = void*;
struct Egl {
    Context (*get_current_context)();
    Display (*get_current_display)();
    unsigned (*make_current)(Display, void*, void*, Context);
};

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
        }
        return e;
    }();
    return loaded.make_current && loaded.get_current_context && loaded.get_current_display
               ? &loaded
               : nullptr;
}
} // namespace

void release_gl_context() {
    if (backend_type() != WGPUBackendType_OpenGLES && backend_type() != WGPUBackendType_OpenGL)
        return;
    const Egl* e = egl();
    if (!e || !e->get_current_context())
        return;
    e->make_current(e->get_current_display(), nullptr, nullptr, nullptr);
}

} // namespace prism::gpu
