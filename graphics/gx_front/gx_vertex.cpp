// Immediate-mode vertex submission: GXBegin writes the draw header, the writers append
// the components big-endian, GXEnd closes the draw.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/gx_front/gx_vertex_size.h"
#include "graphics/log.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {
using namespace prism::gx;

const prism::LogModule Log("prism::gx");

constexpr u32 kUnknownSize = 0xFFFFFFFF;
bool g_reported_unended;
bool g_reported_outside;

fifo::Primitive& prim() {
    return fifo::g_state.prim;
}

u32 layout_vertex_size(u32 format) {
    const ShadowState& s = shadow_state;
    VertexLayout layout;
    unpack_vertex_desc(s.vcd_lo, s.vcd_hi, layout);
    unpack_vertex_format(s.vat_a[format], s.vat_b[format], s.vat_c[format], layout);
    const int size = vertex_size(layout);
    return size < 0 ? kUnknownSize : static_cast<u32>(size);
}

// The last size worked out for each format, with the registers it came from: most
// primitives begin with the descriptor and formats of the one before.
struct SizeOfFormat {
    u32 vcd_lo, vcd_hi, vat_a, vat_b, vat_c;
    u32 size;
    bool known;
};
SizeOfFormat g_format_sizes[8];

u32 format_vertex_size(u32 format) {
    const ShadowState& s = shadow_state;
    SizeOfFormat& last = g_format_sizes[format];
    if (last.known && last.vcd_lo == s.vcd_lo && last.vcd_hi == s.vcd_hi &&
        last.vat_a == s.vat_a[format] && last.vat_b == s.vat_b[format] &&
        last.vat_c == s.vat_c[format])
        return last.size;
    last = {s.vcd_lo, s.vcd_hi, s.vat_a[format], s.vat_b[format], s.vat_c[format],
            layout_vertex_size(format), true};
    return last.size;
}

// The byte `offset` of the target being written (the display list while one records).
u8* target_at(u32 offset) {
    fifo::State& s = fifo::g_state;
    return (s.recording ? s.dl_buffer : s.buffer) + offset;
}

void truncate_target(u32 end) {
    fifo::State& s = fifo::g_state;
    if (s.recording)
        s.dl_length = end;
    else
        s.put = s.buffer + end;
}

// (int)(c x 255) in double precision, low 8 bits; NaN counts as 0 and values past
// the 64-bit range keep only what wraps into the low bits (all zero there).
u8 colour_component(float c) {
    const double v = static_cast<double>(c) * 255.0;
    if (!(std::fabs(v) < 9.2e18))
        return 0;
    return static_cast<u8>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

// Words I... of `w` in one writer call.
template <size_t... I> void write_words(const u16* w, std::index_sequence<I...>) {
    const u16 run[] = {w[I]...};
    fifo::write_vertex(run);
}

// Each word's two bytes swapped, four words a step.
void store_words_big_endian(u8* d, const u16* words, u32 count) {
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
    u32 i = 0;
    for (; i + 4 <= count; i += 4) {
        uint64_t x;
        std::memcpy(&x, words + i, 8);
        x = (x & kLow) << 8 | (x >> 8 & kLow);
        std::memcpy(d + 2 * i, &x, 8);
    }
    for (; i < count; ++i) {
        const u16 be = __builtin_bswap16(words[i]);
        std::memcpy(d + 2 * i, &be, 2);
    }
}
} // namespace


