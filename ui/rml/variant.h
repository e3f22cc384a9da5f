// A value of one of the engine's types, converted on request.
#pragma once

#include "ui/rml/transition_types.h"
#include "ui/rml/unit.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>
#include <type_traits>
#include <variant>

namespace Rml {

class Variant {
public:
    enum Type : size_t {
        NONE = '-', BOOL = 'B', BYTE = 'b', CHAR = 'c', FLOAT = 'f', DOUBLE = 'd', INT = 'i', INT64 = 'I',
        UINT = 'u', UINT64 = 'U', STRING = 's', VECTOR2 = '2', VECTOR3 = '3', VECTOR4 = '4', COLOURF = 'g',
        COLOURB = 'h', SCRIPTINTERFACE = 'p', TRANSFORMPTR = 't', TRANSITIONLIST = 'T', ANIMATIONLIST = 'A',
        DECORATORSPTR = 'D', FILTERSPTR = 'F', FONTEFFECTSPTR = 'E', COLORSTOPLIST = 'C', BOXSHADOWLIST = 'S',
        VOIDPTR = '*'
    };

    Variant() = default;
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Variant>>>
    Variant(const T& value) { Set(value); }
    Variant(const char* value) : data_(String(value)) {}
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Variant>>>
    Variant& operator=(const T& value) {
        Set(value);
        return *this;
    }
    Variant& operator=(const char* value) {
        data_ = String(value);
        return *this;
    }

    Type GetType() const;
    void Clear() { data_ = std::monostate(); }

    template <typename T> T Get(T default_value = T()) const {
        T out;
        return GetInto(out) ? out : default_value;
    }
    template <typename T> bool GetInto(T& value) const;
    template <typename T> const T& GetReference() const { return std::get<T>(data_); }

    bool operator==(const Variant& o) const { return data_ == o.data_; }
    bool operator!=(const Variant& o) const { return !(data_ == o.data_); }

private:
    template <typename T> void Set(const T& value) {
        if constexpr (std::is_enum_v<T>)
            data_ = static_cast<int>(value);
        else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>)
            data_ = static_cast<int64_t>(value);
        else if constexpr (std::is_same_v<T, unsigned long> || std::is_same_v<T, unsigned long long>)
            data_ = static_cast<uint64_t>(value);
        else if constexpr (std::is_pointer_v<T>)
            data_ = static_cast<void*>(const_cast<std::remove_const_t<std::remove_pointer_t<T>>*>(value));
        else if constexpr (std::is_array_v<T>)
            data_ = String(value);
        else
            data_ = value;
    }

    std::variant<std::monostate, bool, byte, char, float, double, int, int64_t, unsigned, uint64_t, String,
                 Vector2f, Colourf, Colourb, ColorStopList, TransitionList, void*>
        data_;
};

namespace VariantDetail {
template <typename T> constexpr bool is_number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <typename T> bool FromString(const String& s, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (s == "1" || strcasecmp(s.c_str(), "true") == 0) {
            out = true;
            return true;
        }
        if (s == "0" || strcasecmp(s.c_str(), "false") == 0) {
            out = false;
            return true;
        }
        return false;
    } else if constexpr (is_number<T>) {
        const char* begin = s.c_str();
        char* end = nullptr;
        double d = strtod(begin, &end);
        if (end == begin)
            return false;
        if constexpr (std::is_integral_v<T>) {
            // A document's number can be any size: held at the type's ends, NaN refused.
            if (d != d)
                return false;
            constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
            out = d <= lo ? std::numeric_limits<T>::min()
                  : d >= hi ? std::numeric_limits<T>::max()
                            : static_cast<T>(d);
        } else {
            out = static_cast<T>(d);
        }
        return true;
    } else {
        return false;
    }
}

inline String NumberToString(double d) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", d);
    return buf;
}
} // namespace VariantDetail

namespace VariantDetail {
// One stored type to one asked-for type; both are template parameters, so that only the
// conversion chosen is compiled.
template <typename T, typename S> bool Convert(const S& stored, T& value) {
    if constexpr (std::is_same_v<S, std::monostate>) {
        return false;
    } else if constexpr (std::is_same_v<S, T>) {
        value = stored;
        return true;
    } else if constexpr (std::is_same_v<T, bool> && is_number<S>) {
        value = stored != S(0);
        return true;
    } else if constexpr ((is_number<T> || std::is_enum_v<T>) && (is_number<S> || std::is_same_v<S, bool>)) {
        value = static_cast<T>(stored);
        return true;
    } else if constexpr (std::is_same_v<S, String> && (is_number<T> || std::is_same_v<T, bool>)) {
        return FromString(stored, value);
    } else if constexpr (std::is_same_v<T, String> && std::is_same_v<S, bool>) {
        value.assign(1, stored ? '1' : '0');
        return true;
    } else if constexpr (std::is_same_v<T, String> && std::is_floating_point_v<S>) {
        value = NumberToString(stored);
        return true;
    } else if constexpr (std::is_same_v<T, String> && is_number<S>) {
        value = std::to_string(stored);
        return true;
    } else {
        return false;
    }
}
} // namespace VariantDetail

template <typename T> bool Variant::GetInto(T& value) const {
    return std::visit([&value](const auto& stored) { return VariantDetail::Convert(stored, value); }, data_);
}

} // namespace Rml
