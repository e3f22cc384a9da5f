// Group 2 of GX draws: sixteen bindings, texture map i at 2i and its sampler at 2i + 1.
#include "graphics/gx_back/gx_bind_groups.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/gx_back/texture_caches.h"
#include "graphics/log.h"

#include <atomic>
#include <bit>

namespace prism::gx {
namespace {
const LogModule Log("prism::gx");

struct SamplerEntry {
    u32 mode0 = 0, mode1 = 0, max_anisotropy = 0, texture_flags = 0;
    wgpu::Sampler sampler;
};

// The maps of a group 2 that hold a texture (`bound`), with their views and samplers;
// every other map holds the empty view and sampler.
struct GroupMaps {
    u32 bound = 0;
    WGPUTextureView views[8];
    WGPUSampler samplers[8];
};

// A group 2 the bind group cache was asked for or touched in `frame`. While the cache
// has removed nothing since (its generation), that group holds the views and samplers
// named here alive, so equal handles are the same objects and the id is still cached:
// the draw skips hashing the sixteen entries.
struct GroupMemo {
    GroupMaps maps{};
    u64 id = 0;
    u64 generation = 0;
    u32 frame = 0;
};

// A frame's draws use dozens of groups: sets of four memos, the longest unmarked of a
// set making room.
constexpr u32 kGroupMemoSets = 64, kGroupMemoWays = 4;
static_assert(std::has_single_bit(kGroupMemoSets));
// A remembered group is marked used again once this many frames have passed since its
// last mark, well inside the cache's 33 unused frames: a group drawn every frame never
// ages out, and most frames take no cache lock for it.
constexpr u32 kGroupTouchFrames = 8;

struct Resources {
    wgpu::Sampler empty_sampler;
    wgpu::Texture empty_texture;
    wgpu::TextureView empty_view;
    wgpu::BindGroupLayout texture_layout;
    wgpu::BindGroup empty_bind_group;
    wgpu::PipelineLayout pipeline_layout;
    SamplerEntry sampler_cache[8];
    GroupMemo group_memo[kGroupMemoSets][kGroupMemoWays];
    u64 samplers_built = 0;
    // Read at every draw; their addresses stay for the life of the process.
    const gpu::GraphicsConfig& config = gpu::graphics_config();
    const std::atomic<u32>& frame_counter = gfx::frame_counter();
    const std::atomic<u64>& generation = gfx::bind_group_generation();
};

Resources& res() {
    static Resources* r = new Resources;
    return *r;
}

WGPUStringView text(const char* s) {
    return {s, strlen(s)};
}

u32 configured_anisotropy() {
    return res().config.max_anisotropy;
}

u32 texture_flags(const gfx::TextureRef* t) {
    return t ? u32{t->isReplacement} + 2 * u32{t->hasGeneratedMips} + 4 * u32{t->hasArbitraryMips}
             : 0;
}

WGPUAddressMode wrap(u32 code) {
    switch (code) {
    case 0:
        return WGPUAddressMode_ClampToEdge;
    case 1:
        return WGPUAddressMode_Repeat;
    case 2:
        return WGPUAddressMode_MirrorRepeat;
    default: {
        static std::atomic<bool> warned{false};
        if (!warned.exchange(true))
            Log.warn("invalid wrap mode {} clamped to edge", code);
        return WGPUAddressMode_ClampToEdge;
    }
    }
}

// Binding 2i the texture view of map i, 2i + 1 its sampler.
void fill_entries(const GroupMaps& maps, WGPUBindGroupEntry (&e)[16]) {
    Resources& r = res();
    for (u32 i = 0; i < 8; ++i) {
        const bool bound = maps.bound >> i & 1;
        e[2 * i] = WGPU_BIND_GROUP_ENTRY_INIT;
        e[2 * i].binding = 2 * i;
        e[2 * i].textureView = bound ? maps.views[i] : r.empty_view.Get();
        e[2 * i + 1] = WGPU_BIND_GROUP_ENTRY_INIT;
        e[2 * i + 1].binding = 2 * i + 1;
        e[2 * i + 1].sampler = bound ? maps.samplers[i] : r.empty_sampler.Get();
    }
}

// The views and samplers the bound maps hold now (their samplers already checked).
GroupMaps current_maps(u32 bound) {
    Resources& r = res();
    GroupMaps maps{};
    maps.bound = bound;
    for (u32 m = bound; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        maps.views[i] = draw_state.texture_binds[i].texture->sampleView.Get();
        maps.samplers[i] = r.sampler_cache[i].sampler.Get();
    }
    return maps;
}

// Read in place, not gathered first: the draw's maps against a remembered group.
bool holds_current_maps(const GroupMaps& memo, const Resources& r) {
    for (u32 m = memo.bound; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        if (memo.views[i] != draw_state.texture_binds[i].texture->sampleView.Get() ||
            memo.samplers[i] != r.sampler_cache[i].sampler.Get())
            return false;
    }
    return true;
}

void forget_groups() {
    for (auto& set : res().group_memo)
        for (GroupMemo& m : set)
            m = GroupMemo{};
}
} // namespace

WGPUSamplerDescriptor sampler_descriptor(const TextureBind& bind) {
    const u32 mode0 = bind.snapshot.mode0, mode1 = bind.snapshot.mode1;
    const gfx::TextureRef* t = bind.texture.get();
    WGPUSamplerDescriptor d = WGPU_SAMPLER_DESCRIPTOR_INIT;
    d.label = text("Generated Filtering Sampler");
    d.compare = WGPUCompareFunction_Undefined;
    d.addressModeU = wrap(mode0 & 3);
    d.addressModeV = wrap(mode0 >> 2 & 3);
    d.addressModeW = WGPUAddressMode_Repeat;
    d.magFilter = mode0 & 0x10 ? WGPUFilterMode_Linear : WGPUFilterMode_Nearest;
    const u32 code = mode0 >> 5 & 7;
    const bool min_linear = code >= 4 && code <= 6;
    d.minFilter = min_linear ? WGPUFilterMode_Linear : WGPUFilterMode_Nearest;
    const bool has_mip = code == 1 || code == 2 || code == 5 || code == 6;
    d.mipmapFilter = !has_mip                 ? WGPUMipmapFilterMode_Undefined
                     : code == 2 || code == 6 ? WGPUMipmapFilterMode_Linear
                                              : WGPUMipmapFilterMode_Nearest;
    d.lodMinClamp = static_cast<f32>(mode1 & 0xFF) / 16.0f;
    d.lodMaxClamp = static_cast<f32>(mode1 >> 8 & 0xFF) / 16.0f;
    const u32 configured = configured_anisotropy();
    u32 a = 1;
    switch (mode0 >> 19 & 3) {
    case 1:
        a = configured >= 3 ? configured / 2 : 1;
        break;
    case 2:
        a = configured == 0 ? 1 : configured;
        break;
    default:
        break;
    }
    if (!t) {
        if (!has_mip) {
            d.lodMinClamp = d.lodMaxClamp = 0.0f;
            a = 1;
        } else if (a < 2) {
            a = 1;
        }
    } else if (t->isReplacement) {
        d.lodMinClamp = 0.0f;
        d.lodMaxClamp = 1000.0f;
        if (!has_mip) {
            d.mipmapFilter = WGPUMipmapFilterMode_Nearest;
            a = 1;
        } else if (t->hasArbitraryMips || a < 2) {
            a = 1;
        }
    } else {
        if (!has_mip && !t->hasGeneratedMips) {
            d.lodMinClamp = d.lodMaxClamp = 0.0f;
            a = 1;
        } else {
            if (t->hasGeneratedMips) {
                d.mipmapFilter =
                    min_linear ? WGPUMipmapFilterMode_Linear : WGPUMipmapFilterMode_Nearest;
                d.lodMinClamp = 0.0f;
                d.lodMaxClamp = 1000.0f;
            }
            if (!has_mip || t->hasArbitraryMips || a < 2)
                a = 1;
        }
    }
    if (a >= 2) {
        d.magFilter = d.minFilter = WGPUFilterMode_Linear;
        d.mipmapFilter = WGPUMipmapFilterMode_Linear;
    }
    d.maxAnisotropy = static_cast<uint16_t>(a);
    return d;
}

void initialize() {
    Resources& r = res();
    for (SamplerEntry& e : r.sampler_cache)
        e = SamplerEntry{};
    forget_groups();
    WGPUDevice device = gfx::frame_device().device.Get();
    const gfx::FrameResources& frame = gfx::frame_resources();
    if (!device || !frame.static_layout || !frame.uniform_layout)
        return;
    // The formats of the EFB the pipelines draw into.
    const gfx::FrameDevice& fd = gfx::frame_device();
    const gfx::EfbTargets efb = fd.current_targets ? fd.current_targets() : fd.targets;
    PipelineTargets& targets = pipeline_targets();
    targets.color = efb.color_texture ? wgpuTextureGetFormat(efb.color_texture.Get())
                                      : WGPUTextureFormat_RGBA8Unorm;
    targets.depth = gpu::device() == device ? gpu::graphics_config().depth_format
                                            : WGPUTextureFormat_Depth32Float;
    targets.core_features = wgpuDeviceHasFeature(device, WGPUFeatureName_CoreFeaturesAndLimits);

    WGPUBindGroupLayoutEntry entries[16];
    for (u32 i = 0; i < 16; ++i) {
        entries[i] = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
        entries[i].binding = i;
        entries[i].visibility = WGPUShaderStage_Fragment;
        if (i % 2 == 0) {
            entries[i].texture.sampleType = WGPUTextureSampleType_Float;
            entries[i].texture.viewDimension = WGPUTextureViewDimension_2D;
            entries[i].texture.multisampled = false;
        } else {
            entries[i].sampler.type = WGPUSamplerBindingType_Filtering;
        }
    }
    WGPUBindGroupLayoutDescriptor ld = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    ld.label = text("GX Texture Bind Group Layout");
    ld.entryCount = 16;
    ld.entries = entries;
    r.texture_layout = wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &ld));

    WGPUSamplerDescriptor sd = WGPU_SAMPLER_DESCRIPTOR_INIT;
    sd.label = text("Empty sampler");
    sd.lodMinClamp = 0.0f;
    sd.lodMaxClamp = 32.0f;
    sd.maxAnisotropy = 1;
    r.empty_sampler = gfx::get_sampler(sd);

    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.label = text("Empty texture");
    td.size = {1, 1, 1};
    td.format = WGPUTextureFormat_RGBA8Unorm;
    td.mipLevelCount = 1;
    td.sampleCount = 1;
    td.usage = WGPUTextureUsage_TextureBinding;
    r.empty_texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
    r.empty_view =
        wgpu::TextureView::Acquire(wgpuTextureCreateView(r.empty_texture.Get(), nullptr));

    WGPUBindGroupEntry e[16];
    fill_entries(GroupMaps{}, e);
    WGPUBindGroupDescriptor gd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    gd.label = text("GX Empty Texture Bind Group");
    gd.layout = r.texture_layout.Get();
    gd.entryCount = 16;
    gd.entries = e;
    r.empty_bind_group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(device, &gd));

    const WGPUBindGroupLayout groups[3] = {frame.static_layout.Get(), frame.uniform_layout.Get(),
                                           r.texture_layout.Get()};
    WGPUPipelineLayoutDescriptor pd = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    pd.label = text("GX Pipeline Layout");
    pd.bindGroupLayoutCount = 3;
    pd.bindGroupLayouts = groups;
    r.pipeline_layout = wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device, &pd));
}

