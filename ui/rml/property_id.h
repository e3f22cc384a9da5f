// The properties the engine knows, by number.
#pragma once

#include <cstdint>

namespace Rml {

enum class PropertyId : uint8_t {
    Invalid = 0,
    Display, Position, Top, Right, Bottom, Left,
    Width, MinWidth, MaxWidth, Height, MinHeight, MaxHeight,
    MarginTop, MarginRight, MarginBottom, MarginLeft,
    PaddingTop, PaddingRight, PaddingBottom, PaddingLeft,
    BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth,
    BorderTopColor, BorderRightColor, BorderBottomColor, BorderLeftColor,
    BoxSizing, OverflowX, OverflowY, ZIndex, Visibility, Opacity, PointerEvents, Focus, Cursor,
    FlexDirection, JustifyContent, AlignItems, AlignSelf, FlexGrow, FlexShrink, FlexBasis, RowGap, ColumnGap,
    Color, FontFamily, FontSize, FontWeight, FontStyle, LineHeight, TextAlign, WhiteSpace,
    BackgroundColor, Decorator, Filter, BackdropFilter, Transition,
    NumDefinedIds,
    MaxNumIds = 128
};
constexpr int kPropertyCount = static_cast<int>(PropertyId::NumDefinedIds);

} // namespace Rml
