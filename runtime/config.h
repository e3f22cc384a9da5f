// Configuration accessors used before the configuration file is built.
#pragma once

extern "C" {
// game.tick_hz when the launcher is active, else 0.
double config_tick_hz(void);
}
