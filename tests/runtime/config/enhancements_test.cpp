// Enhancement presets, range rules, environment precedence and the latch.
#include "runtime/config/enhancements.h"
#include "tests/runtime/config/fake_desktop.h"

#include <gtest/gtest.h>

namespace {

jbx_enh_settings row(int32_t ws, int32_t fps, int32_t sq, int32_t aa, int32_t v, int32_t hs,
                     int32_t ao) {
    return {ws, fps, sq, aa, v, hs, ao};
}

std::vector<int32_t> effective() {
    return {jbx_enh_widescreen(), jbx_enh_unlocked_fps(), jbx_enh_shadow_quality(),   jbx_enh_aa(),
            jbx_enh_sfx_voices(), jbx_enh_heap_scale(),   jbx_enh_ambient_occlusion()};
}

std::vector<int32_t> values(const jbx_enh_settings& s) {
    return {s.widescreen, s.unlocked_fps, s.shadow_quality,   s.aa,
            s.sfx_voices, s.heap_scale,   s.ambient_occlusion};
}

class Enhancements : public ::testing::Test {
  protected:
    void SetUp() override { jbx_enh_reset(); }
    void TearDown() override { jbx_enh_reset(); }
    env_scope preset{"JBX_ENH_PRESET", nullptr};
    env_scope ws{"JBX_ENH_WIDESCREEN", nullptr};
    env_scope sq{"JBX_ENH_SHADOW_QUALITY", nullptr};
    env_scope aa{"JBX_ENH_AA", nullptr};
};

TEST_F(Enhancements, PresetNamesParse) {
    struct {
        const char* text;
        int id;
    } cases[] = {
        {"  Vanilla_PLUS ", 2}, {"vanillaplus", 0},    {"VANILLA", 1}, {"modern", 3},
        {"Vanilla--plus", 2},   {"vanilla plus x", 0}, {"", 0},        {"Custom", 0},
        {"_modern_", 3},        {"mod ern", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jbx_enh_preset_parse(c.text), c.id) << '"' << c.text << '"';
    EXPECT_EQ(jbx_enh_preset_parse(nullptr), 0);
    EXPECT_STREQ(jbx_enh_preset_name(2), "Vanilla Plus");
    EXPECT_STREQ(jbx_enh_preset_name(0), "Custom");
    EXPECT_STREQ(jbx_enh_preset_name(7), "Custom");
}

TEST_F(Enhancements, PresetRowsAndDefaults) {
    jbx_enh_settings s;
    jbx_enh_preset_values(1, &s);
    EXPECT_EQ(values(s), values(row(0, 0, 1, 0, 16, 1, 0)));
    jbx_enh_preset_values(2, &s);
    EXPECT_EQ(values(s), values(row(0, 1, 4, 2, 32, 4, 0)));
    jbx_enh_preset_values(9, &s);
    EXPECT_EQ(values(s), values(row(1, 1, 4, 2, 32, 4, 0)));
    jbx_enh_defaults(&s);
    EXPECT_EQ(values(s), values(row(1, 1, 4, 2, 32, 4, 0)));
}

TEST_F(Enhancements, Classify) {
    struct {
        jbx_enh_settings s;
        int id;
    } cases[] = {
        {row(0, 0, 1, 0, 16, 1, 0), 1}, {row(0, 1, 4, 2, 32, 4, 0), 2},
        {row(1, 1, 4, 2, 32, 4, 0), 3}, {row(1, 1, 4, 2, 32, 4, 1), 0},
        {row(0, 0, 2, 0, 16, 1, 0), 0}, {row(0, 0, 3, 0, 16, 1, 0), 1}, // 3 reads as 1
        {row(1, 0, 4, 2, 32, 4, 0), 0}, {row(0, 1, 4, 2, 32, 4, 7), 2}, // AO 7 is "no AO"
    };
    for (const auto& c : cases)
        EXPECT_EQ(jbx_enh_classify(&c.s), c.id) << ::testing::PrintToString(values(c.s));
}

TEST_F(Enhancements, SanitizeForcesEveryField) {
    jbx_enh_settings s = row(-5, 9, 3, 7, 20, 2, 3);
    jbx_enh_sanitize(&s);
    EXPECT_EQ(values(s), values(row(1, 1, 1, 0, 16, 1, 0)));
    s = row(0, 0, 16, 4, 32, 4, 2);
    jbx_enh_sanitize(&s);
    EXPECT_EQ(values(s), values(row(0, 0, 16, 4, 32, 4, 2)));
}

TEST_F(Enhancements, StoredSettingsStartAsVanilla) {
    EXPECT_EQ(effective(), values(row(0, 0, 1, 0, 16, 1, 0)));
}

TEST_F(Enhancements, EnvironmentPresetAndFieldVariables) {
    setenv("JBX_ENH_PRESET", "  Vanilla_PLUS ", 1);
    EXPECT_EQ(effective(), values(row(0, 1, 4, 2, 32, 4, 0)));
    setenv("JBX_ENH_PRESET", "vanillaplus", 1); // no preset: the stored settings
    EXPECT_EQ(effective(), values(row(0, 0, 1, 0, 16, 1, 0)));

    struct {
        const char* name;
        const char* value;
        int32_t (*get)(void);
        int32_t want;
    } cases[] = {
        {"JBX_ENH_SHADOW_QUALITY", "3", jbx_enh_shadow_quality, 1},
        {"JBX_ENH_SHADOW_QUALITY", "8", jbx_enh_shadow_quality, 8},
        {"JBX_ENH_SHADOW_QUALITY", "4x", jbx_enh_shadow_quality, 4}, // ignored: preset's 4
        {"JBX_ENH_SHADOW_QUALITY", " 8", jbx_enh_shadow_quality, 4},
        {"JBX_ENH_AA", "7", jbx_enh_aa, 0},
        {"JBX_ENH_AA", "3", jbx_enh_aa, 3},
        {"JBX_ENH_WIDESCREEN", "-5", jbx_enh_widescreen, 1},
        {"JBX_ENH_WIDESCREEN", "", jbx_enh_widescreen, 0},
        {"JBX_ENH_WIDESCREEN", "99999999999", jbx_enh_widescreen, 0},
    };
    setenv("JBX_ENH_PRESET", "vanilla plus", 1);
    for (const auto& c : cases) {
        env_scope v(c.name, c.value);
        EXPECT_EQ(c.get(), c.want) << c.name << "=" << c.value;
    }
}

TEST_F(Enhancements, LatchHoldsUntilApply) {
    setenv("JBX_ENH_AA", "1", 1);
    jbx_enh_latch();
    EXPECT_EQ(jbx_enh_aa(), 1);
    setenv("JBX_ENH_AA", "4", 1);
    setenv("JBX_ENH_PRESET", "modern", 1);
    EXPECT_EQ(effective(), values(row(0, 0, 1, 1, 16, 1, 0)));

    jbx_enh_settings s = row(0, 1, 2, 0, 32, 1, 2);
    jbx_enh_apply(&s); // re-latches at once, reading the variables again
    EXPECT_EQ(effective(), values(row(1, 1, 4, 4, 32, 4, 0)));
    unsetenv("JBX_ENH_PRESET");
    unsetenv("JBX_ENH_AA");
    EXPECT_EQ(jbx_enh_aa(), 4);
    jbx_enh_apply(&s);
    EXPECT_EQ(effective(), values(row(0, 1, 2, 0, 32, 1, 2)));
}

TEST_F(Enhancements, ApplyStoresSanitised) {
    jbx_enh_settings s = row(3, 0, 5, 9, 64, 8, -1);
    jbx_enh_apply(&s);
    EXPECT_EQ(effective(), values(row(1, 0, 1, 0, 16, 1, 0)));
}

} // namespace
