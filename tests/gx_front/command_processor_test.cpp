// The command processor: register decoding into the draw state, extension commands,
// and the messages of malformed streams.
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <cmath>
#include <functional>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;
using prism::gx::draw_state;

class Decoder : public gxtest::Decode {
  protected:
    static void decode(const Stream& s) {
        prism::gx::command_processor(s.b.data(), static_cast<uint32_t>(s.b.size()), true);
    }
};

TEST_F(Decoder, SetterStateRoundTripsThroughTheStream) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> check;
    };
    const Case cases[] = {
        {"blend", [] { GXSetBlendMode(1, 2, 3, 4); },
         [] {
             return draw_state.blend_mode == 1 && draw_state.blend_src == 2 &&
                    draw_state.blend_dst == 3 && draw_state.logic_op == 4;
         }},
        {"subtract blend", [] { GXSetBlendMode(3, 4, 5, 0); },
         [] { return draw_state.blend_mode == 3; }},
        {"depth", [] { GXSetZMode(1, 5, 0); },
         [] {
             return draw_state.depth_compare && draw_state.depth_func == 5 &&
                    !draw_state.depth_update;
         }},
        {"cull", [] { GXSetCullMode(1); }, [] { return draw_state.cull_mode == 1; }},
        {"tev stage",
         [] {
             GXSetNumTevStages(3);
             GXSetTevColorIn(2, 1, 2, 3, 4);
             GXSetTevAlphaOp(2, 1, 2, 1, 0, 3);
             GXSetTevOrder(2, 5, 6, 5);
         },
         [] {
             const prism::gx::TevStage& t = draw_state.tev_stages[2];
             return draw_state.num_tev_stages == 3 && t.color_pass.a == 1 && t.color_pass.d == 4 &&
                    t.alpha_op.op == 1 && t.alpha_op.bias == 2 && t.alpha_op.out_reg == 3 &&
                    t.alpha_op.clamp == 0 && t.tex_map == 6 && t.tex_coord == 5 && t.channel == 5;
         }},
        {"texgen",
         [] {
             GXSetNumTexGens(2);
             GXSetTexCoordGen2(1, 0, 0, 30, 1, 67);
         },
         [] {
             const prism::gx::TexGen& g = draw_state.tex_gens[1];
             return draw_state.num_tex_gens == 2 && g.type == 0 && g.src == 0 && g.mtx == 30 &&
                    g.post_mtx == 67 && g.normalize == 1;
         }},
        {"channels",
         [] {
             GXSetNumChans(1);
             GXSetChanCtrl(4, 1, 1, 0, 0x83, 2, 1);
             GXSetChanAmbColor(1, GXColor{255, 0, 0, 255});
         },
         [] {
             const prism::gx::ChanCtrl& c = draw_state.chan_ctrl[0];
             return draw_state.num_chans == 1 && c.lighting_enabled && c.amb_src == 1 &&
                    c.mat_src == 0 && c.diff_fn == 2 && c.attn_fn == 1 &&
                    draw_state.chan_state[2].light_mask == 0x83 &&
                    draw_state.chan_state[1].amb_color[0] == 1.0f &&
                    draw_state.chan_state[3].amb_color[0] == 1.0f;
         }},
        {"light",
         [] {
             GXLightObj light{};
             GXInitLightColor(&light, GXColor{0, 255, 0, 255});
             GXInitLightPos(&light, 1, 2, 3);
             GXLoadLightObjImm(&light, 4);
         },
         [] {
             const prism::gx::Light& l = draw_state.lights[2];
             return l.color[1] == 1.0f && l.pos[2] == 3.0f;
         }},
        {"fog",
         [] {
             GXSetFog(2, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{255, 0, 0, 0});
         },
         [] {
             return draw_state.fog.type == 2 && draw_state.fog.color[0] == 1.0f &&
                    std::fabs(draw_state.fog.b - 1.0f / 0.9f) < 1e-5f;
         }},
        {"alpha test", [] { GXSetAlphaCompare(4, 0x80, 1, 6, 3); },
         [] {
             const prism::gx::AlphaCompare& a = draw_state.alpha_compare;
             return a.comp0 == 4 && a.ref0 == 0x80 && a.op == 1 && a.comp1 == 6 && a.ref1 == 3;
         }},
        {"viewport", [] { GXSetViewport(10, 20, 300, 200, 0.25f, 0.75f); },
         [] {
             const prism::gx::ViewportF& v = draw_state.viewport;
             return v.x == 10 && v.y == 20 && v.w == 300 && v.h == 200 &&
                    std::fabs(v.near_z - 0.25f) < 1e-6f && std::fabs(v.far_z - 0.75f) < 1e-6f;
         }},
        {"scissor", [] { GXSetScissor(10, 10, 101, 51); },
         [] {
             const prism::gx::ScissorI& s = draw_state.scissor;
             return s.x == 10 && s.y == 10 && s.w == 101 && s.h == 51;
         }},
        {"dst alpha", [] { GXSetDstAlpha(1, 0x40); }, [] { return draw_state.dst_alpha == 0x40; }},
        {"texgen from colour 1",
         [] {
             GXSetNumTexGens(2);
             GXSetTexCoordGen2(0, 10, 20, 60, 0, 125);
             GXSetTexCoordGen2(1, 10, 19, 60, 0, 125);
         },
         [] {
             const prism::gx::TexGen* g = draw_state.tex_gens;
             return g[0].type == 10 && g[0].src == 20 && g[1].type == 10 && g[1].src == 19;
         }},
        {"konst selections",
         [] {
             GXSetNumTevStages(2);
             GXSetTevKColorSel(1, 0x0D);
             GXSetTevKAlphaSel(1, 0x1C);
         },
         [] {
             const prism::gx::TevStage& t = draw_state.tev_stages[1];
             return t.k_color_sel == 0x0D && t.k_alpha_sel == 0x1C;
         }},
        {"swap tables",
         [] {
             GXSetTevSwapModeTable(2, 3, 2, 1, 0);
             GXSetTevSwapMode(1, 2, 3);
         },
         [] {
             const prism::gx::SwapTable& t = draw_state.tev_swap_table[2];
             const prism::gx::TevStage& st = draw_state.tev_stages[1];
             return t.r == 3 && t.g == 2 && t.b == 1 && t.a == 0 && st.tev_swap_ras == 2 &&
                    st.tev_swap_tex == 3;
         }},
        {"indirect order and scale",
         [] {
             GXSetNumIndStages(2);
             GXSetIndTexOrder(1, 3, 4);
             GXSetIndTexCoordScale(1, 2, 5);
         },
         [] {
             const prism::gx::IndStage& i = draw_state.ind_stages[1];
             return draw_state.num_ind_stages == 2 && i.tex_coord == 3 && i.tex_map == 4 &&
                    i.scale_s == 2 && i.scale_t == 5;
         }},
        {"indirect matrix",
         [] {
             const float m[2][3] = {{0.5f, -0.25f, 0.0f}, {0.125f, 0.75f, -0.5f}};
             GXSetIndTexMtx(2, m, 3);
         },
         [] {
             // Each register holds one column: both rows of it.
             const prism::gx::IndMtx& m = draw_state.ind_mtx[1];
             return m.m[0][0] == 0.5f && m.m[1][0] == -0.25f && m.m[2][0] == 0.0f &&
                    m.m[0][1] == 0.125f && m.m[1][1] == 0.75f && m.m[2][1] == -0.5f &&
                    m.scale_exp == 3;
         }},
        {"texcoord scale", [] { GXSetTexCoordScaleManually(3, 1, 64, 32); },
         [] {
             const prism::gx::TexCoordScale& c = draw_state.tex_coord_scale[3];
             return c.s_size == 63 && c.t_size == 31;
         }},
        {"line and point size",
         [] {
             GXSetLineWidth(12, 3);
             GXSetPointSize(20, 5);
         },
         [] {
             return draw_state.line_width == 12 && draw_state.line_tex_offset == 3 &&
                    draw_state.point_size == 20 && draw_state.point_tex_offset == 5;
         }},
        {"post matrix",
         [] {
             Mtx34 m;
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 4; ++c)
                     m[r][c] = static_cast<float>(r * 4 + c) + 0.5f;
             GXLoadTexMtxImm(m, 64 + 3 * 5, 0);
         },
         [] {
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 4; ++c)
                     if (draw_state.pt_tex_mtx[5][r][c] != static_cast<float>(r * 4 + c) + 0.5f)
                         return false;
             return true;
         }},
        {"depth bias", [] { GXSetPrismState1000(1.5f, 2.5f, -3.5f, 4.5f, 7); },
         [] {
             const float* d = draw_state.depth_bias_params;
             return d[0] == 1.5f && d[1] == 2.5f && d[2] == -3.5f && d[3] == 4.5f && d[4] == 7.0f;
         }},
    };
    for (const Case& c : cases) {
        c.set();
        prism::gx::flush_dirty_state(); // as the next primitive would
        fifo::flush();
        EXPECT_TRUE(c.check()) << c.name;
    }
}

