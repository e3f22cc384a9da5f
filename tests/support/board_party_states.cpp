#include "tests/support/board_party_states.h"

#include "tests/board/board_party_script.h"

#include <filesystem>
#include <fstream>

const std::vector<std::string>& board_party_state_events() {
    static const std::vector<std::string> events = {
        "board.turnorder",        // the first turn
        "board.dicespinout",      // the turn order's numbers leave
        "se.play/5",              // the pause screen
        "board.shop/bought",      // a computer's purchase, as its window opens
        "board.step/climb",       // from the shop onto space 2
        "se.play/936",            // the guest landed beside the tree, as it first speaks
        "se.play/1098",           // the star's offer
        "se.play/1102",           // a red space's loss
        "board.capsule",          // a capsule takes effect
        "board.gate/paid",        // the toll gate opened
        "board.step/jump",        // from the red space behind the gate
        "board.event/miracle",    // the miracle space
        "board.event/antagonist", // the guest's spaces by night
        "board.event/duel",       // the duel of the last five turns
        "result.standings",       // the standings window as it opens
    };
    return events;
}

std::vector<std::string> board_party_states_env(const std::string& state) {
    std::string events;
    for (const std::string& e : board_party_state_events())
        events += (events.empty() ? "" : ",") + e;
    std::vector<std::string> env = board_party_levers();
    env.push_back("JBX_SAVESTATE_PATH=" + state);
    env.push_back("JBX_SAVESTATE_SAVE_AT_EVENTS=" + events);
    return env;
}

bool board_party_states_taken(const std::string& out, const std::string& state) {
    for (size_t i = 0; i < board_party_state_events().size(); ++i)
        if (out.find("[SAVESTATE] captured " + state + "." + std::to_string(i) + ":") ==
            std::string::npos)
            return false;
    return true;
}

#ifdef JBX_PROGRAM_PATH
namespace {
namespace fs = std::filesystem;

std::string states_dir() {
    return std::string(JBX_BINARY_DIR) + "/testwork/board-party";
}

// Written once every state is in place: the states are as new as the program and no newer
// than this.
std::string states_stamp() {
    return states_dir() + "/taken";
}
} // namespace

std::string board_party_kept_states() {
    return states_dir() + "/board.jbxstate";
}

void forget_board_party_states() {
    std::error_code ec;
    fs::remove_all(states_dir(), ec);
    fs::create_directories(states_dir(), ec);
}

void keep_board_party_states(const PartyRun& run) {
    if (!run.reached || !board_party_states_taken(run.out, board_party_kept_states()))
        return;
    std::ofstream(states_stamp(), std::ios::trunc) << "taken\n";
}

bool kept_board_party_states() {
    std::error_code ec;
    const auto program = fs::last_write_time(JBX_PROGRAM_PATH, ec);
    if (ec)
        return false;
    const auto stamp = fs::last_write_time(states_stamp(), ec);
    if (ec || stamp < program)
        return false;
    for (size_t i = 0; i < board_party_state_events().size(); ++i) {
        const auto state =
            fs::last_write_time(board_party_kept_states() + "." + std::to_string(i), ec);
        if (ec || state < program || state > stamp)
            return false;
    }
    return true;
}
#endif
