// The object manager's census lines.
#include "src/game/objman_census.h"

#include "runtime/host/env.h"
#include "runtime/host/host.h"
#include "runtime/frame/run_state.h"
#include "src/game/overlay.h"

#include <cstdio>
#include <cstring>

namespace {
int8_t s_latched = -1;
uint8_t s_verdict[OM_CENSUS_SLOTS];
uint16_t s_stat[OM_CENSUS_SLOTS];
bool s_printed;
int32_t s_last_counts[4];
int32_t s_last_ovl;

const char* const kVerdictName[] = {"UNSEEN", "RUN", "FUNC_NULL", "GATED", "DEAD_IN_LIST"};

// A code address as text: its symbol, else the address; "(null)" for none.
struct name_text {
    char text[256];
    explicit name_text(const void* addr) {
        if (!addr) {
            strcpy(text, "(null)");
            return;
        }
        host_symbolize(addr, text, sizeof text);
        if (strncmp(text, "<no symbol", 10) == 0)
            snprintf(text, sizeof text, "%p", addr);
    }
};

const void* code(OMOBJFUNC func) {
    return reinterpret_cast<const void*>(func);
}
long tick() {
    return static_cast<long>(jbx_tick_count);
}
} // namespace

bool om_census_on() {
    if (s_latched < 0)
        s_latched = jbx_env_switch("JBX_OM_CENSUS") ? 1 : 0;
    return s_latched == 1;
}

void om_census_init(int16_t objMax, uint16_t priority) {
    if (!om_census_on())
        return;
    printf("[OM-CENSUS] tick=%ld ovl=%d omInitObjMan objMax=%d prio=%d\n", tick(),
           omCurrentOvlGet(), objMax, priority);
    fflush(stdout);
}

void om_census_add(const OMOBJECT* o, uint16_t mdl, uint16_t mtn, int16_t group) {
    if (o->no >= 0 && o->no < OM_CENSUS_SLOTS)
        s_verdict[o->no] = OM_VERDICT_UNSEEN;
    if (!om_census_on())
        return;
    printf("[OM-CENSUS] tick=%ld ovl=%d ADD obj=%d prio=%04x stat=%04x mdl=%u mtn=%u grp=%d "
           "func=%s\n",
           tick(), omCurrentOvlGet(), o->no, o->prio, o->stat, mdl, mtn, group,
           name_text(code(o->func)).text);
    fflush(stdout);
}

void om_census_add_failed(int16_t objMax, uint16_t priority, OMOBJFUNC func) {
    if (!om_census_on())
        return;
    printf("[OM-CENSUS] tick=%ld ovl=%d ADD-FAILED (ObjMax %d over) prio=%04x func=%s\n", tick(),
           omCurrentOvlGet(), objMax, priority, name_text(code(func)).text);
    fflush(stdout);
}

void om_census_del(const OMOBJECT* o) {
    if (!om_census_on())
        return;
    printf("[OM-CENSUS] tick=%ld ovl=%d DEL obj=%d prio=%04x stat=%04x func=%s\n", tick(),
           omCurrentOvlGet(), o->no, o->prio, o->stat, name_text(code(o->func)).text);
    fflush(stdout);
}

void om_census_stat(const OMOBJECT* o, uint16_t before, uint16_t bits, bool set,
                    const void* caller) {
    if (!om_census_on())
        return;
    printf("[OM-CENSUS] tick=%ld ovl=%d STAT%c obj=%d %04x->%04x (%c%04x) by %s\n", tick(),
           omCurrentOvlGet(), set ? '+' : '-', o->no, before, o->stat, set ? '+' : '-', bits,
           name_text(caller).text);
    fflush(stdout);
}

void om_census_verdict(const OMOBJECT* o, om_verdict verdict) {
    if (!om_census_on() || o->no < 0 || o->no >= OM_CENSUS_SLOTS)
        return;
    uint8_t& was = s_verdict[o->no];
    if (was == verdict && s_stat[o->no] == o->stat)
        return;
    printf("[OM-CENSUS] tick=%ld ovl=%d obj=%d prio=%04x stat=%04x func=%s verdict=%s (was %s)\n",
           tick(), omCurrentOvlGet(), o->no, o->prio, o->stat, name_text(code(o->func)).text,
           kVerdictName[verdict], kVerdictName[was]);
    fflush(stdout);
    was = static_cast<uint8_t>(verdict);
    s_stat[o->no] = o->stat;
}

void om_census_pass(long pass, const int32_t counts[4]) {
    if (!om_census_on())
        return;
    int32_t ovl = omCurrentOvlGet();
    bool changed = !s_printed || memcmp(counts, s_last_counts, sizeof s_last_counts) != 0 ||
                   ((ovl ^ s_last_ovl) & 0x3F) != 0;
    if (!changed && pass % 600 != 0)
        return;
    printf("[OM-CENSUS] tick=%ld ovl=%d pass=%ld ran=%d funcnull=%d gated=%d deadlisted=%d\n",
           tick(), ovl, pass, counts[0], counts[1], counts[2], counts[3]);
    fflush(stdout);
    s_printed = true;
    memcpy(s_last_counts, counts, sizeof s_last_counts);
    s_last_ovl = ovl;
}
