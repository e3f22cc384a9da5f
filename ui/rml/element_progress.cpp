#include "ui/rml/element_progress.h"

#include <algorithm>

namespace Rml {

ElementProgress::ElementProgress(const String& tag) : Element(tag), fill_(new Element("fill")) {
    fill_->SetParentLinks(this, nullptr);
}

ElementProgress::~ElementProgress() = default;

void ElementProgress::OnAttributeChange(const String& name) {
    if (name == "value" || name == "max") {
        DirtyLayout();
        fill_->DirtyGeometry();
    }
}

float ElementProgress::GetMax() const {
    float max_value = GetAttribute("max", 1.f);
    return max_value > 0 ? max_value : 1.f;
}

float ElementProgress::GetValue() const { return std::clamp(GetAttribute("value", 0.f), 0.f, GetMax()); }

} // namespace Rml
