// Whether the launcher runs, decided before the configuration file is read.
#include "runtime/config/launcher_config.h"
#include "runtime/host/switch_text.h"

#include "runtime/host/env.h"

#include <cstdlib>

extern "C" int32_t launcher_decision(bool budget_given, bool script_given, int32_t* forced) {
    bool automatic = !budget_given && !script_given && !jbx_env_text("JBX_AUTO_START_TICKS");
    const char* launcher = getenv("JBX_LAUNCHER");
    int32_t menu_forced = launcher && launcher[0] == '1';
    if (forced)
        *forced = menu_forced;
    if (menu_forced)
        return 1;
    if (jbx_switch_text_off(launcher))
        return 0;
    return automatic ? 1 : 0;
}