TEST_F(Decoder, CopyExecuteAlwaysRunsAndUnchangedRegistersDecodeOnce) {
    GXSetTexCopySrc(0, 0, 640, 480);
    GXSetTexCopyDst(320, 240, 4, 0);
    static uint8_t target[16];
    GXCopyTex(target, 0);
    GXCopyTex(target, 0);
    const size_t before = copies().size();
    fifo::flush();
    EXPECT_EQ(copies().size(), before + 2);
    GXSetBlendMode(1, 4, 5, 0);
    fifo::flush();
    draw_state.blend_src = 7;
    GXSetBlendMode(1, 4, 5, 0);
    fifo::flush();
    EXPECT_EQ(draw_state.blend_src, 7u) << "the same value again is dropped";
}

TEST_F(Decoder, ViewportWordsLoadedOneAtATimeChangeNothing) {
    const prism::gx::ViewportF before = draw_state.viewport;
    Stream s;
    for (uint32_t i = 0; i < 6; ++i)
        s.xf(0x101A + i, std::bit_cast<uint32_t>(123.0f));
    decode(s);
    EXPECT_EQ(draw_state.viewport.w, before.w);
    EXPECT_EQ(draw_state.viewport.x, before.x);
}

TEST_F(Decoder, BpMaskAppliesToOneWrite) {
    Stream s;
    s.bp(0x41, 0x000000).bp(0xFE, 0x0000E0).bp(0x41, 0xFFFFFF).bp(0x41, 0x000018);
    decode(s);
    EXPECT_EQ(draw_state.bp_regs[0x41], 0x41000018u);
    Stream m;
    m.bp(0x41, 0).bp(0xFE, 0x0000E0).bp(0x41, 0xFFFFFF);
    decode(m);
    EXPECT_EQ(draw_state.bp_regs[0x41], 0x410000E0u) << "only the masked bits changed";
}

