// Fuzz target: a state file as outside data. The probe and the restore's checks read it
// from an in-memory file; the widescreen snapshot check reads the input and its blob part.
// Nothing is ever committed: this process has no arena, so a restore stops at the layout.
#include "features/savestate/savestate.h"
#include "features/widescreen/ws_snapshot.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    jbx_ws_snapshot_validate(data, size);
    if (size >= sizeof(jbx_savestate_header)) {
        jbx_savestate_header h;
        memcpy(&h, data, sizeof h);
        uint64_t at = sizeof h + uint64_t{h.region_count} * sizeof(jbx_savestate_region) +
                      h.compressed_bytes;
        if (h.region_count <= JBX_SAVESTATE_MAX_REGIONS && at <= size)
            jbx_ws_snapshot_validate(data + at, size - at);
    }
    int fd = memfd_create("jbxstate", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        char path[64];
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        // The refusal lines would drown the fuzzer's own output.
        fflush(stderr);
        int saved = dup(2), null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        jbx_savestate_probe(path);
        jbx_savestate_restore(path);
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        close(null);
    }
    close(fd);
    return 0;
}
