// The reader's nine calls over the decoded disc. A disc, its partition and its files
// share the image: the caller's stream is closed once, when the last of them is freed.
#include "ui/content/nod/nod.h"
#include "ui/content/nod/nod_source.h"

#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

namespace nod {
const char* last_error();
}

namespace {

using nod::fail;

constexpr uint64_t BOOT_BIN_BYTES = 0x440;
constexpr uint64_t FST_MAX_BYTES = 0x800000;

// The stream is declared first so that it is closed after the source is gone.
struct Disc {
    explicit Disc(const nod_stream_record& record) : stream(record) {}
    nod::Stream stream;
    std::unique_ptr<nod::Source> source;
    std::mutex lock; // the source's cache and the stream's position are one reader's
    bool read(uint64_t offset, void* out, uint64_t length) {
        std::lock_guard<std::mutex> hold(lock);
        return source->read(offset, out, length);
    }
};

// The data partition of a GameCube disc: the disc itself, with boot.bin and the file
// table read once.
struct Partition {
    std::shared_ptr<Disc> disc;
    std::once_flag loaded;
    bool ok = false;
    std::string failure;
    std::vector<uint8_t> boot, fst;

    bool load() {
        std::call_once(loaded, [this] {
            ok = read_tables();
            if (!ok)
                failure = nod::last_error() ? nod::last_error() : "";
        });
        if (!ok)
            fail("%s", failure.c_str());
        return ok;
    }

    bool read_tables() {
        boot.resize(BOOT_BIN_BYTES);
        if (!disc->read(0, boot.data(), boot.size()))
            return false;
        uint64_t offset = jbx_be32(&boot[0x424]), size = jbx_be32(&boot[0x428]);
        if (size == 0 || size > FST_MAX_BYTES)
            return fail("the disc's file table size %llu is outside 1..%llu bytes",
                        static_cast<unsigned long long>(size),
                        static_cast<unsigned long long>(FST_MAX_BYTES));
        if (offset + size > disc->source->size())
            return fail("the disc's file table at 0x%llx lies outside the image",
                        static_cast<unsigned long long>(offset));
        fst.resize(size);
        return disc->read(offset, fst.data(), size);
    }

    // Entries that lie inside the table, and the string table after the root's count.
    uint32_t entries() const {
        if (fst.size() < 12)
            return 0;
        return static_cast<uint32_t>(std::min<uint64_t>(jbx_be32(&fst[8]), fst.size() / 12));
    }
    const char* name(uint32_t index) const {
        uint64_t strings = 12ull * jbx_be32(&fst[8]);
        if (strings > fst.size())
            return nullptr;
        uint64_t at = strings + (jbx_be32(&fst[12ull * index]) & 0xFFFFFF);
        if (at >= fst.size() || !memchr(&fst[at], 0, fst.size() - at))
            return nullptr;
        return reinterpret_cast<const char*>(&fst[at]);
    }
};

} // namespace

struct nod_handle {
    enum Kind { disc, partition, file } kind;
    std::shared_ptr<Disc> image;
    std::shared_ptr<Partition> part;
    uint64_t offset = 0, size = 0, position = 0; // a file's range and read position
};

namespace {

// Runs a call with no exception leaving it; failures become the call's error result.
template <typename F> auto guarded(F&& body, decltype(body()) failed) -> decltype(body()) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        fail("out of memory");
    } catch (const std::exception& e) {
        fail("%s", e.what());
    } catch (...) {
        fail("unexpected failure");
    }
    return failed;
}

bool is(const nod_handle* h, nod_handle::Kind kind) {
    if (h && h->kind == kind)
        return true;
    static const char* const names[] = {"disc", "partition", "file"};
    return fail("not a %s handle", names[kind]);
}

enum : uint32_t {
    CISO_MAGIC = 0x4F534943u, // "CISO"
    GCZ_MAGIC = 0xB10BC001u,
    WIA_MAGIC = 0x01414957u, // "WIA\x01"
    RVZ_MAGIC = 0x015A5652u, // "RVZ\x01"
};

} // namespace

