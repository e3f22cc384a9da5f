// Any bytes as the card forms of the three records: a load, a store and a load again
// give the same record, and storing that record gives the same card bytes: the
// converters are the identity on the bits they carry.
#include "src/game/save_convert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
template <class R, size_t N>
void round_trip(const uint8_t* card_in, void (*load)(R*, const uint8_t*),
                void (*store)(uint8_t*, const R*)) {
    static R a, b;
    static uint8_t card[N], card2[N], untouched[N];
    memcpy(untouched, card_in, N);
    load(&a, card_in);
    if (memcmp(untouched, card_in, N) != 0)
        abort(); // the source is never changed
    store(card, &a);
    load(&b, card);
    if (memcmp(&a, &b, sizeof a) != 0)
        abort();
    store(card2, &b);
    if (memcmp(card, card2, N) != 0)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t in[SAVE_COMMON_SIZE + SAVE_SYSTEM_SIZE + SAVE_PLAYER_SIZE];
    memset(in, 0, sizeof in);
    if (size)
        memcpy(in, data, size < sizeof in ? size : sizeof in);
    round_trip<GWCOMMON, SAVE_COMMON_SIZE>(in, save_common_load, save_common_store);
    round_trip<GWSYSTEM, SAVE_SYSTEM_SIZE>(in + SAVE_COMMON_SIZE, save_system_load,
                                           save_system_store);
    round_trip<GWPLAYER, SAVE_PLAYER_SIZE>(in + SAVE_COMMON_SIZE + SAVE_SYSTEM_SIZE,
                                           save_player_load, save_player_store);
    return 0;
}
