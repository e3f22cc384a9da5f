// The resolved style of one element: every property's value after the cascade,
// inheritance and running transitions, kept per element for layout and paint.
#pragma once

#include "ui/rml/property.h"
#include "ui/rml/property_id.h"
#include "ui/rml/style_types.h"

#include <array>

namespace Rml {

namespace Style {

class ComputedValues {
public:
    const Property& Get(PropertyId id) const { return values_[static_cast<size_t>(id)]; }
    Property& Mutable(PropertyId id) { return values_[static_cast<size_t>(id)]; }

    float opacity() const { return Get(PropertyId::Opacity).Get<float>(); }
    bool has_backdrop_filter() const { return Get(PropertyId::BackdropFilter).unit == Unit::FILTER; }
    bool has_filter() const { return Get(PropertyId::Filter).unit == Unit::FILTER; }
    Visibility visibility() const { return Keyword<Visibility>(PropertyId::Visibility); }
    Display display() const { return Keyword<Display>(PropertyId::Display); }
    Position position() const { return Keyword<Position>(PropertyId::Position); }
    Style::Focus focus() const { return Keyword<Style::Focus>(PropertyId::Focus); }
    Style::PointerEvents pointer_events() const { return Keyword<Style::PointerEvents>(PropertyId::PointerEvents); }
    Overflow overflow_x() const { return Keyword<Overflow>(PropertyId::OverflowX); }
    Overflow overflow_y() const { return Keyword<Overflow>(PropertyId::OverflowY); }
    Colourb color() const { return Get(PropertyId::Color).Get<Colourb>(); }
    Colourb background_color() const { return Get(PropertyId::BackgroundColor).Get<Colourb>(); }
    float font_size() const { return font_size_; }
    void set_font_size(float px) { font_size_ = px; }

private:
    template <typename E> E Keyword(PropertyId id) const { return static_cast<E>(Get(id).Get<int>()); }
    std::array<Property, kPropertyCount> values_;
    float font_size_ = 12;
};

} // namespace Style

using ComputedValues = Style::ComputedValues;

} // namespace Rml
