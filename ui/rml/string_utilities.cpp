#include "ui/rml/string_utilities.h"

namespace Rml {

StringView::StringView(const String& s, size_t offset, size_t count) {
    offset = offset < s.size() ? offset : s.size();
    count = count < s.size() - offset ? count : s.size() - offset;
    begin_ = s.data() + offset;
    end_ = begin_ + count;
}

size_t StringUtilities::LengthUTF8(StringView string_view) {
    size_t n = 0;
    for (char c : string_view)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

namespace {
template <typename IsBreak> StringList Split(std::string_view s, IsBreak is_break, bool keep_empty) {
    StringList out;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    auto flush = [&](size_t end) {
        std::string_view piece = Trim(s.substr(start, end - start));
        if (keep_empty || !piece.empty())
            out.emplace_back(piece);
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth -= depth > 0;
        } else if (depth == 0 && is_break(c)) {
            flush(i);
            start = i + 1;
        }
    }
    flush(s.size());
    return out;
}
} // namespace

StringList SplitList(std::string_view s, char separator) {
    return Split(s, [separator](char c) { return c == separator; }, true);
}

StringList SplitWords(std::string_view s) {
    return Split(s, [](char c) { return IsSpace(c); }, false);
}

void AppendUTF8(String& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

String SanitizeUTF8(std::string_view s) {
    String out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        static const char32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            AppendUTF8(out, 0xFFFD);
            ++i;
        }
    }
    return out;
}

size_t OffsetOfCodePoint(const String& s, int index) {
    size_t i = 0;
    for (int n = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == index)
                return i;
            ++n;
        }
    }
    return s.size();
}

} // namespace Rml
