// Named values: event parameters and attributes.
#pragma once

#include "ui/rml/small_unordered_map.h"
#include "ui/rml/variant.h"

namespace Rml {

using Dictionary = SmallUnorderedMap<String, Variant>;
using ElementAttributes = Dictionary;

template <typename T> T Get(const Dictionary& dictionary, const String& key, const T& default_value) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? default_value : it->second.Get<T>(default_value);
}
inline const Variant* GetIf(const Dictionary& dictionary, const String& key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

} // namespace Rml
