// The object manager's diagnostic census (JBX_OM_CENSUS): additions, deletions, status
// changes and per-frame run verdicts on standard output.
#pragma once

#include "src/game/objman.h"

enum om_verdict {
    OM_VERDICT_UNSEEN,
    OM_VERDICT_RUN,
    OM_VERDICT_FUNC_NULL,
    OM_VERDICT_GATED,
    OM_VERDICT_DEAD_IN_LIST
};

bool om_census_on();
void om_census_init(int16_t objMax, uint16_t priority);
void om_census_add(const OMOBJECT* object, uint16_t mdl, uint16_t mtn, int16_t group);
void om_census_add_failed(int16_t objMax, uint16_t priority, OMOBJFUNC func);
void om_census_del(const OMOBJECT* object);
void om_census_stat(const OMOBJECT* object, uint16_t before, uint16_t bits, bool set,
                    const void* caller);
void om_census_verdict(const OMOBJECT* object, om_verdict verdict);
void om_census_pass(long pass, const int32_t counts[4]);
