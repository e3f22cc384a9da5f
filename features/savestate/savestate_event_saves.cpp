// The event lever: JBX_SAVESTATE_SAVE_AT_EVENTS="key[/value],..." takes one state at the
// frame boundary after each listed event (with that value, when one is given), in the
// list's order: an entry is watched from the state before it on. The n-th (from 0) goes
// into "<JBX_SAVESTATE_PATH>.<n>". Tests reach screens whose ticks move from run to run
// by the events that open them.
#include "features/savestate/savestate.h"
#include "runtime/frame/event_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
enum { kMaxEntries = 16, kKeyBytes = EVENT_KEY_MAX, kValueBytes = 40 };

struct event_save {
    char key[kKeyBytes];
    char value[kValueBytes];
    uint32_t seen; // the key's sequence number already looked at
};

struct event_saves {
    bool read;
    int count;
    int next; // the entry watched
    event_save entries[kMaxEntries];
};
event_saves s_ev;

// "key[/value]" of n characters; false when it does not fit.
bool parse_entry(const char* p, size_t n, event_save* e) {
    const char* slash = static_cast<const char*>(memchr(p, '/', n));
    const size_t key = slash ? static_cast<size_t>(slash - p) : n;
    const size_t value = slash ? n - key - 1 : 0;
    if (key == 0 || key >= kKeyBytes || value >= kValueBytes)
        return false;
    memcpy(e->key, p, key);
    e->key[key] = '\0';
    if (value)
        memcpy(e->value, slash + 1, value);
    e->value[value] = '\0';
    return true;
}

void read_lever(void) {
    s_ev.read = true;
    const char* text = getenv("JBX_SAVESTATE_SAVE_AT_EVENTS");
    if (!text || !*text)
        return;
    for (const char* p = text; *p;) {
        const char* comma = strchr(p, ',');
        const size_t n = comma ? static_cast<size_t>(comma - p) : strlen(p);
        if (s_ev.count == kMaxEntries) {
            fprintf(stderr, "[SAVESTATE] JBX_SAVESTATE_SAVE_AT_EVENTS holds more than %d entries -- "
                            "lever DISABLED\n", kMaxEntries);
            s_ev.count = 0;
            return;
        }
        if (!parse_entry(p, n, &s_ev.entries[s_ev.count])) {
            // A half-read list must not take states the test did not ask for.
            fprintf(stderr, "[SAVESTATE] JBX_SAVESTATE_SAVE_AT_EVENTS entry \"%.*s\" does not fit -- "
                            "lever DISABLED\n", static_cast<int>(n), p);
            s_ev.count = 0;
            return;
        }
        ++s_ev.count;
        p = comma ? comma + 1 : p + n;
    }
    if (s_ev.count > 0)
        s_ev.entries[0].seen = event_seq_of(s_ev.entries[0].key);
}
} // namespace

extern "C" void jbx_savestate_event_saves_tick(void) {
    if (!s_ev.read)
        read_lever();
    const char* base = jbx_savestate_default_path();
    if (s_ev.count == 0 || !base || !*base)
        return;
    if (s_ev.next >= s_ev.count)
        return;
    event_save& e = s_ev.entries[s_ev.next];
    const uint32_t seq = event_seq_of(e.key);
    if (seq == e.seen)
        return;
    e.seen = seq;
    if (!event_matches(e.key, e.value))
        return;
    char path[JBX_SAVESTATE_FULL_PATH_BYTES];
    const int n = snprintf(path, sizeof path, "%s.%d", base, s_ev.next);
    if (++s_ev.next < s_ev.count)
        s_ev.entries[s_ev.next].seen = event_seq_of(s_ev.entries[s_ev.next].key);
    if (n < 0 || n >= static_cast<int>(sizeof path))
        return;
    const int code = jbx_savestate_capture(path);
    if (code != 0)
        printf("[SAVESTATE] save failed: %s\n", jbx_savestate_error_name(code));
    fflush(stdout);
}