TEST_F(Decoder, LightLoadsStopAtTheEndOfTheirLight) {
    Stream s;
    s.u8(0x10).u32(15u << 16 | (0x600 + 2 * 16 + 3));
    s.u32(0x11223344);
    for (int i = 1; i < 16; ++i)
        s.f32(static_cast<float>(i));
    draw_state.lights[3].color[0] = 0.5f;
    decode(s);
    EXPECT_EQ(draw_state.lights[2].color[0], 0x11 / 255.0f);
    EXPECT_EQ(draw_state.lights[2].dir[2], 12.0f);
    EXPECT_EQ(draw_state.lights[3].color[0], 0.5f) << "nothing spills into the next light";
    Stream m;
    m.u8(0x10).u32(13u << 16 | 0x000);
    for (int i = 0; i < 14; ++i)
        m.f32(static_cast<float>(i + 1));
    draw_state.pn_mtx[1].pos[0][0] = -1;
    decode(m);
    EXPECT_EQ(draw_state.pn_mtx[0].pos[2][3], 12.0f);
    EXPECT_EQ(draw_state.pn_mtx[1].pos[0][0], -1.0f) << "a matrix load stays in its matrix";
}

TEST_F(Decoder, CombinerCompareModesAndTevOrderEnable) {
    Stream s;
    s.bp(0xC2, 3 << 16 | 1 << 18 | 2 << 20);
    s.bp(0x28, 3 | 2 << 3 | 0 << 6 | 1 << 7);
    decode(s);
    EXPECT_EQ(draw_state.tev_stages[1].color_op.op, 13u);
    EXPECT_EQ(draw_state.tev_stages[0].tex_map, 0xFFu) << "enable bit clear";
    EXPECT_EQ(draw_state.tev_stages[0].tex_coord, 2u);
    EXPECT_EQ(draw_state.tev_stages[0].channel, 5u);
}

