// Every test binary is linked like the program and checks the same image layout first.
#include "runtime/host/host.h"
#include "tests/support/test_process.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!host_image_below_4gb()) {
        fprintf(stderr, "[FATAL] test binary image is not below 4GB\n");
        return 1;
    }
    // SDL left to choose would try ALSA, which fails without a sound card: tests get a
    // driver that does not exist (no audio thread) unless they name one themselves, and
    // the programs they start inherit it.
    setenv("SDL_AUDIODRIVER", "jbx-no-audio", 0);
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int result = RUN_ALL_TESTS();
    if (result == 0 && !getenv("JBX_KEEP_TESTWORK"))
        remove_temp_dirs();
    return result;
}
