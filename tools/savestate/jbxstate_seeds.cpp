// Writes the seed inputs of the save-state reader's fuzz target into a folder: small
// well-formed states (of a build named "seed"), broken ones, and widescreen blobs.
#include "tools/savestate/jbxstate_writer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace js = jbx::jbxstate;

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    mkdir(dir.c_str(), 0777);
    js::File f;
    strcpy(f.header.build_id, "seed");
    f.header.arena_size = 64;
    f.regions = {{JBX_REGION_ARENA, 0, 0x80000000, "arena", js::Bytes(64, 1), {}},
                 {JBX_REGION_IMAGE, 0, 0x10400000, ".data", js::Bytes(32, 2), {}},
                 {JBX_REGION_ARAM, 0, 0x7f0000000000, "aram", js::Bytes(16, 0), {}},
                 {JBX_REGION_CORO, 3, 0xC0330000, "coro3", js::Bytes(48, 3), {}}};
    bool ok = js::write_file(dir + "/small.jbxstate", js::encode(f));
    js::File ws = f;
    ws.blob = js::ws_blob({{2, 0, {1, 2, 3}, {}}, {0, 5, {4, 5}, {}}});
    ok = ok && js::write_file(dir + "/widescreen.jbxstate", js::encode(ws));
    js::File sum = f;
    sum.raw_bytes = 161;
    ok = ok && js::write_file(dir + "/bad_sum.jbxstate", js::encode(sum));
    ok = ok && js::write_file(dir + "/blob.bin", js::ws_blob({{3, 1, {7}, {}}}));
    return ok ? 0 : 1;
}
