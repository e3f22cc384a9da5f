#include "ui/rml/element_progress.h"

#include <algorithm>

namespace Rml {

float ElementProgress::GetMax() const {
    float max_value = GetAttribute("max", 1.f);
    return max_value > 0 ? max_value : 1.f;
}

float ElementProgress::GetValue() const { return std::clamp(GetAttribute("value", 0.f), 0.f, GetMax()); }

} // namespace Rml
