// The screens' models in the content pack: every file passes the validator, carries the
// names its screen looks up, and sits in its archive under its data number.
#include "tests/scene3d/vxm_fixture.h"
#include "tools/contentpack/content_pack.h"
#include "tools/contentpack/screen_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

using namespace jbx::contentpack;

namespace {
const ScreenModel* model(const std::vector<ScreenModel>& all, uint32_t number) {
    for (const ScreenModel& m : all)
        if (m.number == number)
            return &m;
    return nullptr;
}
bool has_object(const Vxm& v, const std::string& name) {
    return std::any_of(v.objects.begin(), v.objects.end(),
                       [&](const VxmObject& o) { return o.name == name; });
}
bool has_bitmap(const Vxm& v, const std::string& name) {
    return std::any_of(v.bitmaps.begin(), v.bitmaps.end(),
                       [&](const VxmBitmap& b) { return b.name == name; });
}
float length(const Vxm& v) {
    return v.motions.empty() ? 0.0f : v.motions[0].length;
}
} // namespace

TEST(ModelDrawPack, EveryScreenModelValidatesWithItsMarkerFirst) {
    std::vector<ScreenModel> all = screen_models();
    EXPECT_EQ(all.size(), 72u);
    std::set<uint32_t> numbers;
    for (const ScreenModel& m : all) {
        SCOPED_TRACE(m.number);
        EXPECT_TRUE(numbers.insert(m.number).second);
        EXPECT_EQ(vxm_reason(write_vxm(m.vxm)), "");
        const VxmObject& root = m.vxm.objects[0];
        ASSERT_FALSE(root.children.empty());
        const VxmObject& marker = m.vxm.objects[root.children[0]];
        EXPECT_EQ(marker.name, "jbx_marker");
        auto c = screen_marker_color(m.number);
        const VxmMaterial& mat = m.vxm.materials[m.vxm.faces[marker.mesh.face].faces[0].material];
        EXPECT_EQ(mat.mat, c);
        EXPECT_EQ(mat.vtx_mode, 0);
        EXPECT_TRUE(mat.attrs.empty());
        // Nothing else comes near the line of sight through the marker.
        for (size_t i = 1; i < m.vxm.vertices.size(); ++i)
            for (size_t k = 0; k + 12 <= m.vxm.vertices[i].data.size(); k += 12) {
                auto f = [&](size_t at) {
                    const uint8_t* p = &m.vxm.vertices[i].data[at];
                    uint32_t u = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
                    float x;
                    memcpy(&x, &u, 4);
                    return x;
                };
                EXPECT_TRUE(std::fabs(f(k)) > 15 || std::fabs(f(k + 4)) > 15);
            }
        for (const VxmMotion& mo : m.vxm.motions)
            for (const VxmTrack& t : mo.tracks)
                EXPECT_TRUE(t.target != "root" && t.target != "jbx_marker");
    }
    EXPECT_EQ(screen_marker_color(0xD50013), (std::array<uint8_t, 3>{213, 19, 128}));
}

TEST(ModelDrawPack, ScreensFindTheirNamesAndLengths) {
    std::vector<ScreenModel> all = screen_models();
    struct Want {
        uint32_t number;
        float min_length;
        std::vector<std::string> objects, bitmaps;
    };
    const Want wants[] = {
        {0xD50013, 91, {}, {"tavo_ex"}},
        {0xD50014, 501, {"grid5", "grid14"}, {"jbx_title_e"}},
        {0xD50015, 71, {}, {}},
        {0xD50017, 1, {"cloth"}, {"op_book_dummy", "op_book_dummy2"}},
        {0xD50018, 0, {"bg_root", "tavo", "imbrae"}, {"Dummy_tavo", "Dummy_scrabbet", "guide002"}},
        {0x230001, 1, {"itemhook01", "itemhook04"}, {}},
        {0x230002, 100, {"itemhook_a", "siori_waku"}, {"siori_waku01", "siori_moyou01"}},
        {0x230003, 0, {}, {"siori_moji01"}},
        {0x230004, 0, {}, {"data_select", "data_select_ura"}},
        {0x990002, 1, {"sora", "star01", "cloud01"}, {}},
        {0x990005, 200, {}, {}},
        {0x990019, 100, {"itemhook_R"}, {}},
        {0x99001F, 100, {"itemhook_R"}, {}},
        {0x99000D, 100, {}, {}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.number);
        const ScreenModel* m = model(all, w.number);
        ASSERT_NE(m, nullptr);
        EXPECT_GE(length(m->vxm), w.min_length);
        for (const std::string& o : w.objects)
            EXPECT_TRUE(has_object(m->vxm, o)) << o;
        for (const std::string& b : w.bitmaps)
            EXPECT_TRUE(has_bitmap(m->vxm, b)) << b;
    }
    EXPECT_FALSE(model(all, 0xD50017)->vxm.clusters.empty());
    EXPECT_FALSE(model(all, 0x230001)->vxm.clusters.empty());
    const VxmBitmap* title = nullptr;
    for (const VxmBitmap& b : model(all, 0xD50014)->vxm.bitmaps)
        if (b.name == "jbx_title_e")
            title = &b;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->format, 5);
    EXPECT_GE(title->width, 128);
    EXPECT_GE(title->height, 128);
}

TEST(ModelDrawPack, ArchivesHoldEachModelUnderItsFileIndex) {
    std::map<int, jbx::archive::Bytes> archives = screen_archives();
    for (int dir : {0xD5, 0x23, 0x99}) {
        ASSERT_TRUE(archives.count(dir)) << dir;
        const auto& a = archives[dir];
        uint32_t count = uint32_t{a[0]} << 24 | uint32_t{a[1]} << 16 | uint32_t{a[2]} << 8 | a[3];
        EXPECT_GE(count, dir == 0xD5 ? 0x1Eu : dir == 0x23 ? 0x1Cu : 0x20u);
    }
    ContentPack pack = default_content_pack();
    EXPECT_NE(pack.find("data/title.bin"), nullptr);
    EXPECT_EQ(pack.find("data/title.bin")->bytes, archives[0xD5]);
}
