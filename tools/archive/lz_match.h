// A hash-chain match finder over a byte string, shared by the LZ encoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jbx::archive {

struct Match {
    size_t length = 0;
    size_t distance = 0;
};

class MatchFinder {
  public:
    MatchFinder(const uint8_t* data, size_t size, size_t window, size_t max_length);
    // The longest match for position pos at a distance of at most min(pos, window);
    // positions must be visited in order through insert.
    Match find(size_t pos) const;
    void insert(size_t pos);
    // Inserts the n positions from pos on; returns the position after them.
    size_t pass(size_t pos, size_t n);

  private:
    static constexpr size_t kHashBits = 15;
    static constexpr int kChainDepth = 48;
    size_t hash(size_t pos) const;
    const uint8_t* data_;
    size_t size_;
    size_t window_;
    size_t max_length_;
    std::vector<int64_t> head_;
    std::vector<int64_t> prev_;
};

} // namespace jbx::archive
