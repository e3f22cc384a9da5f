// Runtime texture providers: schemes, replacement and sources they never see.
#include "graphics/rmlui/texture_providers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rmlui = prism::rmlui;

namespace {

const uint8_t kPixel[4] = {1, 2, 3, 4};

// A provider that records the sources it was asked for and serves one 1x1 picture.
struct Recorder {
    std::vector<std::string> asked;
    uint32_t width = 1;
    rmlui::RuntimeTextureProvider provider() {
        return [this](std::string_view source) -> std::optional<rmlui::RuntimeTexture> {
            asked.emplace_back(source);
            return rmlui::RuntimeTexture{width, 1, kPixel, 4, false};
        };
    }
};

class TextureProviders : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const char* s : {"jbxtex", "file", "x"})
            rmlui::unregister_texture_provider(s);
    }
};

TEST_F(TextureProviders, ARegisteredSchemeGetsTheWholeSource) {
    Recorder r;
    rmlui::register_texture_provider("jbxtex://", r.provider());
    const auto t = rmlui::find_runtime_texture("jbxtex://wordmark");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixels, kPixel);
    EXPECT_EQ(r.asked, std::vector<std::string>{"jbxtex://wordmark"});
}

TEST_F(TextureProviders, RegisteringASchemeAgainKeepsTheSecondProvider) {
    Recorder first, second;
    second.width = 2;
    rmlui::register_texture_provider("jbxtex", first.provider());
    rmlui::register_texture_provider("jbxtex://", second.provider());
    const auto t = rmlui::find_runtime_texture("jbxtex://a");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2u);
    EXPECT_TRUE(first.asked.empty());
}

TEST_F(TextureProviders, SourcesWithoutAServedSchemeReturnEmpty) {
    Recorder r;
    rmlui::register_texture_provider("jbxtex", r.provider());
    const std::vector<std::string> empty_cases = {
        "file://x.png", // no provider for "file"
        "jbxtex:wordmark", "jbxtex", "wordmark.png", "://jbxtex", "", "jbxtex:/",
    };
    for (const std::string& source : empty_cases)
        EXPECT_FALSE(rmlui::find_runtime_texture(source)) << source;
    EXPECT_TRUE(r.asked.empty()) << "a source without \"://\" never reaches a provider";
    // The scheme ends at the first "://".
    EXPECT_TRUE(rmlui::find_runtime_texture("jbxtex://a://b"));
}

TEST_F(TextureProviders, ADecliningProviderGivesEmpty) {
    rmlui::register_texture_provider("x", [](std::string_view) { return std::nullopt; });
    EXPECT_FALSE(rmlui::find_runtime_texture("x://y"));
    rmlui::register_texture_provider("", [](std::string_view) {
        return std::optional<rmlui::RuntimeTexture>(rmlui::RuntimeTexture{});
    });
    EXPECT_FALSE(rmlui::find_runtime_texture("://y")) << "an empty name registers nothing";
}

TEST_F(TextureProviders, AProviderMayUseTheRegistryItself) {
    rmlui::register_texture_provider(
        "file", [](std::string_view) { return rmlui::find_runtime_texture("x://inner"); });
    rmlui::register_texture_provider("x", [](std::string_view) {
        return std::optional<rmlui::RuntimeTexture>(rmlui::RuntimeTexture{7, 1, kPixel, 28, true});
    });
    const auto t = rmlui::find_runtime_texture("file://outer");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 7u);
}

} // namespace
