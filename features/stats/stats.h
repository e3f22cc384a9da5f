// The stat overlay: its switch, the console bar mode and the eight panels, the samplers
// behind them and the panel texts. All host state, main thread only.
#pragma once

#include "features/features.h"

#include <cstdint>

extern "C" {
enum { JBX_STAT_PANELS = 8 };

void jbx_stat_overlay_enable(int32_t on);
int32_t jbx_stat_overlay_enabled(void);
// 0 closed, 1 input, 2 log (pinned).
int32_t jbx_stat_bar_mode(void);
int32_t jbx_stat_bar_visible(void);
int32_t jbx_stat_bar_pinned(void);
void jbx_stat_bar_set_mode(int32_t mode);
void jbx_stat_bar_show(void);
void jbx_stat_bar_hide(void);

int32_t jbx_stat_panel_is_up(int32_t panel);
void jbx_stat_panel_set(int32_t panel, int32_t up);
int32_t jbx_stat_panel_toggle(int32_t panel);
int32_t jbx_stat_panel_count(void);
void jbx_stat_panels_clear(void);
// "none" is 0, the panels 1..8.
const char* jbx_stat_panel_name(int32_t panel);
int32_t jbx_stat_panel_from_name(const char* name);

// The text of panel 1..8 (the empty text for another index), valid until the next build.
const char* jbx_stat_build_text(int32_t panel);
}
