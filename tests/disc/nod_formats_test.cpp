// The pack's disc in every container, written by us and by wit, read through the reader:
// boot.bin, the file table and every file equal the raw image's bytes, and wit turns our
// images back into the same raw image.
#include "tests/disc/disc_streams.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace jbx::contentpack;

namespace {

constexpr uint64_t PAYLOAD_BYTES = 3u << 20; // random half: raw GCZ blocks

// The images of one test process, made when first asked for.
class Images {
  public:
    static Images& get() {
        static Images images;
        return images;
    }
    const ContentPack& pack() const { return pack_; }
    const std::string& dir() const { return dir_; }
    // Our formats by their names ("iso", "wia-lzma", "rvz", ...), or "wit.ciso",
    // "wit.gcz" and "wit.<method>.wia" written by wit from our ISO.
    std::string image(const std::string& name) {
        std::string path = dir_ + "/" + name;
        if (std::filesystem::exists(path))
            return path;
        std::string error;
        if (name.rfind("wit.", 0) == 0) {
            std::string flag = name == "wit.ciso" ? "--ciso" : name == "wit.gcz" ? "--gcz" : "";
            if (flag.empty())
                flag = "--wia=" + name.substr(4, name.size() - 8);
            EXPECT_EQ(
                run_command("wit copy '" + image("iso") + "' '" + path + "' " + flag + " -q -o"),
                0);
        } else {
            DiscFormat format;
            EXPECT_TRUE(parse_disc_format(name, &format));
            EXPECT_TRUE(write_disc_image(path, layout_, {format, 0}, &error)) << error;
        }
        return path;
    }
    ~Images() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    Images() : dir_(fresh_dir("formats")), pack_(default_content_pack()) {
        add_payload(pack_, PAYLOAD_BYTES);
        layout_ = disc_layout(pack_, false);
    }
    std::string dir_;
    ContentPack pack_;
    DiscLayout layout_;
};

uint64_t le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k)
        v = v << 8 | p[k];
    return v;
}

class ImageFormat : public testing::TestWithParam<const char*> {};

TEST_P(ImageFormat, ReaderShowsTheRawImage) {
    Images& images = Images::get();
    FileStream stream;
    ASSERT_TRUE(open_file_stream(images.image(GetParam()), &stream));
    nod_stream_record record = file_stream(&stream);
    ReaderView seen;
    std::string error;
    // An odd read size makes reads straddle the containers' blocks.
    ASSERT_TRUE(read_through_reader(record, &seen, &error, (1 << 20) + 4099)) << error;
    EXPECT_EQ(stream.closes, 1);
    ReaderView want = expected_view(images.pack(), false);
    EXPECT_EQ(seen.header, want.header);
    EXPECT_EQ(seen.boot, want.boot);
    EXPECT_EQ(seen.fst, want.fst);
    ASSERT_EQ(seen.files.size(), want.files.size());
    for (auto& [path, bytes] : want.files)
        EXPECT_TRUE(seen.files[path] == bytes) << path;
}

INSTANTIATE_TEST_SUITE_P(Containers, ImageFormat,
                         testing::Values("iso", "gcm", "ciso", "gcz", "wia-none", "wia-purge",
                                         "wia-bzip2", "wia-lzma", "wia-lzma2", "rvz", "wit.ciso",
                                         "wit.gcz", "wit.none.wia", "wit.purge.wia",
                                         "wit.bzip2.wia", "wit.lzma.wia", "wit.lzma2.wia"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.' || c == '-')
                                     c = '_';
                             return name;
                         });

TEST(ImageFormats, GczImagesHoldRawAndDeflatedBlocks) {
    for (const char* name : {"gcz", "wit.gcz"}) {
        std::vector<uint8_t> gcz = file_bytes(Images::get().image(name));
        ASSERT_GE(gcz.size(), 32u);
        uint32_t count = gcz[28] | gcz[29] << 8 | gcz[30] << 16 | uint32_t(gcz[31]) << 24;
        ASSERT_GE(gcz.size(), 32 + 8ull * count);
        uint32_t raw = 0;
        for (uint32_t b = 0; b < count; ++b)
            raw += le64(&gcz[32 + 8ull * b]) >> 63;
        EXPECT_GT(raw, 0u) << name;
        EXPECT_LT(raw, count) << name;
    }
}

struct RoundTrip {
    const char* image;
    uint64_t compared; // wit pads CISO to whole blocks: compare the disc's bytes only
};

class WitRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(WitRoundTrip, WitTurnsOurImageBackIntoTheRawImage) {
    Images& images = Images::get();
    std::string back = images.dir() + "/back_" + GetParam().image + ".iso";
    ASSERT_EQ(
        run_command("wit copy '" + images.image(GetParam().image) + "' '" + back + "' --iso -q -o"),
        0);
    uint64_t size = file_size(back);
    if (GetParam().compared == 0)
        EXPECT_EQ(size, GAMECUBE_DISC_BYTES);
    else
        EXPECT_GE(size, GAMECUBE_DISC_BYTES);
    std::string why;
    EXPECT_TRUE(files_equal(images.image("iso"), back, GAMECUBE_DISC_BYTES, &why)) << why;
    std::filesystem::remove(back);
}

INSTANTIATE_TEST_SUITE_P(Ours, WitRoundTrip,
                         testing::Values(RoundTrip{"iso", 0}, RoundTrip{"ciso", 1},
                                         RoundTrip{"gcz", 0}, RoundTrip{"wia-none", 0},
                                         RoundTrip{"wia-purge", 0}, RoundTrip{"wia-bzip2", 0},
                                         RoundTrip{"wia-lzma", 0}, RoundTrip{"wia-lzma2", 0}),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             std::string name = info.param.image;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ImageFormats, PackDiscHoldsThePackFolderByteForByte) {
    // boot.bin and the table of the pack folder are those of the full disc.
    ContentPack pack = default_content_pack();
    std::vector<uint8_t> fst = pack.fst();
    DiscLayout disc = disc_layout(pack, false);
    std::vector<uint8_t> boot(0x440), table(fst.size());
    disc.read(0, boot.data(), boot.size());
    EXPECT_EQ(boot, pack_boot_bin(pack, static_cast<uint32_t>(fst.size())));
    disc.read(DISC_FST_OFFSET, table.data(), table.size());
    EXPECT_EQ(table, fst);
    EXPECT_EQ(disc.size(), GAMECUBE_DISC_BYTES);
}

TEST(ImageFormats, RawImagesAreSparse) {
    struct stat st;
    ASSERT_EQ(stat(Images::get().image("iso").c_str(), &st), 0);
    EXPECT_EQ(static_cast<uint64_t>(st.st_size), GAMECUBE_DISC_BYTES);
    // Blocks on disk: little more than the pack's files (the payload among them).
    uint64_t files = 0;
    for (const auto& f : Images::get().pack().files)
        files += f.bytes.size();
    EXPECT_LT(static_cast<uint64_t>(st.st_blocks) * 512, files + (2u << 20));
}

} // namespace
