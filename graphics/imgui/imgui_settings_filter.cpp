#include "graphics/imgui/imgui_settings_filter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace prism::imgui {

namespace {

using std::string_view;

// A decimal number (optional minus, at most nine digits) that fills the text and lies in
// [lo, hi].
bool whole_int(string_view s, long lo, long hi, long* out = nullptr) {
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() == i || s.size() - i > 9)
        return false;
    long v = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9')
            return false;
        v = v * 10 + (s[k] - '0');
    }
    v = i ? -v : v;
    if (v < lo || v > hi)
        return false;
    if (out)
        *out = v;
    return true;
}

// "0x" and one to eight hexadecimal digits.
bool whole_hex32(string_view s) {
    if (s.size() < 3 || s.size() > 10 || s.substr(0, 2) != "0x")
        return false;
    for (char c : s.substr(2))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// A plain decimal fraction in [lo, hi].
bool whole_float(string_view s, double lo, double hi) {
    if (s.empty() || s.size() > 32)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    std::string copy(s);
    char* end = nullptr;
    double v = strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(v) && v >= lo && v <= hi;
}

// "x,y" with both in [lo, hi].
bool int_pair(string_view s, long lo, long hi) {
    size_t comma = s.find(',');
    return comma != string_view::npos && whole_int(s.substr(0, comma), lo, hi) &&
           whole_int(s.substr(comma + 1), lo, hi);
}

bool starts(string_view s, string_view prefix, string_view* rest) {
    if (s.substr(0, prefix.size()) != prefix)
        return false;
    *rest = s.substr(prefix.size());
    return true;
}

enum class Line { keep, skip, refuse };

Line window_line(string_view line) {
    string_view v;
    if (starts(line, "Pos=", &v))
        return int_pair(v, -32768, 32767) ? Line::keep : Line::refuse;
    if (starts(line, "Size=", &v))
        return int_pair(v, 0, 32767) ? Line::keep : Line::refuse;
    if (starts(line, "Collapsed=", &v))
        return whole_int(v, 0, 1) ? Line::keep : Line::refuse;
    return Line::skip;
}

// "Column N" and its fields, each as this ImGui writes it.
Line column_line(string_view rest, long columns) {
    size_t space = rest.find(' ');
    if (!whole_int(rest.substr(0, space), 0, columns - 1))
        return Line::refuse;
    while (space != string_view::npos) {
        rest = rest.substr(space + 1);
        space = rest.find(' ');
        string_view field = rest.substr(0, space), v;
        if (field.empty())
            continue;
        bool ok;
        if (starts(field, "UserID=", &v))
            ok = whole_hex32(v);
        else if (starts(field, "Width=", &v))
            ok = whole_int(v, 0, 100000);
        else if (starts(field, "Weight=", &v))
            ok = whole_float(v, 0.0, 100000.0);
        else if (starts(field, "Visible=", &v))
            ok = whole_int(v, 0, 1);
        else if (starts(field, "Order=", &v))
            ok = whole_int(v, 0, columns - 1);
        else if (starts(field, "Sort=", &v))
            ok = v.size() >= 2 && (v.back() == '^' || v.back() == 'v') &&
                 whole_int(v.substr(0, v.size() - 1), 0, columns - 1);
        else
            ok = false;
        if (!ok)
            return Line::refuse;
    }
    return Line::keep;
}

Line table_line(string_view line, long columns) {
    string_view v;
    if (starts(line, "RefScale=", &v))
        return whole_float(v, 0.01, 100.0) ? Line::keep : Line::refuse;
    if (starts(line, "Column ", &v))
        return column_line(v, columns);
    return Line::skip;
}

// "[Table][0x%08X,%d]": the column count, or 0 when out of range.
long table_columns(string_view name) {
    size_t comma = name.find(',');
    long columns = 0;
    if (comma == string_view::npos || !whole_hex32(name.substr(0, comma)) ||
        !whole_int(name.substr(comma + 1), 1, SETTINGS_TABLE_COLUMNS, &columns))
        return 0;
    return columns;
}

struct Entry {
    enum { none, window, table } kind = none;
    long columns = 0;
    bool refused = false;
    std::string text;
};

void close_entry(Entry& e, SettingsFilterResult& r) {
    if (e.kind == Entry::none && e.text.empty())
        return;
    if (e.kind == Entry::none || e.refused || r.kept >= SETTINGS_ENTRY_LIMIT) {
        r.dropped += 1;
    } else {
        r.text += e.text;
        r.text += '\n';
        r.kept += 1;
    }
    e = Entry{};
}

} // namespace

SettingsFilterResult filter_settings(const char* text, size_t size) {
    SettingsFilterResult r;
    if (!text || size > SETTINGS_FILE_LIMIT)
        return r;
    string_view all(text, size);
    Entry e;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find_first_of("\r\n", at);
        if (end == string_view::npos)
            end = all.size();
        string_view line = all.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.find('\0') != string_view::npos)
            continue;
        if (line.front() == '[' && line.back() == ']') {
            close_entry(e, r);
            // ImGui's split: the type up to the first "]", the name after the next "[".
            string_view inner = line.substr(1, line.size() - 2);
            size_t type_end = inner.find(']');
            size_t name_start = type_end == string_view::npos ? type_end : inner.find('[', type_end);
            e.text.assign(line);
            e.text += '\n';
            if (name_start == string_view::npos) {
                e.refused = true;
                continue;
            }
            string_view type = inner.substr(0, type_end), name = inner.substr(name_start + 1);
            if (type == "Window" && !name.empty()) {
                e.kind = Entry::window;
            } else if (type == "Table" && (e.columns = table_columns(name)) > 0) {
                e.kind = Entry::table;
            } else {
                e.refused = true;
            }
            continue;
        }
        if (e.kind == Entry::none)
            continue; // outside an entry ImGui reads nothing
        Line verdict = e.kind == Entry::window ? window_line(line) : table_line(line, e.columns);
        if (verdict == Line::refuse)
            e.refused = true;
        else if (verdict == Line::keep)
            e.text.append(line).append("\n");
    }
    close_entry(e, r);
    return r;
}

} // namespace prism::imgui
