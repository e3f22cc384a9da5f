// The corrected webgpu.h against the library it is used with: the functions it declares
// exist, the enum values mean what the library says they mean, the structs have the
// library's sizes and the calls the layer relies on behave as declared.
#include "graphics/gpu/gpu.h"
#include "graphics/webgpu/webgpu_names.h"
#include "tests/graphics/cpu_adapter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <regex>
#include <string>

namespace {
using jbx_test::CpuAdapter;
using jbx_test::HeadlessDevice;

const char* const kDeclared[] = {
#include "webgpu_exports.inc"
};

class WebGpuAbi : public testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override { ASSERT_TRUE(gpu.create(GetParam())) << "no device"; }

    // The first error the call raised, with the errors list emptied.
    std::string error_of(void (*call)(HeadlessDevice&, uint32_t), uint32_t value) {
        gpu.errors.clear();
        call(gpu, value);
        gpu.flush();
        std::string first = gpu.errors.empty() ? std::string() : gpu.errors.front();
        gpu.errors.clear();
        return first;
    }

    HeadlessDevice gpu;
};

TEST(WebGpuAbiExports, EveryDeclaredFunctionIsExported) {
    void* lib = dlopen("libwebgpu_wrapper.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : kDeclared)
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The library exports 253 functions: nothing it offers is missing from the header.
    EXPECT_EQ(std::size(kDeclared), 253u);
}

TEST(WebGpuAbiExports, StructSizes) {
    EXPECT_EQ(sizeof(WGPULimits), 152u);
    EXPECT_EQ(sizeof(WGPUInstanceDescriptor), 32u);
    EXPECT_EQ(sizeof(WGPUSurfaceSourceXlibWindow), 32u);
}

void texture_with_foreign_view(HeadlessDevice& gpu, uint32_t format) {
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.size = {4, 4, 1};
    td.format = static_cast<WGPUTextureFormat>(format);
    td.usage = WGPUTextureUsage_TextureBinding;
    WGPUTextureFormat view = format == WGPUTextureFormat_Depth32Float
                                 ? WGPUTextureFormat_RGBA8Unorm
                                 : WGPUTextureFormat_Depth32Float;
    td.viewFormatCount = 1;
    td.viewFormats = &view;
    wgpu::Texture::Acquire(wgpuDeviceCreateTexture(gpu.device.Get(), &td));
}

TEST_P(WebGpuAbi, LibraryNamesEveryTextureFormatAsTheHeaderDoes) {
    std::vector<uint32_t> formats;
    for (uint32_t v = 1; v < 0x60; ++v)
        formats.push_back(v);
    for (uint32_t v = 0x50000; v < 0x50006; ++v)
        formats.push_back(v);
    ASSERT_EQ(formats.size(), 101u);
    for (uint32_t v : formats) {
        const char* name = prism::webgpu::texture_format_name(static_cast<WGPUTextureFormat>(v));
        std::string error = error_of(texture_with_foreign_view, v);
        // A mismatch names the texture's format; an unsupported format is named too.
        std::string want = std::string("TextureFormat::") + name;
        std::regex word(want + "\\b");
        EXPECT_TRUE(std::regex_search(error, word))
            << "value 0x" << std::hex << v << " " << name << ": " << error;
    }
}

const char* const kVertexFormats[] = {
    "Uint8",     "Uint8x2",   "Uint8x4",   "Sint8",           "Sint8x2",      "Sint8x4",
    "Unorm8",    "Unorm8x2",  "Unorm8x4",  "Snorm8",          "Snorm8x2",     "Snorm8x4",
    "Uint16",    "Uint16x2",  "Uint16x4",  "Sint16",          "Sint16x2",     "Sint16x4",
    "Unorm16",   "Unorm16x2", "Unorm16x4", "Snorm16",         "Snorm16x2",    "Snorm16x4",
    "Float16",   "Float16x2", "Float16x4", "Float32",         "Float32x2",    "Float32x3",
    "Float32x4", "Uint32",    "Uint32x2",  "Uint32x3",        "Uint32x4",     "Sint32",
    "Sint32x2",  "Sint32x3",  "Sint32x4",  "Unorm10_10_10_2", "Unorm8x4BGRA",
};
static_assert(std::size(kVertexFormats) == WGPUVertexFormat_Unorm8x4BGRA);

void pipeline_with_overrun(HeadlessDevice& gpu, uint32_t format) {
    static const char kShader[] =
        "@vertex fn vs(@location(0) p: vec4f) -> @builtin(position) vec4f { return p; }\n"
        "@fragment fn fs() -> @location(0) vec4f { return vec4f(1); }\n";
    WGPUShaderSourceWGSL src = WGPU_SHADER_SOURCE_WGSL_INIT;
    src.code = {kShader, WGPU_STRLEN};
    WGPUShaderModuleDescriptor smd = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    smd.nextInChain = &src.chain;
    auto module = wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(gpu.device.Get(), &smd));
    // Offset 4 in a 4-byte stride overruns for every format.
    WGPUVertexAttribute at = WGPU_VERTEX_ATTRIBUTE_INIT;
    at.format = static_cast<WGPUVertexFormat>(format);
    at.offset = 4;
    WGPUVertexBufferLayout layout = WGPU_VERTEX_BUFFER_LAYOUT_INIT;
    layout.stepMode = WGPUVertexStepMode_Vertex;
    layout.arrayStride = 4;
    layout.attributeCount = 1;
    layout.attributes = &at;
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = WGPUTextureFormat_RGBA8Unorm;
    WGPUFragmentState fs = WGPU_FRAGMENT_STATE_INIT;
    fs.module = module.Get();
    fs.entryPoint = {"fs", WGPU_STRLEN};
    fs.targetCount = 1;
    fs.targets = &target;
    WGPURenderPipelineDescriptor rp = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    rp.vertex.module = module.Get();
    rp.vertex.entryPoint = {"vs", WGPU_STRLEN};
    rp.vertex.bufferCount = 1;
    rp.vertex.buffers = &layout;
    rp.fragment = &fs;
    wgpu::RenderPipeline::Acquire(wgpuDeviceCreateRenderPipeline(gpu.device.Get(), &rp));
}

