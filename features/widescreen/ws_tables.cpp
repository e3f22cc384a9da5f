// The widescreen tables, in the program image.
#include "features/widescreen/ws_tables.h"

#include "features/widescreen/ws_snapshot.h"

#include <cstdlib>
#include <cstring>

extern "C" {
jbx_ws_table_state jbx_ws_tables;

void jbx_ws_tables_reset(void) {
    for (jbx_ws_copy& c : jbx_ws_copies.widened)
        free(c.words);
    memset(&jbx_ws_copies, 0, sizeof jbx_ws_copies);
    memset(&jbx_ws_tables, 0, sizeof jbx_ws_tables);
}
}
