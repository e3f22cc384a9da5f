// Capture and restore of this very process: the arena, an image global and a sleeping
// coroutine's local come back; a restore followed by a capture gives the same payload but
// for what the commit rehydrates; refused files change nothing. Each case runs in a child:
// a restore rewrites the test binary's own image.
#include "features/savestate/savestate.h"
#include "runtime/memory/arena.h"
#include "runtime/memory/coro_arena.h"
#include "src/null/shims_manual.h"
#include "tests/support/isolated.h"
#include "tests/support/test_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Each case runs in a child, this binary started again, which cannot remove the folders it
// makes (after a restore its own list of them is the capture's). So the parent makes one
// folder, removed with its own, and the children make theirs inside it.
constexpr const char* kChildWork = "JBX_SAVESTATE_TEST_CHILD_WORK";

class ChildWork : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!getenv(kChildWork))
            setenv(kChildWork, make_temp_dir("children").c_str(), 1);
    }
};
[[maybe_unused]] const auto* const g_child_work = ::testing::AddGlobalTestEnvironment(new ChildWork);

// A fresh empty folder for a child's files.
std::string child_dir(const std::string& tag) {
    const char* work = getenv(kChildWork);
    if (!work || !work[0])
        return make_temp_dir(tag);
    std::string templ = std::string(work) + "/" + tag + ".XXXXXX";
    return mkdtemp(templ.data()) ? templ : std::string();
}

// Captured with the image.
volatile uint32_t g_image_value;
volatile uint32_t* g_coro_local;

void sleeper(KYPROCESS*) {
    volatile uint32_t local = 0x5EED;
    g_coro_local = &local;
    for (;;)
        coro_arena_switch(nullptr);
}

uint32_t* arena_word() {
    return reinterpret_cast<uint32_t*>(static_cast<char*>(jbx_arena_base()) + 0x1000);
}

// The arena, a live slot-0 coroutine asleep in its loop, and the three values set.
void set_up_process() {
    jbx_arena_init();
    coro_arena_slot* slot = coro_arena_create(sleeper, nullptr, 0x8000);
    coro_arena_switch(slot);
    *arena_word() = 0xA11CE;
    g_image_value = 1111;
    *g_coro_local = 7;
}

struct State {
    jbx_savestate_header header;
    std::vector<jbx_savestate_region> table;
    Bytes payload, blob;
};

State read_state(const std::string& path) {
    std::string text = read_file(path);
    State s;
    memcpy(&s.header, text.data(), sizeof s.header);
    size_t at = sizeof s.header;
    s.table.resize(s.header.region_count);
    memcpy(s.table.data(), text.data() + at, s.table.size() * sizeof s.table[0]);
    at += s.table.size() * sizeof s.table[0];
    s.payload.assign(text.begin() + at, text.begin() + at + s.header.compressed_bytes);
    at += s.header.compressed_bytes;
    s.blob.assign(text.begin() + at, text.end());
    return s;
}

// Writes a state back with its checksum made good again.
void write_state(const std::string& path, State s) {
    s.header.crc32 = jbx_savestate_crc(&s.header, s.table.data(), s.blob.data(), s.blob.size());
    std::string text(reinterpret_cast<const char*>(&s.header), sizeof s.header);
    text.append(reinterpret_cast<const char*>(s.table.data()), s.table.size() * sizeof s.table[0]);
    text.append(s.payload.begin(), s.payload.end());
    text.append(s.blob.begin(), s.blob.end());
    write_file(path, text);
}

Bytes inflate_all(const State& s) {
    Bytes raw(s.header.raw_bytes);
    uLongf n = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &n, s.payload.data(), s.payload.size()), Z_OK);
    EXPECT_EQ(n, raw.size());
    return raw;
}

// What a call prints on standard error.
template <class F> std::string stderr_of(F&& f) {
    fflush(stderr);
    std::string file = child_dir("stderr") + "/err";
    int saved = dup(2);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    f();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return read_file(file);
}

// The image's data symbols: address -> (size, name), from nm.
std::map<uint64_t, std::pair<uint64_t, std::string>> image_symbols() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = '\0';
    process_result r = run_process("/usr/bin/nm", {"-S", "-C", exe});
    std::map<uint64_t, std::pair<uint64_t, std::string>> out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string addr, size, type;
        if (!(f >> addr >> size >> type) || type.size() != 1 || !strchr("bBdD", type[0]))
            continue;
        std::string name;
        std::getline(f, name);
        out[std::stoull(addr, nullptr, 16)] = {std::stoull(size, nullptr, 16), name.substr(1)};
    }
    return out;
}

