// Immediate-mode vertex submission: GXBegin writes the draw header, the writers append
// the components big-endian, GXEnd closes the draw.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/gx_front/gx_vertex_size.h"
#include "graphics/log.h"

#include <cmath>
#include <cstring>

namespace {
using namespace prism::gx;

const prism::LogModule Log("prism::gx");

constexpr u32 kUnknownSize = 0xFFFFFFFF;
bool g_reported_unended;
bool g_reported_outside;

fifo::Primitive& prim() {
    return fifo::g_state.prim;
}

u32 format_vertex_size(u32 format) {
    const ShadowState& s = shadow_state;
    VertexLayout layout;
    unpack_vertex_desc(s.vcd_lo, s.vcd_hi, layout);
    unpack_vertex_format(s.vat_a[format], s.vat_b[format], s.vat_c[format], layout);
    const int size = vertex_size(layout);
    return size < 0 ? kUnknownSize : static_cast<u32>(size);
}

// The byte `offset` of the target being written (the display list while one records).
u8* target_at(u32 offset) {
    fifo::State& s = fifo::g_state;
    return (s.recording ? s.dl_buffer : s.buffer) + offset;
}

void truncate_target(u32 end) {
    fifo::State& s = fifo::g_state;
    (s.recording ? s.dl_length : s.length) = end;
}

// Vertex bytes reach the stream only inside a primitive: outside one the command
// processor would read them as commands.
inline bool vertex_open() {
    if (__builtin_expect(prim().open, 1))
        return true;
    if (!g_reported_outside) {
        g_reported_outside = true;
        Log.warn("GX vertex data written outside GXBegin/GXEnd -- dropped");
    }
    return false;
}

inline u32 be32(u32 v) {
    return __builtin_bswap32(v);
}
inline u16 be16(u16 v) {
    return __builtin_bswap16(v);
}
inline u32 swapped(float v) {
    return be32(float_bits(v));
}
inline u16 swapped(u16 v) {
    return be16(v);
}
inline u8 swapped(u8 v) {
    return v;
}

// Each component is stored big-endian straight into the FIFO: no staging copy on the
// stack that the append would read back as one wider load. A display list being
// recorded, or a FIFO that must grow, takes the append's road.
template <typename T, size_t N> inline void vertex_components(const T (&v)[N]) {
    if (!vertex_open())
        return;
    if (u8* d = fifo::take_room(sizeof v)) {
        for (size_t i = 0; i < N; ++i) {
            const auto w = swapped(v[i]);
            std::memcpy(d + i * sizeof w, &w, sizeof w);
        }
    } else {
        decltype(swapped(v[0])) w[N];
        for (size_t i = 0; i < N; ++i)
            w[i] = swapped(v[i]);
        fifo::append(w, sizeof w);
    }
    prim().vertex_end = fifo::cursor();
}

template <size_t N> inline void vertex_f32(const float (&v)[N]) {
    vertex_components(v);
}
template <size_t N> inline void vertex_u16(const u16 (&v)[N]) {
    vertex_components(v);
}
template <size_t N> inline void vertex_u8(const u8 (&v)[N]) {
    vertex_components(v);
}

// (int)(c x 255) in double precision, low 8 bits; NaN counts as 0 and values past
// the 64-bit range keep only what wraps into the low bits (all zero there).
u8 colour_component(float c) {
    const double v = static_cast<double>(c) * 255.0;
    if (!(std::fabs(v) < 9.2e18))
        return 0;
    return static_cast<u8>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}
} // namespace

extern "C" void GXEnd(void) {
    fifo::Primitive& p = prim();
    if (!p.open)
        return;
    p.open = false;
    fifo::State& s = fifo::g_state;
    // The target the draw was begun in is gone (a list ended under it): nothing to mend.
    if (p.in_display_list != s.recording || (s.recording && s.dl_overflow))
        return;
    const u32 end = fifo::cursor();
    u32 bytes = end - p.data_start;
    // Only when the vertex writers were the last to append may the draw be cut to its
    // whole vertices.
    const bool only_vertices = end == p.vertex_end;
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
    p.open = true;
}

