// The widescreen copy tables: program data, captured and restored with the image.
#include "features/widescreen/ws_snapshot.h"

extern "C" {
jbx_ws_copy_tables jbx_ws_copies;
}
