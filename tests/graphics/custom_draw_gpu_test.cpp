// Custom draws and encoder tasks: generational handles, payload limits, and the order in
// which the worker runs them within a frame on a headless SwiftShader device.
#include "graphics/frame/custom_draws.h"
#include "graphics/frame/offscreen_passes.h"
#include "tests/graphics/frame_gpu_fixture.h"

#include <fmt/format.h>

#include <cstring>
#include <string>
#include <vector>

namespace gfx = prism::gfx;
using jbx_test::FrameLog;

namespace {

// What the callbacks saw, in the worker's order.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> events;
    void add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
};
Seen g_seen;

void draw_callback(const gfx::CustomDrawContext& c, WGPURenderPassEncoder, const void* payload,
                   uint32_t size, void* user) {
    std::string e = static_cast<const char*>(user);
    e +=
        " " + std::to_string(size) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    if (size)
        e += " " + std::to_string(static_cast<const uint8_t*>(payload)[0]);
    g_seen.add(e);
}

void task_callback(const gfx::EncoderTaskContext& c, WGPUCommandEncoder encoder, const void*,
                   uint32_t, void* user) {
    g_seen.add(std::string(static_cast<const char*>(user)) + (encoder ? " encoder" : "") +
               (c.depth_view ? " depth " + std::to_string(c.width) : " no depth"));
}

class CustomDraw : public jbx_test::FrameGpu {
  protected:
    void SetUp() override {
        FrameGpu::SetUp();
        g_seen.events.clear();
    }
    static uint64_t draw_type(const char* tag) {
        gfx::DrawTypeDescriptor d;
        d.name = tag;
        d.callback = draw_callback;
        d.user_data = const_cast<char*>(tag);
        return gfx::register_draw_type(d);
    }
    static uint64_t task_type(const char* tag, bool depth = false) {
        gfx::EncoderTaskTypeDescriptor d;
        d.name = tag;
        d.callback = task_callback;
        d.user_data = const_cast<char*>(tag);
        d.needs_efb_depth = depth;
        return gfx::register_encoder_task_type(d);
    }
    static std::vector<std::string> seen() {
        gfx::render_worker::sync();
        std::lock_guard lock(g_seen.mutex);
        return g_seen.events;
    }
};

TEST_F(CustomDraw, ASlotIsReusedWithTheNextGenerationAndTheOldHandleIsRefused) {
    const uint64_t first = draw_type("a");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first >> 32, 1u) << "a new slot starts at generation 1";
    gfx::unregister_draw_type(first);
    const uint64_t second = draw_type("b");
    EXPECT_EQ(static_cast<uint32_t>(second), static_cast<uint32_t>(first));
    EXPECT_EQ(second >> 32, 2u);
    frame([&] {
        EXPECT_FALSE(gfx::push_custom_draw(first, nullptr, 0));
        EXPECT_TRUE(FrameLog::has("prism::gfx push_custom_draw: unregistered draw type " +
                                  fmt::format("{:#x}", first)));
        EXPECT_TRUE(gfx::push_custom_draw(second, nullptr, 0));
    });
    EXPECT_EQ(seen(), std::vector<std::string>{"b 0 64x48"});
    gfx::unregister_draw_type(first); // stale: ignored
    EXPECT_EQ(static_cast<uint32_t>(draw_type("c")), static_cast<uint32_t>(second) + 1);
}