TEST(SavestateCapture, ArenaImageAndCoroutineValuesComeBack) {
    JBX_ISOLATED({
        set_up_process();
        std::string path = child_dir("capture") + "/a.jbxstate";
        ASSERT_EQ(jbx_savestate_capture(path.c_str()), 0);
        EXPECT_EQ(jbx_savestate_probe(path.c_str()), 0);
        *arena_word() = 1;
        g_image_value = 2222;
        *g_coro_local = 99;
        std::string err;
        int rc = -9;
        err = stderr_of([&] { rc = jbx_savestate_restore(path.c_str()); });
        // Checked after the restore: it rewrote the test framework's own records too.
        EXPECT_EQ(rc, 0) << err;
        EXPECT_EQ(*arena_word(), 0xA11CEu);
        EXPECT_EQ(g_image_value, 1111u);
        EXPECT_EQ(*g_coro_local, 7u);
        EXPECT_EQ(jbx_savestate_was_restored(), 1);
        EXPECT_NE(err.find("[SAVESTATE] WARNING: loading trusted process memory from " + path +
                           "; never load an untrusted .jbxstate file\n"),
                  std::string::npos);
    });
}

// Restore then capture at once: the payloads differ only inside the variables the
// commit sets (the console clock's base).
TEST(SavestateCapture, RestoreThenCaptureGivesTheSamePayload) {
    JBX_ISOLATED({
        set_up_process();
        std::string dir = child_dir("again");
        ASSERT_EQ(jbx_savestate_capture((dir + "/a.jbxstate").c_str()), 0);
        g_image_value = 5;
        int restored = jbx_savestate_restore((dir + "/a.jbxstate").c_str());
        int again = jbx_savestate_capture((dir + "/b.jbxstate").c_str());
        ASSERT_EQ(restored, 0);
        ASSERT_EQ(again, 0);
        State a = read_state(dir + "/a.jbxstate"), b = read_state(dir + "/b.jbxstate");
        ASSERT_EQ(a.table.size(), b.table.size());
        Bytes ra = inflate_all(a), rb = inflate_all(b);
        ASSERT_EQ(ra.size(), rb.size());
        auto symbols = image_symbols();
        std::set<std::string> differing;
        size_t at = 0;
        for (const jbx_savestate_region& e : a.table) {
            for (uint64_t i = 0; i < e.size; ++i) {
                // Equal blocks are passed over whole (the sanitizer build checks every byte
                // read by this loop).
                const uint64_t block = std::min<uint64_t>(4096, e.size - i);
                if (i % 4096 == 0 && memcmp(&ra[at + i], &rb[at + i], block) == 0) {
                    i += block - 1;
                    continue;
                }
                if (ra[at + i] == rb[at + i])
                    continue;
                uint64_t addr = e.address + i;
                auto it = symbols.upper_bound(addr);
                std::string name = "?";
                if (e.kind == JBX_REGION_IMAGE && it != symbols.begin()) {
                    --it;
                    if (addr < it->first + it->second.first)
                        name = it->second.second;
                } else if (e.kind != JBX_REGION_IMAGE) {
                    name = std::string(e.name) + "+" + std::to_string(i);
                }
                differing.insert(name);
            }
            at += e.size;
        }
        std::string listed;
        for (const std::string& n : differing)
            listed += n + "\n";
        for (const std::string& n : differing)
            EXPECT_TRUE(n.find("s_epoch") != std::string::npos) << listed;
    });
}

