// The widescreen tables, in the program image.
#include "features/widescreen/ws_tables.h"

#include "features/widescreen/ws_snapshot.h"

#include <cstdlib>
#include <cstring>

extern "C" {
jbx_ws_table_state jbx_ws_tables;

void jbx_ws_tables_reset(void) {
    for (uint32_t k = 0; k < JBX_WS_CLASSES; ++k)
        for (int32_t i = 0; i < jbx_ws_class_bound(k); ++i)
            free(jbx_ws_class_entries(k)[i].words);
    memset(&jbx_ws_copies, 0, sizeof jbx_ws_copies);
    memset(&jbx_ws_tables, 0, sizeof jbx_ws_tables);
}
}
