// Four floats worked lane by lane, for the per-frame vertex rewrites: each lane goes
// through the same operations as one float at a time, so the results are the same bits.
// Four x, y, z vertices are twelve words, three such vectors.
#pragma once

#include <cstdint>
#include <cstring>

namespace jbx::ws {

typedef float Lanes __attribute__((vector_size(16)));

inline Lanes lanes_load(const float* p) {
    Lanes v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline void lanes_store(float* p, Lanes v) {
    memcpy(p, &v, sizeof v);
}

inline Lanes lanes_min(Lanes a, Lanes b) {
    return a < b ? a : b;
}

inline Lanes lanes_max(Lanes a, Lanes b) {
    return a > b ? a : b;
}

// A per-element constant of W (2 or 3) floats laid over twelve words: word w holds
// k[w % W].
template <int32_t W> inline void lanes_pattern(const float* k, Lanes out[3]) {
    static_assert(W == 2 || W == 3);
    if constexpr (W == 3) {
        out[0] = Lanes{k[0], k[1], k[2], k[0]};
        out[1] = Lanes{k[1], k[2], k[0], k[1]};
        out[2] = Lanes{k[2], k[0], k[1], k[2]};
    } else {
        out[0] = out[1] = out[2] = Lanes{k[0], k[1], k[0], k[1]};
    }
}

} // namespace jbx::ws
