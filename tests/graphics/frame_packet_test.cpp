#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/render_worker.h"
#include "graphics/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gfx = prism::gfx;
using gfx::CommandType;
using gfx::FrameOpKind;

namespace {

struct SeenOp {
    uint64_t slot;
    FrameOpKind kind;
    uint32_t index;
    std::vector<const gfx::TextureUpload*> uploads;
    bool on_worker;
};
std::vector<SeenOp> g_ops;
std::vector<std::string> g_log;

void record_op(uint64_t slot, const gfx::FrameOp& op) {
    g_ops.push_back({slot,
                     op.kind,
                     op.index,
                     {op.uploads.begin(), op.uploads.end()},
                     gfx::render_worker::is_worker_thread()});
}

void capture_log(uint32_t level, const char* module, const char* message, size_t length) {
    g_log.push_back(std::to_string(level) + " " + module + " " + std::string(message, length));
}

class FramePacket : public ::testing::Test {
  protected:
    void SetUp() override {
        g_ops.clear();
        g_log.clear();
        prism::set_log_callback(capture_log);
        gfx::set_frame_op_executor(record_op);
        auto& r = gfx::recording();
        r.packets[0].reset();
        r.packets[1].reset();
        r.packets[0].spare_commands.clear();
        r.packet = &r.packets[0];
        r.slot = 0;
        r.pass_index = gfx::kNoPass;
        r.draw_count = 0;
        r.last_viewport = {};
        r.last_scissor = {};
    }
    void TearDown() override {
        gfx::render_worker::stop();
        gfx::set_frame_op_executor(nullptr);
        prism::set_log_callback(nullptr);
        auto& r = gfx::recording();
        r.packet = nullptr;
        r.pass_index = gfx::kNoPass;
        r.packets[0].reset();
    }

    static gfx::RenderPassDescriptor pass(uint32_t w = 640, uint32_t h = 480) {
        gfx::RenderPassDescriptor d;
        d.label = "EFB";
        d.width = w;
        d.height = h;
        return d;
    }
    static gfx::RenderPass& current() {
        auto& r = gfx::recording();
        return r.packet->passes[r.pass_index];
    }
    static std::vector<CommandType> kinds(const gfx::RenderPass& p) {
        std::vector<CommandType> out;
        for (const auto& c : p.commands)
            out.push_back(c.type);
        return out;
    }
};

} // namespace

TEST_F(FramePacket, NewPassStartsWithItsFullViewportAndScissor) {
    auto d = pass(320, 240);
    d.color_load_op = WGPULoadOp_Clear;
    d.clear_color[0] = 0.25;
    gfx::begin_render_pass(d);
    const auto& p = current();
    EXPECT_EQ(p.label, "EFB");
    EXPECT_TRUE(p.clear_color_flag);
    EXPECT_FALSE(p.clear_depth_flag);
    EXPECT_EQ(p.clear_color[0], 0.25f);
    EXPECT_EQ(p.pending_copy.format, 6u);
    ASSERT_EQ(kinds(p), (std::vector{CommandType::SetViewport, CommandType::SetScissor}));
    const auto& v = p.commands[0].payload.viewport;
    EXPECT_EQ(v.width, 320.0f);
    EXPECT_EQ(v.height, 240.0f);
    EXPECT_EQ(v.zfar, 1.0f);
    EXPECT_EQ(p.commands[1].payload.scissor.width, 320u);
    EXPECT_FALSE(p.has_draws) << "state commands are no draws";
    EXPECT_EQ(gfx::get_render_target_size(), 320u | (uint64_t{240} << 32));
}

TEST_F(FramePacket, RedundantViewportsAndScissorsAreDropped) {
    gfx::begin_render_pass(pass());
    gfx::Viewport v{10, 20, 100, 50, 0.25f, 0.75f};
    gfx::set_viewport(v);
    gfx::set_viewport(v);
    EXPECT_EQ(current().commands.size(), 3u);
    v.znear = 0.5f;
    gfx::set_viewport(v);
    EXPECT_EQ(current().commands.size(), 4u);
    v.x = NAN;
    gfx::set_viewport(v);
    gfx::set_viewport(v); // NaN never equals the last one
    EXPECT_EQ(current().commands.size(), 6u);

    gfx::set_scissor({0, 0, 640, 480}); // what the pass began with
    EXPECT_EQ(current().commands.size(), 6u);
    gfx::set_scissor({1, 0, 640, 480});
    EXPECT_EQ(current().commands.size(), 7u);
}

