// Encodings kept for the program file that made them: read back by a later call, made
// again when the kept file is not this program's or not whole, and always made without
// the folder.
#include "tests/support/test_process.h"
#include "tools/sound/kept_encodings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using jbx::sound_tools::Bytes;

class KeptEncodings : public testing::Test {
  protected:
    void SetUp() override {
        if (const char* was = getenv("JBX_CONTENT_PACK_CACHE"))
            saved_ = was;
        dir_ = make_temp_dir("kept_encodings");
        setenv("JBX_CONTENT_PACK_CACHE", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_.empty())
            unsetenv("JBX_CONTENT_PACK_CACHE");
        else
            setenv("JBX_CONTENT_PACK_CACHE", saved_.c_str(), 1);
    }
    // Calls kept_encodings("tones") and counts how often the blobs are made.
    std::vector<Bytes> kept() {
        return jbx::sound_tools::kept_encodings("tones", [this] {
            ++made;
            return std::vector<Bytes>{{1, 2, 3}, {}, Bytes(5000, 0xA5)};
        });
    }
    std::string kept_file() const {
        return dir_ + "/" +
               std::filesystem::read_symlink("/proc/self/exe").filename().string() + ".tones";
    }
    int made = 0;
    std::string dir_, saved_;
};

TEST_F(KeptEncodings, ASecondCallReadsBackWhatTheFirstMade) {
    const std::vector<Bytes> first = kept();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(std::filesystem::exists(kept_file()));
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(made, 1);
}

TEST_F(KeptEncodings, AFileOfAnotherProgramOrNotWholeIsMadeAgain) {
    const std::vector<Bytes> first = kept();
    const std::string text = read_file(kept_file());
    const size_t key_end = text.find('\n', text.find('\n') + 1);
    ASSERT_NE(key_end, std::string::npos);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another program's", text.substr(0, key_end) + "0" + text.substr(key_end)},
        {"cut short", text.substr(0, text.size() - 1)},
        {"grown", text + "x"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::ofstream(kept_file(), std::ios::binary | std::ios::trunc) << c.bytes;
        made = 0;
        EXPECT_EQ(kept(), first) << c.what;
        EXPECT_EQ(made, 1) << c.what;
        EXPECT_EQ(read_file(kept_file()), text) << c.what << ": kept whole again";
    }
}

TEST_F(KeptEncodings, WithoutTheFolderTheyAreMadeEveryTime) {
    unsetenv("JBX_CONTENT_PACK_CACHE");
    kept();
    kept();
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(std::filesystem::exists(kept_file()));
}

} // namespace
