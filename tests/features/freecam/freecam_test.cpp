// The free camera flying the real camera 0: its orientation from the game camera, the
// mouse, wheel, keys and touch input, the pitch clamp, the stick's dead zone, the input
// it refuses, and the game camera handed back when it is switched off.
#include "features/features.h"
#include "features/freecam/freecam.h"
#include "graphics/sdl3_adapter/sdl3_events.h"
#include "graphics/sdl3_adapter/sdl3_input.h"
#include "src/game/scene3d/scene_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kEps = 0.01f;

SDL3_Event mouse_motion(float xrel, float yrel, uint32_t state) {
    SDL3_Event e{};
    e.motion.type = SDL3_EVENT_MOUSE_MOTION;
    e.motion.state = state;
    e.motion.xrel = xrel, e.motion.yrel = yrel;
    return e;
}

SDL3_Event wheel(float y) {
    SDL3_Event e{};
    e.wheel.type = SDL3_EVENT_MOUSE_WHEEL;
    e.wheel.y = y;
    return e;
}

SDL3_Event finger(uint32_t type, uint64_t id, float x, float y) {
    SDL3_Event e{};
    e.tfinger.type = type;
    e.tfinger.fingerID = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

class Freecam : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = Ky3DCamera[0];
        game_camera({0, 0, 0}, {0, 10, 10});
        jbx_freecam_set_enabled(0);
        jbx_freecam_reset_input();
        jbx_sdl3_override_keyboard_state(keys_, kKeys);
    }
    void TearDown() override {
        jbx_freecam_set_enabled(0);
        jbx_freecam_reset_input();
        jbx_sdl3_override_keyboard_state(nullptr, 0);
        Ky3DCamera[0] = saved_;
    }
    static void game_camera(Vec3 pos, Vec3 target) {
        Ky3DCamera[0].fov = 45.0f;
        Ky3DCamera[0].pos = pos;
        Ky3DCamera[0].up = {0, 1, 0};
        Ky3DCamera[0].target = target;
    }
    // One frame: the events, the poll and the scene pass's apply.
    void frame(std::initializer_list<SDL3_Event> events = {}) {
        for (const SDL3_Event& e : events)
            jbx_freecam_handle_event(&e);
        jbx_freecam_poll_input();
        jbx_freecam_apply();
    }
    // Enables the camera and orients it from the game camera.
    void start() {
        jbx_freecam_set_enabled(1);
        frame();
    }
    static float moved() {
        const Vec3 p = Ky3DCamera[0].pos;
        return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    }
    static constexpr int kKeys = 512;
    bool keys_[kKeys] = {};
    KY3DCAMERA saved_{};
};

TEST_F(Freecam, TheFirstApplyTakesItsViewFromTheGameCamera) {
    start();
    const jbx_freecam_view v = jbx_freecam_view_get();
    EXPECT_NEAR(v.yaw, 0, kEps);
    EXPECT_NEAR(v.pitch, 45, kEps);
    EXPECT_NEAR(Ky3DCamera[0].target.x, 0, 0.1);
    EXPECT_NEAR(Ky3DCamera[0].target.y, 707.1, 0.1);
    EXPECT_NEAR(Ky3DCamera[0].target.z, 707.1, 0.1);
    EXPECT_GT(Ky3DCamera[0].up.y, 0);

    jbx_freecam_set_enabled(0);
    game_camera({0, 0, 0}, {10, 0, 0});
    start();
    EXPECT_NEAR(jbx_freecam_view_get().yaw, 90, kEps) << "looking along +x";
}

TEST_F(Freecam, MouseWheelAndKeysTurnAndMoveIt) {
    start();
    frame({mouse_motion(10, 0, 1u << 2)});
    EXPECT_NEAR(jbx_freecam_view_get().yaw, -2.2, kEps) << "a right-drag of 10 pixels";
    frame({mouse_motion(10, 0, 1u << 0)});
    EXPECT_NEAR(jbx_freecam_view_get().yaw, -2.2, kEps) << "without the right button";

    const struct {
        std::vector<int> keys;
        SDL3_Event event;
        float distance; // from the origin after one frame from it
        float dy;
    } cases[] = {
        {{}, wheel(1), 120, 120 * std::sin(45 * 0.017453292f)},
        {{26, 225}, {}, 60, 60 * std::sin(45 * 0.017453292f)}, // W with Shift
        {{26, 225, 224}, {}, 60, 60 * std::sin(45 * 0.017453292f)},
        {{26, 228}, {}, 3.75f, 3.75f * std::sin(45 * 0.017453292f)}, // W with Ctrl
        {{26, 22}, {}, 0, 0},                                         // W and S
        {{20}, {}, 15, -15},                                          // Q
        {{8, 229}, {}, 60, 60},                                       // E with Shift
    };
    for (const auto& c : cases) {
        jbx_freecam_set_enabled(0);
        game_camera({0, 0, 0}, {0, 10, 10});
        start();
        for (int k : c.keys)
            keys_[k] = true;
        frame({c.event});
        for (int k : c.keys)
            keys_[k] = false;
        EXPECT_NEAR(moved(), c.distance, kEps) << c.keys.size() << " keys";
        EXPECT_NEAR(Ky3DCamera[0].pos.y, c.dy, kEps) << c.keys.size() << " keys";
    }
}

TEST_F(Freecam, PitchStaysWithin89Degrees) {
    start();
    for (float step : {1000.0f, -5000.0f}) {
        jbx_freecam_add_input(0, step, 0, 0, 0, 0);
        jbx_freecam_apply();
        EXPECT_FLOAT_EQ(jbx_freecam_view_get().pitch, step > 0 ? 89 : -89);
        EXPECT_GT(Ky3DCamera[0].up.y, 0);
    }
}

