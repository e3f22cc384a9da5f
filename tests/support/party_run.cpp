#include "tests/support/party_run.h"

#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <csignal>

#ifdef JBX_PROGRAM_PATH
std::unique_ptr<ProgramChild> party_run_start(const char* name, const std::string& script,
                                              const std::vector<std::string>& env,
                                              const char* program) {
    const std::string display = xvfb_display();
    if (display.empty())
        return nullptr;
    const std::string dir = make_temp_dir(name);
    std::vector<std::string> all = {"DISPLAY=" + display, "JBX_BOOT_TO=mdparty",
                                    "JBX_GPU_BACKEND=null", "SDL_AUDIODRIVER=dummy",
                                    "JBX_GPU_CACHE_PATH=" + dir + "/cache"};
    all.insert(all.end(), env.begin(), env.end());
    return std::make_unique<ProgramChild>(program ? program : JBX_PROGRAM_PATH, dir,
                                          std::vector<std::string>{"8000000", "--input-script",
                                                                   script},
                                          all);
}

PartyRun party_run_until(const char* name, const std::string& script, const std::string& until,
                         int seconds, const std::vector<std::string>& env, const char* program) {
    PartyRun run;
    std::unique_ptr<ProgramChild> jbx = party_run_start(name, script, env, program);
    if (!jbx) {
        run.out = "no Xvfb";
        return run;
    }
    // A sanitized run takes minutes, and more on a loaded machine.
    run.reached =
        jbx->wait_for(until, 1, seconds > 0 ? seconds : jbx_test::full_or_sanitized(240, 720));
    jbx->stop(SIGKILL);
    run.out = jbx->output();
    return run;
}
#endif
