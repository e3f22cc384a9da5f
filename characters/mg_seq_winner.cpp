// Sequence type 4, the winner announcement: the title turns and zooms in while the
// winners' names slide in from the sides, then everything fades.
#include "characters/mg_seq_banner.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kTitleMes = 0x42000C;
constexpr int kNames = 4;
constexpr int kCharacters = 14;
// The same names in every language; letters keep their full advance.
constexpr const char* kName[kCharacters] = {"Tavo",    "Wendle",   "Sorrel",    "Drumo",
                                             "Grisk",   "Nimbra",   "Pelgar",    "Cobbin",
                                             "Fennet",  "Scrabbet", "Cobbina",   "ScrabbetR",
                                             "ScrabbetG", "ScrabbetB"};
constexpr float kBlockY = 357.0f;
constexpr float kSlide = 600.0f;
constexpr float kSlideStep = 30.0f;

int32_t arg(va_list args) {
    return static_cast<int32_t>(va_arg(args, int64_t));
}

// Where name k of n rests, and the side it comes from (-1 left, 1 right).
void name_spot(int k, int n, float* x, float* y, float* side) {
    *y = kBlockY + 64.0f;
    *side = k % 2 == 0 ? -1.0f : 1.0f;
    switch (n) {
    case 1:
        *x = 288.0f;
        break;
    case 3:
        *x = 288.0f + 192.0f * static_cast<float>(k - 1);
        *side = k == 0 ? -1.0f : 1.0f;
        break;
    default: // a grid of two columns around x 272 and 304
        *x = k % 2 == 0 ? 272.0f - 112.0f : 304.0f + 112.0f;
        *y += 56.0f * static_cast<float>(k / 2);
        break;
    }
}

float name_scale(int letters, int n) {
    // Wide names shrink to 280 pixels (335 for a name alone).
    const float fit = n == 1 ? 5.0f : 4.0f;
    return letters > fit ? fit / static_cast<float>(letters) : 1.0f;
}

void names_place(MgSeqWork* w, float offset) {
    const int n = w->value;
    for (int k = 0; k < n; ++k) {
        const int16_t grp = w->grp[1 + k];
        if (grp < 0)
            continue;
        float x, y, side;
        name_spot(k, n, &x, &y, &side);
        KySprGrpPosSet(grp, x + side * offset, y);
    }
}
} // namespace

extern "C" int32_t MgWinnerInit(MgSeqWork* w, va_list args) {
    const int32_t mode = arg(args);
    int16_t chars[kNames];
    int n = 0;
    for (int i = 0; i < kNames; ++i) {
        const int32_t c = arg(args);
        if (c >= 0 && c < kCharacters)
            chars[n++] = static_cast<int16_t>(c);
    }
    w->phase = static_cast<uint16_t>(mode);
    w->stage = 1;
    w->time = 0.0f;
    // Languages past the tables take the last one's layout.
    const int32_t lang = std::min(MgSeqLang, 5);
    if ((lang == 3 || lang == 4) && n == 3)
        std::rotate(chars, chars + 1, chars + 3);
    if (MgSeqMesCreate(w, kTitleMes) == MGSEQ_NONE)
        return 0;
    const int16_t title = w->grp[0];
    const int letters = w->memberNum;
    const float ts = letters > 6 ? 6.0f / static_cast<float>(letters) : 1.0f;
    w->scaleX = w->scaleY = ts;
    KySprGrpPosSet(title, 288.0f, kBlockY - 32.0f);
    KySprGrpScaleSet(title, 0.0f, 0.0f);
    int made = 0;
    for (int k = 0; k < n; ++k) {
        const uint16_t g = MgSeqWordCreate(w, kName[chars[k]]);
        if (g == MGSEQ_NONE)
            break;
        const float s = name_scale(static_cast<int>(std::strlen(kName[chars[k]])), n);
        KySprGrpScaleSet(w->grp[g], s, s);
        ++made;
    }
    w->value = static_cast<int16_t>(made);
    names_place(w, kSlide);
    return 1;
}

extern "C" int32_t MgWinnerExec(MgSeqWork* w) {
    const int32_t f = w->frame;
    if (!MgBannerFade(w, false) && w->stage == 1) {
        if (f <= 20) {
            const float k = static_cast<float>(f) / 20.0f;
            const float z = MgSin(90.0f * k);
            KySprGrpZRotSet(w->grp[0], 360.0f * k);
            KySprGrpScaleSet(w->grp[0], z * w->scaleX, z * w->scaleY);
        }
        names_place(w, std::max(0.0f, kSlide - kSlideStep * static_cast<float>(f + 1)));
        if (f >= 140) {
            w->stage = 0;
            w->frames = 170;
        }
    }
    w->frame = static_cast<uint16_t>(w->frame + MgSeqRetrace);
    if (!MgSeqKillFlag && !(w->stat & MGSEQ_STAT_ENDED))
        return 1;
    MgSeqSprKill(w);
    return 0;
}
