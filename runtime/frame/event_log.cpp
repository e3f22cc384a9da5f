// The event log. Its table and ring are game data: a save state captures them.
#include "runtime/frame/event_log.h"

#include "features/features.h"
#include "runtime/frame/run_state.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kKeyMax = 23;
constexpr size_t kValueMax = 39;
constexpr size_t kLineMax = 119;

struct event_record {
    char key[kKeyMax + 1];
    char value[kValueMax + 1];
    int32_t number;
    uint32_t last_seq;
    int32_t count;
};

event_record s_records[EVENT_KEY_MAX];
int32_t s_record_count;
uint32_t s_seq;
char s_ring[EVENT_RING_LINES][kLineMax + 1];
int32_t s_ring_next;
int32_t s_ring_count;
bool s_full_said;

void copy_cut(char* dst, const char* src, size_t max) {
    size_t n = src ? strnlen(src, max) : 0;
    if (n)
        memcpy(dst, src, n);
    dst[n] = '\0';
}

// Keys are stored cut to 23 characters, so lookups compare the cut key.
event_record* find(const char* key) {
    if (!key || !*key)
        return nullptr;
    char cut[kKeyMax + 1];
    copy_cut(cut, key, kKeyMax);
    for (int32_t i = 0; i < s_record_count; ++i)
        if (strcmp(s_records[i].key, cut) == 0)
            return &s_records[i];
    return nullptr;
}

long tick_now() {
    return static_cast<long>(static_cast<int32_t>(jbx_tick_count));
}
} // namespace

extern "C" void event_emit(const char* key, int32_t number, const char* value) {
    if (!key || !*key)
        return;
    uint32_t seq = ++s_seq;
    event_record* rec = find(key);
    if (!rec && s_record_count < EVENT_KEY_MAX) {
        rec = &s_records[s_record_count++];
        copy_cut(rec->key, key, kKeyMax);
        // Said once, when the key's record is made: a script waiting on the whole key is
        // matched by its first 23 characters, which another key may share.
        if (strlen(key) > kKeyMax)
            printf("[EVENTLOG] the event key \"%s\" is longer than %zu characters: it is kept "
                   "and matched as \"%s\"\n",
                   key, kKeyMax, rec->key);
        rec->value[0] = '\0';
        rec->count = 0;
    }
    if (!rec && !s_full_said) {
        // Said once: a script or a state lever waiting on such a key would wait in silence.
        s_full_said = true;
        printf("[EVENTLOG] the event table is full (%d keys): \"%s\" and every later new key "
               "get no record, so nothing waiting on them sees them\n",
               static_cast<int>(EVENT_KEY_MAX), key);
    }
    if (rec) {
        copy_cut(rec->value, value, kValueMax);
        rec->number = number;
        rec->last_seq = seq;
        ++rec->count;
    }
    const char* shown = value && *value ? value : "-";
    printf("[EVENT] %s=%s num=%ld tick=%ld seq=%lu\n", key, shown, static_cast<long>(number),
           tick_now(), static_cast<unsigned long>(seq));
    fflush(stdout);
    snprintf(s_ring[s_ring_next], sizeof s_ring[0], "%s=%s num=%ld tick=%ld seq=%lu", key, shown,
             static_cast<long>(number), tick_now(), static_cast<unsigned long>(seq));
    s_ring_next = (s_ring_next + 1) % EVENT_RING_LINES;
    if (s_ring_count < EVENT_RING_LINES)
        ++s_ring_count;
    char trigger[160];
    snprintf(trigger, sizeof trigger, "%s=%s", key, shown);
    jbx_framedump_trigger(trigger);
}

extern "C" uint32_t event_seq(void) {
    return s_seq;
}

extern "C" uint32_t event_seq_of(const char* key) {
    const event_record* rec = find(key);
    return rec ? rec->last_seq : 0;
}

extern "C" bool event_matches(const char* key, const char* text) {
    const event_record* rec = find(key);
    if (!rec)
        return false;
    if (!text || !*text)
        return true;
    if (strcmp(rec->value, text) == 0)
        return true;
    char num[16];
    snprintf(num, sizeof num, "%ld", static_cast<long>(rec->number));
    return strcmp(num, text) == 0;
}

extern "C" int32_t event_ring_count(void) {
    return s_ring_count;
}

extern "C" const char* event_ring_line(int32_t index) {
    if (index < 0 || index >= s_ring_count)
        return nullptr;
    int32_t pos =
        ((s_ring_next - 1 - index) % EVENT_RING_LINES + EVENT_RING_LINES) % EVENT_RING_LINES;
    return s_ring[pos];
}

extern "C" int32_t event_key_count(void) {
    return s_record_count;
}

extern "C" int32_t event_key_info(int32_t index, const char** key, const char** value,
                                  int32_t* number, int32_t* count, uint32_t* last_seq) {
    if (index < 0 || index >= s_record_count)
        return 0;
    const event_record& rec = s_records[index];
    if (key)
        *key = rec.key;
    if (value)
        *value = rec.value;
    if (number)
        *number = rec.number;
    if (count)
        *count = rec.count;
    if (last_seq)
        *last_seq = rec.last_seq;
    return 1;
}

extern "C" void event_log_reset_for_test(void) {
    memset(s_records, 0, sizeof s_records);
    s_record_count = 0;
    s_seq = 0;
    memset(s_ring, 0, sizeof s_ring);
    s_ring_next = 0;
    s_ring_count = 0;
    s_full_said = false;
}
