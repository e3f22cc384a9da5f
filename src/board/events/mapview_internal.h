// What the map view's files share beyond its public calls.
#pragma once

#include "src/board/events/mapview.h"

// An icon in the first free entry (none free: nothing), with its sprites and screen point.
void tq_mapview_icon_add(int32_t kind, int32_t space, int32_t mask);
// Every icon's sprites killed and the entries freed.
void tq_mapview_icons_kill(void);
// The ground point's focus for the camera: the ray test along the cursor view's
// direction, else the outline clamp, which also moves the point onto the outline.
void tq_mapview_cursor_focus(Vec3* point, Vec3* focus);
