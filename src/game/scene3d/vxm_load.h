// Turning a VXM file image into runtime model data, the load entry the model and motion
// code call, and the name helpers every lookup by name uses.
#pragma once

#include <cstdint>

#include "src/game/scene3d/vxm_data.h"

extern "C" {
// Never null: a malformed image gives the inert model (one empty null node as root,
// object count 0). str_out, when given, receives the image's string table after a
// successful load of a file that has one, else null.
VXMData* VXMNativeLoad(void* image, const char** str_out);
// The model and motion code's entry: the native loader, or with JBX_VXM_STUB starting
// with '1' an empty model without reading the image.
VXMData* LoadVXM(void* image);
// The key lookups by name compare: after the first '-', up to an '_' not followed by a
// letter. One shared 768-byte buffer, overwritten by every call.
char* Ky3DNameKey(const char* name);
// A name of the last loaded image's string table; null past its end or without one.
const char* VXMStringGet(const uint32_t* offset);
// strcmp that orders null before every string and equals two nulls.
int32_t VXMNameCompare(const char* a, const char* b);
// Replaces the motion's cluster target names by the model's object indices, once.
void Ky3DClusterBind(VXMData* model, VXMData* motion);
}
