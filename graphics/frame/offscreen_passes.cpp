#include "graphics/frame/offscreen_passes.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_execution.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/log.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace prism::gfx {

namespace {

constexpr LogModule Log("prism::gfx");

// One texture target; an emptied one has no handles and extent 0 x 1.
struct Target {
    wgpu::Texture texture;
    wgpu::TextureView view;
    uint32_t width = 0, height = 1;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
};

struct CachedTargets {
    Target color, depth;
    uint64_t stamp = 0;
};

struct SnapshotSet {
    Target color, depth;
};

struct SnapshotPool {
    std::vector<SnapshotSet> sets;
    size_t next = 0;
    uint64_t frame = UINT64_MAX; // the frame `next` counts for
};

struct OffscreenState {
    Target color, depth; // the active offscreen pass's targets
    std::map<uint64_t, CachedTargets> cache;
    uint64_t use_counter = 0;
    Target snapshot_pass_depth;
    SnapshotPool pools[2];
};

OffscreenState& state() {
    static OffscreenState* s = new OffscreenState;
    return *s;
}

Target make_target(uint32_t w, uint32_t h, WGPUTextureFormat format, WGPUTextureUsage usage,
                   const char* label) {
    Target t;
    t.width = w;
    t.height = h;
    t.format = format;
    WGPUDevice device = frame_device().device.Get();
    if (!device)
        return t;
    DeviceContextScope context;
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.label = {label, WGPU_STRLEN};
    td.usage = usage;
    td.size = {w, h, 1};
    td.format = format;
    t.texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
    t.view = wgpu::TextureView::Acquire(wgpuTextureCreateView(t.texture.Get(), nullptr));
    return t;
}

// Puts `next` in place of `slot`; the targets it replaces may be freed by it.
void replace_target(Target& slot, Target next) {
    DeviceContextScope context;
    slot = std::move(next);
}

constexpr WGPUTextureUsage kColorUsage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                                         WGPUTextureUsage_TextureBinding |
                                         WGPUTextureUsage_RenderAttachment;
constexpr WGPUTextureUsage kDepthUsage =
    WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;

bool valid_size(uint32_t w, uint32_t h) {
    const uint32_t max = frame_device().max_texture_dimension_2d;
    return w != 0 && h != 0 && w <= max && h <= max;
}

bool in_open_pass() {
    return recording().packet && current_pass();
}

// A new pass on the attachments, copy sources, size, layers and sample count of `from`.
RenderPass pass_on_targets_of(const RenderPass& from, const char* label) {
    RenderPass p;
    p.label = label;
    p.color_view = from.color_view;
    p.resolve_view = from.resolve_view;
    p.depth_view = from.depth_view;
    p.copy_source_texture = from.copy_source_texture;
    p.copy_source_view = from.copy_source_view;
    p.depth_source_view = from.depth_source_view;
    p.width = from.width;
    p.height = from.height;
    p.layers = from.layers;
    p.sample_count = from.sample_count;
    p.targets_efb = from.targets_efb;
    p.offscreen = from.offscreen;
    p.has_stencil = from.has_stencil;
    return p;
}

// Store-op rules of a multisampled pass that ends in a copy or a replayed clear.
void discard_cleared_samples(RenderPass& p, bool color, bool alpha, bool depth) {
    if (color && alpha)
        p.color_store_op = WGPUStoreOp_Discard;
    if (depth && !p.final_efb_pass && !p.depth_snapshot_view)
        p.depth_store_op = WGPUStoreOp_Discard;
}

// Seals P and opens the pass that clears what the copy or replay asked for.
void clear_in_new_pass(const char* label, bool color, bool alpha, bool depth,
                       const float* clear_color, float clear_depth) {
    RecordingState& r = recording();
    const RenderPass& sealed = *current_pass();
    RenderPass next = pass_on_targets_of(sealed, label);
    const uint32_t samples = sealed.sample_count;
    seal_current_pass();
    for (int i = 0; i < 4; ++i)
        next.clear_color[i] = clear_color ? clear_color[i] : 0.0f;
    next.clear_depth = clear_depth;
    next.clear_color_flag = color && alpha;
    next.clear_depth_flag = depth;
    next.copy_continuation = 1;
    append_pass(std::move(next));
    if (color != alpha) {
        clear::PipelineConfig config;
        config.sample_count = samples;
        config.color_write = color;
        config.alpha_write = alpha;
        ClearDraw draw;
        draw.pipeline = find_clear_pipeline(config);
        if (clear_color) {
            draw.r = clear_color[0];
            draw.g = clear_color[1];
            draw.b = clear_color[2];
            draw.a = clear_color[3];
        }
        draw.depth = 0;
        push_efb_copy_draw(draw);
    }
    const Viewport v = r.last_viewport;
    const ScissorRect s = r.last_scissor;
    start_pass_state(v, s);
}

void release_cache(OffscreenState& s) {
    // Least recently used first, so what a pass still holds goes last.
    std::vector<std::map<uint64_t, CachedTargets>::iterator> order;
    for (auto it = s.cache.begin(); it != s.cache.end(); ++it)
        order.push_back(it);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a->second.stamp < b->second.stamp; });
    DeviceContextScope context;
    for (auto it : order)
        s.cache.erase(it);
}

