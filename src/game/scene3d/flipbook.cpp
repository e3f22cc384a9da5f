#include "src/game/scene3d/flipbook.h"

#include "src/game/anm_native.h"

#include <cmath>

namespace {
const KYANMBANK* bank_of(const KYANM* anim, int32_t bank) {
    if (!anim || !anim->bank || anim->bankNum <= 0)
        return nullptr;
    if (bank < 0)
        bank = 0;
    if (bank >= anim->bankNum)
        bank = anim->bankNum - 1;
    const KYANMBANK* b = &anim->bank[bank];
    return b->frame && b->timeNum > 0 ? b : nullptr;
}

int32_t clamp(int32_t v, int32_t count) {
    return v < 0 ? 0 : v >= count ? count - 1 : v;
}

int32_t clamp_frame(const KYANMBANK* b, int32_t frame) {
    return clamp(frame, b->timeNum);
}

float ratio(int32_t a, int32_t b) {
    return b != 0 ? static_cast<float>(a) / static_cast<float>(b) : 0.0f;
}
} // namespace

const KYANMFRAME* Ky3DFlipbookFrame(const KYANM* anim, int32_t bank, int32_t frame) {
    const KYANMBANK* b = bank_of(anim, bank);
    return b ? &b->frame[clamp_frame(b, frame)] : nullptr;
}

void Ky3DFlipbookStep(const KYANM* anim, int32_t bank, int16_t* frame, float* time, float speed,
                      float rate, Ky3DFlipbookEnd end) {
    const KYANMBANK* b = bank_of(anim, bank);
    if (!b)
        return;
    auto duration = [&] { return static_cast<float>(b->frame[clamp_frame(b, *frame)].time); };
    auto advance = [&] {
        int32_t cur = clamp_frame(b, *frame);
        *time -= static_cast<float>(b->frame[cur].time);
        int32_t next = cur + 1;
        if (next >= b->timeNum)
            next = end == KY3D_FLIPBOOK_WRAP ? 0 : cur;
        else if (b->frame[next].time == -1)
            next = end == KY3D_FLIPBOOK_HOLD ? cur : 0;
        *frame = static_cast<int16_t>(next);
    };
    float whole = truncf(speed) * rate;
    int32_t steps = 0;
    if (whole > static_cast<float>(KY3D_FLIPBOOK_STEP_MAX))
        steps = KY3D_FLIPBOOK_STEP_MAX;
    else if (whole > 0.0f)
        steps = static_cast<int32_t>(whole);
    for (int32_t i = 0; i < steps; ++i) {
        *time += 1.0f;
        if (*time >= duration())
            advance();
    }
    *time += speed * rate - whole;
    if (*time >= duration())
        advance();
}

bool Ky3DFlipbookPictureGet(const KYANM* anim, int32_t pattern, Ky3DFlipbookPicture* out) {
    int32_t bitmaps = anim ? anim->bmpNum & 0x7FFF : 0;
    if (!anim || !anim->pat || anim->patNum <= 0 || !anim->bmp || bitmaps <= 0)
        return false;
    out->pattern = clamp(pattern, anim->patNum);
    const KYANMPAT& p = anim->pat[out->pattern];
    bool layered = p.layer && p.layerNum > 0;
    out->layer = layered ? p.layer[0] : KYANMLAYER{};
    out->bitmap = clamp(out->layer.bmpNo, bitmaps);
    out->bmp = &anim->bmp[out->bitmap];
    const KYANMBMP& b = *out->bmp;
    if (!layered) {
        out->layer.sizeX = b.sizeX;
        out->layer.sizeY = b.sizeY;
    }
    out->scaleU = ratio(out->layer.sizeX, b.sizeX);
    out->scaleV = ratio(out->layer.sizeY, b.sizeY);
    out->transU = ratio(out->layer.startX, b.sizeX);
    out->transV = ratio(out->layer.startY, b.sizeY);
    return true;
}
