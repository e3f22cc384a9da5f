// Hands the OpenGL ES context back between threads. This Dawn makes its EGL context
// current on the thread that uses the device and leaves it there, and an EGL context
// can be current on one thread only; releasing it after each use lets the render
// worker and the main thread take turns.
#include "graphics/gpu/gpu.h"

#include "graphics/frame/render_worker.h"
#include "graphics/log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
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

// Which thread took the context last and has not let go, for the line that names it.
struct Holder {
    uint32_t tid = 0;
    bool worker = false;
};
std::mutex g_holder_mutex;
Holder g_holder;

// Longer than any one piece of device work takes on a CPU adapter, also on a machine
// whose every core is busy (sanitized llvmpipe work beside a full build may take
// seconds): only a holder that never lets go should reach it.
constexpr std::chrono::milliseconds kContextWait{60000};
constexpr LogModule Log("prism::gpu");

// Loaded once the library is there: asked before any OpenGL device exists (a Vulkan run
// asking whether a context is current), the answer is "none" and the next call looks again.
const Egl* egl() {
    static std::atomic<const Egl*> loaded{nullptr};
    if (const Egl* e = loaded.load(std::memory_order_acquire))
        return e;
    static std::mutex load_mutex;
    std::lock_guard lock(load_mutex);
    if (const Egl* e = loaded.load(std::memory_order_relaxed))
        return e;
    // Dawn has loaded the library already when it made an OpenGL device; take that one.
    void* lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return nullptr;
    static Egl e{};
    e.get_current_context = reinterpret_cast<Context (*)()>(dlsym(lib, "eglGetCurrentContext"));
    e.get_current_display = reinterpret_cast<Display (*)()>(dlsym(lib, "eglGetCurrentDisplay"));
    e.make_current =
        reinterpret_cast<unsigned (*)(Display, void*, void*, Context)>(dlsym(lib, "eglMakeCurrent"));
    e.get_current_surface = reinterpret_cast<Surface (*)(int)>(dlsym(lib, "eglGetCurrentSurface"));
    // The handle stays open: the functions are used for the rest of the run.
    if (!e.make_current || !e.get_current_context || !e.get_current_display ||
        !e.get_current_surface) {
        dlclose(lib);
        return nullptr;
    }
    loaded.store(&e, std::memory_order_release);
    return &e;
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
    std::lock_guard lock(g_holder_mutex);
    g_saved = {e->get_current_display(), e->get_current_surface(kDraw),
               e->get_current_surface(kRead), e->get_current_context()};
    e->make_current(g_saved.display, nullptr, nullptr, nullptr);
    g_holder = {};
}

void acquire_egl_context() {
    acquire_egl_context_within(kContextWait);
}

void acquire_egl_context_within(std::chrono::milliseconds limit) {
    const Egl* e = egl();
    if (!e)
        return;
    if (Context current = e->get_current_context()) {
        // Current here already: the one let go of last, or a new device's, which the
        // library made current on the thread that created it.
        std::lock_guard lock(g_holder_mutex);
        g_saved = {e->get_current_display(), e->get_current_surface(kDraw),
                   e->get_current_surface(kRead), current};
        g_holder = {static_cast<uint32_t>(::gettid()), gfx::render_worker::is_worker_thread()};
        return;
    }
    Saved want;
    {
        std::lock_guard lock(g_holder_mutex);
        want = g_saved;
    }
    if (!want.context)
        return;
    // The other thread may hold the context a moment longer (EGL refuses a context that
    // is current elsewhere): wait for its release. Device work never goes on without the
    // context; a holder that never lets go is named, and the run ends.
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!e->make_current(want.display, want.draw, want.read, want.context)) {
        if (std::chrono::steady_clock::now() >= give_up) {
            std::string holder;
            {
                std::lock_guard lock(g_holder_mutex);
                holder = g_holder.tid ? "thread " + std::to_string(g_holder.tid) +
                                            (g_holder.worker ? " (the render worker)" : "")
                                      : "a thread that used the device without taking it";
            }
            Log.fatal("The OpenGL ES context is still held by {} after {} ms; thread {} cannot "
                      "do its device work without it",
                      holder, limit.count(), ::gettid());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    std::lock_guard lock(g_holder_mutex);
    g_holder = {static_cast<uint32_t>(::gettid()), gfx::render_worker::is_worker_thread()};
}

bool egl_context_current_here() {
    const Egl* e = egl();
    return e && e->get_current_context() != nullptr;
}

} // namespace prism::gpu
