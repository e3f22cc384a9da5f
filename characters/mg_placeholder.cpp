// The minigame placeholders: no minigame is present, so every request reports that it was
// skipped and raises the flag the in-game overlay turns into a notice, and every query
// answers that no minigame can be played.
#include "characters/minigame.h"

#include "runtime/frame/event_log.h"

#include <cstdio>

// Game data, so that a save state carries a notice not yet shown.
uint8_t jbx_minigame_skipped;

namespace {
void skip_report(const char* kind) {
    printf("[MINIGAME] %s skipped: no native minigames available\n", kind);
    fflush(stdout);
    jbx_minigame_skipped = 1;
    event_emit("minigame.skipped", 0, kind);
}
} // namespace

extern "C" {
int32_t jbx_minigame_skip_turn_end(void) {
    skip_report("end of turn");
    return 1; // the end-of-turn minigame is over
}

void jbx_minigame_skip_duel(void) {
    skip_report("duel");
}

void jbx_minigame_skip_guest(void) {
    skip_report("Hambro Tusko");
}

void jbx_minigame_skip_antagonist(void) {
    skip_report("Vorlag");
}

void jbx_minigame_skip_solo(int32_t) {
    skip_report("single player");
}

void jbx_minigame_skip_solo_antagonist(int32_t) {
    skip_report("single player / Vorlag");
}

int64_t jbx_minigame_result_event(int32_t) {
    return 0;
}

int64_t jbx_minigame_result_solo(void) {
    return 0;
}

void jbx_minigame_hook_board(void) {}

void jbx_minigame_hook_turn(void) {}

int jbx_minigame_skipped_take(void) {
    int was = jbx_minigame_skipped ? 1 : 0;
    jbx_minigame_skipped = 0;
    return was;
}
}
