#include "ui/rml/variant.h"

namespace Rml {

Variant::Type Variant::GetType() const {
    static constexpr Type types[] = {NONE, BOOL, BYTE, CHAR, FLOAT, DOUBLE, INT, INT64, UINT, UINT64,
                                     STRING, VECTOR2, COLOURF, COLOURB, COLORSTOPLIST, TRANSITIONLIST, VOIDPTR};
    return types[data_.index()];
}

} // namespace Rml
