// The event log, the report classifier, the overlay names and the board probe.
#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
class EventLog : public testing::Test {
  protected:
    void SetUp() override {
        event_log_reset_for_test();
        jbx_tick_count = 0;
    }
};

TEST_F(EventLog, EmitPrintsKeepsAndRings) {
    jbx_tick_count = 42;
    CaptureStdout();
    event_emit("ovl.start", 93, "mdseldll");
    event_emit("boot.setup", -1, nullptr);
    event_emit("", 1, "x");
    event_emit(nullptr, 1, "x");
    EXPECT_EQ(GetCapturedStdout(), "[EVENT] ovl.start=mdseldll num=93 tick=42 seq=1\n"
                                   "[EVENT] boot.setup=- num=-1 tick=42 seq=2\n");
    EXPECT_EQ(event_seq(), 2u);
    EXPECT_EQ(event_seq_of("ovl.start"), 1u);
    EXPECT_EQ(event_seq_of("nothing"), 0u);
    EXPECT_EQ(event_ring_count(), 2);
    EXPECT_STREQ(event_ring_line(0), "boot.setup=- num=-1 tick=42 seq=2");
    EXPECT_STREQ(event_ring_line(1), "ovl.start=mdseldll num=93 tick=42 seq=1");
    EXPECT_EQ(event_ring_line(2), nullptr);
    EXPECT_EQ(event_ring_line(-1), nullptr);
    const char *key, *value;
    int32_t number, count;
    uint32_t last;
    ASSERT_EQ(event_key_info(0, &key, &value, &number, &count, &last), 1);
    EXPECT_STREQ(key, "ovl.start");
    EXPECT_STREQ(value, "mdseldll");
    EXPECT_EQ(number, 93);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(last, 1u);
    EXPECT_EQ(event_key_info(2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(EventLog, MatchesValueOrNumber) {
    CaptureStdout();
    event_emit("selmenu.confirm", 17, nullptr);
    event_emit("ovl.start", 93, "mdseldll");
    GetCapturedStdout();
    EXPECT_TRUE(event_matches("selmenu.confirm", nullptr));
    EXPECT_TRUE(event_matches("selmenu.confirm", ""));
    EXPECT_TRUE(event_matches("selmenu.confirm", "17"));
    EXPECT_FALSE(event_matches("selmenu.confirm", "18"));
    EXPECT_TRUE(event_matches("ovl.start", "mdseldll"));
    EXPECT_TRUE(event_matches("ovl.start", "93"));
    EXPECT_FALSE(event_matches("ovl.call", nullptr));
}

TEST_F(EventLog, RingKeepsTheNewest64) {
    CaptureStdout();
    for (int i = 1; i <= 65; ++i)
        event_emit("n", i, nullptr);
    GetCapturedStdout();
    EXPECT_EQ(event_ring_count(), 64);
    EXPECT_STREQ(event_ring_line(0), "n=- num=65 tick=0 seq=65");
    EXPECT_STREQ(event_ring_line(63), "n=- num=2 tick=0 seq=2");
}

TEST_F(EventLog, LongKeysShareTheirCutRecord) {
    const char* long_key = "a.very.long.event.key.over.23";
    CaptureStdout();
    for (int i = 0; i < 40; ++i)
        event_emit(long_key, i, "v");
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find(std::string("[EVENT] ") + long_key + "=v num=39"), std::string::npos);
    const std::string warning = std::string("[EVENTLOG] the event key \"") + long_key +
                                "\" is longer than 23 characters: it is kept and matched as \"" +
                                std::string(long_key, 23) + "\"\n";
    ASSERT_NE(out.find(warning), std::string::npos) << out;
    EXPECT_EQ(out.find(warning, out.find(warning) + 1), std::string::npos) << "said once";
    EXPECT_EQ(event_key_count(), 1);
    const char* key;
    int32_t count;
    event_key_info(0, &key, nullptr, nullptr, &count, nullptr);
    EXPECT_EQ(std::string(key), std::string(long_key, 23));
    EXPECT_EQ(count, 40);
    EXPECT_EQ(event_seq_of(long_key), 40u);
}

TEST_F(EventLog, FullTableStillPrintsAndRings) {
    CaptureStdout();
    for (int i = 0; i < 32; ++i)
        event_emit(("k" + std::to_string(i)).c_str(), i, nullptr);
    event_emit("extra", 5, "v");
    event_emit("extra", 5, "v");
    event_emit("later", 6, "w");
    std::string out = GetCapturedStdout();
    EXPECT_EQ(event_key_count(), 32);
    EXPECT_NE(out.find("[EVENT] extra=v num=5 tick=0 seq=33\n"), std::string::npos);
    EXPECT_STREQ(event_ring_line(0), "later=w num=6 tick=0 seq=35");
    EXPECT_EQ(event_seq_of("extra"), 0u);
    const std::string warning = "[EVENTLOG] the event table is full (32 keys): \"extra\" and every "
                                "later new key get no record, so nothing waiting on them sees them\n";
    ASSERT_NE(out.find(warning), std::string::npos) << out;
    EXPECT_EQ(out.find("[EVENTLOG]", out.find(warning) + 1), std::string::npos) << "said once";
}

TEST_F(EventLog, LongValuesAreCut) {
    std::string value(150, 'v');
    CaptureStdout();
    event_emit("k", 0, value.c_str());
    GetCapturedStdout();
    const char* stored;
    event_key_info(0, nullptr, &stored, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(stored), std::string(39, 'v'));
    EXPECT_EQ(strlen(event_ring_line(0)), 119u);
}

TEST_F(EventLog, ClassifierTable) {
    struct {
        const char* line;
        const char* key; // null: no event
        int32_t number;
        const char* value;
    } cases[] = {
        {"++++++++++++++++++++ Start New OVL 93 (EVT:0 STAT:0x00000000) ++++\n", "ovl.start", 93,
         "mdseldll"},
        {"++++++++++++++++++++ Start New OVL 131 (EVT:0)", "ovl.start", 131, ""},
        {"++++++++++++++++++++ Start New OVL -4", "ovl.start", -4, ""},
        {"objman>Call New Ovl 123\n", "ovl.call", 123, "w01dll"},
        {"objman>Ovl Return 3", "ovl.return", 3, ""},
        {"OvlKill x", "ovl.kill", 0, ""},
        {"objman>ObjectSetup end\n", "ovl.setup_end", 0, ""},
        {"Search:dll/m601dll.rel\n", "dll.search", 0, "m601dll"},
        {"objdll>Link DLL:dll/mdseldll.rel", "dll.link", 0, "mdseldll"},
        {"objdll>End DLL:dll/w01dll.rel", "dll.end", 0, "w01dll"},
        {"[BOOT] OSLink: bound w01Dll (id 0xD11C0006)", "dll.bound", 0, "w01Dll"},
        {"SMinit:3", "selmenu.ready", 0, ""},
        {"mgNo=  -12abc", "selmenu.confirm", -12, ""},
        {"[JBX-DIAG-WARN] BootWarningExec input-wait done", "boot.warning_ready", 0, ""},
        {"[JBX-BOOT-ROUTE] title -> filesel\r\nmore", "boot.route", 0, "title -> filesel"},
        {"******* Boot ObjectSetup", "boot.setup", 0, ""},
        {"[W01] live tick=120\n", "w01", 0, "live"},
        {"[W01] x123456789012345678901234567890123456789012345", "w01", 0,
         "x12345678901234567890123456789012345678"},
        {"nothing here", nullptr, 0, nullptr},
        {" objman>ObjectSetup end", nullptr, 0, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        event_log_reset_for_test();
        CaptureStdout();
        event_classify_report(c.line);
        GetCapturedStdout();
        if (!c.key) {
            EXPECT_EQ(event_seq(), 0u);
            continue;
        }
        ASSERT_EQ(event_key_count(), 1);
        const char *key, *value;
        int32_t number;
        event_key_info(0, &key, &value, &number, nullptr, nullptr);
        EXPECT_STREQ(key, c.key);
        EXPECT_EQ(number, c.number);
        EXPECT_STREQ(value, c.value);
    }
}

TEST(OverlayNames, TableEdgesAndOutOfRange) {
    struct {
        int32_t n;
        const char* name;
    } cases[] = {{0, "actmanDLL"}, {1, "bootdll"},      {3, "fileseldll"},         {5, "jbtestdll"},
                 {6, "m601dll"},   {46, "m641dll"},     {86, "m681dll"},           {87, "m699dll"},
                 {93, "mdseldll"}, {118, "selmenuDLL"}, {123, "w01dll"},           {130, "w11dll"},
                 {131, nullptr},   {-1, nullptr},       {-2147483647 - 1, nullptr}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.n);
        if (c.name)
            EXPECT_STREQ(ovl_name(c.n), c.name);
        else
            EXPECT_EQ(ovl_name(c.n), nullptr);
    }
}

TEST_F(EventLog, BoardProbeAnnouncesLiveThenRender) {
    w01_probe_reset(0);
    CaptureStdout();
    w01_probe_draw(); // not live yet
    for (int i = 0; i < 119; ++i)
        w01_probe_tick();
    std::string before = GetCapturedStdout();
    EXPECT_EQ(before, "");
    CaptureStdout();
    w01_probe_tick();
    w01_probe_tick();
    w01_probe_draw();
    w01_probe_draw();
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "[W01] live tick=120\n"
                   "[EVENT] w01.live=- num=120 tick=0 seq=1\n"
                   "[W01] render tick=121 draws=2\n"
                   "[EVENT] w01.render=- num=2 tick=0 seq=2\n");
    EXPECT_EQ(w01_probe_ticks(), 121u);
    EXPECT_EQ(w01_probe_draws(), 3u);
    w01_probe_reset(1);
    w01_probe_tick();
    w01_probe_draw();
    EXPECT_EQ(w01_probe_disabled(), 1);
    EXPECT_EQ(w01_probe_ticks(), 0u);
    EXPECT_EQ(w01_probe_draws(), 0u);
    EXPECT_EQ(w01_probe_zero_a() + w01_probe_zero_b(), 0);
}

} // namespace
