// Draws decoded from the FIFO into the frame: vertices, indices, merging and the key.
#include "tests/gx_back/pipeline_builds.h"
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <cstring>
#include <functional>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;
using gxtest::pipeline_builds;
using prism::gx::draw_state;

class Draws : public gxtest::Decode {};

TEST_F(Draws, OneQuadBecomesOneIndexedDrawWithItsKey) {
    position_format();
    GXBegin(0x80, 0, 4);
    GXPosition3f32(0, 0, 0);
    GXPosition3f32(1, 0, 0);
    GXPosition3f32(1, 1, 0);
    GXPosition3f32(0, 1, 0);
    GXEnd();
    const uint64_t depth_draws = prism::gx::get_depth_draw_count();
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 1u);
    const prism::gfx::GxDraw& d = all[0];
    EXPECT_EQ(d.vertex_count, 4u);
    EXPECT_EQ(d.index_count, 6u);
    EXPECT_EQ(d.instance_count, 1u);
    EXPECT_EQ(d.vertex_format, 0u);
    EXPECT_EQ(d.triangles, 1);
    EXPECT_EQ(d.constant_alpha, 0xFFFFFFFFu);
    const uint8_t* ip = packet().indices.data() + d.index_range.offset();
    EXPECT_EQ(Bytes(ip, ip + 12), (Bytes{0, 0, 1, 0, 2, 0, 2, 0, 3, 0, 0, 0}));
    Stream verts;
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f})
        verts.f32(v);
    EXPECT_EQ(vertex_bytes(d), verts.b) << "big-endian, verbatim";
    EXPECT_EQ(prism::gx::get_depth_draw_count(), depth_draws + 1);

    const prism::gx::PipelineConfig& key = pipeline_builds().last_config;
    EXPECT_EQ(key.version, 14u);
    EXPECT_EQ(key.sample_count, 1u);
    EXPECT_EQ(key.shader_config.vertex_stride, 12);
    const uint8_t* attrs = reinterpret_cast<const uint8_t*>(key.shader_config.attrs);
    for (int a = 0; a < 26; ++a) {
        const Bytes want =
            a == 9 ? Bytes{1, 3, 4, 0, 0, 0, 0, 0} : Bytes{0, 0xFF, 0xFF, 0, 0, 0, 1, 0};
        EXPECT_EQ(Bytes(attrs + 8 * a, attrs + 8 * a + 8), want) << "attribute " << a;
    }
    EXPECT_EQ(key.cull_mode, 2u);
    EXPECT_EQ(key.depth_func, 3u);
    EXPECT_EQ(key.blend_mode, 0u);
    EXPECT_EQ(key.blend_src, 4u);
    EXPECT_EQ(key.blend_dst, 5u);
    EXPECT_EQ(key.depth_compare, 1);
    EXPECT_EQ(key.depth_update, 1);
    EXPECT_EQ(key.alpha_update, 1);
    EXPECT_EQ(key.color_update, 1);
    EXPECT_EQ(key.shader_config.num_tev_stages, 1u);
}

TEST_F(Draws, ASecondQuadWithTheSameStateMergesIntoTheFirst) {
    position_format();
    for (int i = 0; i < 2; ++i) {
        GXBegin(0x80, 0, 4);
        quad_xyz(static_cast<float>(i), 0);
        GXEnd();
    }
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].vertex_count, 8u);
    EXPECT_EQ(all[0].index_count, 12u);
    EXPECT_EQ(indices(all[0]), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(prism::gfx::recording().merged_draw_count, 1u);
    EXPECT_EQ(all[0].vertex_range.size(), 96u);
}

// Text as a game draws it: each glyph loads its matrix, matrix index and texture object
// again; while all of them are what the state holds, the glyphs merge into one draw.
TEST_F(Draws, QuadsLoadingTheSameMatrixAndTextureAgainMerge) {
    position_format();
    static uint8_t texels[8 * 16 * 4];
    GXTexObj glyph;
    GXInitTexObj(&glyph, texels, 8, 16, 6, 0, 0, 0);
    Mtx34 place = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        if (i == 3)
            place[0][3] = 5; // the last one placed by its matrix: a draw of its own
        GXLoadPosMtxImm(place, 0);
        GXSetCurrentMtx(0);
        GXLoadTexObj(&glyph, 0);
        GXBegin(0x80, 0, 4);
        quad_xyz(static_cast<float>(i), 0);
        GXEnd();
    }
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].vertex_count, 12u);
    EXPECT_EQ(all[1].vertex_count, 4u);
}