void release_resources() {
    Resources& r = res();
    for (SamplerEntry& e : r.sampler_cache)
        e = SamplerEntry{};
    forget_groups();
    r.texture_layout = nullptr;
    r.empty_bind_group = nullptr;
    r.pipeline_layout = nullptr;
    r.empty_view = nullptr;
    r.empty_texture = nullptr;
    r.empty_sampler = nullptr;
    DrawState& s = draw_state;
    for (TextureBind& b : s.texture_binds)
        b = TextureBind{};
    for (TexMap& m : s.tex_maps)
        m = TexMap{};
    for (TlutSlot& t : s.tluts)
        t = TlutSlot{};
    // Cached textures belong to the device going away.
    clear_texture_caches();
    clear_copy_textures();
}

WGPUPipelineLayout pipeline_layout() {
    return res().pipeline_layout.Get();
}

WGPUBindGroupLayout texture_layout() {
    return res().texture_layout.Get();
}

WGPUBindGroup empty_bind_group() {
    return res().empty_bind_group.Get();
}

WGPUTextureView empty_view() {
    return res().empty_view.Get();
}

WGPUSampler empty_sampler() {
    return res().empty_sampler.Get();
}

u64 samplers_built() {
    return res().samplers_built;
}

namespace {
// Out of line: draws mostly keep their maps' samplers and their group.
[[gnu::noinline]] void make_sampler(Resources& r, u32 i, const TextureBind& b, u32 anisotropy,
                                    u32 flags) {
    r.sampler_cache[i] = SamplerEntry{b.snapshot.mode0, b.snapshot.mode1, anisotropy, flags,
                                      gfx::get_sampler(sampler_descriptor(b))};
    ++r.samplers_built;
}

[[gnu::noinline]] u64 ask_cache(Resources& r, GroupMemo& memo, u32 bound, u32 frame,
                                u64 generation) {
    memo.maps = current_maps(bound);
    WGPUBindGroupEntry e[16];
    fill_entries(memo.maps, e);
    WGPUBindGroupDescriptor gd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    gd.label = text("GX Texture Bind Group");
    gd.layout = r.texture_layout.Get();
    gd.entryCount = 16;
    gd.entries = e;
    memo.id = gfx::get_bind_group_id(gd);
    memo.frame = frame;
    memo.generation = generation;
    return memo.id;
}
} // namespace

