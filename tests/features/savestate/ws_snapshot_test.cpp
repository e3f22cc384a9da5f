// The widescreen snapshot: the blob written from the copy tables, its structural checks,
// and the copies re-created from it.
#include "features/widescreen/ws_snapshot.h"
#include "tools/savestate/jbxstate_writer.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace js = jbx::jbxstate;

namespace {

class WsSnapshot : public ::testing::Test {
  protected:
    void SetUp() override { clear(); }
    void TearDown() override {
        jbx_ws_release_all();
        clear();
    }
    static void clear() { memset(&jbx_ws_copies, 0, sizeof jbx_ws_copies); }
    // A widened object of `vertices` vertices at index, its copy holding 0, 1, 2, ...
    static void widen(int32_t index, int32_t vertices) {
        jbx_ws_copy& e = jbx_ws_copies.widened[index];
        e.elements = vertices;
        e.width = 3;
        e.words = static_cast<uint32_t*>(malloc(4 * 3 * vertices));
        for (int32_t i = 0; i < 3 * vertices; ++i)
            e.words[i] = static_cast<uint32_t>(i);
        if (jbx_ws_copies.count[JBX_WS_CLASS_WIDENED] <= index)
            jbx_ws_copies.count[JBX_WS_CLASS_WIDENED] = index + 1;
    }
};

TEST_F(WsSnapshot, WithNothingWidenedTheBlobIsFourZeroBytes) {
    EXPECT_EQ(jbx_ws_snapshot_size(), 4u);
    uint32_t blob = 0xFFFFFFFF;
    jbx_ws_snapshot_write(&blob);
    EXPECT_EQ(blob, 0u);
    EXPECT_EQ(jbx_ws_snapshot_validate(&blob, 4), 1);
}

// A floor of 25 vertices: one entry of 12 + 300 bytes; released, then applied back.
TEST_F(WsSnapshot, AWidenedFloorComesBackFromItsBlob) {
    widen(1, 25);
    ASSERT_EQ(jbx_ws_snapshot_size(), 4u + 12 + 300);
    std::vector<uint8_t> blob(jbx_ws_snapshot_size());
    jbx_ws_snapshot_write(blob.data());
    uint32_t head[4];
    memcpy(head, blob.data(), sizeof head);
    EXPECT_EQ(head[0], 1u);
    EXPECT_EQ(head[1], 2u);
    EXPECT_EQ(head[2], 1u);
    EXPECT_EQ(head[3], 75u);
    ASSERT_EQ(jbx_ws_snapshot_validate(blob.data(), blob.size()), 1);
    jbx_ws_release_all();
    EXPECT_EQ(jbx_ws_copies.widened[1].words, nullptr);
    jbx_ws_snapshot_apply(blob.data(), blob.size());
    ASSERT_NE(jbx_ws_copies.widened[1].words, nullptr);
    EXPECT_EQ(jbx_ws_copies.widened[1].words[74], 74u);
}

struct ValidateCase {
    const char* name;
    js::Bytes blob;
    int valid;
};

std::vector<ValidateCase> validate_cases() {
    return {
        {"Empty", {}, 0},
        {"ThreeBytes", {0, 0, 0}, 0},
        {"NoEntries", js::ws_blob({}), 1},
        {"EightBytesWithCountZero", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"Count57", js::ws_blob({}, 57u), 0},
        {"PairTwice", js::ws_blob({{2, 1, {1}, {}}, {2, 1, {1}, {}}}), 0},
        {"SameIndexOtherClass", js::ws_blob({{2, 1, {1}, {}}, {3, 1, {1}, {}}}), 1},
        {"ClassFour", js::ws_blob({{4, 0, {1}, {}}}), 0},
        {"IndexAtBound", js::ws_blob({{1, 16, {1}, {}}}), 0},
        {"IndexBelowBound", js::ws_blob({{0, 31, {1}, {}}}), 1},
        {"ZeroWords", js::ws_blob({{2, 0, {}, {}}}), 0},
        {"WordsPastTheEnd", js::ws_blob({{2, 0, {1}, 2u}}), 0},
        {"ShortEntryHead", js::ws_blob({}, 1u), 0},
        {"TrailingBytes", [] { js::Bytes b = js::ws_blob({{2, 0, {1}, {}}}); b.push_back(0); return b; }(), 0},
    };
}

class WsValidate : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(WsValidate, Judges) {
    const ValidateCase& c = GetParam();
    EXPECT_EQ(jbx_ws_snapshot_validate(c.blob.empty() ? nullptr : c.blob.data(), c.blob.size()),
              c.valid);
}

INSTANTIATE_TEST_SUITE_P(Blobs, WsValidate, ::testing::ValuesIn(validate_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries the restored tables do not hold are skipped silently; a size mismatch is named
// and leaves that entry disabled; the others are applied.
TEST_F(WsSnapshot, ApplySkipsAbsentEntriesAndNamesMismatches) {
    widen(0, 25);
    widen(1, 2);
    js::Bytes blob = js::ws_blob({{1, 5, {9}, {}},
                                  {2, 0, std::vector<uint32_t>(74, 7), {}},
                                  {2, 1, std::vector<uint32_t>(6, 8), {}}});
    ASSERT_EQ(jbx_ws_snapshot_validate(blob.data(), blob.size()), 1);
    jbx_ws_release_all();
    testing::internal::CaptureStderr();
    jbx_ws_snapshot_apply(blob.data(), blob.size());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[SAVESTATE] widescreen blob entry 1 size mismatch (74 vs 75) -- skipped\n");
    EXPECT_EQ(jbx_ws_copies.widened[0].words, nullptr);
    ASSERT_NE(jbx_ws_copies.widened[1].words, nullptr);
    EXPECT_EQ(jbx_ws_copies.widened[1].words[5], 8u);
}

TEST_F(WsSnapshot, AMalformedBlobLeavesEveryEntryDisabled) {
    widen(0, 1);
    jbx_ws_release_all();
    widen(0, 1);
    uint32_t* live = jbx_ws_copies.widened[0].words;
    js::Bytes blob = js::ws_blob({}, 57u);
    testing::internal::CaptureStderr();
    jbx_ws_snapshot_apply(blob.data(), blob.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[SAVESTATE] malformed widescreen snapshot blob -- all entries left disabled\n");
    EXPECT_EQ(jbx_ws_copies.widened[0].words, nullptr);
    free(live); // apply drops restored pointers unfreed: here it was this run's own
}

} // namespace