TEST_F(Decoder, ExtensionsAndUnknownSubCommands) {
    gxtest::LogCapture log;
    Stream s;
    s.ext(0x0999).u8(0x00);
    s.ext(0x0036).u32(64).u32(32).u32(6).u8(1).bp(0x51, 0x123456);
    s.ext(0x0010).u64(0x80001000).u32(64).u8(1);
    s.ext(0x003B).u8(1).ext(0x0038).ext(0x003C);
    s.ext(0x0030).u8(9).u64(0).u32(0).u32(0).u32(0).u32(0).u8(0).u32(0).u32(0);
    s.ext(0x0031).u8(20).u64(0).u32(0).u16(0).u32(0).u32(0);
    s.ext(0x1000).f32(1).f32(2).f32(3).f32(4).f32(5);
    decode(s);
    EXPECT_EQ(log.count("prism::gx::fifo: Unknown Prism subcommand: 0999"), 1);
    EXPECT_EQ(draw_state.copy_dst_width, 64u);
    EXPECT_TRUE(draw_state.copy_dst_set);
    EXPECT_EQ(draw_state.clear_depth, 0x123456u) << "the command after 13 payload bytes";
    EXPECT_EQ(draw_state.arrays[9].data, 0x80001000u);
    EXPECT_TRUE(draw_state.arrays[9].little_endian);
    EXPECT_TRUE(draw_state.offscreen_copy_active);
    EXPECT_EQ(draw_state.depth_bias_params[4], 5.0f);
    EXPECT_EQ(log.all().size(), 3u) << "the map and slot past their tables are refused";
    draw_state.dirty = false;
    decode(Stream().ext(0x0010).u64(0x80001000).u32(64).u8(1));
    EXPECT_FALSE(draw_state.dirty) << "the same array again changes nothing";
}

// A write of what the state already holds leaves it clean (the draws around it may
// merge); the same write with one value changed makes it dirty.
TEST_F(Decoder, StateWrittenAgainUnchangedLeavesTheDrawStateClean) {
    auto matrix = [](uint32_t address, float first) {
        Stream s;
        s.u8(0x10).u32(11u << 16 | address);
        for (int i = 0; i < 12; ++i)
            s.f32(i == 0 ? first : static_cast<float>(i));
        return s;
    };
    auto projection = [](float first) {
        Stream s;
        s.u8(0x10).u32(6u << 16 | 0x1020);
        for (float v : {first, 0.0f, 2.0f, 0.0f, -1.0f, -2.0f})
            s.f32(v);
        return s.u32(1);
    };
    auto texture = [](uint32_t content) {
        Stream s;
        s.ext(0x0030).u8(2).u64(0x80004000).u32(8).u32(16).u32(6).u32(0).u8(0).u32(0x1234);
        return s.u32(content);
    };
    auto palette = [](uint32_t entries) {
        return Stream().ext(0x0031).u8(3).u64(0x80008000).u32(1).u16(entries).u32(0x55).u32(9);
    };
    auto light = [](uint32_t color) {
        Stream s;
        s.u8(0x10).u32(3u << 16 | (0x600 + 3));
        return s.u32(color).f32(1).f32(2).f32(3);
    };
    struct Case {
        const char* name;
        Stream first, other;
    };
    const Case cases[] = {
        {"position matrix", matrix(0x000, 1.0f), matrix(0x000, 2.0f)},
        {"negative zero is another matrix", matrix(0x00C, 0.0f), matrix(0x00C, -0.0f)},
        {"texture matrix", matrix(0x078, 1.0f), matrix(0x078, 3.0f)},
        {"light", light(0x11223344), light(0x11223345)},
        {"projection", projection(1.0f), projection(1.5f)},
        {"texture object", texture(7), texture(8)},
        {"palette object", palette(16), palette(32)},
        {"matrix index", Stream().cp(0x30, 3), Stream().cp(0x30, 6)},
        {"texture generation count", Stream().xf(0x103F, 1), Stream().xf(0x103F, 2)},
        {"texture generation", Stream().xf(0x1040, 0x0280), Stream().xf(0x1040, 0x0200)},
        {"post matrix", Stream().xf(0x1050, 3), Stream().xf(0x1050, 4)},
    };
    for (const Case& c : cases) {
        decode(c.first);
        draw_state.dirty = false;
        decode(c.first);
        EXPECT_FALSE(draw_state.dirty) << c.name << " again";
        decode(c.other);
        EXPECT_TRUE(draw_state.dirty) << c.name << " changed";
    }
    // The generation count has a second writer: the same value after it is a change.
    decode(Stream().xf(0x103F, 1));
    draw_state.num_tex_gens = 3;
    draw_state.dirty = false;
    decode(Stream().xf(0x103F, 1));
    EXPECT_TRUE(draw_state.dirty);
    EXPECT_EQ(draw_state.num_tex_gens, 1u);
    // A texture reloaded after its cache entry was dropped binds afresh.
    decode(texture(7));
    draw_state.tex_maps[2].flags |= 0x80;
    draw_state.dirty = false;
    decode(texture(7));
    EXPECT_TRUE(draw_state.dirty);
    EXPECT_EQ(draw_state.tex_maps[2].flags & 0x80, 0);
}

