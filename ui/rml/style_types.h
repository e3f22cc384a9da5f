// Keyword values of the properties the engine's callers read.
#pragma once

#include <cstdint>

namespace Rml::Style {

enum class Visibility : uint8_t { Visible, Hidden };
enum class Display : uint8_t { None, Block, Inline, InlineBlock, FlowRoot, Flex, InlineFlex, Table, InlineTable,
                               TableRow, TableRowGroup, TableColumn, TableColumnGroup, TableCell };
enum class Position : uint8_t { Static, Relative, Absolute, Fixed };
enum class BoxSizing : uint8_t { ContentBox, BorderBox };
enum class Overflow : uint8_t { Visible, Hidden, Auto, Scroll };
enum class PointerEvents : uint8_t { None, Auto };
enum class Focus : uint8_t { None, Auto };
enum class FlexDirection : uint8_t { Row, RowReverse, Column, ColumnReverse };
enum class JustifyContent : uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignItems : uint8_t { FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class AlignSelf : uint8_t { Auto, FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class FontStyle : uint8_t { Normal, Italic };
enum class FontWeight : uint16_t { Auto = 0, Normal = 400, Bold = 700 };
enum class TextAlign : uint8_t { Left, Right, Center, Justify };
enum class WhiteSpace : uint8_t { Normal, Pre, Nowrap, Prewrap, Preline };

} // namespace Rml::Style
