// Shared helpers of the card tests: a capture of the card log and fixed test folders
// (death tests re-run the body in a child, so folder names must not be random).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LoggedLine {
    uint32_t level;
    std::string module;
    std::string message;
};

// Starts capturing every log message (all levels) and forgets earlier ones.
void capture_card_log();
const std::vector<LoggedLine>& card_log();
bool card_logged(uint32_t level, const std::string& message);
// True when some message of that level contains the text.
bool card_logged_part(uint32_t level, const std::string& text);

// Runs body in a forked child (no re-run of the test, unlike death tests); true when
// it ended normally without a failed expectation.
bool ran_in_child(const std::function<void()>& body);

// A fresh empty folder below the build's test work folder, named after the test.
std::string card_test_dir(const std::string& name);
uint64_t file_inode(const std::string& path);
uint64_t file_size(const std::string& path);
