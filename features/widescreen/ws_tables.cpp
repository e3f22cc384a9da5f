// The widescreen tables, in the program image.
#include "features/widescreen/ws_tables.h"

extern "C" {
jbx_ws_table_state jbx_ws_tables;
}
