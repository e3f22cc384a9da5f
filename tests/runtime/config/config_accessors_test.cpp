// The accessors' fixed answers without the launcher, the record's answers with it, and
// the live settings that wait for the next frame boundary.
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "tests/runtime/config/fake_desktop.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ConfigAccessors : public ::testing::Test {
  protected:
    void SetUp() override {
        launcher_config_reset();
        jbx_enh_reset();
        dir = make_temp_dir("config_accessors");
        path = dir + "/jbx_config.json";
    }
    void TearDown() override { launcher_config_reset(); }

    void launcher_on(const std::string& text) {
        env_scope l("JBX_LAUNCHER", "1");
        write_file(path, text);
        launcher_config_use_path(path.c_str());
        testing::internal::CaptureStdout();
        load_launcher_config(false, false, nullptr);
        testing::internal::GetCapturedStdout();
        jbx_enh_latch();
    }

    fake_desktop_scope fake;
    env_scope msaa{"JBX_MSAA", nullptr};
    env_scope ssaa{"JBX_SSAA", nullptr};
    env_scope fxaa{"JBX_FXAA", nullptr};
    std::string dir, path;
};

TEST_F(ConfigAccessors, FixedAnswersWithTheLauncherOff) {
    EXPECT_TRUE(launcher_inactive());
    EXPECT_EQ(config_tick_hz(), 0.0);
    EXPECT_EQ(config_vsync(), 1);
    EXPECT_STREQ(config_display_name(), "primary");
    EXPECT_EQ(config_backend_id(), 0u);
    EXPECT_EQ(config_aspect_lock(), 1);
    int32_t x = 5, y = 5;
    EXPECT_FALSE(config_window_pos(&x, &y));
    EXPECT_STREQ(config_content_root(), "");
    EXPECT_STREQ(saves_dir_path(), "");
    config_window_pos_set(10, 20); // saves nothing, changes nothing
    EXPECT_EQ(launcher_config()->window_x, -1);
    EXPECT_STREQ(build_version(), "de23137");
}