namespace prism::gx::fifo {
void report_vertex_outside() {
    if (!g_reported_outside) {
        g_reported_outside = true;
        Log.warn("GX vertex data written outside GXBegin/GXEnd -- dropped");
    }
}

void write_vertex_words(const u16* words, u32 count) {
    State& s = g_state;
    const u64 size = u64{count} * 2;
    if (s.recording && s.prim.open && !s.dl_overflow && size <= s.dl_capacity - s.dl_length) {
        store_words_big_endian(s.dl_buffer + s.dl_length, words, count);
        s.dl_length += static_cast<u32>(size);
        // What the writers leave after a recorded write.
        s.prim.vertex_end = s.dl_length;
        s.vertex_mark = s.put;
        return;
    }
    u32 i = 0;
    for (; i + 6 <= count; i += 6)
        write_words(words + i, std::make_index_sequence<6>{});
    const u16* tail = words + i;
    switch (count - i) {
    case 5:
        write_words(tail, std::make_index_sequence<5>{});
        break;
    case 4:
        write_words(tail, std::make_index_sequence<4>{});
        break;
    case 3:
        write_words(tail, std::make_index_sequence<3>{});
        break;
    case 2:
        write_words(tail, std::make_index_sequence<2>{});
        break;
    case 1:
        write_words(tail, std::make_index_sequence<1>{});
        break;
    default:
        break;
    }
}
} // namespace prism::gx::fifo

extern "C" void GXEnd(void) {
    fifo::Primitive& p = prim();
    if (!p.open)
        return;
    p.open = false;
    fifo::sync_vertex_room();
    fifo::State& s = fifo::g_state;
    // The target the draw was begun in is gone (a list ended under it): nothing to mend.
    if (p.in_display_list != s.recording || (s.recording && s.dl_overflow))
        return;
    const u32 end = fifo::cursor();
    u32 bytes = end - p.data_start;
    // Only when the vertex writers were the last to append may the draw be cut to its
    // whole vertices.
    const bool only_vertices = end == fifo::vertex_end();
    const u32 size = p.vertex_size;
    if (p.automatic) {
        if (size != kUnknownSize && size != 0 && bytes % size != 0 && only_vertices) {
            Log.warn("GXEnd: vertex data not evenly divisible: {} bytes for {} vertices", bytes,
                     bytes / size);
            bytes -= bytes % size;
            truncate_target(p.data_start + bytes);
        }
        fifo::patch_u32(p.patch, bytes);
        return;
    }
    const bool mismatch = size != kUnknownSize ? u64{bytes} != u64{p.count} * size
                                               : p.count != 0 && bytes != 0 && bytes % p.count != 0;
    if (!mismatch)
        return;
    Log.warn("GXEnd: vertex data not evenly divisible: {} bytes for {} vertices", bytes, p.count);
    if (size == kUnknownSize || !only_vertices)
        return;
    if (size == 0) {
        truncate_target(p.data_start);
        return;
    }
    u32 whole = bytes / size;
    if (whole > 0xFFFF)
        whole = 0xFFFF;
    truncate_target(p.data_start + whole * size);
    u8* header = target_at(p.header);
    header[1] = static_cast<u8>(whole >> 8);
    header[2] = static_cast<u8>(whole);
}

extern "C" void GXBegin(uint32_t primitive, uint32_t vertex_format, uint16_t vertex_count) {
    if (!arg_in_range("GXBegin", "vertex_format", vertex_format, 7))
        return;
    if (prim().open) {
        if (!g_reported_unended) {
            g_reported_unended = true;
            Log.warn("GXBegin: previous primitive was never ended -- ended it");
        }
        GXEnd();
    }
    if (shadow_state.dirty)
        flush_dirty_state();
    shadow_state.bp_sent = 0;
    fifo::Primitive& p = prim();
    p = fifo::Primitive{};
    p.automatic = vertex_count == GX_AUTO;
    p.in_display_list = fifo::is_recording_display_list();
    p.count = vertex_count;
    p.vertex_size = format_vertex_size(vertex_format);
    const u8 opcode = static_cast<u8>(primitive | vertex_format);
    p.header = fifo::cursor();
    if (p.automatic) {
        if (p.in_display_list)
            Log.fatal("GXBegin: GX_AUTO not supported in display lists");
        write_ext(EXT_DRAW_SIZED);
        put_u8(opcode);
        p.patch = fifo::cursor();
        put_u32(0);
    } else {
        const u8 header[3] = {opcode, static_cast<u8>(vertex_count >> 8),
                              static_cast<u8>(vertex_count)};
        fifo::append(header, 3);
    }
    p.data_start = fifo::cursor();
    p.vertex_end = p.data_start;
    fifo::g_state.vertex_mark = nullptr;
    p.open = true;
    fifo::sync_vertex_room();
}