extern "C" void GXPosition3f32(float x, float y, float z) {
    vertex_f32({x, y, z});
}
extern "C" void GXPosition3u16(uint16_t x, uint16_t y, uint16_t z) {
    vertex_u16({x, y, z});
}
extern "C" void GXPosition3s16(int16_t x, int16_t y, int16_t z) {
    vertex_u16({static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(z)});
}
extern "C" void GXPosition3u8(uint8_t x, uint8_t y, uint8_t z) {
    vertex_u8({x, y, z});
}
extern "C" void GXPosition3s8(int8_t x, int8_t y, int8_t z) {
    vertex_u8({static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(z)});
}
extern "C" void GXPosition2f32(float x, float y) {
    vertex_f32({x, y});
}
extern "C" void GXPosition2u16(uint16_t x, uint16_t y) {
    vertex_u16({x, y});
}
extern "C" void GXPosition2s16(int16_t x, int16_t y) {
    vertex_u16({static_cast<u16>(x), static_cast<u16>(y)});
}
extern "C" void GXPosition2u8(uint8_t x, uint8_t y) {
    vertex_u8({x, y});
}
extern "C" void GXPosition2s8(int8_t x, int8_t y) {
    vertex_u8({static_cast<u8>(x), static_cast<u8>(y)});
}
extern "C" void GXPosition1x16(uint16_t index) {
    vertex_u16({index});
}
extern "C" void GXPosition1x8(uint8_t index) {
    vertex_u8({index});
}

extern "C" void GXNormal3f32(float x, float y, float z) {
    vertex_f32({x, y, z});
}
extern "C" void GXNormal3s16(int16_t x, int16_t y, int16_t z) {
    vertex_u16({static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(z)});
}
extern "C" void GXNormal3s8(int8_t x, int8_t y, int8_t z) {
    vertex_u8({static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(z)});
}
extern "C" void GXNormal1x16(uint16_t index) {
    vertex_u16({index});
}
extern "C" void GXNormal1x8(uint8_t index) {
    vertex_u8({index});
}

extern "C" void GXColor4f32(float r, float g, float b, float a) {
    vertex_u8({colour_component(r), colour_component(g), colour_component(b), colour_component(a)});
}
extern "C" void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    vertex_u8({r, g, b, a});
}
extern "C" void GXColor3u8(uint8_t r, uint8_t g, uint8_t b) {
    vertex_u8({r, g, b});
}
extern "C" void GXColor1u32(uint32_t rgba) {
    vertex_u8({static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
               static_cast<u8>(rgba)});
}
extern "C" void GXColor1u16(uint16_t rgb) {
    vertex_u16({rgb});
}
extern "C" void GXColor1x16(uint16_t index) {
    vertex_u16({index});
}
extern "C" void GXColor1x8(uint8_t index) {
    vertex_u8({index});
}

extern "C" void GXTexCoord2f32(float s, float t) {
    vertex_f32({s, t});
}
extern "C" void GXTexCoord2u16(uint16_t s, uint16_t t) {
    vertex_u16({s, t});
}
extern "C" void GXTexCoord2s16(int16_t s, int16_t t) {
    vertex_u16({static_cast<u16>(s), static_cast<u16>(t)});
}
extern "C" void GXTexCoord2u8(uint8_t s, uint8_t t) {
    vertex_u8({s, t});
}
extern "C" void GXTexCoord2s8(int8_t s, int8_t t) {
    vertex_u8({static_cast<u8>(s), static_cast<u8>(t)});
}
extern "C" void GXTexCoord1f32(float s) {
    vertex_f32({s});
}
extern "C" void GXTexCoord1u16(uint16_t s) {
    vertex_u16({s});
}
extern "C" void GXTexCoord1s16(int16_t s) {
    vertex_u16({static_cast<u16>(s)});
}
extern "C" void GXTexCoord1u8(uint8_t s) {
    vertex_u8({s});
}
extern "C" void GXTexCoord1s8(int8_t s) {
    vertex_u8({static_cast<u8>(s)});
}
extern "C" void GXTexCoord1x16(uint16_t index) {
    vertex_u16({index});
}
extern "C" void GXTexCoord1x8(uint8_t index) {
    vertex_u8({index});
}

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
