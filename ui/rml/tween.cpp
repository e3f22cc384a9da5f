#include "ui/rml/transition_types.h"

#include <cmath>

namespace Rml {

float Tween::In(float t) const {
    constexpr float pi = 3.14159265f;
    switch (type_) {
    case Type::None: return t;
    case Type::Back: return t * t * (2.70158f * t - 1.70158f);
    case Type::Bounce: {
        // Bounce-in mirrors the bounce-out curve.
        float u = 1 - t, r;
        if (u < 1 / 2.75f)
            r = 7.5625f * u * u;
        else if (u < 2 / 2.75f)
            u -= 1.5f / 2.75f, r = 7.5625f * u * u + 0.75f;
        else if (u < 2.5f / 2.75f)
            u -= 2.25f / 2.75f, r = 7.5625f * u * u + 0.9375f;
        else
            u -= 2.625f / 2.75f, r = 7.5625f * u * u + 0.984375f;
        return 1 - r;
    }
    case Type::Circular: return 1 - std::sqrt(std::fmax(0.f, 1 - t * t));
    case Type::Cubic: return t * t * t;
    case Type::Elastic:
        return t <= 0 || t >= 1 ? t : -std::pow(2.f, 10 * (t - 1)) * std::sin((t - 1.075f) * 2 * pi / 0.3f);
    case Type::Exponential: return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1));
    case Type::Linear: return t;
    case Type::Quadratic: return t * t;
    case Type::Quartic: return t * t * t * t;
    case Type::Quintic: return t * t * t * t * t;
    case Type::Sine: return 1 - std::cos(t * pi / 2);
    }
    return t;
}

float Tween::operator()(float t) const {
    switch (direction_) {
    case Direction::In: return In(t);
    case Direction::Out: return 1 - In(1 - t);
    case Direction::InOut: return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
    }
    return t;
}

} // namespace Rml
