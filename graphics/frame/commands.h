// The commands of a render pass: fixed-size records with their payload inline, so
// appending never allocates beyond the command vector's growth.
#pragma once

#include "graphics/frame/frame_buffers.h"
#include "graphics/pipeline_cache/shader_type.h"

#include <cstdint>

namespace prism::gfx {

enum class CommandType : uint32_t {
    SetViewport = 0,
    SetScissor = 1,
    Draw = 2,
    CustomDraw = 3,
    DebugMarker = 4,
};

// "SetViewport" .. "DebugMarker"; "Unknown" for anything else.
const char* command_name(CommandType type);

struct Viewport {
    float x = 0, y = 0, width = 0, height = 0, znear = 0, zfar = 1;
};

struct ScissorRect {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct ClearDraw {
    uint64_t pipeline = 0;
    double r = 0, g = 0, b = 0, a = 0;
    float depth = 0;
};

struct GxDraw {
    uint64_t pipeline = 0;
    Range vertex_range;
    Range index_range; // empty for unindexed draws
    Range uniform_range;
    uint32_t vertex_count = 0;
    uint32_t index_count = 0;
    uint32_t instance_count = 1;
    uint64_t bind_group = 0;              // texture bind group id, 0 = none
    uint32_t constant_alpha = UINT32_MAX; // all ones = none
    uint32_t vertex_format = 0;
    uint8_t triangles = 1; // 0 for lines, line strips and points
};

// The UI back end's draw record, carried unread.
struct RmlUiDraw {
    alignas(8) uint8_t bytes[96] = {};
};

struct DrawCommand {
    ShaderType type = ShaderType::Clear;
    union {
        ClearDraw clear;
        GxDraw gx;
        RmlUiDraw rmlui;
    };
    DrawCommand() : clear() {}
};

inline constexpr uint32_t kCustomDrawPayloadSize = 128;

struct CustomDrawCommand {
    uint64_t type_handle = 0;
    uint32_t payload_size = 0;
    uint8_t payload[kCustomDrawPayloadSize] = {};
};

union CommandPayload {
    Viewport viewport;
    ScissorRect scissor;
    DrawCommand draw;
    CustomDrawCommand custom;
    CommandPayload() : custom() {}
};

struct Command {
    CommandType type = CommandType::SetViewport;
    CommandPayload payload;
};

} // namespace prism::gfx
