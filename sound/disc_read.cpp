// One bounded read of the sound bank or the stream file: the span must lie inside the
// file as the disc reports its size.
#include "runtime/disc/dvd.h"
#include "sound/vrx.h"

#include <cstdio>

int32_t vrx_disc_read(const char* path, const char* file_kind, const char* read_name,
                      uint32_t offset, uint32_t length, void* buffer) {
    if (length == 0)
        return 1;
    DVDFileInfo fi{};
    if (!DVDOpen(path, &fi)) {
        fprintf(stderr, "[AUDIO] vrx_bridge: DVDOpen(\"%s\") failed\n", path);
        return 0;
    }
    if (!buffer || length >= 0x80000000u || offset > fi.length || fi.length - offset < length) {
        fprintf(stderr, "[AUDIO] vrx_bridge: invalid .%s read span (offset=%u length=%u file=%u)\n",
                file_kind, offset, length, fi.length);
        DVDClose(&fi);
        return 0;
    }
    const int32_t ok =
        DVDReadPrio(&fi, buffer, static_cast<int32_t>(length), static_cast<int32_t>(offset));
    DVDClose(&fi);
    if (ok != 1) {
        fprintf(stderr, "[AUDIO] vrx_bridge: %s failed (offset=%u length=%u)\n", read_name, offset,
                length);
        return 0;
    }
    return 1;
}
