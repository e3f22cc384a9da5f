// Shared ground for the texture replacement tests: an empty module, dumping off, a
// scratch cache folder, no device, and texture bytes placed in game memory.
#pragma once

#include "graphics/config.h"
#include "graphics/gx_back/texture_convert.h"
#include "graphics/gx_back/texture_replacement.h"
#include "runtime/memory/game_memory.h"
#include "tests/gx_back/texture_log_capture.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace replacement_test {

using Bytes = std::vector<uint8_t>;

// Game memory for texture and palette bytes: the test image's own writable data.
inline uint8_t* game_memory() {
    alignas(64) static uint8_t memory[4 << 20];
    return memory;
}

// Places bytes in game memory at a fresh 64-byte aligned spot and answers its address.
class GameBytes {
  public:
    uint8_t* place(const Bytes& bytes) {
        uint8_t* p = game_memory() + m_used;
        std::memcpy(p, bytes.data(), bytes.size());
        m_used += (bytes.size() + 63) & ~size_t{63};
        return p;
    }

  private:
    size_t m_used = 0;
};

inline uint64_t address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// A texture object as the draw state holds it after a load.
inline prism::gx::TexMap tex_map(const void* data, uint32_t width, uint32_t height, uint32_t format,
                                 uint32_t tlut_name = 0) {
    prism::gx::TexMap m;
    m.data = address(data);
    m.width = width;
    m.height = height;
    m.format = format;
    m.image0 = ((width - 1) & 0x3FF) | (((height - 1) << 10) & 0xFFC00) | (format & 0xF) << 20;
    m.tlut_name = tlut_name;
    return m;
}

class ReplacementTest : public gx_texture_test::LogCapture {
  protected:
    void SetUp() override {
        LogCapture::SetUp();
        prism::texture::clear_replacements();
        prism::texture::set_cache_budget(prism::texture::kDefaultCacheBudget);
        prism::gfx::reset_texture_device();
        cache = make_temp_dir("texture_replacement");
        prism::config().cache_dir = cache.c_str();
        prism::config().dump_textures = 0;
        for (prism::gx::TlutSlot& slot : prism::gx::draw_state.tluts)
            slot = {};
        captured().clear();
    }
    void TearDown() override {
        prism::texture::clear_replacements();
        prism::gfx::reset_texture_device();
        prism::config().cache_dir = nullptr;
        prism::config().dump_textures = 0;
        LogCapture::TearDown();
    }
    static std::vector<gx_texture_test::LogLine>& captured() { return gx_texture_test::captured(); }
    // The texts logged at the level under "prism::texture".
    static std::vector<std::string> lines(uint32_t level = prism::LOG_WARNING) {
        std::vector<std::string> out;
        for (const gx_texture_test::LogLine& l : captured())
            if (l.level == level && l.module == "prism::texture")
                out.push_back(l.text);
        return out;
    }

    std::string cache;
    GameBytes game;
};

} // namespace replacement_test