u64 build_texture_bind_group(const ShaderInfo& info) {
    const u64 sampled = info.sampled_textures | info.ind_sampled_textures;
    Resources& r = res();
    if (!sampled || !r.texture_layout)
        return 0;
    u32 bound = 0; // sampled maps with a texture; the others get the empty ones
    uintptr_t mix = 0;
    const u32 anisotropy = r.config.max_anisotropy;
    for (u64 m = sampled & 0xFF; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        const TextureBind& b = draw_state.texture_binds[i];
        const gfx::TextureRef* t = b.texture.get();
        if (!t)
            continue;
        const SamplerEntry& cached = r.sampler_cache[i];
        const u32 flags = texture_flags(t);
        if (!cached.sampler || cached.mode0 != b.snapshot.mode0 ||
            cached.mode1 != b.snapshot.mode1 || cached.max_anisotropy != anisotropy ||
            cached.texture_flags != flags)
            make_sampler(r, i, b, anisotropy, flags);
        bound |= 1u << i;
        mix += reinterpret_cast<uintptr_t>(t->sampleView.Get()) >> 4 ^
               reinterpret_cast<uintptr_t>(r.sampler_cache[i].sampler.Get()) << 7;
    }
    // Read before the cache is asked, so that a removal from then on voids the memo.
    const u32 frame = r.frame_counter.load(std::memory_order_relaxed);
    const u64 generation = r.generation.load(std::memory_order_acquire);
    GroupMemo* set = r.group_memo[((mix + bound) * 0x9E3779B97F4A7C15ull) >>
                                  (64 - std::countr_zero(kGroupMemoSets))];
    GroupMemo* room = set;
    for (u32 w = 0; w < kGroupMemoWays; ++w) {
        GroupMemo& memo = set[w];
        if (memo.id && memo.generation == generation && memo.maps.bound == bound &&
            holds_current_maps(memo.maps, r)) {
            if (frame - memo.frame < kGroupTouchFrames)
                return memo.id;
            if (gfx::touch_bind_group(memo.id)) {
                memo.frame = frame;
                return memo.id;
            }
            room = &memo;
            break;
        }
        // Room: a memo voided by a removal, else the one marked longest ago.
        const auto dead = [&](const GroupMemo& m) { return !m.id || m.generation != generation; };
        if (!dead(*room) && (dead(memo) || frame - memo.frame > frame - room->frame))
            room = &memo;
    }
    return ask_cache(r, *room, bound, frame, generation);
}

} // namespace prism::gx
