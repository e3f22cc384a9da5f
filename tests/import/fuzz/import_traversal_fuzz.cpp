// Any bytes as a disc's file table: through the validator and, when it accepts them,
// the import's walk over the reader on a raw image in memory around them. Every file the
// walk keeps is wanted and safe on the host, in index order.
#include "runtime/host/big_endian.h"
#include "tests/disc/disc_streams.h"
#include "ui/content/content_import_internal.h"
#include "ui/content/disc_rules.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char message[256];
    if (!validate_fst(data, size, message))
        return 0;
    const size_t fst_at = jbx::contentpack::DISC_FST_OFFSET;
    MemoryStream stream;
    stream.bytes.assign(fst_at + size, 0);
    memcpy(stream.bytes.data(), "TQ4K58", 6);
    const uint8_t magic[4] = {0xC2, 0x33, 0x9F, 0x3D};
    memcpy(&stream.bytes[0x1C], magic, 4);
    jbx_put_be32(&stream.bytes[0x424], static_cast<uint32_t>(fst_at));
    jbx_put_be32(&stream.bytes[0x428], static_cast<uint32_t>(size));
    memcpy(&stream.bytes[fst_at], data, size);
    nod_stream_record record = memory_stream(&stream);
    nod_handle *disc = nullptr, *part = nullptr;
    if (nod_disc_open_stream(&record, nullptr, &disc) != 0 ||
        nod_disc_open_partition(disc, 0, nullptr, &part) != 0)
        abort();
    content::Traversal t;
    uint32_t count =
        static_cast<uint32_t>(data[8]) << 24 | data[9] << 16 | data[10] << 8 | data[11];
    t.dirs.push_back({count, ""});
    nod_partition_iterate_fst(part, content::import_traversal_visit, &t);
    if (!t.ok)
        abort(); // a valid table always walks
    uint32_t previous = 0;
    for (const content::ManifestEntry& e : t.manifest) {
        if (e.index <= previous || !is_wanted_disc_path(e.path.c_str()) ||
            !is_safe_host_filename(e.path.c_str()) || e.path.size() > 1023)
            abort();
        previous = e.index;
    }
    nod_free(part);
    nod_free(disc);
    return 0;
}
