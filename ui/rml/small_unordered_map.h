// A flat map in insertion order: the engine's dictionaries hold a handful of entries, and
// attributes print in the order they were written.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Rml {

template <typename K, typename V> class SmallUnorderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void reserve(size_t n) { items_.reserve(n); }

    template <typename Key> iterator find(const Key& key) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key)
                return it;
        return items_.end();
    }
    template <typename Key> const_iterator find(const Key& key) const {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key)
                return it;
        return items_.end();
    }
    template <typename Key> size_t count(const Key& key) const { return find(key) != end() ? 1 : 0; }
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != items_.end())
            return it->second;
        items_.emplace_back(key, V());
        return items_.back().second;
    }
    std::pair<iterator, bool> emplace(const K& key, V value) {
        auto it = find(key);
        if (it != items_.end())
            return {it, false};
        items_.emplace_back(key, std::move(value));
        return {items_.end() - 1, true};
    }
    template <typename Key> size_t erase(const Key& key) {
        auto it = find(key);
        if (it == items_.end())
            return 0;
        items_.erase(it);
        return 1;
    }
    iterator erase(iterator it) { return items_.erase(it); }

private:
    std::vector<value_type> items_;
};

template <typename K, typename V> using UnorderedMap = SmallUnorderedMap<K, V>;

} // namespace Rml
