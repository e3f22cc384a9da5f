// The launcher's content view: it resolves interrupted publishes of the configured folder
// before it judges it.
#include "tests/import/import_fixture.h"

#include "runtime/config/launcher_config.h"
#include "ui/launcher.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace jbx::contentpack;

namespace {

class ContentView : public ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        saved = launcher_config()->content_root;
    }
    void TearDown() override {
        snprintf(launcher_config()->content_root, JBX_CONFIG_CONTENT_ROOT_BYTES, "%s",
                 saved.c_str());
        ImportTest::TearDown();
    }
    void configure(const std::string& root) {
        snprintf(launcher_config()->content_root, JBX_CONFIG_CONTENT_ROOT_BYTES, "%s",
                 root.c_str());
    }
    std::string saved;
};

TEST_F(ContentView, ResolutionCompletesAnInterruptedPublishOfTheConfiguredFolder) {
    std::string d = dir + "/content";
    write_extracted(d + ".incoming", import_pack());
    std::ofstream(d + ".incoming/sys/.jbx-content-complete") << "JBX-CONTENT-1\n";
    own_tree(d + ".incoming");
    configure(d);
    testing::internal::CaptureStdout();
    EXPECT_EQ(jbx_launcher_resolve_content(), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::exists(d + "/sys/fst.bin"));
    EXPECT_FALSE(fs::exists(d + ".incoming"));
}

TEST_F(ContentView, AnInvalidConfiguredFolderResolvesToNothing) {
    std::string d = dir + "/content";
    write_extracted(d, import_pack());
    fs::remove(d + "/files/opening.bnr");
    configure(d);
    EXPECT_EQ(jbx_launcher_resolve_content(), 0);
    configure(dir + "/absent");
    EXPECT_EQ(jbx_launcher_resolve_content(), 0);
}

TEST_F(ContentView, AValidConfiguredFolderIsTheContent) {
    std::string d = write_extracted(dir + "/content", import_pack());
    configure(d);
    EXPECT_EQ(jbx_launcher_resolve_content(), 1);
}

} // namespace
