// Expected GX command bytes written out from the stream's rules, and the log lines the
// front end delivers, for the front-end tests.
#pragma once

#include "graphics/gx_front/gx_fifo.h"
#include "graphics/log.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace gxtest {

using Bytes = std::vector<uint8_t>;

struct Stream {
    Bytes b;
    Stream& u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Stream& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Stream& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    Stream& u64(uint64_t v) {
        return u32(static_cast<uint32_t>(v >> 32)).u32(static_cast<uint32_t>(v));
    }
    Stream& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
    Stream& bp(uint32_t id, uint32_t value) { return u8(0x61).u32(id << 24 | (value & 0xFFFFFF)); }
    Stream& cp(uint32_t reg, uint32_t value) { return u8(0x08).u8(reg).u32(value); }
    Stream& xf(uint32_t address, uint32_t value) { return u8(0x10).u32(address).u32(value); }
    Stream& ext(uint32_t sub) { return u8(0x50).u16(sub); }
    Stream& bytes(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// The FIFO bytes from `from` to the end.
inline Bytes fifo_bytes(uint32_t from = 0) {
    namespace fifo = prism::gx::fifo;
    if (from >= fifo::size())
        return {};
    return Bytes(fifo::data() + from, fifo::data() + fifo::size());
}

// Every line delivered to the log sink while a capture lives.
class LogCapture {
  public:
    LogCapture() {
        lines().clear();
        prism::set_log_callback(&deliver);
    }
    ~LogCapture() { prism::set_log_callback(nullptr); }
    const std::vector<std::string>& all() const { return lines(); }
    int count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines())
            n += line == text;
        return n;
    }

  private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> v;
        return v;
    }
    static void deliver(uint32_t, const char* module, const char* message, size_t length) {
        lines().push_back(std::string(module) + ": " + std::string(message, length));
    }
};

inline std::string hex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
        s += ' ';
    }
    return s;
}

} // namespace gxtest
