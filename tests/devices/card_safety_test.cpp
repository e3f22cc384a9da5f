// Never losing a save: a process killed in the middle of writing a card leaves the
// previous save whole. The child is stopped by the file-size limit (SIGXFSZ) while it
// writes the copy that would replace the card.
#include "devices/card/card_gci_folder.h"
#include "devices/card/card_raw_file.h"

#include "tests/devices/card_test_support.h"
#include "tests/support/test_process.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace prism::card;

namespace {
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 29);
    return v;
}

// Runs body in a child whose files may not grow past limit bytes; the signal that
// ended it, or 0.
template <typename Body> int killed_by(rlim_t limit, Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        rlimit lim{limit, limit};
        setrlimit(RLIMIT_FSIZE, &lim);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}
} // namespace

TEST(CardSafety, AKilledGciWriteLeavesThePreviousSave) {
    std::string dir = card_test_dir("safety_gci");
    auto previous = pattern(40960, 1);
    {
        CardGciFolder card;
        card.set_game_info("TQ4K", "58");
        ASSERT_TRUE(card.open(dir));
        CardFileHandle h;
        ASSERT_EQ(card.create_file("GALACRS", 40960, &h), 0);
        ASSERT_EQ(card.write(&h, previous.data(), 40960), 0);
    }
    std::string path = dir + "/58-TQ4K-GALACRS.gci";
    int sig = killed_by(20000, [&] {
        CardGciFolder card;
        card.set_game_info("TQ4K", "58");
        card.open(dir);
        CardFileHandle h;
        card.open_file("GALACRS", &h);
        auto next = pattern(40960, 2);
        card.write(&h, next.data(), 40960);
    });
    EXPECT_EQ(sig, SIGXFSZ);
    // The copy was cut short; the save itself is untouched.
    EXPECT_GT(file_size(CardHostFile::temporary_path(path)), 0u);
    EXPECT_LE(file_size(CardHostFile::temporary_path(path)), 20000u);

    CardGciFolder card;
    card.set_game_info("TQ4K", "58");
    ASSERT_TRUE(card.open(dir));
    ASSERT_EQ(card.records().size(), 1u); // the leftover copy is not listed
    CardFileHandle h;
    ASSERT_EQ(card.open_file("GALACRS", &h), 0);
    std::vector<uint8_t> back(40960);
    ASSERT_EQ(card.read(&h, back.data(), 40960), 0);
    EXPECT_EQ(back, previous);
    // The next write goes through.
    auto next = pattern(40960, 3);
    card.seek(&h, 0, 0);
    ASSERT_EQ(card.write(&h, next.data(), 40960), 0);
    card.seek(&h, 0, 0);
    ASSERT_EQ(card.read(&h, back.data(), 40960), 0);
    EXPECT_EQ(back, next);
}

TEST(CardSafety, AKilledRawCommitLeavesThePreviousSave) {
    std::string dir = card_test_dir("safety_raw");
    std::string path = dir + "/card.raw";
    auto previous = pattern(40960, 4);
    {
        CardRawFile card;
        card.set_game_info("TQ4K", "58");
        card.open(path);
        card.format(0, 128, 0);
        CardFileHandle h;
        ASSERT_EQ(card.create_file("GALACRS", 40960, &h), 0);
        card.commit();
        ASSERT_EQ(card.write(&h, previous.data(), 40960), 0);
    }
    int sig = killed_by(8 << 20, [&] {
        CardRawFile card;
        card.set_game_info("TQ4K", "58");
        card.open(path);
        CardFileHandle h;
        card.create_file("SECOND", 8192, &h);
        card.commit();
    });
    EXPECT_EQ(sig, SIGXFSZ);
    EXPECT_EQ(file_size(path), 16777216u);

    CardRawFile card;
    card.set_game_info("TQ4K", "58");
    ASSERT_TRUE(card.open(path));
    EXPECT_EQ(card.check(), 0);
    CardFileHandle h;
    EXPECT_EQ(card.open_file("SECOND", &h), CARD_RESULT_NOFILE);
    ASSERT_EQ(card.open_file("GALACRS", &h), 0);
    std::vector<uint8_t> back(40960);
    ASSERT_EQ(card.read(&h, back.data(), 40960), 0);
    EXPECT_EQ(back, previous);
}
