// Every test binary is linked like the program and checks the same image layout first.
#include "runtime/host/host.h"
#include "tests/support/test_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv) {
    if (!host_image_below_4gb()) {
        fprintf(stderr, "[FATAL] test binary image is not below 4GB\n");
        return 1;
    }
    // SDL left to choose would try ALSA, which fails without a sound card: tests get a
    // driver that does not exist (no audio thread) unless they name one themselves, and
    // the programs they start inherit it.
    setenv("SDL_AUDIODRIVER", "jbx-no-audio", 0);
    // Tests never write into the user's own folders: SDL's preference folder (imgui.ini,
    // the input files, the graphics caches) and the drivers' shader caches go below the
    // test work folder, for this binary and the programs it starts.
    // A death test's child runs this again: it keeps its parent's folders.
    const char* inherited = getenv("XDG_DATA_HOME");
    std::string home = inherited && strstr(inherited, "/testwork/home.") ? "" : make_temp_dir("home");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        if (home.empty())
            break;
        std::string dir = home + "/" + name;
        mkdir(dir.c_str(), 0755);
        setenv(name, dir.c_str(), 1);
    }
    // Each case runs in a process of its own: the synthetic content pack, seconds to make,
    // is made once a binary and read back by the binary's other cases (and the content
    // tool the tests start keeps its own).
    const std::string pack_cache = std::string(JBX_BINARY_DIR) + "/testwork/pack-cache";
    setenv("JBX_CONTENT_PACK_CACHE", pack_cache.c_str(), 0);
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int result = RUN_ALL_TESTS();
    if (result == 0 && !getenv("JBX_KEEP_TESTWORK"))
        remove_temp_dirs();
    return result;
}