TEST_F(Draws, TrianglesThenAStripMergeWithGeneratedIndices) {
    position_format();
    GXBegin(0x90, 0, 3);
    for (int i = 0; i < 3; ++i)
        GXPosition3f32(0, 0, 0);
    GXEnd();
    GXBegin(0x98, 0, 4);
    for (int i = 0; i < 4; ++i)
        GXPosition3f32(0, 0, 0);
    GXEnd();
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(indices(all[0]), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 5, 4, 6}));
    EXPECT_EQ(all[0].vertex_count, 7u);
}

TEST_F(Draws, TwoTriangleListsMergeWithoutIndices) {
    position_format();
    for (int k = 0; k < 2; ++k) {
        GXBegin(0x90, 0, 3);
        for (int i = 0; i < 3; ++i)
            GXPosition3f32(0, 0, 0);
        GXEnd();
    }
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].vertex_count, 6u);
    EXPECT_EQ(all[0].index_count, 0u);
}

TEST_F(Draws, BatchesPastTheSixteenBitRangeDoNotMerge) {
    position_format();
    for (uint16_t n : {uint16_t{0xFFF0}, uint16_t{0x20}}) {
        GXBegin(0x90, 0, n);
        for (int i = 0; i < n; ++i)
            GXPosition3f32(0, 0, 0);
        GXEnd();
    }
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].vertex_count, 0xFFF0u - 0xFFF0u % 3);
}

TEST_F(Draws, LinesAndPointsAreInstancedQuads) {
    position_format();
    GXBegin(0xB0, 0, 5);
    for (int i = 0; i < 5; ++i)
        GXPosition3f32(0, 0, 0);
    GXEnd();
    GXBegin(0xB0, 0, 1);
    GXPosition3f32(0, 0, 0);
    GXEnd();
    GXBegin(0xB8, 0, 3);
    for (int i = 0; i < 3; ++i)
        GXPosition3f32(0, 0, 0);
    GXEnd();
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 2u) << "a line strip of one vertex draws nothing";
    EXPECT_EQ(all[0].instance_count, 4u);
    EXPECT_EQ(indices(all[0]), (std::vector<uint16_t>{0, 1, 3, 3, 2, 0}));
    EXPECT_EQ(all[0].triangles, 0);
    EXPECT_EQ(all[1].instance_count, 3u);
    const prism::gx::PipelineConfig& key = pipeline_builds().last_config;
    EXPECT_EQ(key.cull_mode, 0u) << "points are never culled";
    EXPECT_EQ(key.shader_config.flags & 3, 3);
}

TEST_F(Draws, QuadCountsDrawTheirWholeQuadsAndATrailingTriangle) {
    position_format();
    for (uint16_t n : {uint16_t{7}, uint16_t{6}}) {
        GXSetCullMode(n == 7 ? 1 : 2); // a state change between them: no merge
        GXBegin(0x80, 0, n);
        for (int i = 0; i < n; ++i)
            GXPosition3f32(0, 0, 0);
        GXEnd();
    }
    fifo::flush();
    const auto all = draws();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].index_count, 9u);
    EXPECT_EQ(indices(all[0]), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6}));
    EXPECT_EQ(all[1].index_count, 6u);
    EXPECT_EQ(all[1].vertex_count, 4u);
}

// Quads of any count, alone or merged after another batch, index each quad's two
// triangles (v, v+1, v+2), (v+2, v+3, v) and a trailing triangle.
TEST_F(Draws, QuadIndicesFollowEveryQuadAtAnyCountAndBase) {
    position_format();
    uint32_t cull = 1;
    for (uint16_t n : {8, 12, 19, 20, 27}) {
        cull = 3 - cull;
        GXSetCullMode(cull); // a state change before each pair: no merge
        for (int batch = 0; batch < 2; ++batch) {
            GXBegin(0x80, 0, n);
            for (int i = 0; i < n; ++i)
                GXPosition3f32(0, 0, 0);
            GXEnd();
        }
        fifo::flush();
        std::vector<uint16_t> want;
        for (uint16_t base : {uint16_t{0}, n}) {
            for (uint16_t v = 0; v + 4 <= n; v += 4)
                for (uint16_t k : {0, 1, 2, 2, 3, 0})
                    want.push_back(static_cast<uint16_t>(base + v + k));
            if (n % 4 == 3)
                for (uint16_t k : {0, 1, 2})
                    want.push_back(static_cast<uint16_t>(base + n - 3 + k));
        }
        const prism::gfx::GxDraw last = draws().back();
        EXPECT_EQ(last.vertex_count, 2u * n) << n << " vertices: the second batch merged";
        EXPECT_EQ(last.index_count, want.size()) << n;
        EXPECT_EQ(indices(last), want) << n;
    }
}

