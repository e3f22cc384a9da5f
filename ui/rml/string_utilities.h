// Text helpers: views, UTF-8, and the splitting the sheet parser needs.
#pragma once

#include "ui/rml/types.h"

#include <string_view>

namespace Rml {

class StringView {
public:
    StringView() = default;
    StringView(const char* begin, const char* end) : begin_(begin), end_(end) {}
    StringView(const String& s) : begin_(s.data()), end_(s.data() + s.size()) {}
    StringView(const String& s, size_t offset, size_t count = String::npos);
    StringView(const char* s) : begin_(s), end_(s + std::char_traits<char>::length(s)) {}
    explicit operator String() const { return String(begin_, end_); }
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    size_t size() const { return size_t(end_ - begin_); }
    bool empty() const { return begin_ == end_; }

private:
    const char* begin_ = "";
    const char* end_ = begin_;
};

namespace StringUtilities {
size_t LengthUTF8(StringView string_view);
}

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
std::string_view Trim(std::string_view s);
// Splits at `separator` outside parentheses and quotes; pieces trimmed, empty ones kept.
StringList SplitList(std::string_view s, char separator);
// Splits at white space outside parentheses and quotes; no empty pieces.
StringList SplitWords(std::string_view s);

void AppendUTF8(String& out, char32_t code_point);
// Valid UTF-8 with every malformed sequence replaced by U+FFFD.
String SanitizeUTF8(std::string_view s);
// Byte offset of the code point at `index` (clamped to the end).
size_t OffsetOfCodePoint(const String& s, int index);

} // namespace Rml
