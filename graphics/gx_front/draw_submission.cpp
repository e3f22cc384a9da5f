// Draw assembly: GX primitives become indexed triangle lists (or instanced quads for
// lines and points) in the current frame, merged into the previous draw while the
// state is unchanged.
#include "graphics/gx_back/clear_fold.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "graphics/gx_front/command_stream.h"
#include "graphics/gx_front/gx_vertex_size.h"
#include "graphics/log.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <link.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <xxhash.h>

// The runtime's rule of what is game memory.
extern "C" bool jbx_game_memory_owns(uint64_t addr, uint64_t len) __attribute__((weak));

namespace prism::gx {
namespace {
const LogModule Log("prism::gx::fifo");

u64 g_depth_draw_count;
std::atomic<PipelineBuildObserver> g_build_observer{nullptr};
// The last draw's pipeline configuration and the draw state it was made of.
struct LastConfig {
    PipelineInputs inputs;
    PipelineConfig config;
    u64 pipeline = 0; // its id, 0 until looked up
    ShaderInfo info;  // what the lookup gave for it
    u8 unbiased = 0;  // the key's CONFIG_UNBIASED bit, kept when the inputs change
};
LastConfig g_last_config;
bool g_reported_no_frame;
constexpr int kReportedArraysMax = 32;
u64 g_reported_arrays[kReportedArraysMax];
int g_reported_array_count;

enum : u32 {
    PRIM_QUADS = 0x80,
    PRIM_TRIANGLES = 0x90,
    PRIM_STRIP = 0x98,
    PRIM_FAN = 0xA0,
    PRIM_LINES = 0xA8,
    PRIM_LINE_STRIP = 0xB0,
    PRIM_POINTS = 0xB8,
};

bool expanded(u32 p) {
    return p == PRIM_LINES || p == PRIM_LINE_STRIP || p == PRIM_POINTS;
}

bool depth_counted() {
    const DrawState& s = draw_state;
    return s.depth_compare && s.depth_update && !gfx::is_offscreen_active();
}

u32 usable_count(u32 p, u32 n) {
    switch (p) {
    case PRIM_QUADS:
        return n % 4 == 3 ? n : n - n % 4;
    case PRIM_TRIANGLES:
        return n - n % 3;
    case PRIM_STRIP:
    case PRIM_FAN:
        return n <= 2 ? 0 : n;
    case PRIM_LINES:
        return n < 2 ? 0 : n - n % 2;
    case PRIM_LINE_STRIP:
        return n <= 1 ? 0 : n;
    case PRIM_POINTS:
        return n;
    default:
        Log.fatal("unsupported primitive type {}", p);
    }
}

// How many indices make_indices appends for n vertices of primitive p.
u32 index_count(u32 p, u32 n) {
    if (expanded(p))
        return 6;
    if (n == 3)
        return 3;
    switch (p) {
    case PRIM_QUADS:
        return n / 4 * 6 + (n % 4 == 3 ? 3 : 0);
    case PRIM_TRIANGLES:
        return n;
    case PRIM_FAN:
    case PRIM_STRIP:
        return n >= 3 ? 3 * (n - 2) : 0;
    default:
        return 0;
    }
}

// Refuses a batch whose indices from base b would not fit in 16 bits.
void check_index_range(u32 p, u32 b, u32 n) {
    if (p == PRIM_QUADS && n == 4 && !expanded(p)) {
        if (b > 0xFFFB)
            Log.fatal("triangle batch exceeds u16 vertex range");
    } else if (!expanded(p) && b + n > 0xFFFF) {
        Log.fatal("triangle batch exceeds u16 vertex range");
    }
}

// Writes the index_count(p, n) indices of n vertices from base b at o (checked first
// with check_index_range), in one pass, and returns the end.
u16* make_indices(u16* o, u32 p, u32 b, u32 n) {
    if (expanded(p)) {
        for (u16 i : {0, 1, 3, 3, 2, 0})
            *o++ = i;
        return o;
    }
    auto add = [&](u32 i) { *o++ = static_cast<u16>(b + i); };
    if (n == 3) {
        add(0), add(1), add(2);
    } else if (n == 4 && (p == PRIM_STRIP || p == PRIM_FAN)) {
        add(0), add(1), add(2);
        if (p == PRIM_STRIP)
            add(2), add(1), add(3);
        else
            add(0), add(2), add(3);
    } else if (p == PRIM_QUADS) {
        // Two quads' twelve indices as three words of four, and a last odd quad as a word
        // of four and a word of two, all lanes advancing together (no lane carries: the
        // last index is at most 0xFFFF).
        static_assert(std::endian::native == std::endian::little);
        constexpr u64 kLanes4 = 0x0001000100010001;
        constexpr u32 kLanes2 = 0x00010001;
        const u64 base = u64{b} * kLanes4;
        u64 w0 = base + 0x0002000200010000; // v, v+1, v+2, v+2
        u64 w1 = base + 0x0005000400000003; // v+3, v, v+4, v+5
        u64 w2 = base + 0x0004000700060006; // v+6, v+6, v+7, v+4
        const u32 quads = n / 4;
        for (u32 q = 0; q + 2 <= quads; q += 2) {
            std::memcpy(o, &w0, 8);
            std::memcpy(o + 4, &w1, 8);
            std::memcpy(o + 8, &w2, 8);
            o += 12;
            w0 += 8 * kLanes4;
            w1 += 8 * kLanes4;
            w2 += 8 * kLanes4;
        }
        if (quads % 2) {
            const u32 last = (b + (quads - 1) * 4) * kLanes2 + 0x00000003; // v+3, v
            std::memcpy(o, &w0, 8);
            std::memcpy(o + 4, &last, 4);
            o += 6;
        }
        const u32 v = quads * 4;
        if (n - v == 3)
            add(v), add(v + 1), add(v + 2);
    } else if (p == PRIM_TRIANGLES) {
        for (u32 i = 0; i < n; ++i)
            o[i] = static_cast<u16>(b + i);
        o += n;
    } else if (p == PRIM_FAN) {
        for (u32 i = 1; i + 1 < n; ++i)
            add(0), add(i), add(i + 1);
    } else if (p == PRIM_STRIP) {
        for (u32 i = 2; i < n; ++i) {
            if (i % 2 == 0)
                add(i - 2), add(i - 1), add(i);
            else
                add(i - 1), add(i - 2), add(i);
        }
    }
    return o;
}

// Arrays, like textures, are read only where the runtime says the game owns all of the
// bytes; programs without the runtime have no game memory.
bool game_memory(u64 address, u64 size) {
    return jbx_game_memory_owns && address + size >= address &&
           jbx_game_memory_owns(address, size);
}

bool array_reported(u64 address) {
    for (int i = 0; i < g_reported_array_count; ++i)
        if (g_reported_arrays[i] == address)
            return true;
    if (g_reported_array_count < kReportedArraysMax)
        g_reported_arrays[g_reported_array_count++] = address;
    return false;
}

// Left unfilled (not even zeroed) for a draw that indexes no array.
struct ArrayUse {
    bool indexed = false;
    u64 need[26];
};

// The largest of `parts` big-endian indices of `Width` bytes at the start of each of n
// vertices of `size` bytes; one loop per width, as models send thousands of vertices.
template <u32 Width>
u32 largest_index(const u8* p, u32 n, u32 size, u32 parts) {
    auto at = [](const u8* q) { return Width == 2 ? (u32{q[0]} << 8 | q[1]) : u32{q[0]}; };
    u32 largest = 0;
    if (parts == 1) {
        for (u32 v = 0; v < n; ++v, p += size)
            largest = std::max(largest, at(p));
        return largest;
    }
    for (u32 v = 0; v < n; ++v, p += size)
        for (u32 k = 0; k < parts; ++k)
            largest = std::max(largest, at(p + k * Width));
    return largest;
}

// Largest index of each indexed attribute over the draw's vertices, as bytes needed.
void array_needs(u32 format, const u8* verts, u32 n, u32 size, ArrayUse& use) {
    const DrawState& s = draw_state;
    // Most draws index no array: nothing to measure, and no offsets to add up.
    bool indexed = false;
    for (u32 a = 9; a <= 20; ++a)
        indexed |= s.vtx_desc[a] == GX_INDEX8 || s.vtx_desc[a] == GX_INDEX16;
    if (!indexed)
        return;
    use.indexed = true;
    std::memset(use.need, 0, sizeof use.need);
    u32 offset = 0;
    for (u32 a = 0; a <= 20; ++a) {
        const u32 d = s.vtx_desc[a];
        const VtxAttrFmt& f = s.vtx_fmts[format][a];
        const int bytes = attribute_size(a, d, f.cnt, f.type);
        if (bytes <= 0)
            continue;
        if (a >= 9 && (d == GX_INDEX8 || d == GX_INDEX16)) {
            const u32 parts = a == 10 && f.cnt == 2 ? 3 : 1;
            const u32 largest = d == GX_INDEX16 ? largest_index<2>(verts + offset, n, size, parts)
                                                : largest_index<1>(verts + offset, n, size, parts);
            // The last element ends its own bytes past its start, not a whole stride: an
            // array of records read at a field (stride 92, colour 4) ends at that field.
            const u32 count = a == 10 && f.cnt == 2 ? 0 : f.cnt;
            const int element = attribute_size(a, GX_DIRECT, count, f.type);
            const u32 stride = s.arrays[a].stride ? s.arrays[a].stride : 1;
            use.need[a] = u64{largest} * stride + (element > 0 ? u32(element) : stride);
        }
        offset += static_cast<u32>(bytes);
    }
}

// The storage range of attribute a's array for this draw, uploading it when the frame
// does not hold enough of it yet.
gfx::Range array_range(u32 a, u64 need) {
    VtxArray& array = draw_state.arrays[a];
    const gfx::Range uploaded(static_cast<u32>(array.uploaded),
                              static_cast<u32>(array.uploaded >> 32));
    u64 bytes = array.size;
    if (need > array.size) {
        if (!array_reported(array.data))
            Log.warn("array {} at {:#x}: indices need {} bytes, size is {}", a, array.data, need,
                     array.size);
        if (game_memory(array.data, need))
            bytes = need;
    }
    if (array.uploaded && uploaded.size() >= bytes)
        return uploaded;
    if (array.data < 0x10000 || bytes == 0)
        return {};
    if (!game_memory(array.data, bytes)) {
        if (!array_reported(array.data ^ 1))
            Log.error("array {} at {:#x}: {} bytes are not game memory -- not uploaded", a,
                      array.data, bytes);
        return {};
    }
    const gfx::Range r = gfx::push_storage(reinterpret_cast<const void*>(array.data), bytes);
    array.uploaded = r.packed;
    return r;
}

void submit(u32 p, u32 f, u32 n, gfx::Range vertices, gfx::Range indices, u32 index_count,
            const ArrayUse& use) {
    DrawState& s = draw_state;
    if (depth_counted())
        ++g_depth_draw_count;
    static constexpr gfx::Range kNoArrays[12];
    gfx::Range indexed[12];
    if (use.indexed)
        for (u32 a = 9; a <= 20; ++a)
            indexed[a - 9] = s.vtx_desc[a] == GX_INDEX8 || s.vtx_desc[a] == GX_INDEX16
                                 ? array_range(a, use.need[a])
                                 : gfx::Range{};
    const gfx::Range* arrays = use.indexed ? indexed : kNoArrays;
    // The configuration is made again only when its inputs changed since the last draw;
    // only the parts that the decoded writes since then may have changed are compared.
    LastConfig& last = g_last_config;
    const u8 parts = s.input_changes.bits;
    s.input_changes.bits = 0;
    if (update_pipeline_inputs(last.inputs, p, f, gfx::get_pass_sample_count(), parts)) {
        default_pipeline_config(last.config);
        populate_pipeline_config(last.config, last.inputs);
        last.config.shader_config.flags |= last.unbiased;
        last.pipeline = 0;
    }
    ShaderInfo& info = last.info;
    if (!last.pipeline || !find_pipeline_again(last.pipeline, info))
        last.pipeline = find_pipeline(last.config, info);
    bind_textures(info);
    // Sampling with an explicit bias costs SwiftShader 6-10 % of a textured full-screen
    // quad's time: most draws sample with none, and take the shader that has none. The maps
    // the shader samples do not depend on the bit, so the textures bound stay bound.
    const u8 unbiased = gfx::gx::samples_unbiased(info) ? CONFIG_UNBIASED : 0;
    if (unbiased != last.unbiased) {
        last.unbiased = unbiased;
        last.config.shader_config.flags ^= CONFIG_UNBIASED;
        last.pipeline = find_pipeline(last.config, info);
    }
    const u64 pipeline = last.pipeline;
    const u64 bind_group = build_texture_bind_group(info);
    const gfx::Range uniform = gfx::gx::build_uniform(info, vertices.offset(), arrays);
    gfx::GxDraw draw;
    draw.pipeline = pipeline;
    draw.vertex_range = vertices;
    draw.index_range = indices;
    draw.uniform_range = uniform;
    draw.vertex_count = n;
    draw.index_count = index_count;
    draw.instance_count = p == PRIM_POINTS       ? n
                          : p == PRIM_LINE_STRIP ? n - 1
                          : p == PRIM_LINES      ? n / 2
                                                 : 1;
    draw.bind_group = bind_group;
    draw.constant_alpha = s.dst_alpha;
    draw.vertex_format = f;
    draw.triangles = !expanded(p);
    gfx::push_draw(draw);
}

bool arrays_cover(const ArrayUse& use) {
    if (!use.indexed)
        return true;
    for (u32 a = 9; a <= 20; ++a) {
        const VtxArray& array = draw_state.arrays[a];
        if (use.need[a] && static_cast<u32>(array.uploaded >> 32) < use.need[a] &&
            use.need[a] > array.size)
            return false;
    }
    return true;
}

void draw(u32 p, u32 f, u32 n, const u8* verts, u32 size) {
    if (!gfx::recording().packet) {
        if (!g_reported_no_frame) {
            g_reported_no_frame = true;
            Log.info("command_processor: no active frame -- GX draws dropped");
        }
        return;
    }
    n = usable_count(p, n);
    if (n == 0 || fold_into_clear(p, f, n, verts, size))
        return;
    ArrayUse use;
    array_needs(f, verts, n, size, use);
    const u64 bytes = u64{n} * size;
    gfx::GxDraw* last = gfx::get_mergeable_draw();
    if (!draw_state.dirty && last && last->triangles && !expanded(p) && last->vertex_format == f &&
        last->vertex_count + n <= 0xFFFF && arrays_cover(use)) {
        const gfx::Range added = gfx::push_verts(verts, bytes, 0);
        // An unindexed draw gains its own indices first when the added vertices need some.
        const u32 base = last->vertex_count;
        const bool listed = last->index_count != 0 || p != PRIM_TRIANGLES;
        if (listed) {
            const bool own = last->index_count == 0 && p != PRIM_TRIANGLES;
            if (own)
                check_index_range(PRIM_TRIANGLES, 0, base);
            check_index_range(p, base, n);
            const u32 count = (own ? index_count(PRIM_TRIANGLES, base) : 0) + index_count(p, n);
            const bool had = last->index_range.size() != 0;
            gfx::Range pushed;
            u16* o = gfx::reserve_indices(count, had ? 0 : 4, pushed);
            if (o) {
                if (own)
                    o = make_indices(o, PRIM_TRIANGLES, 0, base);
                make_indices(o, p, base, n);
            }
            if (had)
                last->index_range = gfx::Range(last->index_range.offset(),
                                               last->index_range.size() + pushed.size());
            else
                last->index_range = pushed;
            last->index_count += count;
        }
        last->vertex_range =
            gfx::Range(last->vertex_range.offset(), last->vertex_range.size() + added.size());
        last->vertex_count += n;
        ++gfx::recording().merged_draw_count;
        if (depth_counted())
            ++g_depth_draw_count;
        return;
    }
    const gfx::Range vertices = gfx::push_verts(verts, bytes, 4);
    if (p == PRIM_TRIANGLES) {
        submit(p, f, n, vertices, {}, 0, use);
        return;
    }
    check_index_range(p, 0, n);
    const u32 count = index_count(p, n);
    gfx::Range indices;
    if (u16* o = gfx::reserve_indices(count, 4, indices))
        make_indices(o, p, 0, n);
    submit(p, f, n, vertices, indices, count, use);
}

[[noreturn]] void vertex_overrun(const CommandStream& st, u32 data_pos, u64 need) {
    const u32 first = data_pos > 19 ? data_pos - 19 : 0;
    const u32 last = data_pos + 28 < st.size ? data_pos + 28 : st.size - 1;
    std::string text;
    for (u32 i = first; i <= last && i < st.size; ++i)
        text += i + 3 == data_pos ? fmt::format("[{:02x}]", st.data[i])
                                  : fmt::format(" {:02x}", st.data[i]);
    Log.error("  hex dump around draw cmd (pos {}-{}):{}", first, last, text);
    Log.fatal("draw vertex data overrun: need {} bytes at pos {}, have {}", need, data_pos,
              st.size);
}
} // namespace

u32 draw_vertex_size(u32 format) {
    DrawState& s = draw_state;
    if (s.cached_vertex_format == format)
        return s.cached_vertex_size;
    u32 total = 0;
    for (u32 a = 0; a <= 20; ++a) {
        const VtxAttrFmt& f = s.vtx_fmts[format][a];
        const int size = attribute_size(a, s.vtx_desc[a], f.cnt, f.type);
        if (size < 0) {
            // The same tables name the fault.
            comp_cnt_count(a, f.cnt);
            comp_type_size(a, f.type);
            Log.fatal("populate_pipeline_config: Invalid vertex type {}", s.vtx_desc[a]);
        }
        total += static_cast<u32>(size);
    }
    s.cached_vertex_format = format;
    s.cached_vertex_size = static_cast<u16>(total);
    return total;
}

u32 decode_draw(const CommandStream& st, u32 pos, u8 opcode) {
    if (st.left(pos + 1) < 2)
        Log.fatal("draw vtxCount read overrun");
    const u32 p = opcode & 0xF8;
    if (p == 0x88 || p >= 0xC0)
        Log.fatal("unsupported primitive type {}", p);
    const u32 f = opcode & 7;
    const u32 n = st.u16_at(pos + 1);
    const u32 data_pos = pos + 3;
    const u32 size = draw_vertex_size(f);
    const u64 need = u64{n} * size;
    if (st.left(data_pos) < need)
        vertex_overrun(st, data_pos, need);
    draw(p, f, n, st.data + data_pos, size);
    return static_cast<u32>(data_pos + need);
}

u32 decode_draw_sized(const CommandStream& st, u32 pos) {
    if (st.left(pos) < 5)
        Log.fatal("GX_PRISM_DRAW_SIZED read overrun");
    const u8 opcode = st.data[pos];
    const u32 m = st.u32_at(pos + 1);
    const u32 data_pos = pos + 5;
    if (st.left(data_pos) < m)
        Log.fatal("GX_PRISM_DRAW_SIZED data overrun");
    if (m == 0)
        return data_pos;
    const u32 p = opcode & 0xF8;
    if (p < 0x80 || p == 0x88 || p >= 0xC0)
        Log.fatal("unsupported primitive type {}", p);
    const u32 f = opcode & 7;
    const u32 s = draw_vertex_size(f);
    if (s == 0 || m % s != 0)
        Log.fatal("GX_PRISM_DRAW_SIZED: {} bytes is not a whole number of size-{} vertices", m, s);
    if (m / s > 0xFFFF)
        Log.fatal("GX_PRISM_DRAW_SIZED: too many vertices ({})", m / s);
    draw(p, f, m / s, st.data + data_pos, s);
    return data_pos + m;
}

u32 decode_draw_indexed(const CommandStream& st, u32 pos) {
    if (st.left(pos) < 7)
        Log.fatal("GX_PRISM_DRAW_INDEXED read overrun");
    const u8 opcode = st.data[pos];
    const u32 p = opcode & 0xF8;
    if (p != PRIM_TRIANGLES)
        Log.fatal("GX_PRISM_DRAW_INDEXED: primitive must be GX_TRIANGLES, got {}", p);
    const u32 f = opcode & 7;
    const u32 v = st.u16_at(pos + 1);
    const u32 i = st.u32_at(pos + 3);
    const u32 s = draw_vertex_size(f);
    const u64 need = 2 * u64{i} + u64{v} * s;
    const u32 data_pos = pos + 7;
    if (st.left(data_pos) < need)
        Log.fatal("GX_PRISM_DRAW_INDEXED data overrun");
    const u8* indices = st.data + data_pos;
    const u8* verts = indices + 2 * u64{i};
    if (v && i && gfx::recording().packet) {
        ArrayUse use;
        array_needs(f, verts, v, s, use);
        const gfx::Range ir = gfx::push_indices(indices, 2 * u64{i}, 4);
        const gfx::Range vr = gfx::push_verts(verts, u64{v} * s, 4);
        submit(p, f, v, vr, ir, i, use);
    } else if (v && i) {
        draw(p, f, 0, verts, s); // reports the missing frame once
    }
    return static_cast<u32>(data_pos + need);
}

u64 get_depth_draw_count() {
    return g_depth_draw_count;
}

void set_pipeline_build_observer(PipelineBuildObserver observer) {
    g_build_observer.store(observer);
}

wgpu::RenderPipeline create_pipeline(const PipelineConfig& config) {
    if (const PipelineBuildObserver observer = g_build_observer.load(std::memory_order_relaxed))
        observer(config);
    if (!validate_pipeline_config(config)) {
        Log.warn("GX pipeline {:x}: the key holds codes that cannot be built -- no pipeline",
                 XXH3_64bits_withSeed(&config, sizeof config, 1));
        return {};
    }
    wgpu::ShaderModule module = gfx::gx::build_shader(config.shader_config);
    return build_pipeline(config, std::move(module), pipeline_label(config).c_str());
}

} // namespace prism::gx
