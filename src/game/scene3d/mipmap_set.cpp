// A layer's bitmap replaced by the images of a sprite animation, one after the other in
// one block, as the levels of one texture.
#include "src/game/scene3d/texanim.h"

#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim_layers.h"
#include "src/game/scene3d/vxm_data.h"

#include "src/game/anm_native.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstring>

namespace {
struct Kind {
    uint8_t format, bpp;
};

// The layer format of a sprite bitmap type, or false for a type the layer cannot take.
bool kind_of(uint8_t type, Kind* out) {
    switch (type) {
    case 0:
        *out = {6, 32}; // RGBA8
        return true;
    case 2:
        *out = {5, 16}; // RGB5A3
        return true;
    case 3:
        *out = {10, 8}; // 8-bit indices
        return true;
    case 4:
        *out = {10, 4}; // 4-bit indices
        return true;
    default:
        return false;
    }
}
} // namespace

extern "C" void MipMapSet(void* data, int16_t model, const char* name) {
    VXMData* d = Ky3DTexLayerModelData("MipMapSet", model);
    if (!d)
        return;
    VXMAttribute* layer = nullptr;
    for (int32_t i = 0; name && d->attribute && i < d->attributeNum && !layer; ++i) {
        VXMBitmap* b = d->attribute[i].bitmap;
        if (b && b->name && strcmp(b->name, name) == 0)
            layer = &d->attribute[i];
    }
    if (!layer) {
        sdk_report_printf("Error: Not Found %s for MipMapSet\n", name ? name : "(null)");
        return;
    }
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    int32_t count = anim ? anim->bmpNum & 0x7FFF : 0;
    if (!anim || !anim->bmp || count <= 0)
        return;
    const KYANMBMP& first = anim->bmp[0];
    Kind kind;
    if (!kind_of(first.dataFmt, &kind)) {
        sdk_report_printf("Error: MipMapSet: bitmap type %d not supported\n", first.dataFmt);
        return;
    }
    uint64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
        total += anim->bmp[i].dataSize;
    const KY3DMODEL& m = Ky3DModel[model];
    uint32_t tag = m.dupSource != -1 ? m.dupTag : m.tag;
    auto* block = total < 0x7FFFFFE1u ? static_cast<uint8_t*>(KyMemDirectMallocNum(
                                            HEAP_MODEL, static_cast<uint32_t>(total), tag))
                                      : nullptr;
    if (!block) {
        sdk_report_printf("Error: MipMapSet: %llu bytes of images do not fit\n",
                          static_cast<unsigned long long>(total));
        return;
    }
    uint8_t* at = block;
    for (int32_t i = 0; i < count; ++i) {
        const KYANMBMP& b = anim->bmp[i];
        if (b.data && b.dataSize)
            memcpy(at, b.data, b.dataSize);
        at += b.dataSize;
    }
    VXMBitmap* bmp = layer->bitmap;
    bmp->pixels = block;
    bmp->width = static_cast<uint16_t>(first.sizeX);
    bmp->height = static_cast<uint16_t>(first.sizeY);
    bmp->palNum = static_cast<uint16_t>(first.palNum);
    bmp->palData = first.palData;
    bmp->lodNum = static_cast<uint32_t>(count);
    bmp->format = kind.format;
    bmp->bpp = kind.bpp;
    DCFlushRange(block, static_cast<uint32_t>(total));
}