TEST_F(CustomDraw, PayloadsUpTo128BytesAreCopiedInline) {
    const uint64_t type = draw_type("p");
    uint8_t bytes[129];
    std::memset(bytes, 9, sizeof bytes);
    frame([&] {
        EXPECT_TRUE(gfx::push_custom_draw(type, bytes, 128));
        EXPECT_FALSE(gfx::push_custom_draw(type, bytes, 129));
        EXPECT_TRUE(FrameLog::has(
            "prism::gfx push_custom_draw: payload size 129 exceeds inline payload size 128"));
        EXPECT_FALSE(gfx::push_custom_draw(type, nullptr, 4));
        EXPECT_TRUE(
            FrameLog::has("prism::gfx push_custom_draw: non-zero payload size with null payload"));
        EXPECT_TRUE(gfx::push_custom_draw(type, nullptr, 0));
        EXPECT_FALSE(gfx::push_custom_draw(0, nullptr, 0));
        EXPECT_TRUE(FrameLog::has("prism::gfx push_custom_draw: invalid draw type"));
        bytes[0] = 1; // copied at the push
    });
    EXPECT_EQ(seen(), (std::vector<std::string>{"p 128 64x48 9", "p 0 64x48"}));
    EXPECT_FALSE(gfx::push_custom_draw(type, nullptr, 0)) << "no frame";
    EXPECT_TRUE(FrameLog::has("prism::gfx push_custom_draw: called outside an active render pass"));
}

TEST_F(CustomDraw, AnEncoderTaskRunsBetweenThePassBeforeItAndTheContinuation) {
    const uint64_t draw = draw_type("draw");
    const uint64_t task = task_type("task");
    const uint64_t depth_task = task_type("depth task", true);
    frame([&] {
        const uint8_t before = 1, after = 2;
        ASSERT_TRUE(gfx::push_custom_draw(draw, &before, 1));
        ASSERT_TRUE(gfx::push_encoder_task(task, nullptr, 0));
        auto& r = gfx::recording();
        ASSERT_EQ(r.packet->passes.size(), 2u);
        EXPECT_TRUE(r.packet->passes[0].sealed);
        EXPECT_EQ(r.packet->tasks.size(), 1u);
        EXPECT_EQ(r.packet->passes[1].label, "EFB");
        EXPECT_FALSE(r.packet->passes[1].sealed);
        ASSERT_TRUE(gfx::push_custom_draw(draw, &after, 1));
        ASSERT_TRUE(gfx::push_encoder_task(depth_task, nullptr, 0));
        EXPECT_EQ(r.packet->passes[1].depth_store_op, uint32_t{WGPUStoreOp_Store});
    });
    EXPECT_EQ(seen(), (std::vector<std::string>{"draw 1 64x48 1", "task encoder no depth",
                                                "draw 1 64x48 2", "depth task encoder depth 64"}));
}

TEST_F(CustomDraw, ADepthTaskWithoutAnEfbDepthViewQueuesNothing) {
    const uint64_t task = task_type("t", true);
    frame([&] {
        gfx::current_pass()->depth_source_view = nullptr;
        EXPECT_FALSE(gfx::push_encoder_task(task, nullptr, 0));
        EXPECT_TRUE(gfx::recording().packet->tasks.empty());
        EXPECT_EQ(gfx::recording().packet->passes.size(), 1u);
        gfx::begin_offscreen(8, 8);
        EXPECT_FALSE(gfx::push_encoder_task(task_type("u"), nullptr, 0));
        EXPECT_TRUE(FrameLog::has(
            "prism::gfx push_encoder_task: unsupported while an offscreen pass is active"));
        gfx::end_offscreen();
    });
    EXPECT_TRUE(seen().empty());
}

TEST_F(CustomDraw, TypesUnregisteredAfterThePushAreSkippedAndNullCallbacksRefused) {
    const uint64_t draw = draw_type("gone");
    frame([&] {
        ASSERT_TRUE(gfx::push_custom_draw(draw, nullptr, 0));
        gfx::unregister_draw_type(draw);
    });
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(gfx::register_draw_type({}), 0u);
    EXPECT_TRUE(FrameLog::has("prism::gfx register_draw_type: draw callback is null"));
    EXPECT_EQ(gfx::register_encoder_task_type({}), 0u);
    EXPECT_TRUE(FrameLog::has("prism::gfx register_encoder_task_type: callback is null"));
}

} // namespace