extern "C" void GXColor4f32(float r, float g, float b, float a) {
    const u8 v[] = {colour_component(r), colour_component(g), colour_component(b),
                    colour_component(a)};
    fifo::write_vertex(v);
}

// The exported copies of the inline writers, for callers that do not inline them.
[[gnu::used]] const void* const kExportedWriters[] = {
    reinterpret_cast<const void*>(&GXPosition3f32),
    reinterpret_cast<const void*>(&GXPosition3u16),
    reinterpret_cast<const void*>(&GXPosition3s16),
    reinterpret_cast<const void*>(&GXPosition3u8),
    reinterpret_cast<const void*>(&GXPosition3s8),
    reinterpret_cast<const void*>(&GXPosition2f32),
    reinterpret_cast<const void*>(&GXPosition2u16),
    reinterpret_cast<const void*>(&GXPosition2s16),
    reinterpret_cast<const void*>(&GXPosition2u8),
    reinterpret_cast<const void*>(&GXPosition2s8),
    reinterpret_cast<const void*>(&GXPosition1x16),
    reinterpret_cast<const void*>(&GXPosition1x8),
    reinterpret_cast<const void*>(&GXNormal3f32),
    reinterpret_cast<const void*>(&GXNormal3s16),
    reinterpret_cast<const void*>(&GXNormal3s8),
    reinterpret_cast<const void*>(&GXNormal1x16),
    reinterpret_cast<const void*>(&GXNormal1x8),
    reinterpret_cast<const void*>(&GXColor4u8),
    reinterpret_cast<const void*>(&GXColor3u8),
    reinterpret_cast<const void*>(&GXColor1u32),
    reinterpret_cast<const void*>(&GXColor1u16),
    reinterpret_cast<const void*>(&GXColor1x16),
    reinterpret_cast<const void*>(&GXColor1x8),
    reinterpret_cast<const void*>(&GXTexCoord2f32),
    reinterpret_cast<const void*>(&GXTexCoord2u16),
    reinterpret_cast<const void*>(&GXTexCoord2s16),
    reinterpret_cast<const void*>(&GXTexCoord2u8),
    reinterpret_cast<const void*>(&GXTexCoord2s8),
    reinterpret_cast<const void*>(&GXTexCoord1f32),
    reinterpret_cast<const void*>(&GXTexCoord1u16),
    reinterpret_cast<const void*>(&GXTexCoord1s16),
    reinterpret_cast<const void*>(&GXTexCoord1u8),
    reinterpret_cast<const void*>(&GXTexCoord1s8),
    reinterpret_cast<const void*>(&GXTexCoord1x16),
    reinterpret_cast<const void*>(&GXTexCoord1x8),
};

// The raw writers append as they are, inside a primitive or not.
extern "C" void GXCmd1u8(uint8_t v) {
    put_u8(v);
}
extern "C" void GXCmd1u16(uint16_t v) {
    put_u16(v);
}
extern "C" void GXCmd1u32(uint32_t v) {
    put_u32(v);
}
extern "C" void GXParam1u8(uint8_t v) {
    put_u8(v);
}
extern "C" void GXParam1u16(uint16_t v) {
    put_u16(v);
}
extern "C" void GXParam1u32(uint32_t v) {
    put_u32(v);
}
extern "C" void GXParam1s8(int8_t v) {
    put_u8(static_cast<u8>(v));
}
extern "C" void GXParam1s16(int16_t v) {
    put_u16(static_cast<u16>(v));
}
extern "C" void GXParam1s32(int32_t v) {
    put_u32(static_cast<u32>(v));
}
extern "C" void GXCmd1u64(uint64_t v) {
    put_u64(v);
}
extern "C" void GXParam1f32(float v) {
    put_f32(v);
}
extern "C" void GXParam3f32(float x, float y, float z) {
    put_f32(x);
    put_f32(y);
    put_f32(z);
}
extern "C" void GXParam4f32(float x, float y, float z, float w) {
    put_f32(x);
    put_f32(y);
    put_f32(z);
    put_f32(w);
}