TEST_F(FramePacket, ScissorWithoutAPassIsDroppedButRemembered) {
    gfx::set_scissor({5, 6, 7, 8});
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "2 prism::gfx Dropping command SetScissor");
    const auto& last = gfx::recording().last_scissor;
    EXPECT_EQ(last.x, 5u);
    EXPECT_EQ(last.height, 8u);
    gfx::set_scissor({5, 6, 7, 8});
    EXPECT_EQ(g_log.size(), 1u) << "the same rectangle again is redundant";
}

TEST_F(FramePacket, OnlyATrailingGxDrawIsMergeable) {
    EXPECT_EQ(gfx::get_mergeable_draw(), nullptr) << "no pass";
    gfx::begin_render_pass(pass());
    EXPECT_EQ(gfx::get_mergeable_draw(), nullptr) << "after SetScissor";

    gfx::GxDraw draw;
    draw.pipeline = 77;
    draw.vertex_count = 3;
    gfx::push_draw(draw);
    gfx::GxDraw* merge = gfx::get_mergeable_draw();
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->pipeline, 77u);
    merge->vertex_count += 3;
    EXPECT_EQ(current().commands.back().payload.draw.gx.vertex_count, 6u);
    EXPECT_TRUE(current().has_draws);
    EXPECT_EQ(gfx::recording().draw_count, 1u);

    gfx::CommandPayload custom;
    custom.custom.type_handle = 5;
    custom.custom.payload_size = 128;
    gfx::append_command(CommandType::CustomDraw, custom);
    EXPECT_EQ(gfx::get_mergeable_draw(), nullptr) << "after CustomDraw";

    gfx::push_rmlui_draw({});
    EXPECT_EQ(gfx::get_mergeable_draw(), nullptr) << "after a UI draw";
    gfx::push_efb_copy_draw({});
    EXPECT_EQ(gfx::get_mergeable_draw(), nullptr) << "after a clear draw";
    gfx::set_scissor({1, 2, 3, 4});
    EXPECT_EQ(gfx::get_mergeable_draw(), nullptr);
    EXPECT_EQ(gfx::recording().draw_count, 3u);
}

TEST_F(FramePacket, TextureCopyClosesThePassAndFollowsIt) {
    gfx::begin_render_pass(pass());
    gfx::push_draw({});
    gfx::queue_texture_copy({}, {}, {16, 16, 1});
    ASSERT_EQ(g_ops.size(), 2u);
    EXPECT_EQ(g_ops[0].kind, FrameOpKind::RenderPass);
    EXPECT_EQ(g_ops[0].index, 0u);
    EXPECT_EQ(g_ops[1].kind, FrameOpKind::TextureCopy);
    EXPECT_EQ(g_ops[1].index, 0u);
    EXPECT_EQ(gfx::recording().packets[0].op_count, 2);

    gfx::push_draw({});
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "2 prism::gfx Dropping command Draw") << "a new pass is needed";
    gfx::begin_render_pass(pass());
    gfx::push_draw({});
    EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(FramePacket, UploadsRideOnTheNextOpOnly) {
    auto& packet = gfx::recording().packets[0];
    gfx::begin_render_pass(pass());
    packet.uploads.emplace_back();
    packet.uploads.emplace_back();
    gfx::begin_render_pass(pass()); // seals pass 0 with both uploads
    gfx::begin_render_pass(pass()); // pass 1: no new uploads
    packet.uploads.emplace_back();
    gfx::end_render_pass(false);
    ASSERT_EQ(g_ops.size(), 3u);
    EXPECT_EQ(g_ops[0].uploads,
              (std::vector<const gfx::TextureUpload*>{&packet.uploads[0], &packet.uploads[1]}));
    EXPECT_TRUE(g_ops[1].uploads.empty());
    EXPECT_EQ(g_ops[2].uploads, (std::vector<const gfx::TextureUpload*>{&packet.uploads[2]}));
    EXPECT_EQ(packet.attached_uploads, 3u);
}

