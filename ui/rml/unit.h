// Units of property values and numeric values with a unit.
#pragma once

#include "ui/rml/types.h"

namespace Rml {

enum class Unit {
    UNKNOWN = 0,
    KEYWORD = 1 << 0,
    STRING = 1 << 1,
    COLOUR = 1 << 2,
    RATIO = 1 << 3,
    NUMBER = 1 << 4,
    PERCENT = 1 << 5,
    PX = 1 << 6,
    DP = 1 << 7,
    VW = 1 << 8,
    VH = 1 << 9,
    X = 1 << 10,
    EM = 1 << 11,
    REM = 1 << 12,
    INCH = 1 << 13,
    CM = 1 << 14,
    MM = 1 << 15,
    PT = 1 << 16,
    PC = 1 << 17,
    DEG = 1 << 18,
    RAD = 1 << 19,
    TRANSFORM = 1 << 20,
    TRANSITION = 1 << 21,
    ANIMATION = 1 << 22,
    DECORATOR = 1 << 23,
    FILTER = 1 << 24,
    FONTEFFECT = 1 << 25,
    COLORSTOPLIST = 1 << 26,
    BOXSHADOWLIST = 1 << 27,
    LENGTH = PX | DP | VW | VH | EM | REM | INCH | CM | MM | PT | PC | X,
    LENGTH_PERCENT = LENGTH | PERCENT,
    NUMBER_LENGTH_PERCENT = NUMBER | LENGTH | PERCENT,
    NUMBER_PERCENT = NUMBER | PERCENT,
    ANGLE = DEG | RAD,
    NUMERIC = NUMBER_LENGTH_PERCENT | ANGLE,
};
inline Unit operator|(Unit a, Unit b) { return Unit(int(a) | int(b)); }
inline Unit operator&(Unit a, Unit b) { return Unit(int(a) & int(b)); }
inline bool Any(Unit u) { return u != Unit::UNKNOWN; }

struct NumericValue {
    float number = 0;
    Unit unit = Unit::UNKNOWN;
};

struct ColorStop {
    ColourbPremultiplied color;
    NumericValue position;
    bool operator==(const ColorStop& o) const {
        return color == o.color && position.number == o.position.number && position.unit == o.position.unit;
    }
};
using ColorStopList = Vector<ColorStop>;

} // namespace Rml
