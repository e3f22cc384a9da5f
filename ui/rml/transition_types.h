// A declared transition: which properties, how long, after what delay, along which curve.
#pragma once

#include "ui/rml/types.h"

namespace Rml {

class Tween {
public:
    enum class Type { None, Back, Bounce, Circular, Cubic, Elastic, Exponential, Linear, Quadratic, Quartic, Quintic, Sine };
    enum class Direction { In = 1, Out = 2, InOut = 3 };
    Tween(Type type = Type::Linear, Direction direction = Direction::InOut) : type_(type), direction_(direction) {}
    // Progress 0..1 to eased progress.
    float operator()(float t) const;
    bool operator==(const Tween& o) const { return type_ == o.type_ && direction_ == o.direction_; }

private:
    float In(float t) const;
    Type type_;
    Direction direction_;
};

struct Transition {
    int id = 0; // a PropertyId
    Tween tween;
    float duration = 0;
    float delay = 0;
    bool operator==(const Transition& o) const {
        return id == o.id && tween == o.tween && duration == o.duration && delay == o.delay;
    }
};

struct TransitionList {
    bool none = true;
    bool all = false;
    Vector<Transition> transitions; // with `all`, one entry whose id is unused
    bool operator==(const TransitionList& o) const {
        return none == o.none && all == o.all && transitions == o.transitions;
    }
};

} // namespace Rml
