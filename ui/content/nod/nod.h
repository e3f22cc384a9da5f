/* The disc-image reader: GameCube disc images (raw ISO/GCM and the CISO, GCZ, WIA and
 * RVZ containers) read through a caller's stream. A plain C interface; no exception leaves
 * a call, and failures leave their text for nod_error_message on the calling thread. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct nod_handle nod_handle; /* disc, partition or file */
typedef struct nod_stream_record {
    void* user_data;
    int64_t (*read_at)(void* user_data, uint64_t offset, void* out, uint64_t length);
    int64_t (*length)(void* user_data);
    void (*close)(void* user_data);
} nod_stream_record;
typedef struct nod_meta_pair {
    const uint8_t* data;
    uint64_t length;
} nod_meta_pair;
typedef struct nod_meta_record {
    nod_meta_pair pairs[9];
} nod_meta_record;
typedef uint32_t (*nod_fst_callback)(uint32_t index, int32_t kind, const char* name, uint32_t value,
                                     void* context);
int nod_disc_open_stream(const nod_stream_record*, const void* options, nod_handle** disc);
int nod_disc_header(const nod_handle* disc, uint8_t header[1024]);
int nod_disc_open_partition(nod_handle* disc, uint32_t index, const void* options,
                            nod_handle** partition);
int nod_partition_meta(const nod_handle* partition, nod_meta_record* out);
void nod_partition_iterate_fst(const nod_handle* partition, nod_fst_callback, void* context);
int nod_partition_open_file(nod_handle* partition, uint32_t index, nod_handle** file);
int64_t nod_read(nod_handle* file, void* buffer, uint64_t length);
void nod_free(nod_handle* handle);
const char* nod_error_message(void);

#ifdef __cplusplus
}
#endif
