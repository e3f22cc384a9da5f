#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/vxm_load.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/isolated.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace jbx::contentpack;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
void free_model(VXMData* d) {
    uint32_t tag = jbx_model_tag(d);
    KyMemDirectFree(d);
    KyMemDirectFreeNum(HEAP_MODEL, tag);
}
} // namespace

TEST(VxmEntry, StubLeverIsReadAtEveryCall) {
    vxm_heaps();
    JBX_ISOLATED({
        void* image = vxm_in_heap(write_vxm(vxm_min()));
        uint32_t one = 0;
        const struct {
            const char* value;
            bool stub;
        } kCases[] = {{"1", true}, {"1yes", true},   {"0", false}, {"true", false},
                      {"", false}, {nullptr, false}, {"1", true}};
        int stub_lines = 0;
        for (auto c : kCases) {
            if (c.value)
                setenv("JBX_VXM_STUB", c.value, 1);
            else
                unsetenv("JBX_VXM_STUB");
            CaptureStdout();
            VXMData* d = LoadVXM(image);
            std::string out = GetCapturedStdout();
            stub_lines += out.find("[SDK] VXM.LoadVXM-stub-forced(...)") != std::string::npos;
            EXPECT_EQ(d->objectNum, c.stub ? 0 : 2) << (c.value ? c.value : "unset");
            ASSERT_NE(d->root, nullptr);
            EXPECT_STREQ(d->root->name, c.stub ? "" : "root");
            // The string base follows the last load.
            EXPECT_EQ(VXMStringGet(&one) != nullptr, !c.stub);
            free_model(d);
        }
        EXPECT_EQ(stub_lines, 1);
        unsetenv("JBX_VXM_STUB");
        KyMemDirectFree(image);
    });
}

TEST(VxmEntry, StringGetStaysInsideTheLastTable) {
    vxm_heaps();
    void* image = vxm_in_heap(write_vxm(vxm_min()));
    CaptureStdout();
    VXMData* d = LoadVXM(image);
    GetCapturedStdout();
    const struct {
        uint32_t offset;
        const char* want;
    } kCases[] = {{0, "mat0"}, {5, "root"},   {7, "ot"},
                  {24, ""},    {25, nullptr}, {0xFFFFFFFFu, nullptr}};
    for (auto c : kCases) {
        const char* s = VXMStringGet(&c.offset);
        if (c.want)
            EXPECT_STREQ(s, c.want) << c.offset;
        else
            EXPECT_EQ(s, nullptr) << c.offset;
    }
    EXPECT_EQ(VXMStringGet(nullptr), nullptr);
    free_model(d);
    // A rejected image leaves no table.
    CaptureStdout();
    testing::internal::CaptureStderr();
    d = LoadVXM(nullptr);
    testing::internal::GetCapturedStderr();
    GetCapturedStdout();
    uint32_t zero = 0;
    EXPECT_EQ(VXMStringGet(&zero), nullptr);
    KyMemDirectFree(d->object);
    KyMemDirectFree(d);
    KyMemDirectFree(image);
}

TEST(VxmEntry, NameKeys) {
    const struct {
        const char* name;
        const char* key;
    } kCases[] = {
        {"a-b_c_1x", "b_c"},   {"plain_name_ok", "plain_name_ok"},
        {"obj_1", "obj"},      {"tail_", "tail"},
        {"x-y-z", "y-z"},      {"-", ""},
        {"_a", "_a"},          {"a__b", "a"},
        {"\xE9_\xE9", "\xE9"},
    };
    for (auto c : kCases)
        EXPECT_STREQ(Ky3DNameKey(c.name), c.key) << c.name;
    EXPECT_STREQ(Ky3DNameKey(nullptr), "");
    // At most 767 characters: the buffer stays terminated.
    std::string longname(2000, 'q');
    EXPECT_EQ(strlen(Ky3DNameKey(longname.c_str())), 767u);
}

TEST(VxmEntry, NameCompareOrdersNullFirst) {
    EXPECT_EQ(VXMNameCompare(nullptr, nullptr), 0);
    EXPECT_EQ(VXMNameCompare("a", nullptr), 1);
    EXPECT_EQ(VXMNameCompare(nullptr, "a"), -1);
    EXPECT_EQ(VXMNameCompare("abc", "abc"), 0);
    EXPECT_LT(VXMNameCompare("abc", "abd"), 0);
    EXPECT_GT(VXMNameCompare("b", "abc"), 0);
}

TEST(VxmEntry, ClusterBindOnceToTheFirstModel) {
    vxm_heaps();
    void* motion_image = vxm_in_heap(write_vxm(vxm_full()));
    Vxm other = vxm_full();
    other.clusters.push_back(other.clusters[0]);
    other.clusters[1].arrays.clear();
    other.clusters[1].name0 = "clu1";
    other.clusters[1].target = "nothing";
    void* model_image = vxm_in_heap(write_vxm(vxm_min()));
    void* both_image = vxm_in_heap(write_vxm(other));
    CaptureStdout();
    VXMData* model = VXMNativeLoad(model_image, nullptr);
    VXMData* motion = VXMNativeLoad(motion_image, nullptr);
    VXMData* both = VXMNativeLoad(both_image, nullptr);
    GetCapturedStdout();
    // Null data does nothing and leaves the mark clear.
    Ky3DClusterBind(nullptr, motion);
    Ky3DClusterBind(model, nullptr);
    EXPECT_EQ(motion->cluster[0].state, 0);
    CaptureStdout();
    Ky3DClusterBind(model, motion);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(motion->cluster[0].state, 1);
    EXPECT_EQ(motion->cluster[0].targetIndex, 1); // "mesh" of the model
    // Bound once: a later model keeps the indices.
    Ky3DClusterBind(both, motion);
    EXPECT_EQ(motion->cluster[0].targetIndex, 1);
    CaptureStdout();
    Ky3DClusterBind(model, both);
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Search Object Error nothing\n"), std::string::npos);
    EXPECT_EQ(both->cluster[1].targetIndex, -1);
    for (VXMData* d : {model, motion, both})
        free_model(d);
    for (void* p : {motion_image, model_image, both_image})
        KyMemDirectFree(p);
}