SnapshotSet& acquire_snapshot_targets(uint32_t w, uint32_t h, bool color, bool depth) {
    OffscreenState& s = state();
    RecordingState& r = recording();
    SnapshotPool& pool = s.pools[r.slot & 1];
    if (pool.frame != r.packet->frame) {
        pool.frame = r.packet->frame;
        pool.next = 0;
    }
    if (pool.next == pool.sets.size())
        pool.sets.emplace_back();
    SnapshotSet& set = pool.sets[pool.next++];
    const WGPUTextureFormat color_format = frame_device().color_format;
    if (color && (!set.color.texture || set.color.width != w || set.color.height != h ||
                  set.color.format != color_format))
        replace_target(set.color,
                       make_target(w, h, color_format, kColorUsage, "Pass Snapshot Color"));
    if (depth && (!set.depth.texture || set.depth.width != w || set.depth.height != h))
        replace_target(set.depth, make_target(w, h, WGPUTextureFormat_R32Float, kDepthUsage,
                                              "Pass Snapshot Depth"));
    return set;
}

void push_offscreen_pass(uint32_t w, uint32_t h, bool snapshot, const wgpu::TextureView& external) {
    OffscreenState& s = state();
    RecordingState& r = recording();
    if (!r.offscreen_active) {
        if (RenderPass* open = current_pass()) {
            if (open->pending_copy.destination) {
                seal_current_pass();
            } else {
                r.saved_pass = std::move(*open);
                r.packet->passes.pop_back();
                r.pass_index = kNoPass;
            }
        }
        r.saved_viewport = r.last_viewport;
        r.saved_scissor = r.last_scissor;
    }
    if (snapshot) {
        replace_target(s.color, acquire_snapshot_targets(w, h, true, false).color);
        if (!external) {
            Target& d = s.snapshot_pass_depth;
            const WGPUTextureFormat format = frame_device().depth_format;
            if (!d.texture || d.width != w || d.height != h || d.format != format)
                replace_target(d, make_target(w, h, format, kDepthUsage, "Snapshot Pass Depth"));
            replace_target(s.depth, d);
        }
    } else {
        const uint64_t key = uint64_t{w} | uint64_t{h} << 32;
        auto it = s.cache.find(key);
        if (it != s.cache.end()) {
            it->second.stamp = ++s.use_counter;
        } else {
            release_cache(s);
            CachedTargets t;
            t.color =
                make_target(w, h, frame_device().color_format, kColorUsage, "Offscreen Color");
            t.depth =
                make_target(w, h, frame_device().depth_format, kDepthUsage, "Offscreen Depth");
            t.stamp = ++s.use_counter;
            it = s.cache.emplace(key, std::move(t)).first;
        }
        replace_target(s.color, it->second.color);
        replace_target(s.depth, it->second.depth);
    }
    RenderPass p;
    p.label = "Offscreen";
    p.color_view = s.color.view;
    p.copy_source_view = s.color.view;
    p.copy_source_texture = s.color.texture;
    p.depth_view = external ? external : s.depth.view;
    p.depth_source_view = p.depth_view;
    p.width = w;
    p.height = h;
    p.clear_color_flag = 1;
    p.clear_depth_flag = external ? 0 : 1;
    p.targets_efb = 1;
    p.offscreen = 1;
    p.depth_read_only = external ? 1 : 0;
    p.offscreen_with_snapshot = snapshot;
    append_pass(std::move(p));
    r.offscreen_active = true;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    start_pass_state(Viewport{0, 0, fw, fh, 0, 1}, ScissorRect{0, 0, w, h});
}

} // namespace

uint8_t pass_skip_flag(const RenderPass& p) {
    if (p.pending_copy.destination || p.color_snapshot || p.depth_snapshot_view ||
        p.snapshot_handed_out || p.has_draws || p.clear_color_flag)
        return 0;
    return p.clear_depth_flag ? 0 : 1;
}

