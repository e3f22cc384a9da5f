// The one description of the uniform block `Uniform`: which members a draw's block has,
// at which offsets and sizes. The writer fills it, the generator declares it and the
// probe prints it, all from this list.
#pragma once

#include "graphics/gx_back/shader_info.h"

#include <string>

namespace prism::gx {

enum class UniformField : u8 {
    VtxStart,
    CurrentPnMtx,
    RenderViewportSize,
    LogicalViewportSize,
    Pad,
    ArrayStart,
    LineWidth,
    LineAspectY,
    LineTexOffset,
    LineTexcoordMask,
    Proj,
    PostexMtx,
    NrmMtx,
    TevPrev,
    TevReg0,
    TevReg1,
    TevReg2,
    Lights,
    LightState0,
    LightState1,
    LightState0a,
    LightState1a,
    Cc0Amb,
    Cc0Mat,
    Cc0aAmb,
    Cc0aMat,
    Cc1Amb,
    Cc1Mat,
    Cc1aAmb,
    Cc1aMat,
    KColor0,
    KColor1,
    KColor2,
    KColor3,
    PostMtx,
    Fog,
    TexcoordScale,
    IndMtx,
    TexSizeBias0,
    TexSizeBias1,
    TexSizeBias2,
    TexSizeBias3,
    TexSizeBias4,
    TexSizeBias5,
    TexSizeBias6,
    TexSizeBias7,
};

struct UniformMember {
    UniformField field;
    u16 offset;
    u16 size;
    u16 count; // array elements; 0 for a plain member
};

struct UniformLayout {
    static constexpr u32 kCapacity = 48;
    UniformMember members[kCapacity];
    u32 count = 0;
    u32 size = 0; // before alignment
};

// The members of the block for a shader with this information and channel controls.
UniformLayout uniform_layout(const ShaderInfo& info, const ChanCtrl chan_ctrl[4]);
// The WGSL member name and type ("postex_mtx", "array<mat3x4f, 20>").
const char* uniform_member_name(UniformField field);
std::string uniform_member_type(const UniformMember& member);

} // namespace prism::gx
