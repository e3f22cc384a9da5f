// The status panels' diagnostic lines: how each face sprite was built, with hashes of its
// picture, and the panels' groups around a reset. Switched by JBX_STATUS_DIAG.
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
enum { kUnread = -1, kOff = 0, kOn = 1 };
int32_t s_diag = kUnread;

constexpr uint32_t kFnvOffset = 0x811C9DC5u, kFnvPrime = 0x01000193u;

uint32_t fnv(uint32_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        h = (h ^ p[i]) * kFnvPrime;
    return h;
}

// Head, tail and length: cheap to compare across runs for large pictures.
uint32_t fnv_sample(const uint8_t* p, size_t n) {
    uint32_t h = fnv(kFnvOffset, p, std::min<size_t>(n, 64));
    if (n >= 65) {
        size_t tail = std::min<size_t>(n - 64, 64);
        h = fnv(h, p + n - tail, tail);
    }
    auto len = static_cast<uint32_t>(n);
    const uint8_t le[4] = {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                           static_cast<uint8_t>(len >> 16), static_cast<uint8_t>(len >> 24)};
    return fnv(h, le, 4);
}

int32_t config_char(int32_t i) {
    return i >= 0 && i < 4 ? GwPlayerConf[i].character : -1;
}
} // namespace

extern "C" {
int32_t tqStatusDiagParse(const char* value) {
    return value && value[0] != '\0' && value[0] != '0' ? kOn : kOff;
}

int32_t tqStatusDiagOn(void) {
    if (s_diag == kUnread)
        s_diag = tqStatusDiagParse(std::getenv("JBX_STATUS_DIAG"));
    return s_diag == kOn ? 1 : 0;
}

void tqStatusDiagFace(int32_t player, int32_t kaoData, int16_t group, int16_t sprite) {
    if (!tqStatusDiagOn())
        return;
    const KYSPRITE* s = sprite >= 0 && sprite < KYSPR_MAX ? &KySprWork[sprite] : nullptr;
    const KYANM* anim = s ? s->anim : nullptr;
    const KYANMBMP* b = anim && (anim->bmpNum & 0x7FFF) > 0 ? &anim->bmp[0] : nullptr;
    int32_t fmt = -1, w = -1, h = -1, size = -1, pals = -1;
    const void *data = nullptr, *pal = nullptr;
    uint32_t dataFull = 0, dataHT = 0, palFull = 0, palHT = 0;
    if (b) {
        fmt = b->dataFmt;
        w = b->sizeX;
        h = b->sizeY;
        size = static_cast<int32_t>(b->dataSize);
        pals = b->palNum;
        data = b->data;
        pal = b->palData;
        if (data) {
            const auto* p = static_cast<const uint8_t*>(data);
            dataFull = fnv(kFnvOffset, p, b->dataSize);
            dataHT = fnv_sample(p, b->dataSize);
        }
        if (pal && b->palNum > 0) {
            const auto* p = static_cast<const uint8_t*>(pal);
            size_t n = static_cast<size_t>(b->palNum) * 2;
            palFull = fnv(kFnvOffset, p, n);
            palHT = fnv_sample(p, n);
        }
    }
    const GWPLAYER& gp = GwPlayer[player & 3];
    std::printf("[STATUS-DIAG] SprCreate slot=%d confChar=%d gwChar=%d comF=%d kaoData=%d gid=%d "
                "kaoSpr=%d anim=%p fmt=%d %dx%d dataSize=%d palNum=%d data=%p pal=%p "
                "dataFull=%08lx dataHT=%08lx palFull=%08lx palHT=%08lx\n",
                player, config_char(player), (gp.flag1 >> 3) & 0xF, (gp.flag1 >> 2) & 1, kaoData,
                group, sprite, static_cast<const void*>(anim), fmt, w, h, size, pals, data, pal,
                static_cast<unsigned long>(dataFull), static_cast<unsigned long>(dataHT),
                static_cast<unsigned long>(palFull), static_cast<unsigned long>(palHT));
    std::fflush(stdout);
}

void tqStatusDiagResetEnter(void) {
    if (!tqStatusDiagOn())
        return;
    std::printf("[STATUS-DIAG] tqStatusReset enter: proc=%p",
                static_cast<const void*>(tqStatusProcGet()));
    for (int32_t i = 0; i < TQ_STATUS_PANELS; i++)
        std::printf(" [%d]gid=%d offF=%d conf=%d", i, tqStatusPanel[i].group,
                    (tqStatusPanel[i].flags & TQ_STATUS_CREATED) ? 1 : 0, config_char(i));
    std::printf("\n");
    std::fflush(stdout);
}

void tqStatusDiagResetLeave(void) {
    if (!tqStatusDiagOn())
        return;
    std::printf("[STATUS-DIAG] tqStatusReset leave:");
    for (int32_t i = 0; i < TQ_STATUS_PANELS; i++)
        std::printf(" [%d]gid=%d", i, tqStatusPanel[i].group);
    std::printf("\n");
    std::fflush(stdout);
}
}