void queue_efb_copy(TextureHandle destination, const CopyRect& source, bool clear_color,
                    bool clear_alpha, bool clear_depth, const float* color, float depth,
                    uint32_t gx_format) {
    RenderPass* p = current_pass();
    if (!recording().packet || !p) {
        Log.warn("queue_efb_copy: called outside an active render pass");
        return;
    }
    PendingEfbCopy& copy = p->pending_copy;
    copy.destination = std::move(destination);
    copy.format = gx_format;
    copy.x = static_cast<uint32_t>(std::max(source.x, 0));
    copy.y = static_cast<uint32_t>(std::max(source.y, 0));
    copy.width = static_cast<uint32_t>(std::max(source.width, 0));
    copy.height = static_cast<uint32_t>(std::max(source.height, 0));
    const float w = static_cast<float>(p->width), h = static_cast<float>(p->height);
    const float uv[4] = {static_cast<float>(source.x) / w, static_cast<float>(source.y) / h,
                         static_cast<float>(source.width) / w,
                         static_cast<float>(source.height) / h};
    copy.uv_range = push_uniform(uv, sizeof uv);
    // A pass opened by the previous copy that drew and cleared nothing leaves its targets
    // as they were: only its copy is recorded (file select copies four rectangles in a row).
    const bool untouched = p->copy_continuation && !p->has_draws && !p->clear_color_flag &&
                           !p->clear_depth_flag && !p->final_efb_pass && !p->color_snapshot &&
                           !p->depth_snapshot_view;
    if (untouched)
        p->copy_only = 1;
    else if (p->sample_count > 1)
        discard_cleared_samples(*p, clear_color, clear_alpha, clear_depth);
    clear_in_new_pass("EFB", clear_color, clear_alpha, clear_depth, color, depth);
}

void clear_efb_replay_copy(bool color, bool alpha, bool depth, const float* clear_color,
                           float clear_depth) {
    if (!color && !alpha && !depth)
        return;
    RenderPass* p = current_pass();
    if (!recording().packet || !p)
        return;
    if (p->sample_count > 1)
        discard_cleared_samples(*p, color, alpha, depth);
    clear_in_new_pass("EFB replay-copy clear", color, alpha, depth, clear_color, clear_depth);
}

void begin_offscreen(uint32_t width, uint32_t height) {
    if (!in_open_pass())
        return;
    if (recording().offscreen_active) {
        Log.warn("begin_offscreen: an offscreen pass is already active (nesting is unsupported)");
        return;
    }
    if (!valid_size(width, height)) {
        Log.warn("begin_offscreen: invalid size {}x{}", width, height);
        return;
    }
    push_offscreen_pass(width, height, false, {});
}

void end_offscreen() {
    RecordingState& r = recording();
    RenderPass* p = current_pass();
    if (!r.packet || !r.offscreen_active || !p)
        return;
    if (p->pending_copy.destination || p->color_snapshot || p->depth_snapshot_view)
        p->skip = 0;
    else
        p->skip = p->snapshot_handed_out ? 0 : 1;
    const bool depth_copy =
        p->pending_copy.destination && is_depth_copy_format(p->pending_copy.format);
    if (!p->depth_snapshot_view && !p->depth_read_only && !p->final_efb_pass && !depth_copy)
        p->depth_store_op = WGPUStoreOp_Discard;
    seal_current_pass();
    r.offscreen_active = false;
    OffscreenState& s = state();
    replace_target(s.color, Target());
    replace_target(s.depth, Target());
    RenderPass next;
    if (r.saved_pass) {
        next = std::move(*r.saved_pass);
        r.saved_pass.reset();
    } else {
        next.label = "EFB";
    }
    bind_efb_targets(next);
    append_pass(std::move(next));
    start_pass_state(r.saved_viewport, r.saved_scissor);
}

void invalidate_efb_targets() {
    release_cache(state());
}

void release_target_caches() {
    OffscreenState& s = state();
    release_cache(s);
    DeviceContextScope context;
    s.snapshot_pass_depth = Target();
    // Passes already recorded hold their own references to the snapshots they use.
    for (SnapshotPool& pool : s.pools)
        pool = SnapshotPool();
    if (!recording().offscreen_active)
        s.color = s.depth = Target();
    clear_bind_group_cache();
}

void release_offscreen_targets() {
    OffscreenState& s = state();
    release_cache(s);
    DeviceContextScope context;
    for (SnapshotPool& pool : s.pools)
        pool = SnapshotPool();
    s.color = s.depth = s.snapshot_pass_depth = Target();
}

bool create_pass(uint32_t width, uint32_t height) {
    if (!valid_size(width, height)) {
        Log.warn("create_pass: invalid size {}x{}", width, height);
        return false;
    }
    prism::gx::fifo::flush();
    if (!in_open_pass()) {
        Log.warn("create_pass: called outside an active render pass");
        return false;
    }
    if (recording().offscreen_active) {
        Log.warn("create_pass: an offscreen pass is already active (nesting is unsupported)");
        return false;
    }
    push_offscreen_pass(width, height, true, {});
    return true;
}

