// The program's own save states: a capture at a tick, its file as the format has it, a
// load at a tick in a second run, the levers' refusals, and what captured memory points to.
#include "features/savestate/savestate_format.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#ifdef JBX_PROGRAM_PATH
namespace {

std::vector<std::string> program_env(const std::string& dir, std::vector<std::string> env) {
    env.push_back("DISPLAY=" + xvfb_display());
    env.push_back("JBX_GPU_BACKEND=null");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("JBX_GPU_CACHE_PATH=" + dir + "/cache");
    return env;
}

// The program with `args` (a budget, maybe a script).
process_result run_jbx(const std::string& dir, const std::vector<std::string>& args,
                       std::vector<std::string> env) {
    process_options opt;
    opt.cwd = dir;
    // Removed after env is added: only the levers the case does not set.
    for (const char* name : {"JBX_SAVESTATE_PATH", "JBX_SAVESTATE_SAVE_AT_TICK",
                             "JBX_SAVESTATE_LOAD_AT_TICK", "JBX_SAVESTATE_KEEP_SCRIPT",
                             "JBX_LAUNCHER", "JBX_BOOT_TO"}) {
        bool given = false;
        for (const std::string& e : env)
            given = given || e.rfind(std::string(name) + "=", 0) == 0;
        if (!given)
            opt.unset_env.push_back(name);
    }
    opt.env = program_env(dir, std::move(env));
    opt.timeout_seconds = jbx_test::full_or_sanitized(120, 600);
    return run_process(JBX_PROGRAM_PATH, args, opt);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string program_build_id() {
    process_result r = run_process("/usr/bin/readelf", {"-n", JBX_PROGRAM_PATH});
    std::smatch m;
    std::regex re("Build ID: ([0-9a-f]+)");
    return std::regex_search(r.out, m, re) ? m[1].str() : "";
}

struct StateFile {
    jbx_savestate_header header;
    std::vector<jbx_savestate_region> table;
    std::vector<uint8_t> raw;
    size_t size = 0;
    bool inflated = false;
};

StateFile read_state(const std::string& path) {
    std::string text = read_file(path);
    StateFile s;
    s.size = text.size();
    if (text.size() < sizeof s.header)
        return s;
    memcpy(&s.header, text.data(), sizeof s.header);
    s.table.resize(s.header.region_count);
    size_t at = sizeof s.header;
    memcpy(s.table.data(), text.data() + at, s.table.size() * sizeof s.table[0]);
    at += s.table.size() * sizeof s.table[0];
    s.raw.resize(s.header.raw_bytes);
    uLongf n = s.raw.size();
    s.inflated = uncompress(s.raw.data(), &n, reinterpret_cast<const Bytef*>(text.data() + at),
                            s.header.compressed_bytes) == Z_OK &&
                 n == s.header.raw_bytes;
    return s;
}

// Captured at tick 120 of a 300-tick run, then loaded at tick 10 of a second run there.
// The state holds its run's input script, 30 ticks short of its end: the loading run goes
// on with that script over its own, unless the lever keeps its own.
TEST(SavestateProgram, SaveAtTickThenLoadAtTick) {
    ASSERT_FALSE(xvfb_display().empty());
    std::string dir = make_temp_dir("save_load");
    process_result save =
        run_jbx(dir, {"300", "--input-script", "wait:150"}, {"JBX_SAVESTATE_SAVE_AT_TICK=120"});
    EXPECT_EQ(save.exit_code, 0) << save.out << save.err;
    std::smatch m;
    std::regex captured(R"(\[SAVESTATE\] captured (\S*jbx_savestate\.jbxstate): (\d+) regions, )"
                        R"([0-9.]+ MB raw -> [0-9.]+ MB compressed\n)");
    ASSERT_TRUE(std::regex_search(save.out, m, captured)) << save.out << save.err;
    const int regions = std::stoi(m[2].str());

    StateFile s = read_state(dir + "/jbx_savestate.jbxstate");
    EXPECT_EQ(memcmp(s.header.magic, "9KV9", 4), 0);
    EXPECT_EQ(s.header.version, 7u);
    EXPECT_EQ(std::string(s.header.build_id), program_build_id());
    EXPECT_EQ(s.header.region_count, static_cast<uint32_t>(regions));
    EXPECT_EQ(s.size, 2344 + 40 * s.header.region_count + s.header.compressed_bytes +
                          s.header.widescreen_bytes);
    EXPECT_EQ(s.header.widescreen_bytes, 4u);
    EXPECT_TRUE(s.inflated) << "a plain inflate of the payload gives exactly raw_bytes";
    ASSERT_GE(s.table.size(), 4u);
    EXPECT_STREQ(s.table[0].name, "arena");
    EXPECT_EQ(s.table.back().kind, uint32_t{JBX_REGION_CORO});
    for (const jbx_savestate_region& e : s.table)
        EXPECT_TRUE(strncmp(e.name, ".jbx", 4) != 0) << "host sections are never captured";

    const std::vector<std::string> own = {"300", "--input-script", "wait:1000000"};
    process_result load = run_jbx(dir, own, {"JBX_SAVESTATE_LOAD_AT_TICK=10"});
    EXPECT_EQ(load.exit_code, 0) << load.out << load.err;
    EXPECT_TRUE(has(load.err, "[SAVESTATE] WARNING: loading trusted process memory from "
                              "jbx_savestate.jbxstate; never load an untrusted .jbxstate file\n"))
        << load.err;
    EXPECT_TRUE(has(load.out, "[SAVESTATE] restored jbx_savestate.jbxstate: " +
                                  std::to_string(regions) + " regions, "))
        << load.out;
    EXPECT_TRUE(has(load.out, " MB (rehydrated aram/dvd/widescreen)\n"));
    EXPECT_TRUE(has(load.out, "[BOOT] reached 300 VIWaitForRetrace ticks (limit 300) -- savestate "
                              "was restored this run, skipping third-party teardown, exiting 0\n"))
        << load.out;
    const char kComplete[] = "[TEST] input-script: complete\n";
    EXPECT_NE(load.out.find(kComplete, load.out.find("[SAVESTATE] restored")), std::string::npos)
        << load.out;

    process_result kept =
        run_jbx(dir, own, {"JBX_SAVESTATE_LOAD_AT_TICK=10", "JBX_SAVESTATE_KEEP_SCRIPT=1"});
    EXPECT_EQ(kept.exit_code, 0) << kept.out << kept.err;
    EXPECT_TRUE(has(kept.out, "[SAVESTATE] restored jbx_savestate.jbxstate: ")) << kept.out;
    EXPECT_TRUE(has(kept.out, "[SAVESTATE] kept this run's input script over the state's\n"))
        << kept.out;
    EXPECT_FALSE(has(kept.out, kComplete)) << kept.out;
}

struct LeverRun {
    const char* name;
    std::vector<std::string> env;
    const char* out_line;
    const char* err_line;
};

const LeverRun kLeverRuns[] = {
    {"MalformedLeverStaysOff", {"JBX_SAVESTATE_SAVE_AT_TICK=12x"}, nullptr,
     "[SAVESTATE] JBX_SAVESTATE_SAVE_AT_TICK=\"12x\" is not a valid tick number -- lever DISABLED "
     "(a mis-parse must not fire at a surprise tick)\n"},
    {"LoadWithoutAFile", {"JBX_SAVESTATE_LOAD_AT_TICK=5"},
     "[SAVESTATE] load failed: file I/O failed\n", nullptr},
    {"SaveIntoAFolderThatIsAFile", {"JBX_SAVESTATE_SAVE_AT_TICK=120", "JBX_SAVESTATE_PATH=f/s.jbxstate"},
     "[SAVESTATE] save failed: file I/O failed\n", nullptr},
};

class SavestateLevers : public ::testing::TestWithParam<LeverRun> {};

// The run goes on to its budget; nothing but the program's own files is left in the folder.
TEST_P(SavestateLevers, TheRunGoesOn) {
    ASSERT_FALSE(xvfb_display().empty());
    const LeverRun& c = GetParam();
    std::string dir = make_temp_dir("levers");
    write_file(dir + "/f", "a file, not a folder");
    process_result r = run_jbx(dir, {"150"}, c.env);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "[BOOT] reached 150 VIWaitForRetrace ticks (limit 150) -- shutting down "
                           "Prism, exiting 0\n"))
        << r.out;
    if (c.out_line) {
        EXPECT_TRUE(has(r.out, c.out_line)) << r.out;
    }
    if (c.err_line) {
        EXPECT_TRUE(has(r.err, c.err_line)) << r.err;
    }
    EXPECT_FALSE(has(r.out, "[SAVESTATE] captured"));
    process_result ls = run_process("/bin/ls", {dir});
    EXPECT_FALSE(has(ls.out, ".tmp.")) << ls.out;
    EXPECT_FALSE(has(ls.out, "jbxstate")) << ls.out;
}