TEST_P(WebGpuAbi, LibraryNamesEveryVertexFormatAsTheHeaderDoes) {
    for (uint32_t v = 1; v <= WGPUVertexFormat_Unorm8x4BGRA; ++v) {
        std::string error = error_of(pipeline_with_overrun, v);
        std::string want = std::string("for VertexFormat::") + kVertexFormats[v - 1] + ")";
        EXPECT_NE(error.find(want), std::string::npos) << "value " << v << ": " << error;
    }
}

TEST_P(WebGpuAbi, AdapterLimitsWriteExactly152Bytes) {
    unsigned char bytes[256];
    memset(bytes, 0xAB, sizeof bytes);
    auto* limits = reinterpret_cast<WGPULimits*>(bytes);
    limits->nextInChain = nullptr;
    ASSERT_EQ(wgpuAdapterGetLimits(gpu.adapter.Get(), limits), WGPUStatus_Success);
    size_t written = 0;
    for (size_t i = sizeof bytes; i > 0; --i) {
        if (bytes[i - 1] != 0xAB) {
            written = i;
            break;
        }
    }
    EXPECT_EQ(written, 152u);
    EXPECT_GE(limits->maxTextureDimension2D, 4096u);
}

TEST_P(WebGpuAbi, QueueWorkDoneHandsStatusMessageAndBothUserdata) {
    struct Seen {
        int calls = 0;
        WGPUQueueWorkDoneStatus status{};
        void* u1 = nullptr;
        void* u2 = nullptr;
    } seen;
    int second = 0;
    WGPUQueueWorkDoneCallbackInfo info = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUQueueWorkDoneStatus status, WGPUStringView message, void* u1, void* u2) {
        auto* s = static_cast<Seen*>(u1);
        ++s->calls;
        s->status = status;
        s->u1 = u1;
        s->u2 = u2;
        (void)prism::webgpu::view(message).view(); // readable whatever it holds
    };
    info.userdata1 = &seen;
    info.userdata2 = &second;
    ASSERT_TRUE(gpu.wait(wgpuQueueOnSubmittedWorkDone(gpu.queue.Get(), info)));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.status, WGPUQueueWorkDoneStatus_Success);
    EXPECT_EQ(seen.u1, &seen);
    EXPECT_EQ(seen.u2, &second);
}

TEST_P(WebGpuAbi, TimedWaitAnySucceeds) {
    WGPUInstanceCapabilities caps = WGPU_INSTANCE_CAPABILITIES_INIT;
    wgpuGetInstanceCapabilities(&caps);
    EXPECT_TRUE(caps.timedWaitAnyEnable);
    EXPECT_GE(caps.timedWaitAnyMaxCount, 1u);
    // Without the timed wait enabled at instance creation a non-zero time-out is an error.
    WGPUQueueWorkDoneCallbackInfo info = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
    WGPUFutureWaitInfo wait{wgpuQueueOnSubmittedWorkDone(gpu.queue.Get(), info), false};
    WGPUWaitStatus status = wgpuInstanceWaitAny(gpu.instance.Get(), 1, &wait, 5'000'000'000ull);
    EXPECT_EQ(status, WGPUWaitStatus_Success);
    EXPECT_TRUE(wait.completed);
}

size_t no_cache_load(const void*, size_t, void*, size_t, void* user) {
    ++*static_cast<int*>(user);
    return 0;
}
void no_cache_store(const void*, size_t, const void*, size_t, void* user) {
    ++*static_cast<int*>(user);
}

// The records the device layer chains onto its request: toggles, blob cache and the
// compatibility-mode limits.
TEST_P(WebGpuAbi, DeviceTakesTheChainedRecords) {
    int cache_calls = 0;
    WGPUDawnCacheDeviceDescriptor cache = WGPU_DAWN_CACHE_DEVICE_DESCRIPTOR_INIT;
    cache.loadDataFunction = no_cache_load;
    cache.storeDataFunction = no_cache_store;
    cache.functionUserdata = &cache_calls;
    WGPUDawnTogglesDescriptor toggles = prism::gpu::device_toggles();
    toggles.chain.next = &cache.chain;

    WGPUCompatibilityModeLimits compat = WGPU_COMPATIBILITY_MODE_LIMITS_INIT;
    compat.maxStorageBuffersInVertexStage = 2;
    compat.maxStorageBuffersInFragmentStage = 2;
    WGPULimits limits = WGPU_LIMITS_INIT;
    limits.nextInChain = &compat.chain;
    limits.maxStorageBuffersPerShaderStage = 2;
    limits.minUniformBufferOffsetAlignment = 256;

    HeadlessDevice chained;
    ASSERT_TRUE(chained.create(GetParam(), &toggles.chain, &limits));
    WGPULimits got = WGPU_LIMITS_INIT;
    ASSERT_EQ(wgpuDeviceGetLimits(chained.device.Get(), &got), WGPUStatus_Success);
    EXPECT_EQ(got.minUniformBufferOffsetAlignment, 256u);
    EXPECT_TRUE(chained.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, WebGpuAbi,
                         testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const testing::TestParamInfo<CpuAdapter>& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

} // namespace