TEST_F(Decoder, IndexedXfLoadsAreRefusedAndSkipped) {
    gxtest::LogCapture log;
    Stream s;
    s.u8(0x20).u32(0x12345678).bp(0x51, 0x000042);
    decode(s);
    EXPECT_EQ(log.count("prism::gx::fifo: command_processor: indexed XF load 0x20 at pos 0 is not "
                        "supported"),
              1);
    EXPECT_EQ(draw_state.clear_depth, 0x42u);
}

TEST_F(Decoder, MalformedStreamsAreFatalWithTheirMessages) {
    struct Case {
        Bytes stream;
        const char* message;
    } cases[] = {
        {{0x80}, "draw vtxCount read overrun"},
        {{0x50, 0x00}, "Prism cmd read overrun"},
        {{0x61, 0x41, 0x00}, "truncated command 0x61 at pos 0"},
        {{0x00, 0x08, 0x50}, "truncated command 0x08 at pos 1"},
        {{0x10, 0x00, 0x01, 0x10, 0x00, 0, 0, 0, 0}, "truncated command 0x10 at pos 0"},
        {{0x18}, "unknown opcode 0x18 at pos 0"},
        {{0x00, 0x78, 0x00}, "unknown opcode 0x78 at pos 1"},
        {{0xC8, 0x00, 0x00}, "unsupported primitive type 200"},
        {{0x88, 0x00, 0x00}, "unsupported primitive type 136"},
        {{0x50, 0x00, 0x40, 0x90}, "GX_PRISM_DRAW_SIZED read overrun"},
        {{0x50, 0x00, 0x40, 0x90, 0, 0, 0, 8, 1}, "GX_PRISM_DRAW_SIZED data overrun"},
        {{0x50, 0x00, 0x41, 0x90, 0}, "GX_PRISM_DRAW_INDEXED read overrun"},
        {{0x50, 0x00, 0x41, 0x98, 0, 0, 0, 0, 0, 0}, "primitive must be GX_TRIANGLES, got 152"},
        {{0x50, 0x00, 0x41, 0x90, 0, 1, 0, 0, 0, 1}, "GX_PRISM_DRAW_INDEXED data overrun"},
        {{0x50, 0x00, 0x30, 0x01}, "truncated command 0x50 at pos 0"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(prism::gx::command_processor(c.stream.data(),
                                                  static_cast<uint32_t>(c.stream.size()), true),
                     c.message)
            << gxtest::hex(c.stream);
}

TEST_F(Decoder, SizedDrawsMustHoldWholeVertices) {
    GXClearVtxDesc();
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXBegin(0x90, 0, 0);
    GXEnd();
    fifo::flush();
    Stream s;
    s.ext(0x40).u8(0x90).u32(40);
    for (int i = 0; i < 10; ++i)
        s.u32(0);
    EXPECT_DEATH(decode(s), "GX_PRISM_DRAW_SIZED: 40 bytes is not a whole number of size-12 "
                            "vertices");
    Stream plain;
    plain.u8(0x90).u16(2).u32(0);
    EXPECT_DEATH(decode(plain), "draw vertex data overrun: need 24 bytes at pos 3, have 7");
}

TEST_F(Decoder, LittleEndianStreamsReadOperandsInHostOrder) {
    const uint8_t stream[] = {0x61, 0x56, 0x34, 0x12, 0x51};
    prism::gx::command_processor(stream, sizeof stream, false);
    EXPECT_EQ(draw_state.clear_depth, 0x123456u);
}

TEST_F(Decoder, VertexFormatsForCaptureReadTheDecodedState) {
    GXClearVtxDesc();
    GXSetVtxDesc(11, 2);
    GXSetVtxAttrFmt(3, 13, 1, 2, 5);
    GXBegin(0x90, 3, 0);
    GXEnd();
    fifo::flush();
    uint8_t desc[21], count[8][21], type[8][21];
    fifo::get_vertex_formats(desc, count, type);
    EXPECT_EQ(desc[9], 1);
    EXPECT_EQ(desc[11], 2);
    EXPECT_EQ(count[3][13], 1);
    EXPECT_EQ(type[3][13], 2);
}

} // namespace
