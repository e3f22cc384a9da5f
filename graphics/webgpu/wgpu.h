// Thin owners of WebGPU handles: each holds one reference and releases it when it goes.
//
// WebGPU objects are reference-counted by the library; a copy adds a reference, a move
// hands it over. The C structs the layer fills are used under their own names through
// the aliases at the end.
#pragma once

#include <webgpu/webgpu.h>

#include <utility>

namespace wgpu {

template <typename H, void (*AddRef)(H), void (*Release)(H)> class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Takes over a reference the caller owns (what a create call returns).
    static Handle Acquire(H h) {
        Handle r;
        r.m_h = h;
        return r;
    }
    Handle(const Handle& o) : m_h(o.m_h) {
        if (m_h)
            AddRef(m_h);
    }
    Handle(Handle&& o) noexcept : m_h(std::exchange(o.m_h, nullptr)) {}
    Handle& operator=(const Handle& o) {
        if (this != &o) {
            if (o.m_h)
                AddRef(o.m_h);
            reset();
            m_h = o.m_h;
        }
        return *this;
    }
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            m_h = std::exchange(o.m_h, nullptr);
        }
        return *this;
    }
    Handle& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    ~Handle() { reset(); }

    H Get() const { return m_h; }
    // Gives the reference up to the caller.
    H MoveToCHandle() { return std::exchange(m_h, nullptr); }
    explicit operator bool() const { return m_h != nullptr; }
    bool operator==(const Handle& o) const { return m_h == o.m_h; }

  private:
    void reset() {
        if (m_h)
            Release(std::exchange(m_h, nullptr));
    }
    H m_h = nullptr;
};

#define JBX_WGPU_HANDLE(Name)                                                                      \
    using Name = Handle<WGPU##Name, wgpu##Name##AddRef, wgpu##Name##Release>;
JBX_WGPU_HANDLE(Instance)
JBX_WGPU_HANDLE(Adapter)
JBX_WGPU_HANDLE(Device)
JBX_WGPU_HANDLE(Queue)
JBX_WGPU_HANDLE(Surface)
JBX_WGPU_HANDLE(Texture)
JBX_WGPU_HANDLE(TextureView)
JBX_WGPU_HANDLE(Sampler)
JBX_WGPU_HANDLE(Buffer)
JBX_WGPU_HANDLE(BindGroup)
JBX_WGPU_HANDLE(BindGroupLayout)
JBX_WGPU_HANDLE(PipelineLayout)
JBX_WGPU_HANDLE(RenderPipeline)
JBX_WGPU_HANDLE(ShaderModule)
JBX_WGPU_HANDLE(CommandEncoder)
JBX_WGPU_HANDLE(CommandBuffer)
JBX_WGPU_HANDLE(RenderPassEncoder)
JBX_WGPU_HANDLE(ComputePipeline)
JBX_WGPU_HANDLE(ComputePassEncoder)
JBX_WGPU_HANDLE(QuerySet)
#undef JBX_WGPU_HANDLE

using SurfaceSourceXlibWindow = WGPUSurfaceSourceXlibWindow;
using SurfaceSourceWaylandSurface = WGPUSurfaceSourceWaylandSurface;
using ChainedStruct = WGPUChainedStruct;

} // namespace wgpu
