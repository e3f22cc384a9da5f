#include "tools/archive/lz_match.h"

namespace jbx::archive {

MatchFinder::MatchFinder(const uint8_t* data, size_t size, size_t window, size_t max_length)
    : data_(data), size_(size), window_(window), max_length_(max_length),
      head_(size_t{1} << kHashBits, -1), prev_(size, -1) {}

size_t MatchFinder::hash(size_t pos) const {
    uint32_t v = uint32_t{data_[pos]} << 16 | uint32_t{data_[pos + 1]} << 8 | data_[pos + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
}

void MatchFinder::insert(size_t pos) {
    if (pos + 3 > size_)
        return;
    size_t h = hash(pos);
    prev_[pos] = head_[h];
    head_[h] = static_cast<int64_t>(pos);
}

size_t MatchFinder::pass(size_t pos, size_t n) {
    for (size_t k = 0; k < n; ++k)
        insert(pos + k);
    return pos + n;
}

Match MatchFinder::find(size_t pos) const {
    Match best;
    if (pos + 3 > size_)
        return best;
    size_t limit = size_ - pos < max_length_ ? size_ - pos : max_length_;
    int64_t cand = head_[hash(pos)];
    for (int depth = 0; cand >= 0 && depth < kChainDepth; ++depth, cand = prev_[cand]) {
        size_t distance = pos - static_cast<size_t>(cand);
        if (distance > window_)
            break;
        size_t n = 0;
        while (n < limit && data_[cand + n] == data_[pos + n])
            ++n;
        if (n > best.length) {
            best = {n, distance};
            if (n == limit)
                break;
        }
    }
    return best;
}

} // namespace jbx::archive