INSTANTIATE_TEST_SUITE_P(Runs, SavestateLevers, ::testing::ValuesIn(kLeverRuns),
                         [](const auto& info) { return std::string(info.param.name); });

struct Mapping {
    uint64_t lo, hi;
    std::string name;
};

std::vector<Mapping> read_maps(pid_t pid) {
    std::vector<Mapping> maps;
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        Mapping m{};
        std::istringstream f(line);
        std::string range, perms, offset, dev, inode;
        f >> range >> perms >> offset >> dev >> inode;
        std::getline(f, m.name);
        m.lo = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        m.hi = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        maps.push_back(m);
    }
    return maps;
}

// The words of a state that point into a host mapping of the run that took it, by their
// place in the inflated payload, each with a line that names it.
std::map<size_t, std::string> host_pointer_words(const StateFile& s, const std::vector<Mapping>& maps) {
    std::vector<std::pair<uint64_t, uint64_t>> allowed;
    for (const jbx_savestate_region& e : s.table)
        allowed.push_back({e.address, e.address + e.size});
    allowed.push_back({s.header.coro_pool_base, s.header.coro_pool_base + s.header.coro_pool_size});
    for (const Mapping& m : maps)
        if (m.name.find("/jbx") != std::string::npos && m.name.find(".so") == std::string::npos)
            allowed.push_back({m.lo, m.hi}); // the program's own image
    auto inside = [](const auto& ranges, uint64_t v) {
        for (const auto& r : ranges)
            if (v >= r.first && v < r.second)
                return true;
        return false;
    };
    std::map<size_t, std::string> found;
    size_t at = 0;
    for (const jbx_savestate_region& e : s.table) {
        // A suspended coroutine's stack is live from its saved context (the first word of
        // its slot) up; below lie dead frames.
        uint64_t from = 0;
        if (e.kind == JBX_REGION_CORO) {
            uint64_t saved;
            memcpy(&saved, s.raw.data() + at, 8);
            from = saved > e.address && saved < e.address + e.size ? (saved - e.address) & ~7ull : 0;
        }
        if (e.kind != JBX_REGION_ARAM) {
            for (uint64_t i = from; i + 8 <= e.size; i += 8) {
                uint64_t v;
                memcpy(&v, s.raw.data() + at + i, 8);
                if (v < 0x10000 || inside(allowed, v))
                    continue;
                // Below 4 GB the heap's range also holds float bit patterns beside a zero
                // word: a round float such as 20000.0 (0x469C4000) ends in 12 zero bits,
                // as only one in 256 of malloc's 16-byte aligned pointers does; those
                // words are left out.
                for (const Mapping& m : maps)
                    if (v >= m.lo && v < m.hi &&
                        (v >= 0x100000000ull ||
                         (m.name.find("[heap]") != std::string::npos && (v & 0xF) == 0 &&
                          (v & 0xFFF) != 0))) {
                        std::ostringstream line;
                        line << e.name << "+0x" << std::hex << i << " -> 0x" << v << " (" << m.name
                             << ")";
                        found[at + i] = line.str();
                        break;
                    }
            }
        }
        at += e.size;
    }
    return found;
}