TEST_F(Draws, UnlitChannelsAndDisabledAlphaTestsKeyAlike) {
    position_format();
    auto key_after = [&](auto setup) {
        setup();
        GXBegin(0x90, 0, 3);
        for (int i = 0; i < 3; ++i)
            GXPosition3f32(0, 0, 0);
        GXEnd();
        fifo::flush();
        return pipeline_builds().last_config;
    };
    const auto a = key_after([] { GXSetChanCtrl(4, 0, 0, 1, 0, 0, 2); });
    const auto b = key_after([] { GXSetChanCtrl(4, 0, 1, 1, 3, 2, 1); });
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    const auto c = key_after([] { GXSetAlphaCompare(7, 10, 1, 7, 20); });
    const auto d = key_after([] { GXSetAlphaCompare(7, 99, 2, 7, 1); });
    EXPECT_EQ(std::memcmp(&c, &d, sizeof c), 0);
    const auto e = key_after([] { GXSetAlphaCompare(6, 99, 2, 7, 1); });
    EXPECT_NE(std::memcmp(&d, &e, sizeof d), 0);
}

// A draw names the pipeline that a configuration made afresh from the whole decoded state
// names, after a write of each register family that feeds it and of some that do not.
TEST_F(Draws, EveryDrawNamesThePipelineOfTheWholeDecodedState) {
    position_format();
    static uint8_t colours[16];
    int colour = 0; // 0 none, 1 direct, 2 through the array
    bool biased = false; // until then every map has LOD bias 0
    const Mtx34 moved = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"first draw", [] {}},
        {"stage count", [] { GXSetNumTevStages(2); }},
        {"colour inputs", [] { GXSetTevColorIn(1, 2, 4, 8, 15); }},
        {"colour operation", [] { GXSetTevColorOp(1, 1, 0, 0, 1, 1); }},
        {"order", [] { GXSetTevOrder(1, 0, 0, 5); }},
        {"swap mode", [] { GXSetTevSwapMode(1, 1, 2); }},
        {"swap table", [] { GXSetTevSwapModeTable(1, 3, 2, 1, 0); }},
        {"constant selection", [] { GXSetTevKColorSel(1, 12); }},
        {"indirect stage", [] { GXSetTevIndirect(1, 0, 0, 7, 1, 0, 0, 0, 0, 0); }},
        {"indirect count", [] { GXSetNumIndStages(1); }},
        {"indirect order", [] { GXSetIndTexOrder(0, 0, 1); }},
        {"blending", [] { GXSetBlendMode(1, 4, 5, 0); }},
        {"depth", [] { GXSetZMode(1, 1, 0); }},
        {"alpha compare", [] { GXSetAlphaCompare(4, 10, 0, 7, 0); }},
        {"fog", [] { GXSetFog(2, 0, 1, 0.1f, 100, GXColor{1, 2, 3, 4}); }},
        {"culling", [] { GXSetCullMode(1); }},
        {"colour update", [] { GXSetColorUpdate(0); }},
        {"destination alpha", [] { GXSetDstAlpha(1, 7); }},
        {"lit channel", [] { GXSetChanCtrl(4, 1, 0, 1, 1, 2, 1); }},
        {"texture generator", [] { GXSetTexCoordGen2(0, 1, 4, 60, 0, 125); }},
        {"direct colour",
         [&] {
             GXSetVtxDesc(11, 1);
             GXSetVtxAttrFmt(0, 11, 1, 5, 0);
             colour = 1;
         }},
        {"its format", [] { GXSetVtxAttrFmt(0, 11, 0, 5, 0); }},
        {"indexed colour",
         [&] {
             GXSetVtxDesc(11, 2);
             GXSetArray(11, colours, sizeof colours, 2, 0);
             colour = 2;
         }},
        {"its stride", [] { GXSetArray(11, colours, sizeof colours, 4, 0); }},
        {"its byte order", [] { GXSetArray(11, colours, sizeof colours, 4, 1); }},
        // Writes that only the uniforms and bindings read.
        {"a matrix", [&] { GXLoadPosMtxImm(moved, 0); }},
        {"a register colour", [] { GXSetTevColor(1, GXColor{9, 8, 7, 6}); }},
        {"the line width", [] { GXSetLineWidth(12, 1); }},
        {"a stage past the count", [] { GXSetTevColorIn(5, 1, 2, 3, 4); }},
        // Map 0, which stage 0 samples, with a LOD bias: the key says there is one.
        {"a sampled map's LOD bias",
         [&] {
             static uint8_t tile[32];
             GXTexObj obj;
             GXInitTexObj(&obj, tile, 8, 4, 1, 0, 0, 0);
             GXInitTexObjLOD(&obj, 1, 1, 0, 0, 1.0f, 0, 0, 0);
             GXLoadTexObj(&obj, 0);
             biased = true;
         }},
    };
    for (const auto& [what, apply] : steps) {
        apply();
        GXBegin(0x90, 0, 3);
        for (int i = 0; i < 3; ++i) {
            GXPosition3f32(static_cast<float>(i), 0, 0);
            if (colour == 1)
                GXColor4u8(1, 2, 3, 4);
            else if (colour == 2)
                GXColor1x8(static_cast<uint8_t>(i));
        }
        GXEnd();
        fifo::flush();
        prism::gx::PipelineInputs inputs;
        prism::gx::update_pipeline_inputs(inputs, 0x90, 0, prism::gfx::get_pass_sample_count());
        prism::gx::PipelineConfig fresh;
        prism::gx::default_pipeline_config(fresh);
        prism::gx::populate_pipeline_config(fresh, inputs);
        if (!biased && prism::gfx::gx::build_shader_info(fresh.shader_config).sampled_textures)
            fresh.shader_config.flags |= prism::gx::CONFIG_UNBIASED;
        ASSERT_FALSE(draws().empty());
        EXPECT_EQ(draws().back().pipeline,
                  prism::gfx::pipeline_id(prism::gfx::ShaderType::GX, &fresh, sizeof fresh))
            << what;
    }
}

