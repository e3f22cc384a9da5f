// The automation event log fed by the game's report lines.
#pragma once

extern "C" {
// Turns a known report line into automation events.
void event_classify_report(const char* line);
}
