// Test control of the launcher stand-in.
#pragma once

extern "C" {
// What run_launcher_menu answers: 1 Quit (the default), 0 Play.
void launcher_standin_menu_answer(int quit);
}