TEST_F(Draws, SizedAndIndexedDrawsFromRawCommands) {
    position_format();
    GXBegin(0x90, 0, 0);
    GXEnd();
    fifo::flush(); // the format is in the draw state now
    Stream s;
    s.ext(0x40).u8(0x90).u32(36);
    for (int i = 0; i < 9; ++i)
        s.f32(static_cast<float>(i));
    s.ext(0x41).u8(0x90).u16(3).u32(3).u8(2).u8(0).u8(1).u8(0).u8(0).u8(0);
    for (int i = 0; i < 9; ++i)
        s.f32(static_cast<float>(i));
    prism::gx::command_processor(s.b.data(), static_cast<uint32_t>(s.b.size()), true);
    const auto all = draws();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].vertex_count, 3u);
    EXPECT_EQ(all[1].index_count, 3u);
    EXPECT_EQ(indices(all[1]), (std::vector<uint16_t>{2, 1, 0}));
}

TEST_F(Draws, DrawsWithoutAnActiveFrameAreDroppedAfterTheirState) {
    gxtest::LogCapture log;
    prism::gfx::finish();
    prism::gfx::end_frame();
    position_format();
    GXSetCullMode(1);
    GXBegin(0x90, 0, 3);
    for (int i = 0; i < 3; ++i)
        GXPosition3f32(0, 0, 0);
    GXEnd();
    fifo::flush();
    EXPECT_EQ(draw_state.cull_mode, 1u) << "the state still applies";
    EXPECT_LE(log.count("prism::gx::fifo: command_processor: no active frame -- GX draws dropped"),
              1);
    prism::gfx::begin_frame();
    EXPECT_TRUE(draws().empty());
}

TEST_F(Draws, IndexedArraysUploadWhatTheirIndicesNeed) {
    gxtest::LogCapture log;
    // The array lives in the program image: game memory, so the indices decide.
    static float positions[3 * 40];
    GXClearVtxDesc();
    GXSetVtxDesc(9, 2);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetArray(9, positions, 12, 12, 0); // a size that covers one vertex only
    GXBegin(0x90, 0, 3);
    GXPosition1x8(0);
    GXPosition1x8(9);
    GXPosition1x8(2);
    GXEnd();
    fifo::flush();
    EXPECT_EQ(static_cast<uint32_t>(draw_state.arrays[9].uploaded >> 32), 120u);
    EXPECT_EQ(log.count(fmt::format("prism::gx::fifo: array 9 at {:#x}: indices need 120 bytes, "
                                    "size is 12",
                                    reinterpret_cast<uintptr_t>(positions))),
              1);
    GXSetCullMode(1);
    GXBegin(0x90, 0, 3);
    GXPosition1x8(39);
    GXPosition1x8(0);
    GXPosition1x8(1);
    GXEnd();
    fifo::flush();
    EXPECT_EQ(static_cast<uint32_t>(draw_state.arrays[9].uploaded >> 32), 480u)
        << "a later draw needing more uploads again";
}

