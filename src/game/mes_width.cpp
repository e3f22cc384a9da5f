// Character widths in pixels by byte value: language 0 has its own table, the other
// languages share one.
#include "src/game/mes.h"
#include "src/game/mes_width_table.h"

#include <array>

namespace {
constexpr std::array<uint8_t, 256> lang0_table() {
    std::array<uint8_t, 256> t{};
    for (auto& w : t)
        w = 20;
    for (int c : {13, 15, 25, 28, 128, 129})
        t[c] = 0;
    t[27] = 80;
    return t;
}

constexpr std::array<uint8_t, 256> kLang0 = lang0_table();
} // namespace

extern "C" const uint8_t* KyWinMesWidthTblGet(int32_t lang) {
    return lang == 0 ? kLang0.data() : KyWinMesWidthShared;
}
