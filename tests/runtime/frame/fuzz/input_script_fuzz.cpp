// The input script and the report classifier take outside text (the command line, the
// game's report lines): any text must parse without overrunning a record, and the run
// must only ever press the known buttons and push the stick by the known amounts.
#include "runtime/frame/event_log.h"
#include "runtime/frame/input_script.h"
#include "runtime/frame/run_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    // A stop step stops the whole process (the fuzzer with it); its text is nothing else.
    if (text.find("stop:self") != std::string::npos)
        return 0;
    input_script_reset_for_test();
    event_log_reset_for_test();
    jbx_tick_count = 0;
    input_script_parse(text.c_str());
    event_classify_report(text.c_str());
    const uint16_t known = 0x100 | 0x200 | 0x1000 | 0x8 | 0x4 | 0x1 | 0x2;
    for (int tick = 0; tick < 64; ++tick) {
        uint16_t buttons = input_script_step();
        if (buttons & ~known)
            abort();
        int8_t x, y;
        input_script_stick(&x, &y);
        if ((x != 0 && x != 72 && x != -72) || (y != 0 && y != 72 && y != -72))
            abort();
        if (tick % 8 == 0)
            event_emit(text.c_str(), tick, text.c_str());
        ++jbx_tick_count;
    }
    if (event_key_count() > EVENT_KEY_MAX || event_ring_count() > EVENT_RING_LINES)
        abort();
    return 0;
}