// Vertices of any length from any offset of a stream land verbatim at their range, each
// after the last at its alignment; reserved indices are written where their range says.
TEST_F(FramePacket, PushedVerticesAndReservedIndicesLandWhereTheirRangesSay) {
    std::vector<uint8_t> stream(5000);
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<uint8_t>(i * 7 + 3);
    auto& packet = *gfx::recording().packet;
    uint64_t end = 0;
    const struct {
        size_t from, size, alignment;
    } pushes[] = {{0, 1, 0}, {1, 63, 4}, {3, 64, 4}, {5, 65, 0}, {2, 200, 4}, {7, 4099, 4}};
    for (const auto& p : pushes) {
        const gfx::Range r = gfx::push_verts(stream.data() + p.from, p.size, p.alignment);
        const uint64_t at = p.alignment ? (end + p.alignment - 1) / p.alignment * p.alignment : end;
        EXPECT_EQ(r.offset(), at) << p.size;
        EXPECT_EQ(r.size(), p.size);
        EXPECT_EQ(std::vector<uint8_t>(packet.vertices.data() + r.offset(),
                                       packet.vertices.data() + r.offset() + p.size),
                  std::vector<uint8_t>(stream.begin() + p.from, stream.begin() + p.from + p.size))
            << p.size;
        end = at + p.size;
    }
    EXPECT_EQ(packet.vertices.size(), end);
    const uint8_t two[2] = {9, 9};
    gfx::push_indices(two, 2, 0);
    gfx::Range r;
    uint16_t* at = gfx::reserve_indices(5, 4, r);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(r.offset(), 4u);
    EXPECT_EQ(r.size(), 10u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(at), packet.indices.data() + 4);
    EXPECT_EQ(packet.indices.size(), 14u);
}

TEST_F(FramePacket, MadeOpsCarryTheBufferFillLevels) {
    auto& packet = gfx::recording().packets[0];
    gfx::Range range;
    const uint8_t bytes[12] = {};
    ASSERT_TRUE(packet.vertices.append(bytes, 12, 0, range));
    ASSERT_TRUE(packet.uniforms.append(bytes, 4, 0, range));
    packet.tasks.emplace_back();
    gfx::FrameOp op = gfx::make_frame_op(packet, FrameOpKind::EncoderTask, 0);
    EXPECT_EQ(op.task, &packet.tasks[0]);
    EXPECT_EQ(op.pass, nullptr);
    EXPECT_EQ(op.copy, nullptr);
    EXPECT_EQ(op.vertex_fill, 12u);
    EXPECT_EQ(op.uniform_fill, 4u);
    EXPECT_EQ(op.index_fill, 0u);
    EXPECT_EQ(gfx::make_frame_op(packet, FrameOpKind::RenderPass, 3).pass, nullptr);
}

TEST_F(FramePacket, ResetKeepsAtMost32SpareVectorsAnd2MiB) {
    auto& packet = gfx::recording().packets[0];
    for (int i = 0; i < 40; ++i)
        gfx::begin_render_pass(pass());
    gfx::end_render_pass(false);
    packet.reset();
    EXPECT_EQ(packet.spare_commands.size(), 32u);
    EXPECT_TRUE(packet.passes.empty());
    EXPECT_EQ(packet.op_count, 0);
    for (const auto& spare : packet.spare_commands) {
        EXPECT_TRUE(spare.empty());
        EXPECT_GT(spare.capacity(), 0u);
    }

    // A recycled vector serves the next pass.
    gfx::recording().pass_index = gfx::kNoPass;
    gfx::begin_render_pass(pass());
    EXPECT_EQ(packet.spare_commands.size(), 31u);
    gfx::end_render_pass(false);

    packet.reset();
    packet.spare_commands.clear();
    const size_t big = 700 * 1024 / sizeof(gfx::Command);
    for (int i = 0; i < 4; ++i) {
        packet.passes.emplace_back();
        packet.passes.back().commands.reserve(big);
    }
    packet.reset();
    uint64_t bytes = 0;
    for (const auto& spare : packet.spare_commands)
        bytes += spare.capacity() * sizeof(gfx::Command);
    EXPECT_EQ(packet.spare_commands.size(), 2u);
    EXPECT_LE(bytes, gfx::kMaxSpareCommandBytes);
}

