// Native sprite animations: ANM files (big-endian banks, frames, patterns, layers
// and bitmaps) validated against the bytes that hold them and converted into one
// `KYANM` block, plus the ownership cache that ties each animation to its bytes.
#pragma once

#include <cstdint>

struct KYANMFRAME {
    int16_t patNo;
    int16_t time; // ticks; -1 marks the end of a loop
    int16_t shiftX, shiftY;
    int16_t flip;
    int16_t pad;
};

struct KYANMBANK {
    int16_t timeNum; // frame count
    int16_t unk;
    KYANMFRAME* frame;
};

struct KYANMLAYER {
    uint8_t alpha;
    uint8_t flip; // 0x1 mirror left-right, 0x2 mirror top-bottom
    int16_t bmpNo;
    int16_t startX, startY;
    int16_t sizeX, sizeY;
    int16_t shiftX, shiftY;
    int16_t vtx[4][2]; // top-left, top-right, bottom-right, bottom-left
};

struct KYANMPAT {
    int16_t layerNum;
    int16_t centerX, centerY;
    int16_t sizeX, sizeY;
    KYANMLAYER* layer;
};

struct KYANMBMP {
    uint8_t pixSize; // bits per pixel
    uint8_t dataFmt; // 0..10
    int16_t palNum;
    int16_t sizeX, sizeY;
    uint32_t dataSize;
    void* palData;
    void* data;
};

enum { KYANM_BMP_OWNED = 0x8000 }; // bitmap count bit: image and palette are owned blocks

struct KYANM {
    int16_t bankNum;
    int16_t patNum;
    int16_t bmpNum; // bit 15: KYANM_BMP_OWNED
    int16_t useNum; // reference count
    KYANMBANK* bank;
    KYANMPAT* pat;
    KYANMBMP* bmp;
};

static_assert(sizeof(KYANM) == 32 && sizeof(KYANMBANK) == 16 && sizeof(KYANMPAT) == 24 &&
              sizeof(KYANMBMP) == 32 && sizeof(KYANMFRAME) == 12 && sizeof(KYANMLAYER) == 32);

extern "C" {
// The game's entry point: validates against the heap block that starts at data.
KYANM* KySprAnimRead(void* data);
KYANM* anm_native_load(void* data);
// The same with an explicit extent, for bytes that are not a heap block.
KYANM* anm_native_load_keep(void* data, uint32_t size);
void KySprAnimLock(KYANM* anim);
// Drops one reference; the last one frees the animation and the bytes it owns.
void KySprAnimKill(KYANM* anim);
// An empty animation of one bitmap that the caller fills; null on bad arguments.
KYANM* KySprAnimMake(int16_t width, int16_t height, int16_t format);

void anm_native_register(KYANM* anim);
// Clears the animation's entry; returns the source the caller must free, or null.
void* anm_cache_release(KYANM* anim);
void anm_cache_insert(void* source, KYANM* anim, bool owns, int32_t source_heap,
                      uint32_t source_tag, int32_t anim_heap, uint32_t anim_tag);
int32_t anm_cache_live_count(void);
void anm_cache_forget_all(void);

// Fatal when the pointer is a live animation or the source bytes of one.
void anm_free_check(const void* ptr);
// Clears the cache entries a free of every block with this heap and tag releases.
void anm_bulk_free_check(int32_t heap, uint32_t tag);
}