// No aligned word of the arena, the image's sections and the live coroutine stacks points
// into a host mapping of the running program (a shared library, a thread stack, any
// mapping above 4 GB, the host heap): nothing there is at the same place in the run that
// loads the state. The host heap lies low, where the game's floats and counts in pairs
// look like addresses: there only a word of malloc's 16-byte alignment whose low 16 bits
// are not all zero counts (round floats have them zero). Other low anonymous mappings
// are left out.
// The game's own data holds pairs of numbers that read as addresses in the range where the
// system places mappings at random (0x7FFF7FFF0000): one layout in a few hundred maps
// one of them. So a word found counts only when a second run, in another random layout,
// finds it too: a host pointer points into a mapping in every layout, such data only by
// chance in each.
TEST(SavestateProgram, CapturedMemoryPointsOnlyIntoCapturedMemory) {
    // The address sanitizer's own data and mappings fill the sanitized program's memory with
    // words that look like host pointers (its shadow covers most 64-bit numbers, its heap
    // and its global descriptors lie among the captured sections): the normal build checks.
    if (jbx_test::kSanitized)
        GTEST_SKIP() << "the sanitizer's own data in the captured sections; the normal build checks this";
    ASSERT_FALSE(xvfb_display().empty());
    std::map<size_t, std::string> words[2];
    for (int r = 0; r < 2 && (r == 0 || !words[0].empty()); ++r) {
        const std::string dir = make_temp_dir("pointers");
        ProgramChild jbx(JBX_PROGRAM_PATH, dir, {"100000"},
                         program_env(dir, {"JBX_SAVESTATE_SAVE_AT_TICK=120"}));
        ASSERT_TRUE(jbx.wait_for("[SAVESTATE] captured", 1, jbx_test::full_or_sanitized(120, 600)))
            << jbx.output();
        const std::vector<Mapping> maps = read_maps(jbx.pid());
        jbx.stop(SIGKILL);
        ASSERT_FALSE(maps.empty());
        StateFile s = read_state(dir + "/jbx_savestate.jbxstate");
        ASSERT_TRUE(s.inflated);
        words[r] = host_pointer_words(s, maps);
    }
    std::ostringstream found;
    int count = 0;
    for (const auto& [at, line] : words[0])
        if (auto other = words[1].find(at); other != words[1].end() && ++count <= 20)
            found << line << ", then " << other->second << "\n";
    EXPECT_EQ(count, 0) << found.str();
}

} // namespace
#endif