// An array of records read at one field (colours at offset 72 of 92-byte records) ends at
// the last record's field: n records need 92 (n - 1) + 4 bytes, so an array sized that
// way is neither reported short nor read past its end.
TEST_F(Draws, TheLastIndexedElementNeedsItsOwnBytesNotAWholeStride) {
    gxtest::LogCapture log;
    static uint8_t records[92 * 3];
    static float positions[3 * 3];
    GXClearVtxDesc();
    GXSetVtxDesc(9, 2);
    GXSetVtxDesc(11, 2);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetVtxAttrFmt(0, 11, 1, 5, 0);
    GXSetArray(9, positions, sizeof positions, 12, 0);
    GXSetArray(11, records + 72, 92 * 2 + 4, 92, 0);
    GXBegin(0x90, 0, 3);
    for (uint8_t i = 0; i < 3; ++i) {
        GXPosition1x8(i);
        GXColor1x8(i);
    }
    GXEnd();
    fifo::flush();
    EXPECT_EQ(static_cast<uint32_t>(draw_state.arrays[11].uploaded >> 32), 92u * 2 + 4);
    EXPECT_EQ(static_cast<uint32_t>(draw_state.arrays[9].uploaded >> 32), 36u);
    for (const std::string& line : log.all())
        EXPECT_EQ(line.find("indices need"), std::string::npos) << line;
}

// Sixteen-bit indices and the three indices of each normal-binormal-tangent vertex count
// alike: the largest of any of them decides, wherever in the draw it comes.
TEST_F(Draws, WideAndTripleIndicesUploadWhatTheirLargestNeeds) {
    static float positions[3 * 301];
    static float normals[3 * 8];
    GXClearVtxDesc();
    GXSetVtxDesc(9, 3);
    GXSetVtxDesc(10, 2);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetVtxAttrFmt(0, 10, 2, 4, 0);
    GXSetArray(9, positions, 12, 12, 0);
    GXSetArray(10, normals, 12, 12, 0);
    const uint16_t position[3] = {0, 300, 2};
    const uint8_t nbt[3][3] = {{0, 1, 2}, {1, 0, 7}, {3, 2, 1}};
    GXBegin(0x90, 0, 3);
    for (int v = 0; v < 3; ++v) {
        GXPosition1x16(position[v]);
        for (uint8_t index : nbt[v])
            GXNormal1x8(index);
    }
    GXEnd();
    fifo::flush();
    EXPECT_EQ(static_cast<uint32_t>(draw_state.arrays[9].uploaded >> 32), 301u * 12);
    EXPECT_EQ(static_cast<uint32_t>(draw_state.arrays[10].uploaded >> 32), 8u * 12);
}

// Arrays are read only where the runtime's game-memory rule allows, the rule textures
// follow: a mapped page the game does not own (here one that may not be read at all, which
// a residency check would pass) is refused with one error and never read.
TEST_F(Draws, ArraysOutsideGameMemoryAreNeverRead) {
    gxtest::LogCapture log;
    const long page = sysconf(_SC_PAGESIZE);
    void* guard = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(guard, MAP_FAILED);
    GXClearVtxDesc();
    GXSetVtxDesc(9, 2);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetArray(9, guard, 36, 12, 0);
    GXBegin(0x90, 0, 3);
    GXPosition1x8(0);
    GXPosition1x8(1);
    GXPosition1x8(2);
    GXEnd();
    fifo::flush();
    EXPECT_EQ(draw_state.arrays[9].uploaded, 0u);
    EXPECT_EQ(log.count(fmt::format("prism::gx::fifo: array 9 at {:#x}: 36 bytes are not game "
                                    "memory -- not uploaded",
                                    reinterpret_cast<uintptr_t>(guard))),
              1);
    munmap(guard, page);
}

} // namespace
