// What the device layer picks from an adapter's offers: surface format, present mode,
// limits and the supersampled target size; and how the present viewport fits.
#include "graphics/frame/present.h"
#include "graphics/gpu/gpu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace prism::gpu;

TEST(SurfaceChoice, FormatsPreferEightBitUnormAndDropSrgb) {
    struct {
        std::vector<WGPUTextureFormat> offered;
        WGPUTextureFormat want;
    } cases[] = {
        {{WGPUTextureFormat_BGRA8UnormSrgb, WGPUTextureFormat_RGBA16Float},
         WGPUTextureFormat_BGRA8Unorm},
        {{WGPUTextureFormat_RGBA16Float}, WGPUTextureFormat_RGBA16Float},
        {{WGPUTextureFormat_RGBA16Float, WGPUTextureFormat_RGBA8UnormSrgb,
          WGPUTextureFormat_BGRA8Unorm},
         WGPUTextureFormat_RGBA8Unorm},
        {{WGPUTextureFormat_BGRA8Unorm, WGPUTextureFormat_RGBA8Unorm},
         WGPUTextureFormat_BGRA8Unorm},
        {{}, WGPUTextureFormat_Undefined},
    };
    for (auto& c : cases)
        EXPECT_EQ(choose_surface_format(c.offered), c.want) << c.offered.size();
}

TEST(SurfaceChoice, PresentModeForVsyncAndBackend) {
    const std::vector<WGPUPresentMode> fifo_mailbox = {WGPUPresentMode_Fifo,
                                                       WGPUPresentMode_Mailbox};
    const std::vector<WGPUPresentMode> all = {WGPUPresentMode_Fifo, WGPUPresentMode_FifoRelaxed,
                                              WGPUPresentMode_Immediate, WGPUPresentMode_Mailbox};
    EXPECT_EQ(choose_present_mode(fifo_mailbox, false, WGPUBackendType_Metal),
              WGPUPresentMode_Fifo);
    EXPECT_EQ(choose_present_mode(fifo_mailbox, false, WGPUBackendType_D3D12),
              WGPUPresentMode_Mailbox);
    EXPECT_EQ(choose_present_mode(all, false, WGPUBackendType_Vulkan), WGPUPresentMode_Immediate);
    EXPECT_EQ(choose_present_mode(all, true, WGPUBackendType_Vulkan), WGPUPresentMode_FifoRelaxed);
    EXPECT_EQ(choose_present_mode(fifo_mailbox, true, WGPUBackendType_Vulkan),
              WGPUPresentMode_Fifo);
    EXPECT_EQ(choose_present_mode({}, false, WGPUBackendType_Vulkan), WGPUPresentMode_Fifo);
}

TEST(SurfaceChoice, LimitsRaiseAlignmentsAndKeepTextureSizes) {
    WGPULimits adapter = WGPU_LIMITS_INIT;
    adapter.maxTextureDimension1D = 16384;
    adapter.maxTextureDimension2D = 8192;
    adapter.maxTextureDimension3D = 0; // unknown: sent as undefined
    adapter.maxTextureArrayLayers = 256;
    adapter.minUniformBufferOffsetAlignment = 32;
    adapter.minStorageBufferOffsetAlignment = 8;
    RequiredLimits r = required_limits(adapter);
    EXPECT_EQ(r.limits.minUniformBufferOffsetAlignment, 64u);
    EXPECT_EQ(r.limits.minStorageBufferOffsetAlignment, 16u);
    EXPECT_EQ(r.limits.maxTextureDimension2D, 8192u);
    EXPECT_EQ(r.limits.maxTextureDimension3D, WGPU_LIMIT_U32_UNDEFINED);
    EXPECT_EQ(r.limits.maxStorageBuffersPerShaderStage, 2u);
    EXPECT_EQ(r.limits.maxBindGroups, WGPU_LIMIT_U32_UNDEFINED);
    EXPECT_EQ(r.compat.maxStorageBuffersInVertexStage, 2u);
    EXPECT_EQ(r.compat.maxStorageTexturesInVertexStage, WGPU_LIMIT_U32_UNDEFINED);
    EXPECT_EQ(r.compat.maxStorageBuffersInFragmentStage, 2u);

    adapter.minUniformBufferOffsetAlignment = 256;
    adapter.minStorageBufferOffsetAlignment = 256;
    r = required_limits(adapter);
    EXPECT_EQ(r.limits.minUniformBufferOffsetAlignment, 256u);
    EXPECT_EQ(r.limits.minStorageBufferOffsetAlignment, 256u);
}

TEST(SurfaceChoice, SupersamplingStaysWithinTheMaximumTexture) {
    TargetSize big = supersampled_size(3000, 2000, 2.0f, 8192);
    EXPECT_EQ(big.width, 6000u);
    EXPECT_EQ(big.height, 4000u);
    TargetSize capped = supersampled_size(3000, 2000, 2.0f, 4096);
    EXPECT_EQ(capped.width, 4096u);
    EXPECT_EQ(capped.height, 2731u);
    TargetSize none = supersampled_size(5000, 2000, 2.0f, 4096); // factor below 1: unchanged
    EXPECT_EQ(none.width, 5000u);
    EXPECT_EQ(none.height, 2000u);
    TargetSize unknown_max = supersampled_size(1280, 960, 1.5f, 0);
    EXPECT_EQ(unknown_max.width, 1920u);
    EXPECT_EQ(unknown_max.height, 1440u);
    TargetSize off = supersampled_size(1280, 960, 1.0f, 8192);
    EXPECT_EQ(off.width, 1280u);
}

TEST(SurfaceChoice, PresentViewportKeepsTheSourceAspect) {
    auto v = prism::present::fit(1920, 1080, 640, 480);
    EXPECT_EQ(v.width, 1440);
    EXPECT_EQ(v.height, 1080);
    EXPECT_EQ(v.x, 240);
    EXPECT_EQ(v.y, 0);
    v = prism::present::fit(1000, 1000, 640, 480);
    EXPECT_EQ(v.width, 1000);
    EXPECT_EQ(v.height, 750);
    EXPECT_EQ(v.y, 125);
    v = prism::present::fit(0, 1000, 640, 480);
    EXPECT_EQ(v.width, 0);
    EXPECT_EQ(v.height, 0);
}

} // namespace
