// The stream file: its header, stream list, coefficient tables and pack region, read
// once at start-up and validated whole; any fault leaves streaming silent.
#include "sound/vrx.h"
#include "sound/vrx_be.h"

#include "runtime/disc/dvd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
char vrx_pdt_path[VRX_PATH_MAX + 1];
uint32_t vrx_pdt_size;
int32_t vrx_stream_count;
uint32_t* vrx_stream_list;
int16_t* vrx_coef_tables;
int32_t vrx_coef_count;
uint8_t* vrx_pack_blob;
uint32_t vrx_pack_base;
uint32_t vrx_pack_size;
uint8_t vrx_pdt_loaded;
}

namespace {

void free_tables() {
    free(vrx_stream_list);
    free(vrx_pack_blob);
    free(vrx_coef_tables);
    vrx_stream_list = nullptr;
    vrx_pack_blob = nullptr;
    vrx_coef_tables = nullptr;
}

// A channel's data span and coefficient index are usable.
bool channel_ok(uint32_t data, uint16_t coef, uint32_t bytes, uint32_t pack_end) {
    const int32_t idx = static_cast<int16_t>(coef);
    return idx >= 0 && idx < vrx_coef_count && data >= pack_end && data <= vrx_pdt_size &&
           vrx_pdt_size - data >= bytes;
}

// The three rules of one stream; false with its line printed.
bool stream_valid(int32_t id, uint32_t entry, uint32_t pack_end) {
    if (entry < vrx_pack_base ||
        static_cast<uint64_t>(entry - vrx_pack_base) + 32 > vrx_pack_size) {
        fprintf(stderr, "[AUDIO] vrxSysInit: stream %d has an invalid pack offset\n", id);
        return false;
    }
    vrx_stream_pack p;
    vrx_stream_pack_get(id, &p);
    if (p.data_bytes == 0 || ((p.flags & 2) && p.loop_start_bytes >= p.data_bytes)) {
        fprintf(stderr, "[AUDIO] vrxSysInit: stream %d has invalid loop bounds\n", id);
        return false;
    }
    for (int ch = 0; ch < ((p.flags & 1) ? 2 : 1); ++ch) {
        const bool ok = ch == 0 ? channel_ok(p.left_data, p.left_coef, p.data_bytes, pack_end)
                                : channel_ok(p.right_data, p.right_coef, p.data_bytes, pack_end);
        if (!ok) {
            fprintf(stderr,
                    "[AUDIO] vrxSysInit: stream %d channel %d has an invalid "
                    "sample/coefficient span\n",
                    id, ch);
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int32_t vrx_pdt_read(uint32_t offset, uint32_t length, void* buffer) {
    return vrx_disc_read(vrx_pdt_path, "pdt", "DVDReadPrio", offset, length, buffer);
}

extern "C" int32_t vrx_stream_pack_get(int32_t index, vrx_stream_pack* out) {
    if (vrx_pdt_loaded != 1 || index < 0 || index >= vrx_stream_count)
        return 0;
    const uint32_t e = vrx_stream_list[index];
    if (e == 0 || e < vrx_pack_base ||
        static_cast<uint64_t>(e - vrx_pack_base) + 32 > vrx_pack_size)
        return 0;
    const uint8_t* p = vrx_pack_blob + (e - vrx_pack_base);
    out->flags = p[0];
    out->volume = static_cast<int8_t>(p[1]);
    out->rate = vrx_be16(p + 6);
    out->length = vrx_be32(p + 8);
    out->loop_start = vrx_be32(p + 12);
    out->left_data = vrx_be32(p + 16);
    out->left_coef = vrx_be16(p + 20);
    out->right_data = vrx_be32(p + 24);
    out->right_coef = vrx_be16(p + 28);
    out->data_bytes = (out->length / 2) & ~31u;
    out->loop_start_bytes = (out->loop_start / 2) & ~7u;
    return 1;
}

extern "C" void vrx_pdt_load(const char* path) {
    if (!path) {
        printf("[AUDIO] vrxSysInit: no pdtPath given -- streaming stays silent\n");
        return;
    }
    const size_t len = strlen(path);
    if (len > VRX_PATH_MAX) {
        fprintf(stderr,
                "[AUDIO] vrxSysInit: pdtPath too long (%zu bytes) -- streaming stays silent\n",
                len);
        return;
    }
    memcpy(vrx_pdt_path, path, len + 1);
    DVDFileInfo fi{};
    bool opened = DVDOpen(vrx_pdt_path, &fi) != 0;
    if (opened) {
        vrx_pdt_size = fi.length;
        DVDClose(&fi);
    }
    if (!opened || vrx_pdt_size <= 31) {
        fprintf(stderr, "[AUDIO] vrxSysInit: .pdt is missing or shorter than its header -- "
                        "streaming stays silent\n");
        return;
    }
    uint8_t h[32];
    if (!vrx_pdt_read(0, 32, h)) {
        printf("[AUDIO] vrxSysInit: couldn't read the .pdt header -- streaming stays silent\n");
        return;
    }
    const uint16_t version = vrx_be16(h);
    const uint16_t stream_max = vrx_be16(h + 2);
    const uint32_t chan_max = vrx_be32(h + 4);
    const uint32_t list_off = vrx_be32(h + 16), coef_off = vrx_be32(h + 20),
                   pack_off = vrx_be32(h + 24), pack_end = vrx_be32(h + 28);
    printf("[AUDIO] vrxSysInit: .pdt header version=%u streamMax=%d chanMax=%u sampleFrq=%u "
           "maxBufs=%u\n",
           version, stream_max, chan_max, vrx_be32(h + 8), vrx_be32(h + 12));
    if (version != 1) {
        fprintf(stderr,
                "[AUDIO] vrxSysInit: unexpected .pdt version %u (expected %u) -- streaming stays "
                "silent\n",
                version, 1u);
        return;
    }
    if (stream_max < 1 || list_off < 32 || list_off > coef_off || coef_off > pack_off ||
        pack_off > pack_end || pack_end > vrx_pdt_size) {
        fprintf(stderr,
                "[AUDIO] vrxSysInit: implausible .pdt header offsets -- streaming stays silent\n");
        return;
    }
    const int32_t chans = static_cast<int32_t>(chan_max);
    vrx_chan_max = chans < 2 ? 1 : chans > 8 ? 8 : chans;
    const uint32_t list_span = coef_off - list_off, coef_span = pack_off - coef_off,
                   pack_span = pack_end - pack_off;
    if (list_span < 4u * stream_max || coef_span == 0 || coef_span % 32 != 0 ||
        coef_span >= 0x80000000u || pack_span < 32) {
        fprintf(stderr,
                "[AUDIO] vrxSysInit: malformed .pdt table spans (file=%u list=%#x+%#x streams=%d "
                "coef=%#x+%#x pack=%#x+%#x) -- streaming stays silent\n",
                vrx_pdt_size, list_off, list_span, stream_max, coef_off, coef_span, pack_off,
                pack_span);
        return;
    }
    free_tables();
    vrx_coef_count = static_cast<int32_t>(coef_span / 32);
    vrx_pack_base = pack_off;
    vrx_pack_size = pack_span;
    vrx_stream_count = stream_max;
    vrx_stream_list = static_cast<uint32_t*>(malloc(4u * stream_max));
    vrx_pack_blob = static_cast<uint8_t*>(malloc(pack_span));
    vrx_coef_tables = static_cast<int16_t*>(malloc(coef_span));
    if (!vrx_stream_list || !vrx_pack_blob || !vrx_coef_tables) {
        fprintf(
            stderr,
            "[AUDIO] vrxSysInit: out of memory reading .pdt tables -- streaming stays silent\n");
        free_tables();
        vrx_coef_count = 0;
        return;
    }
    uint8_t* list_raw = static_cast<uint8_t*>(malloc(4u * stream_max));
    uint8_t* coef_raw = static_cast<uint8_t*>(malloc(coef_span));
    if (!list_raw || !coef_raw || !vrx_pdt_read(list_off, 4u * stream_max, list_raw) ||
        !vrx_pdt_read(coef_off, 32u * static_cast<uint32_t>(vrx_coef_count), coef_raw) ||
        !vrx_pdt_read(pack_off, pack_span, vrx_pack_blob)) {
        fprintf(stderr,
                "[AUDIO] vrxSysInit: failed reading .pdt tables -- streaming stays silent\n");
        free(list_raw);
        free(coef_raw);
        free_tables();
        vrx_coef_count = 0;
        return;
    }
    for (uint32_t i = 0; i < stream_max; ++i)
        vrx_stream_list[i] = vrx_be32(list_raw + 4 * i);
    for (uint32_t i = 0; i < coef_span / 2; ++i)
        vrx_coef_tables[i] = static_cast<int16_t>(vrx_be16(coef_raw + 2 * i));
    free(list_raw);
    free(coef_raw);
    vrx_pdt_loaded = 1;
    for (int32_t id = 0; id < vrx_stream_count; ++id) {
        if (vrx_stream_list[id] != 0 && !stream_valid(id, vrx_stream_list[id], pack_end)) {
            vrx_pdt_loaded = 0;
            free_tables();
            vrx_coef_count = 0;
            return;
        }
    }
    printf("[AUDIO] vrxSysInit: .pdt tables loaded (%d streams, %d ADPCM coef tables, chanMax=%d) "
           "-- real streamed-music playback is ACTIVE\n",
           vrx_stream_count, vrx_coef_count, vrx_chan_max);
}
