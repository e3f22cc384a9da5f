#include "src/game/scene3d/vxm_validate_names.h"

#include <algorithm>
#include <unordered_map>

namespace {
constexpr uint64_t kPrime = (uint64_t{1} << 61) - 1;
constexpr uint64_t kBase = 0x1F3D5B79A3C1ull % kPrime;

uint64_t mul_mod(uint64_t a, uint64_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    uint64_t r = static_cast<uint64_t>(p & kPrime) + static_cast<uint64_t>(p >> 61);
    return r >= kPrime ? r - kPrime : r;
}

struct Key {
    uint64_t hash = 0;
    uint64_t length = UINT64_MAX; // none: offset outside the table
    bool operator==(const Key& o) const {
        return hash == o.hash && length == o.length;
    }
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        return static_cast<size_t>(k.hash ^ (k.length * 0x9E3779B97F4A7C15ull));
    }
};

// The keys of the names at the offsets, from one walk from the table's end to its start:
// key(o) = byte(o) + base x key(o + 1), restarting at each NUL.
std::vector<Key> keys_of(const uint8_t* table, uint32_t size, const std::vector<uint32_t>& at) {
    std::vector<uint32_t> order(at.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return at[a] > at[b]; });
    std::vector<Key> keys(at.size());
    size_t next = 0;
    while (next < order.size() && at[order[next]] >= size)
        ++next;
    Key run{0, 0};
    for (uint64_t pos = size; pos-- > 0 && next < order.size();) {
        if (table[pos] == 0)
            run = {0, 0};
        else
            run = {(table[pos] + mul_mod(kBase, run.hash)) % kPrime, run.length + 1};
        for (; next < order.size() && at[order[next]] == pos; ++next)
            keys[order[next]] = run;
    }
    return keys;
}
} // namespace

std::vector<int64_t> vxm_first_named(const uint8_t* table, uint32_t size,
                                     const std::vector<uint32_t>& objects,
                                     const std::vector<uint32_t>& targets) {
    std::vector<uint32_t> all(objects);
    all.insert(all.end(), targets.begin(), targets.end());
    const std::vector<Key> keys = keys_of(table, size, all);
    std::unordered_map<Key, int64_t, KeyHash> first;
    first.reserve(objects.size());
    for (size_t o = 0; o < objects.size(); ++o)
        if (keys[o].length != UINT64_MAX)
            first.emplace(keys[o], static_cast<int64_t>(o));
    std::vector<int64_t> found(targets.size(), -1);
    for (size_t t = 0; t < targets.size(); ++t) {
        const Key& k = keys[objects.size() + t];
        if (k.length == UINT64_MAX)
            continue;
        const auto it = first.find(k);
        if (it != first.end())
            found[t] = it->second;
    }
    return found;
}
