#include "tests/support/party_road.h"

#include "tests/board/board_party_script.h"
#include "tests/support/test_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

std::vector<std::string> party_road_env(const std::string& state) {
    std::vector<std::string> env = board_party_levers();
    env.push_back("JBX_SAVESTATE_PATH=" + state);
    env.push_back(kPartyRoadCapture);
    return env;
}

#ifdef JBX_PROGRAM_PATH
namespace {
namespace fs = std::filesystem;

std::string road_dir() {
    return std::string(JBX_BINARY_DIR) + "/testwork/party-road";
}

std::string road_log() {
    return road_dir() + "/party.log";
}
} // namespace

std::string party_road_state() {
    return road_dir() + "/party.jbxstate";
}

void forget_party_road() {
    std::error_code ec;
    fs::remove_all(road_dir(), ec);
    fs::create_directories(road_dir(), ec);
}

void keep_party_road(const PartyRun& run) {
    if (!run.reached)
        return;
    const std::string staging = road_log() + ".staging";
    {
        std::ofstream out(staging, std::ios::binary | std::ios::trunc);
        out << run.out;
        if (!out)
            return;
    }
    std::rename(staging.c_str(), road_log().c_str());
}

bool kept_party_road(PartyRun* run) {
    std::error_code ec;
    const auto program = fs::last_write_time(JBX_PROGRAM_PATH, ec);
    if (ec)
        return false;
    const auto log = fs::last_write_time(road_log(), ec);
    if (ec || log < program)
        return false;
    const auto state = fs::last_write_time(party_road_state() + ".0", ec);
    if (ec || state < program || state > log)
        return false;
    run->out = read_file(road_log());
    run->reached = run->out.find(kPartyRoadEnd) != std::string::npos;
    return run->reached;
}
#endif