TEST_F(Freecam, TheStickTurnsOnlyBeyondItsDeadZone) {
    EXPECT_EQ(jbx_freecam_stick_turn(6553), 0.0f);
    EXPECT_EQ(jbx_freecam_stick_turn(-6553), 0.0f);
    EXPECT_NEAR(jbx_freecam_stick_turn(6881), -0.546, 0.001);
    EXPECT_NEAR(jbx_freecam_stick_turn(32767), -2.6, 0.001);
}

TEST_F(Freecam, OneFingerLooksAndTwoFingersPanAndPinch) {
    start();
    frame({finger(SDL3_EVENT_FINGER_DOWN, 7, 0.5f, 0.5f),
           finger(SDL3_EVENT_FINGER_MOTION, 7, 0.51f, 0.5f)});
    EXPECT_NEAR(jbx_freecam_view_get().yaw, -2, kEps);
    // A second finger: the first one's move pans and widens the pinch.
    const Vec3 before = Ky3DCamera[0].pos;
    frame({finger(SDL3_EVENT_FINGER_DOWN, 8, 0.71f, 0.5f),
           finger(SDL3_EVENT_FINGER_MOTION, 7, 0.50f, 0.5f)});
    const jbx_freecam_view v = jbx_freecam_view_get();
    EXPECT_NEAR(v.yaw, -2, kEps) << "two fingers do not turn";
    const Vec3 after = Ky3DCamera[0].pos;
    EXPECT_NE(after.x, before.x);
    // Strafe -1800 x -0.01 x 0.5 = 9 along R, pinch +0.01 x 2600 = 26 along F.
    const float yaw = v.yaw * 0.017453292f, pitch = v.pitch * 0.017453292f;
    EXPECT_NEAR(after.x - before.x, 9 * -std::cos(yaw) + 26 * std::cos(pitch) * std::sin(yaw),
                0.05);
    EXPECT_NEAR(after.y - before.y, 26 * std::sin(pitch), 0.05);
}

TEST_F(Freecam, BadTouchAndMouseInputIsIgnored) {
    start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Eight fingers fill the slots; a ninth, and positions off the window, are ignored.
    for (uint64_t id = 1; id <= 8; ++id)
        frame({finger(SDL3_EVENT_FINGER_DOWN, id, 0.1f * id, 0.5f)});
    const Vec3 pos = Ky3DCamera[0].pos;
    const float yaw = jbx_freecam_view_get().yaw;
    frame({finger(SDL3_EVENT_FINGER_DOWN, 9, 0.5f, 0.5f),
           finger(SDL3_EVENT_FINGER_MOTION, 9, 0.9f, 0.9f)});
    for (uint64_t id = 2; id <= 8; ++id)
        frame({finger(SDL3_EVENT_FINGER_UP, id, 0, 0)});
    frame({finger(SDL3_EVENT_FINGER_MOTION, 9, 0.2f, 0.2f),
           finger(SDL3_EVENT_FINGER_MOTION, 1, 5.0f, 0.5f),
           finger(SDL3_EVENT_FINGER_MOTION, 1, nan, 0.5f), mouse_motion(nan, 3, 1u << 2),
           wheel(std::numeric_limits<float>::infinity())});
    EXPECT_EQ(jbx_freecam_view_get().yaw, yaw);
    EXPECT_EQ(Ky3DCamera[0].pos.x, pos.x);
    EXPECT_EQ(Ky3DCamera[0].pos.y, pos.y);
    EXPECT_EQ(Ky3DCamera[0].pos.z, pos.z);
}

TEST_F(Freecam, ResetAndAnInactiveCameraDropTheInput) {
    start();
    const SDL3_Event drag = mouse_motion(10, 0, 1u << 2);
    jbx_freecam_handle_event(&drag);
    jbx_freecam_reset_input();
    frame();
    EXPECT_NEAR(jbx_freecam_view_get().yaw, 0, kEps);
    jbx_freecam_set_enabled(0);
    const Vec3 pos = Ky3DCamera[0].pos;
    keys_[26] = true;
    frame({drag});
    keys_[26] = false;
    EXPECT_EQ(Ky3DCamera[0].pos.z, pos.z);
}

TEST_F(Freecam, SwitchingOffGivesTheGameItsCameraBack) {
    start();
    // The game moves its camera; the free camera's next apply keeps what the game set.
    game_camera({5, 6, 7}, {5, 6, 100});
    keys_[26] = true;
    frame();
    keys_[26] = false;
    EXPECT_NE(Ky3DCamera[0].pos.x, 5);
    jbx_freecam_set_enabled(0);
    EXPECT_EQ(Ky3DCamera[0].pos.x, 5);
    EXPECT_EQ(Ky3DCamera[0].pos.z, 7);
    EXPECT_EQ(Ky3DCamera[0].target.z, 100);
    // On again: the view comes from the game camera once more.
    start();
    EXPECT_NEAR(jbx_freecam_view_get().pitch, 0, kEps);
    EXPECT_NEAR(Ky3DCamera[0].pos.x, 5, kEps);
    // Without camera 0 nothing is written.
    Ky3DCamera[0].fov = -1;
    jbx_freecam_add_input(0, 0, 0, 0, 100, 0);
    jbx_freecam_apply();
    EXPECT_NEAR(Ky3DCamera[0].pos.z, 7, kEps);
}

} // namespace