bool resolve_pass(bool want_color, bool want_depth, PassSnapshot& out) {
    out = PassSnapshot();
    prism::gx::fifo::flush();
    RecordingState& r = recording();
    RenderPass* p = current_pass();
    if (!r.packet || !p) {
        Log.warn("resolve_pass: called outside an active render pass");
        return false;
    }
    bool depth = want_depth && tex_copy_conv::has_depth_snapshot();
    if (want_depth && !depth) {
        // Effects ask every frame; once is enough to know.
        static std::atomic<bool> warned{false};
        if (!warned.exchange(true))
            Log.warn("resolve_pass: depth snapshots are unsupported on this device");
    }
    const uint32_t w = p->width, h = p->height;
    bool new_depth = depth;
    if (depth && !r.offscreen_active && !p->has_draws && !p->clear_color_flag &&
        !p->clear_depth_flag && p->reusable_depth_snapshot_view) {
        out.depth = p->reusable_depth_snapshot_view;
        new_depth = false;
    }
    bool color_copy = want_color;
    if (want_color && r.offscreen_active && p->offscreen_with_snapshot) {
        out.color = p->copy_source_view;
        out.color_format = state().color.format;
        p->snapshot_handed_out = 1;
        color_copy = false;
    }
    if (new_depth || color_copy) {
        SnapshotSet& set = acquire_snapshot_targets(w, h, color_copy, new_depth);
        if (color_copy) {
            p->color_snapshot = set.color.texture;
            out.color = set.color.view;
            out.color_format = set.color.format;
        }
        if (new_depth) {
            p->depth_snapshot_view = set.depth.view;
            out.depth = set.depth.view;
        }
    }
    out.width = w;
    out.height = h;
    if (r.offscreen_active) {
        end_offscreen();
    } else {
        p->skip = pass_skip_flag(*p);
        p->no_resolve = !p->pending_copy.destination && !want_color;
        const RenderPass& sealed = *p;
        continue_efb_pass(sealed);
    }
    return true;
}

bool create_pass_with_depth_view(wgpu::TextureView& depth_view, uint32_t& width, uint32_t& height,
                                 uint32_t& sample_count) {
    depth_view = nullptr;
    width = height = sample_count = 0;
    prism::gx::fifo::flush();
    const RenderPass* p = current_pass();
    if (!recording().packet || !p || recording().offscreen_active || !p->targets_efb ||
        !p->depth_source_view || !p->width || !p->height || !p->sample_count)
        return false;
    const wgpu::TextureView view = p->depth_source_view;
    const uint32_t w = p->width, h = p->height, samples = p->sample_count;
    PassSnapshot unused;
    if (!resolve_pass(false, false, unused) || !create_pass(w, h))
        return false;
    depth_view = view;
    width = w;
    height = h;
    sample_count = samples;
    return true;
}

bool create_depth_tested_pass(uint32_t& width, uint32_t& height) {
    width = height = 0;
    prism::gx::fifo::flush();
    const RenderPass* p = current_pass();
    if (!recording().packet || !p || recording().offscreen_active || !p->targets_efb ||
        !p->depth_view || !p->width || !p->height || p->sample_count != 1)
        return false;
    const wgpu::TextureView depth = p->depth_view;
    const uint32_t w = p->width, h = p->height;
    PassSnapshot unused;
    if (!resolve_pass(false, false, unused))
        return false;
    push_offscreen_pass(w, h, true, depth);
    width = w;
    height = h;
    return true;
}

uint64_t flush_and_count_depth_draws() {
    prism::gx::fifo::flush();
    return prism::gx::get_depth_draw_count();
}

bool is_compatibility_mode() {
    return false;
}

bool uses_reversed_z() {
    return true;
}

void continue_efb_pass(const RenderPass& sealed_pass) {
    RecordingState& r = recording();
    RenderPass next = pass_on_targets_of(sealed_pass, "EFB");
    if (sealed_pass.depth_snapshot_view)
        next.reusable_depth_snapshot_view = sealed_pass.depth_snapshot_view;
    else if (!sealed_pass.has_draws && !sealed_pass.clear_color_flag &&
             !sealed_pass.clear_depth_flag)
        next.reusable_depth_snapshot_view = sealed_pass.reusable_depth_snapshot_view;
    next.stencil_load_op = 0;
    next.stencil_store_op = 0;
    if (current_pass() == &sealed_pass)
        seal_current_pass();
    append_pass(std::move(next));
    const Viewport v = r.last_viewport;
    const ScissorRect s = r.last_scissor;
    start_pass_state(v, s);
}

} // namespace prism::gfx