TEST_F(FramePacket, ResetKeepsTheBuffersOwnMemoryEmptyAndDropsBoundMemory) {
    auto& packet = gfx::recording().packets[0];
    const uint8_t bytes[16] = {7, 7, 7, 7};
    gfx::Range range;
    ASSERT_TRUE(packet.vertices.append(bytes, sizeof bytes, 0, range));
    uint8_t staging[64] = {};
    packet.indices.bind(staging, sizeof staging);
    ASSERT_TRUE(packet.indices.append(bytes, sizeof bytes, 0, range));
    const uint8_t* memory = packet.vertices.data();
    packet.reset();
    EXPECT_EQ(packet.vertices.data(), memory);
    EXPECT_EQ(packet.vertices.size(), 0u);
    EXPECT_EQ(packet.vertices.data()[0], 0);
    EXPECT_EQ(packet.indices.data(), nullptr) << "staging memory stays with its frame";
    EXPECT_EQ(packet.indices.size(), 0u);
}

TEST_F(FramePacket, SampleCountAndTargetSizeFollowTheOpenPass) {
    auto& r = gfx::recording();
    r.window.fb_width = 1280;
    r.window.fb_height = 960;
    EXPECT_EQ(gfx::get_render_target_size(), 1280u | (uint64_t{960} << 32));
    EXPECT_EQ(gfx::get_pass_sample_count(), 1u);
    auto d = pass(100, 50);
    d.sample_count = 4;
    gfx::begin_render_pass(d);
    EXPECT_EQ(gfx::get_pass_sample_count(), 4u);
    EXPECT_EQ(gfx::get_render_target_size(), 100u | (uint64_t{50} << 32));
    EXPECT_FALSE(gfx::is_offscreen_active());
    r.window = {};
}

TEST_F(FramePacket, PaletteConversionsJoinTheOpenPass) {
    gfx::queue_palette_conversion({});
    EXPECT_EQ(g_log.size(), 1u);
    gfx::begin_render_pass(pass());
    gfx::PaletteConversion conversion;
    conversion.variant = 2;
    gfx::queue_palette_conversion(std::move(conversion));
    ASSERT_EQ(current().palette_conversions.size(), 1u);
    EXPECT_EQ(current().palette_conversions[0].variant, 2);
}

TEST_F(FramePacket, OpsRunOnTheWorkerInRecordingOrder) {
    gfx::render_worker::start();
    auto& packet = gfx::recording().packets[0];
    packet.frame = 41;
    for (int i = 0; i < 5; ++i) {
        gfx::begin_render_pass(pass());
        gfx::push_draw({});
        gfx::queue_texture_copy({}, {}, {1, 1, 1});
    }
    gfx::render_worker::sync();
    ASSERT_EQ(g_ops.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(g_ops[i].kind, i % 2 ? FrameOpKind::TextureCopy : FrameOpKind::RenderPass);
        EXPECT_EQ(g_ops[i].index, i / 2);
        EXPECT_TRUE(g_ops[i].on_worker);
    }
}

TEST(FramePacketDeathTest, AppendingToASealedPassIsFatal) {
    EXPECT_DEATH(
        {
            prism::set_log_callback(nullptr);
            auto& r = gfx::recording();
            r.packet = &r.packets[0];
            r.slot = 0;
            gfx::RenderPassDescriptor d;
            d.width = 8;
            gfx::begin_render_pass(d);
            gfx::seal_pass(0, 0);
            gfx::push_draw({});
        },
        "\\[fatal\\] \\[prism::gfx\\] Attempted to append command Draw to sealed render pass 0");
    EXPECT_DEATH(
        {
            prism::set_log_callback(nullptr);
            auto& r = gfx::recording();
            r.packet = &r.packets[0];
            gfx::RenderPassDescriptor d;
            gfx::begin_render_pass(d);
            gfx::seal_pass(0, r.pass_index);
            gfx::queue_palette_conversion({});
        },
        "Attempted to append palette conversion to sealed render pass");
}