TEST_F(ConfigAccessors, RecordAnswersWithTheLauncherOn) {
    launcher_on("{\"game.tick_hz\": 59.94, \"video.vsync\": false, \"video.display\": \"DELL\","
                " \"video.window_x\": 10, \"video.window_y\": -1}");
    EXPECT_EQ(config_tick_hz(), 59.94);
    EXPECT_EQ(config_vsync(), 0);
    EXPECT_STREQ(config_display_name(), "DELL");
    int32_t x = 0, y = 0;
    ASSERT_TRUE(config_window_pos(&x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -1);
    EXPECT_NE(std::string(saves_dir_path()).find("/saves"), std::string::npos);
}

TEST_F(ConfigAccessors, BackendIds) {
    struct {
        const char* name;
        uint32_t id;
    } cases[] = {{"d3d11", 1},    {"d3d12", 2},  {"metal", 3}, {"vulkan", 4}, {"opengl", 5},
                 {"opengles", 6}, {"webgpu", 7}, {"auto", 0},  {"Vulkan", 0}};
    launcher_on("{}");
    for (const auto& c : cases) {
        snprintf(launcher_config()->backend, sizeof launcher_config()->backend, "%s", c.name);
        EXPECT_EQ(config_backend_id(), c.id) << c.name;
    }
}

TEST_F(ConfigAccessors, WindowPositionIsSavedWhenItChanges) {
    launcher_on("{}");
    config_window_pos_set(-1, -1);
    EXPECT_EQ(read_file(path), "{}");
    config_window_pos_set(30, 40);
    EXPECT_NE(read_file(path).find("\"video.window_x\": 30,\n    \"video.window_y\": 40,"),
              std::string::npos);
}

TEST_F(ConfigAccessors, AntiAliasingOfTheEffectiveValue) {
    struct {
        int32_t aa, samples;
        bool fxaa;
        float scale;
    } cases[] = {{0, 1, false, 1.0f},
                 {1, 4, false, 1.0f},
                 {2, 1, true, 1.0f},
                 {3, 1, false, 1.5f},
                 {4, 1, false, 2.0f}};
    for (const auto& c : cases) {
        jbx_enh_settings s;
        jbx_enh_preset_values(1, &s);
        s.aa = c.aa;
        jbx_enh_apply(&s);
        EXPECT_EQ(config_msaa_samples(), c.samples) << c.aa;
        EXPECT_EQ(config_fxaa(), c.fxaa) << c.aa;
        EXPECT_EQ(config_ssaa_scale(), c.scale) << c.aa;
    }
}

TEST_F(ConfigAccessors, VoiceCountChangeWaitsForTheBoundary) {
    launcher_on("{\"enhancements.sfx_voices\": 16}");
    EXPECT_EQ(jbx_enh_sfx_voices(), 16);
    launcher_config()->sfx_voices = 32;
    config_enhancements_commit();
    EXPECT_EQ(jbx_enh_sfx_voices(), 32);
    EXPECT_EQ(fake.d.voice_limit_calls, 0);
    EXPECT_NE(read_file(path).find("\"enhancements.sfx_voices\": 32,"), std::string::npos);
    apply_pending_settings();
    EXPECT_EQ(fake.d.voice_limit_calls, 1);
    EXPECT_EQ(fake.d.shadow_applies, 0);
    apply_pending_settings();
    EXPECT_EQ(fake.d.voice_limit_calls, 1);
}

TEST_F(ConfigAccessors, ShadowQualityChangeWaitsForTheBoundary) {
    launcher_on("{}");
    launcher_config()->shadow_quality = 16;
    config_enhancements_commit();
    EXPECT_EQ(fake.d.shadow_applies, 0);
    apply_pending_settings();
    EXPECT_EQ(fake.d.shadow_applies, 1);
    EXPECT_EQ(fake.d.fi_resets, 1);
    EXPECT_EQ(fake.d.voice_limit_calls, 0);
}

TEST_F(ConfigAccessors, AntiAliasingRequestAppliesAtTheBoundary) {
    EXPECT_EQ(aa_mode_request(3), 0);
    EXPECT_TRUE(fake.d.aa_calls.empty());
    apply_pending_settings();
    EXPECT_EQ(fake.d.aa_calls, std::vector<std::string>{"1/1.5/0"});
    EXPECT_EQ(fake.d.fi_resets, 1);
    aa_mode_request(1);
    apply_pending_settings();
    aa_mode_request(2);
    apply_pending_settings();
    apply_pending_settings();
    EXPECT_EQ(fake.d.aa_calls, (std::vector<std::string>{"1/1.5/0", "4/1.0/0", "1/1.0/1"}));
}

TEST_F(ConfigAccessors, AntiAliasingRequestRefusedUnderAnOverrideIsReported) {
    setenv("JBX_SSAA", "2", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(aa_mode_request(1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[JBX-AA] anti-aliasing request 1 not applied -- JBX_SSAA is set and keeps "
              "deciding\n");
    apply_pending_settings();
    EXPECT_TRUE(fake.d.aa_calls.empty());
}

TEST_F(ConfigAccessors, PresetIdAndApply) {
    launcher_on("{}");
    EXPECT_EQ(config_preset_id(), 3);
    config_apply_preset(1);
    EXPECT_EQ(config_preset_id(), 1);
    EXPECT_EQ(launcher_config()->heap_scale, 1);
    EXPECT_EQ(read_file(path), "{}"); // not saved until committed
    launcher_config()->aa = 4;
    EXPECT_EQ(config_preset_id(), 0);
}

TEST_F(ConfigAccessors, RestartNeededForABackendChange) {
    launcher_on("{}");
    EXPECT_FALSE(config_restart_needed());
    strcpy(launcher_config()->backend, "vulkan");
    EXPECT_TRUE(config_restart_needed());
    strcpy(launcher_config()->backend, "auto");
    EXPECT_FALSE(config_restart_needed());
}

TEST_F(ConfigAccessors, ApplyWindow) {
    launcher_on("{\"video.window_scale\": 1.5, \"video.widescreen\": false, "
                "\"enhancements.widescreen\": false}");
    config_apply_window(); // no window: nothing
    EXPECT_EQ(fake.d.window.w, 1280);
    fake.d.window.exists = true;
    fake.d.window.fullscreen = true;
    env_scope ws("JBX_WIDESCREEN", nullptr);
    env_scope free_aspect("JBX_FREE_ASPECT", nullptr);
    config_apply_window();
    EXPECT_FALSE(fake.d.window.fullscreen);
    EXPECT_EQ(fake.d.window.w, 960);
    EXPECT_EQ(fake.d.window.h, 720);
    EXPECT_FLOAT_EQ(fake.d.window.aspect_min, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(fake.d.window.aspect_max, 4.0f / 3.0f);

    setenv("JBX_WIDESCREEN", "1", 1);
    apply_window_settings();
    EXPECT_EQ(fake.d.window.aspect_min, 0.0f);

    fake.d.window.aspect_min = -1;
    setenv("JBX_FREE_ASPECT", "", 1);
    launcher_config()->window_mode = 1;
    config_apply_window();
    EXPECT_TRUE(fake.d.window.fullscreen);
    EXPECT_EQ(fake.d.window.aspect_min, -1.0f); // left alone
}

// The configuration asks the launcher only through the hooks the interface installs:
// without them there is no content and no title art.
int g_resolves;
int counted_resolve() {
    ++g_resolves;
    return 1;
}

TEST(ConfigLauncherHooks, ContentComesFromTheInstalledLauncher) {
    EXPECT_EQ(content_resolve(), 0);
    const config_launcher_hooks hooks = {counted_resolve};
    config_set_launcher_hooks(&hooks);
    EXPECT_EQ(content_resolve(), 1);
    EXPECT_TRUE(content_present()) << "resolved once already";
    EXPECT_EQ(g_resolves, 1);
    config_set_launcher_hooks(nullptr);
    EXPECT_EQ(content_resolve(), 0);
}

} // namespace
