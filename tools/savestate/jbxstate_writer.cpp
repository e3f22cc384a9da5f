// Save-state files from their layout: header, table, one level-1 zlib stream, blob.
#include "tools/savestate/jbxstate_writer.h"

#include "features/savestate/savestate_live.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <zlib.h>


namespace jbx::jbxstate {

namespace {
void append(Bytes& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
void append_u32(Bytes& out, uint32_t v) {
    append(out, &v, 4);
}
} // namespace

jbx_savestate_header live_header() {
    jbx_savestate_header h;
    savestate_live_header(&h);
    return h;
}

Bytes compress(const std::vector<Region>& regions) {
    z_stream z{};
    deflateInit(&z, 1);
    Bytes out;
    unsigned char buf[1 << 16];
    auto pump = [&](int flush) {
        int rc;
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            rc = deflate(&z, flush);
            append(out, buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    };
    for (const Region& r : regions) {
        z.next_in = const_cast<Bytef*>(r.bytes.data());
        z.avail_in = static_cast<uInt>(r.bytes.size());
        pump(Z_NO_FLUSH);
    }
    z.next_in = nullptr;
    z.avail_in = 0;
    pump(Z_FINISH);
    deflateEnd(&z);
    return out;
}

Bytes encode(const File& f) {
    jbx_savestate_header h = f.header;
    if (!f.keep_magic_and_version) {
        memcpy(h.magic, JBX_SAVESTATE_MAGIC, 4);
        h.version = JBX_SAVESTATE_VERSION;
    }
    std::vector<jbx_savestate_region> table;
    uint64_t raw = 0;
    for (const Region& r : f.regions) {
        jbx_savestate_region e{};
        e.kind = r.kind;
        e.slot = r.slot;
        e.address = r.address;
        e.size = r.size ? *r.size : r.bytes.size();
        memcpy(e.name, r.name.data(), std::min(r.name.size(), sizeof e.name));
        table.push_back(e);
        raw += r.bytes.size();
    }
    Bytes payload = f.payload ? *f.payload : compress(f.regions);
    h.region_count = f.region_count ? *f.region_count : static_cast<uint32_t>(table.size());
    h.raw_bytes = f.raw_bytes ? *f.raw_bytes : raw;
    h.compressed_bytes = f.compressed_bytes ? *f.compressed_bytes : payload.size();
    h.widescreen_bytes = f.widescreen_bytes ? *f.widescreen_bytes : f.blob.size();
    h.crc32 = 0;
    Bytes meta;
    append(meta, &h, sizeof h);
    append(meta, table.data(), table.size() * sizeof(jbx_savestate_region));
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, meta.data(), meta.size());
    crc = crc32_z(crc, f.blob.data(), f.blob.size());
    h.crc32 = f.crc32 ? *f.crc32 : static_cast<uint32_t>(crc);
    memcpy(meta.data() + offsetof(jbx_savestate_header, crc32), &h.crc32, 4);
    Bytes out = meta;
    append(out, payload.data(), payload.size());
    append(out, f.blob.data(), f.blob.size());
    append(out, f.trailing.data(), f.trailing.size());
    return out;
}

Bytes ws_blob(const std::vector<WsEntry>& entries, std::optional<uint32_t> count) {
    Bytes out;
    append_u32(out, count ? *count : static_cast<uint32_t>(entries.size()));
    for (const WsEntry& e : entries) {
        append_u32(out, e.klass);
        append_u32(out, e.index);
        append_u32(out, e.word_count ? *e.word_count : static_cast<uint32_t>(e.words.size()));
        append(out, e.words.data(), e.words.size() * 4);
    }
    return out;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

} // namespace jbx::jbxstate