extern "C" int nod_disc_open_stream(const nod_stream_record* record, const void*,
                                    nod_handle** out) {
    return guarded(
        [&]() -> int {
            if (out)
                *out = nullptr;
            if (!record || !out)
                return fail("no stream record or disc slot"), -1;
            auto disc = std::make_shared<Disc>(*record);
            uint8_t magic[4];
            if (disc->stream.length() < 4 || !disc->stream.read(0, magic, 4))
                return fail("unrecognized format"), -1;
            uint32_t word = nod::le32(magic);
            if (word == CISO_MAGIC)
                disc->source = nod::open_ciso(disc->stream);
            else if (word == GCZ_MAGIC)
                disc->source = nod::open_gcz(disc->stream);
            else if (word == WIA_MAGIC || word == RVZ_MAGIC)
                disc->source = nod::open_wia(disc->stream, word == RVZ_MAGIC);
            else
                disc->source = nod::open_raw(disc->stream);
            if (!disc->source)
                return -1;
            disc->stream.adopt();
            *out = new nod_handle{nod_handle::disc, std::move(disc), nullptr};
            return 0;
        },
        -1);
}

extern "C" int nod_disc_header(const nod_handle* disc, uint8_t header[1024]) {
    return guarded(
        [&]() -> int {
            if (!is(disc, nod_handle::disc) || !header)
                return -1;
            return disc->image->read(0, header, 1024) ? 0 : -1;
        },
        -1);
}

extern "C" int nod_disc_open_partition(nod_handle* disc, uint32_t index, const void*,
                                       nod_handle** out) {
    return guarded(
        [&]() -> int {
            if (out)
                *out = nullptr;
            if (!is(disc, nod_handle::disc) || !out)
                return -1;
            if (index != 0)
                return fail("a GameCube disc has no partition %u", index), -1;
            auto part = std::make_shared<Partition>();
            part->disc = disc->image;
            *out = new nod_handle{nod_handle::partition, disc->image, std::move(part)};
            return 0;
        },
        -1);
}

extern "C" int nod_partition_meta(const nod_handle* partition, nod_meta_record* out) {
    return guarded(
        [&]() -> int {
            if (out)
                memset(out, 0, sizeof *out);
            if (!is(partition, nod_handle::partition) || !out || !partition->part->load())
                return -1;
            out->pairs[0] = {partition->part->boot.data(), partition->part->boot.size()};
            out->pairs[4] = {partition->part->fst.data(), partition->part->fst.size()};
            return 0;
        },
        -1);
}

extern "C" void nod_partition_iterate_fst(const nod_handle* partition, nod_fst_callback callback,
                                          void* context) {
    guarded(
        [&]() -> int {
            if (!is(partition, nod_handle::partition) || !callback || !partition->part->load())
                return -1;
            const Partition& p = *partition->part;
            uint32_t count = p.entries();
            for (uint32_t i = 1; i < count;) {
                const uint8_t* e = &p.fst[12ull * i];
                uint32_t next = callback(i, e[0], p.name(i), jbx_be32(e + 8), context);
                // A walk goes forward only: an index at or below this one would loop.
                if (next <= i)
                    break;
                i = next;
            }
            return 0;
        },
        -1);
}

extern "C" int nod_partition_open_file(nod_handle* partition, uint32_t index, nod_handle** out) {
    return guarded(
        [&]() -> int {
            if (out)
                *out = nullptr;
            if (!is(partition, nod_handle::partition) || !out || !partition->part->load())
                return -1;
            const Partition& p = *partition->part;
            if (index == 0 || index >= p.entries())
                return fail("file table entry %u does not exist", index), -1;
            const uint8_t* e = &p.fst[12ull * index];
            if (e[0] != 0)
                return fail("file table entry %u is not a file", index), -1;
            // A range past the image's end opens; its reads fail there, never as zeros.
            uint64_t offset = jbx_be32(e + 4), size = jbx_be32(e + 8);
            *out =
                new nod_handle{nod_handle::file, partition->image, partition->part, offset, size};
            return 0;
        },
        -1);
}

extern "C" int64_t nod_read(nod_handle* file, void* buffer, uint64_t length) {
    return guarded(
        [&]() -> int64_t {
            if (!is(file, nod_handle::file) || (!buffer && length > 0))
                return -1;
            uint64_t n = std::min(length, file->size - file->position);
            if (n == 0)
                return 0;
            if (!file->image->read(file->offset + file->position, buffer, n))
                return -1;
            file->position += n;
            return static_cast<int64_t>(n);
        },
        int64_t{-1});
}

extern "C" void nod_free(nod_handle* handle) {
    guarded(
        [&]() -> int {
            delete handle;
            return 0;
        },
        0);
}

extern "C" const char* nod_error_message(void) {
    return nod::last_error();
}
