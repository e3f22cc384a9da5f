// Test controls of the developer-tools stand-in.
#pragma once

extern "C" {
struct features_standin_counts {
    int quick_save, quick_load, cycle, toggle_pin;
};
const features_standin_counts* features_standin_calls(void);
void features_standin_set_stat_bar_visible(int shown);
}