// A load over a process whose pages differ from the state's: the state's zero pages land
// over dirty pages and over pages never written, its data over pages given back to the
// system (as a fresh process has them) and over other data. Every byte of the arena and
// the audio RAM is the state's afterwards.
TEST(SavestateCapture, ZeroPagesOverDirtyAndFreshPagesComeBackExactly) {
    JBX_ISOLATED({
        set_up_process();
        auto* pages = static_cast<unsigned char*>(jbx_arena_base()) + 0x100000;
        auto* aram = static_cast<unsigned char*>(aram_fake_buffer(nullptr));
        // Arena pages from 1 MB: data, zero, data, zero, zero, data; audio RAM page 2 data.
        for (int page : {0, 2, 5})
            memset(pages + page * 4096, 0x40 + page, 4096);
        memset(aram + 2 * 4096 + 100, 0x77, 300);
        const std::string path = child_dir("zero_pages") + "/a.jbxstate";
        ASSERT_EQ(jbx_savestate_capture(path.c_str()), 0);
        const State s = read_state(path);
        const Bytes raw = inflate_all(s);

        madvise(pages, 3 * 4096, MADV_DONTNEED); // data pages 0 and 2 fresh again
        memset(pages + 1 * 4096, 0xEE, 4096);
        memset(pages + 4 * 4096, 0xEE, 17);
        memset(pages + 5 * 4096, 0x99, 4096);
        madvise(aram, 4 * 4096, MADV_DONTNEED);
        aram[9 * 4096 + 4095] = 1;
        const int rc = jbx_savestate_restore(path.c_str());
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(pages[2 * 4096 + 7], 0x42);
        EXPECT_EQ(pages[1 * 4096], 0);
        size_t at = 0;
        for (const jbx_savestate_region& e : s.table) {
            if (e.kind == JBX_REGION_ARENA) {
                EXPECT_EQ(memcmp(jbx_arena_base(), raw.data() + at, e.size), 0);
            } else if (e.kind == JBX_REGION_ARAM) {
                EXPECT_EQ(memcmp(aram_fake_buffer(nullptr), raw.data() + at, e.size), 0);
            }
            at += e.size;
        }
    });
}

struct RefusalCase {
    const char* name;
    void (*edit)(State&);
    int code;
    const char* line; // printf form with the state's values
};

void grow_data(State& s) {
    s.table[1].size += 16;
}
void raw_plus_one(State& s) {
    s.header.raw_bytes += 1;
}

TEST(SavestateRefusal, AnEditedLayoutOrSumIsRefusedAndChangesNothing) {
    JBX_ISOLATED({
        set_up_process();
        std::string dir = child_dir("refuse");
        ASSERT_EQ(jbx_savestate_capture((dir + "/a.jbxstate").c_str()), 0);
        State base = read_state(dir + "/a.jbxstate");
        ASSERT_STREQ(base.table[1].name, ".data");
        *arena_word() = 3;
        g_image_value = 3;

        State grown = base;
        grow_data(grown);
        write_state(dir + "/grown.jbxstate", grown);
        int rc = 0;
        std::string err = stderr_of([&] { rc = jbx_savestate_restore((dir + "/grown.jbxstate").c_str()); });
        EXPECT_EQ(rc, -4);
        char line[512];
        const jbx_savestate_region& d = base.table[1];
        snprintf(line, sizeof line,
                 "[SAVESTATE] refusing: region 1 (.data) does not match this build's layout (file "
                 "kind=2 addr=%llx size=%llu vs live kind=2 addr=%llx size=%llu)\n",
                 static_cast<unsigned long long>(d.address),
                 static_cast<unsigned long long>(d.size + 16),
                 static_cast<unsigned long long>(d.address), static_cast<unsigned long long>(d.size));
        EXPECT_EQ(err, line);

        State sum = base;
        raw_plus_one(sum);
        write_state(dir + "/sum.jbxstate", sum);
        err = stderr_of([&] { rc = jbx_savestate_restore((dir + "/sum.jbxstate").c_str()); });
        EXPECT_EQ(rc, -2);
        snprintf(line, sizeof line,
                 "[SAVESTATE] refusing: region sizes sum to %llu but header says %llu\n",
                 static_cast<unsigned long long>(base.header.raw_bytes),
                 static_cast<unsigned long long>(base.header.raw_bytes + 1));
        EXPECT_EQ(err, line);

        // The payload's own check (its last four bytes) no longer sums its bytes.
        State check = base;
        check.payload.back() ^= 1;
        write_state(dir + "/check.jbxstate", check);
        EXPECT_EQ(jbx_savestate_restore((dir + "/check.jbxstate").c_str()), -2);

        EXPECT_EQ(*arena_word(), 3u);
        EXPECT_EQ(g_image_value, 3u);
        EXPECT_EQ(jbx_savestate_was_restored(), 0);
    });
}

// A folder that cannot be written to: -1, no temporary file and no target.
TEST(SavestateCapture, AnUnwritableFolderLeavesNothingBehind) {
    JBX_ISOLATED({
        set_up_process();
        std::string dir = child_dir("unwritable");
        write_file(dir + "/file", "not a folder");
        EXPECT_EQ(jbx_savestate_capture((dir + "/file/a.jbxstate").c_str()), -1);
        process_result ls = run_process("/bin/ls", {"-a", dir});
        EXPECT_EQ(ls.out, ".\n..\nfile\n");
    });
}

} // namespace
