// Hand-built GX command streams and recorded ticks for the frame-interpolation tests.
#pragma once

#include "features/interp/fi_state.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace fi_test {

struct Stream {
    std::vector<uint8_t> bytes;

    Stream& u8(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Stream& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Stream& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    Stream& f32(float f) {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        return u32(w);
    }
    Stream& cp(uint8_t reg, uint32_t value) { return u8(0x08).u8(reg).u32(value); }
    Stream& bp(uint8_t reg, uint32_t value) { return u8(0x61).u32(uint32_t{reg} << 24 | value); }
    Stream& xf(uint16_t address, const float* words, uint32_t n) {
        u8(0x10).u16(n - 1).u16(address);
        for (uint32_t i = 0; i < n; ++i)
            f32(words[i]);
        return *this;
    }
    // A position matrix: identity rotation, scaled by `scale`, translated to (x, y, z).
    Stream& pos_mtx(uint16_t slot, float x, float y = 0, float z = 0, float scale = 1) {
        const float m[12] = {scale, 0, 0, x, 0, scale, 0, y, 0, 0, scale, z};
        return xf(static_cast<uint16_t>(slot * 12), m, 12);
    }
    // A triangle draw of direct f32 xyz positions (format 0).
    Stream& triangle() {
        u8(0x90).u16(3);
        for (int i = 0; i < 9; ++i)
            f32(static_cast<float>(i));
        return *this;
    }
    Stream& ext(uint16_t sub) { return u8(0x50).u16(sub); }
    size_t size() const { return bytes.size(); }
};

// Format 0 draws direct f32 xyz positions.
inline void position_format(uint8_t desc[JBX_FI_ATTRS], uint8_t count[][JBX_FI_ATTRS],
                            uint8_t type[][JBX_FI_ATTRS]) {
    std::memset(desc, 0, JBX_FI_ATTRS);
    std::memset(count, 0, JBX_FI_FORMATS * JBX_FI_ATTRS);
    std::memset(type, 0, JBX_FI_FORMATS * JBX_FI_ATTRS);
    desc[9] = 1;
    count[0][9] = 1;
    type[0][9] = 4;
}

// Starts a recording with format 0 set up and the stream captured in one chunk.
inline jbx_fi_tick_record* record(const Stream& s) {
    uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
        type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    position_format(desc, count, type);
    const int32_t index = jbx_fi_begin_recording(desc, count, type);
    jbx_fi_capture_chunk(s.bytes.data(), s.bytes.size(), nullptr);
    return &g_fi.records[index];
}

// Tags `n` position loads of model `model` under camera 0.
inline void tag_model(int32_t model, int n) {
    jbx_fi_set_camera(0);
    jbx_fi_set_model(model);
    for (int i = 0; i < n; ++i)
        jbx_fi_tag_position_load();
    jbx_fi_clear_model();
}

inline float be_float(const uint8_t* p) {
    const uint32_t w = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

} // namespace fi_test
