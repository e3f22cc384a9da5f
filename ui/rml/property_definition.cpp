#include "ui/rml/property_definition.h"

#include "ui/rml/string_utilities.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace Rml {

namespace {

using K = PropertyDefinition::Kind;
using KW = Vector<std::pair<const char*, int>>;

const KW kAuto = {{"auto", 0}};
const KW kNone = {{"none", 0}};
const Unit kLen = Unit::LENGTH_PERCENT;

PropertyDefinition Def(PropertyId id, const char* name, bool inherited, K kind, Unit units, KW keywords,
                       const char* initial) {
    PropertyDefinition d;
    d.id = id;
    d.name = name;
    d.inherited = inherited;
    d.kind = kind;
    d.units = units;
    d.keywords = std::move(keywords);
    d.initial = initial;
    return d;
}

Vector<PropertyDefinition> MakeTable() {
    Vector<PropertyDefinition> t = {
        Def(PropertyId::Display, "display", false, K::Value, Unit::UNKNOWN,
         {{"none", 0}, {"block", 1}, {"inline", 2}, {"inline-block", 3}, {"flex", 5}}, "inline"),
        Def(PropertyId::Position, "position", false, K::Value, Unit::UNKNOWN,
         {{"static", 0}, {"relative", 1}, {"absolute", 2}, {"fixed", 3}}, "static"),
        Def(PropertyId::Top, "top", false, K::Value, kLen, kAuto, "auto"),
        Def(PropertyId::Right, "right", false, K::Value, kLen, kAuto, "auto"),
        Def(PropertyId::Bottom, "bottom", false, K::Value, kLen, kAuto, "auto"),
        Def(PropertyId::Left, "left", false, K::Value, kLen, kAuto, "auto"),
        Def(PropertyId::Width, "width", false, K::Value, kLen, kAuto, "auto"),
        Def(PropertyId::MinWidth, "min-width", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::MaxWidth, "max-width", false, K::Value, kLen, kNone, "none"),
        Def(PropertyId::Height, "height", false, K::Value, kLen, kAuto, "auto"),
        Def(PropertyId::MinHeight, "min-height", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::MaxHeight, "max-height", false, K::Value, kLen, kNone, "none"),
        Def(PropertyId::MarginTop, "margin-top", false, K::Value, kLen, kAuto, "0px"),
        Def(PropertyId::MarginRight, "margin-right", false, K::Value, kLen, kAuto, "0px"),
        Def(PropertyId::MarginBottom, "margin-bottom", false, K::Value, kLen, kAuto, "0px"),
        Def(PropertyId::MarginLeft, "margin-left", false, K::Value, kLen, kAuto, "0px"),
        Def(PropertyId::PaddingTop, "padding-top", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::PaddingRight, "padding-right", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::PaddingBottom, "padding-bottom", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::PaddingLeft, "padding-left", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::BorderTopWidth, "border-top-width", false, K::Value, Unit::LENGTH, {}, "0px"),
        Def(PropertyId::BorderRightWidth, "border-right-width", false, K::Value, Unit::LENGTH, {}, "0px"),
        Def(PropertyId::BorderBottomWidth, "border-bottom-width", false, K::Value, Unit::LENGTH, {}, "0px"),
        Def(PropertyId::BorderLeftWidth, "border-left-width", false, K::Value, Unit::LENGTH, {}, "0px"),
        Def(PropertyId::BorderTopColor, "border-top-color", false, K::Value, Unit::COLOUR, {}, "#000"),
        Def(PropertyId::BorderRightColor, "border-right-color", false, K::Value, Unit::COLOUR, {}, "#000"),
        Def(PropertyId::BorderBottomColor, "border-bottom-color", false, K::Value, Unit::COLOUR, {}, "#000"),
        Def(PropertyId::BorderLeftColor, "border-left-color", false, K::Value, Unit::COLOUR, {}, "#000"),
        Def(PropertyId::BoxSizing, "box-sizing", false, K::Value, Unit::UNKNOWN,
         {{"content-box", 0}, {"border-box", 1}}, "content-box"),
        Def(PropertyId::OverflowX, "overflow-x", false, K::Value, Unit::UNKNOWN,
         {{"visible", 0}, {"hidden", 1}, {"auto", 2}, {"scroll", 3}}, "visible"),
        Def(PropertyId::OverflowY, "overflow-y", false, K::Value, Unit::UNKNOWN,
         {{"visible", 0}, {"hidden", 1}, {"auto", 2}, {"scroll", 3}}, "visible"),
        Def(PropertyId::ZIndex, "z-index", false, K::Value, Unit::NUMBER, kAuto, "auto"),
        Def(PropertyId::Visibility, "visibility", true, K::Value, Unit::UNKNOWN, {{"visible", 0}, {"hidden", 1}},
         "visible"),
        Def(PropertyId::Opacity, "opacity", false, K::Value, Unit::NUMBER, {}, "1"),
        Def(PropertyId::PointerEvents, "pointer-events", true, K::Value, Unit::UNKNOWN, {{"none", 0}, {"auto", 1}},
         "auto"),
        Def(PropertyId::Focus, "focus", false, K::Value, Unit::UNKNOWN, {{"none", 0}, {"auto", 1}}, "auto"),
        Def(PropertyId::Cursor, "cursor", true, K::String, Unit::UNKNOWN, {}, ""),
        Def(PropertyId::FlexDirection, "flex-direction", false, K::Value, Unit::UNKNOWN,
         {{"row", 0}, {"row-reverse", 1}, {"column", 2}, {"column-reverse", 3}}, "row"),
        Def(PropertyId::JustifyContent, "justify-content", false, K::Value, Unit::UNKNOWN,
         {{"flex-start", 0}, {"flex-end", 1}, {"center", 2}, {"space-between", 3}, {"space-around", 4},
          {"space-evenly", 5}},
         "flex-start"),
        Def(PropertyId::AlignItems, "align-items", false, K::Value, Unit::UNKNOWN,
         {{"flex-start", 0}, {"flex-end", 1}, {"center", 2}, {"baseline", 3}, {"stretch", 4}}, "stretch"),
        Def(PropertyId::AlignSelf, "align-self", false, K::Value, Unit::UNKNOWN,
         {{"auto", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}, {"baseline", 4}, {"stretch", 5}},
         "auto"),
        Def(PropertyId::FlexGrow, "flex-grow", false, K::Value, Unit::NUMBER, {}, "0"),
        Def(PropertyId::FlexShrink, "flex-shrink", false, K::Value, Unit::NUMBER, {}, "1"),
        Def(PropertyId::FlexBasis, "flex-basis", false, K::Value, kLen, kAuto, "auto"),
        Def(PropertyId::RowGap, "row-gap", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::ColumnGap, "column-gap", false, K::Value, kLen, {}, "0px"),
        Def(PropertyId::Color, "color", true, K::Value, Unit::COLOUR, {}, "#fff"),
        Def(PropertyId::FontFamily, "font-family", true, K::String, Unit::UNKNOWN, {}, ""),
        Def(PropertyId::FontSize, "font-size", true, K::Value, kLen, {}, "12px"),
        Def(PropertyId::FontWeight, "font-weight", true, K::Value, Unit::NUMBER, {{"normal", 400}, {"bold", 700}},
         "normal"),
        Def(PropertyId::FontStyle, "font-style", true, K::Value, Unit::UNKNOWN, {{"normal", 0}, {"italic", 1}},
         "normal"),
        Def(PropertyId::LineHeight, "line-height", true, K::Value, Unit::NUMBER_LENGTH_PERCENT, {{"normal", 0}},
         "1.2"),
        Def(PropertyId::TextAlign, "text-align", true, K::Value, Unit::UNKNOWN,
         {{"left", 0}, {"right", 1}, {"center", 2}, {"justify", 3}}, "left"),
        Def(PropertyId::WhiteSpace, "white-space", true, K::Value, Unit::UNKNOWN,
         {{"normal", 0}, {"pre", 1}, {"nowrap", 2}, {"pre-wrap", 3}}, "normal"),
        Def(PropertyId::BackgroundColor, "background-color", false, K::Value, Unit::COLOUR, {}, "transparent"),
        Def(PropertyId::Decorator, "decorator", false, K::Decorator, Unit::UNKNOWN, kNone, "none"),
        Def(PropertyId::Filter, "filter", false, K::Filter, Unit::UNKNOWN, kNone, "none"),
        Def(PropertyId::BackdropFilter, "backdrop-filter", false, K::Filter, Unit::UNKNOWN, kNone, "none"),
        Def(PropertyId::Transition, "transition", false, K::Transition, Unit::UNKNOWN, {}, "none"),
    };
    for (auto& d : t)
        if (!d.Parse(d.initial, d.initial_value))
            abort();
    return t;
}

const Vector<PropertyDefinition>& Table() {
    static const Vector<PropertyDefinition> table = [] {
        auto t = MakeTable();
        return t;
    }();
    return table;
}

bool NameIn(std::string_view name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

bool HexDigit(char c, int& v) {
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return false;
    return true;
}

// Checks a list of functions "name(...)" whose names are allowed; parentheses balanced.
bool FunctionList(std::string_view text, std::initializer_list<const char*> names) {
    size_t i = 0;
    int count = 0;
    while (true) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ','))
            ++i;
        if (i >= text.size())
            break;
        size_t start = i;
        while (i < text.size() && (isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-'))
            ++i;
        std::string_view name = text.substr(start, i - start);
        if (i >= text.size() || text[i] != '(' || !NameIn(name, names))
            return false;
        int depth = 0;
        for (; i < text.size(); ++i) {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')' && --depth == 0)
                break;
        }
        if (depth != 0)
            return false;
        ++i;
        ++count;
    }
    return count > 0;
}

} // namespace

bool ParseNumberWithUnit(std::string_view text, float& number, Unit& unit) {
    String s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    double d = strtod(begin, &end);
    if (end == begin || !std::isfinite(d))
        return false;
    // strtod takes hex, "inf" and "nan": numbers in sheets are decimal.
    for (const char* p = begin; p < end; ++p)
        if (!(isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '+' || *p == 'e' ||
              *p == 'E'))
            return false;
    std::string_view suffix(end);
    static const std::pair<const char*, Unit> units[] = {
        {"", Unit::NUMBER}, {"px", Unit::PX}, {"dp", Unit::DP}, {"%", Unit::PERCENT}, {"em", Unit::EM},
        {"rem", Unit::REM}, {"vw", Unit::VW}, {"vh", Unit::VH}, {"deg", Unit::DEG}, {"rad", Unit::RAD}};
    for (auto& [name, u] : units)
        if (suffix == name) {
            number = static_cast<float>(d);
            unit = u;
            return true;
        }
    return false;
}

bool ParseColour(std::string_view text, Colourb& out) {
    if (text.empty())
        return false;
    if (text[0] == '#') {
        std::string_view h = text.substr(1);
        int v[8];
        for (size_t i = 0; i < h.size(); ++i)
            if (i >= 8 || !HexDigit(h[i], v[i]))
                return false;
        if (h.size() == 3 || h.size() == 4) {
            out = Colourb(byte(v[0] * 17), byte(v[1] * 17), byte(v[2] * 17), byte(h.size() == 4 ? v[3] * 17 : 255));
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            out = Colourb(byte(v[0] * 16 + v[1]), byte(v[2] * 16 + v[3]), byte(v[4] * 16 + v[5]),
                          byte(h.size() == 8 ? v[6] * 16 + v[7] : 255));
            return true;
        }
        return false;
    }
    bool rgba = text.starts_with("rgba(");
    if (rgba || text.starts_with("rgb(")) {
        if (text.back() != ')')
            return false;
        std::string_view inner = text.substr(rgba ? 5 : 4, text.size() - (rgba ? 6 : 5));
        StringList parts = SplitList(inner, ',');
        if (parts.size() != (rgba ? 4u : 3u))
            return false;
        float c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < parts.size(); ++i) {
            Unit u;
            if (!ParseNumberWithUnit(parts[i], c[i], u))
                return false;
            if (u == Unit::PERCENT)
                c[i] = c[i] * 2.55f;
            else if (u != Unit::NUMBER)
                return false;
            c[i] = std::fmin(255.f, std::fmax(0.f, c[i]));
        }
        out = Colourb(byte(c[0] + 0.5f), byte(c[1] + 0.5f), byte(c[2] + 0.5f), byte(c[3] + 0.5f));
        return true;
    }
    if (text == "transparent") {
        out = Colourb(0, 0, 0, 0);
        return true;
    }
    // The basic colour keywords every sheet writer knows.
    static constexpr struct {
        std::string_view name;
        byte r, g, b;
    } kNamed[] = {{"black", 0, 0, 0},        {"silver", 192, 192, 192}, {"gray", 128, 128, 128},
                  {"grey", 128, 128, 128},   {"white", 255, 255, 255},  {"maroon", 128, 0, 0},
                  {"red", 255, 0, 0},        {"purple", 128, 0, 128},   {"fuchsia", 255, 0, 255},
                  {"magenta", 255, 0, 255},  {"green", 0, 128, 0},      {"lime", 0, 255, 0},
                  {"olive", 128, 128, 0},    {"yellow", 255, 255, 0},   {"navy", 0, 0, 128},
                  {"blue", 0, 0, 255},       {"teal", 0, 128, 128},     {"aqua", 0, 255, 255},
                  {"cyan", 0, 255, 255},     {"orange", 255, 165, 0}};
    for (const auto& n : kNamed)
        if (text == n.name) {
            out = Colourb(n.r, n.g, n.b, 255);
            return true;
        }
    return false;
}

bool ParseTransitionList(std::string_view text, TransitionList& out) {
    out = TransitionList();
    if (text == "none")
        return true;
    out.none = false;
    for (const String& item : SplitList(text, ',')) {
        StringList words = SplitWords(item);
        Vector<PropertyId> ids;
        bool all = false;
        int times = 0;
        Transition t;
        for (const String& w : words) {
            float number;
            Unit unit;
            if (w == "all" && ids.empty() && !all) {
                all = true;
            } else if (PropertyId id = GetPropertyId(w); id != PropertyId::Invalid && times == 0) {
                ids.push_back(id);
            } else if (w.size() > 1 && w.back() == 's' && ParseNumberWithUnit(std::string_view(w).substr(0, w.size() - (w.ends_with("ms") ? 2 : 1)), number, unit) &&
                       unit == Unit::NUMBER && number >= 0) {
                float seconds = w.ends_with("ms") ? number / 1000.f : number;
                if (times == 0)
                    t.duration = seconds;
                else if (times == 1)
                    t.delay = seconds;
                else
                    return false;
                ++times;
            } else {
                static const std::pair<const char*, Tween::Type> names[] = {
                    {"back", Tween::Type::Back}, {"bounce", Tween::Type::Bounce}, {"circular", Tween::Type::Circular},
                    {"cubic", Tween::Type::Cubic}, {"elastic", Tween::Type::Elastic},
                    {"exponential", Tween::Type::Exponential}, {"linear", Tween::Type::Linear},
                    {"quadratic", Tween::Type::Quadratic}, {"quartic", Tween::Type::Quartic},
                    {"quintic", Tween::Type::Quintic}, {"sine", Tween::Type::Sine}};
                std::string_view name = w;
                Tween::Direction dir = Tween::Direction::InOut;
                if (name.ends_with("-in-out"))
                    name.remove_suffix(7);
                else if (name.ends_with("-in"))
                    name.remove_suffix(3), dir = Tween::Direction::In;
                else if (name.ends_with("-out"))
                    name.remove_suffix(4), dir = Tween::Direction::Out;
                bool found = false;
                for (auto& [n, type] : names)
                    if (name == n) {
                        t.tween = Tween(type, dir);
                        found = true;
                    }
                if (!found || times == 0)
                    return false;
            }
        }
        if ((ids.empty() && !all) || times == 0)
            return false;
        if (all) {
            out.all = true;
            out.transitions.clear();
            out.transitions.push_back(t);
        } else if (!out.all) {
            for (PropertyId id : ids) {
                t.id = static_cast<int>(id);
                out.transitions.push_back(t);
            }
        }
    }
    return true;
}

bool PropertyDefinition::Parse(std::string_view raw, Property& out) const {
    std::string_view text = Trim(raw);
    for (auto& [name, value] : keywords)
        if (text == name) {
            out = Property(value, Unit::KEYWORD);
            out.definition = this;
            return true;
        }
    switch (kind) {
    case Kind::String:
        if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
            text = text.substr(1, text.size() - 2);
        out = Property(String(text), Unit::STRING);
        break;
    case Kind::Decorator:
        if (!FunctionList(text, {"image", "linear-gradient", "radial-gradient", "conic-gradient",
                                 "repeating-linear-gradient", "repeating-radial-gradient",
                                 "repeating-conic-gradient"}))
            return false;
        out = Property(String(text), Unit::DECORATOR);
        break;
    case Kind::Filter:
        if (!FunctionList(text, {"opacity", "blur", "drop-shadow", "brightness", "contrast", "invert", "grayscale",
                                 "sepia", "saturate", "hue-rotate"}))
            return false;
        out = Property(String(text), Unit::FILTER);
        break;
    case Kind::Transition: {
        TransitionList list;
        if (!ParseTransitionList(text, list))
            return false;
        out = Property(list, Unit::TRANSITION);
        break;
    }
    case Kind::Value: {
        if (Any(units & Unit::COLOUR)) {
            Colourb c;
            if (!ParseColour(text, c))
                return false;
            out = Property(c, Unit::COLOUR);
            break;
        }
        float number;
        Unit unit;
        if (!Any(units) || !ParseNumberWithUnit(text, number, unit))
            return false;
        // A bare 0 is a length of zero wherever lengths are accepted.
        if (unit == Unit::NUMBER && !Any(units & Unit::NUMBER) && number == 0 && Any(units & Unit::PX))
            unit = Unit::PX;
        if (!Any(units & unit))
            return false;
        if (id == PropertyId::Opacity)
            number = std::fmin(1.f, std::fmax(0.f, number));
        out = Property(number, unit);
        break;
    }
    }
    out.definition = this;
    return true;
}

const char* PropertyDefinition::KeywordName(int value) const {
    for (auto& [name, v] : keywords)
        if (v == value)
            return name;
    return nullptr;
}

const PropertyDefinition* GetPropertyDefinition(PropertyId id) {
    int i = static_cast<int>(id) - 1;
    return i >= 0 && i < kPropertyCount - 1 ? &Table()[i] : nullptr;
}

const PropertyDefinition* GetPropertyDefinition(std::string_view name) {
    for (auto& d : Table())
        if (name == d.name)
            return &d;
    return nullptr;
}

PropertyId GetPropertyId(std::string_view name) {
    const PropertyDefinition* d = GetPropertyDefinition(name);
    return d ? d->id : PropertyId::Invalid;
}

bool ParsePropertyDeclaration(std::string_view name, std::string_view value,
                              Vector<std::pair<PropertyId, Property>>& out) {
    value = Trim(value);
    if (const PropertyDefinition* d = GetPropertyDefinition(name)) {
        Property p;
        if (!d->Parse(value, p))
            return false;
        out.emplace_back(d->id, std::move(p));
        return true;
    }
    // Shorthands: box sides (top right bottom left), pairs, and border.
    struct Shorthand {
        const char* name;
        Vector<PropertyId> ids;
    };
    static const Shorthand box[] = {
        {"margin", {PropertyId::MarginTop, PropertyId::MarginRight, PropertyId::MarginBottom, PropertyId::MarginLeft}},
        {"padding", {PropertyId::PaddingTop, PropertyId::PaddingRight, PropertyId::PaddingBottom, PropertyId::PaddingLeft}},
        {"border-width", {PropertyId::BorderTopWidth, PropertyId::BorderRightWidth, PropertyId::BorderBottomWidth,
                          PropertyId::BorderLeftWidth}},
        {"border-color", {PropertyId::BorderTopColor, PropertyId::BorderRightColor, PropertyId::BorderBottomColor,
                          PropertyId::BorderLeftColor}},
        {"overflow", {PropertyId::OverflowX, PropertyId::OverflowY}},
        {"gap", {PropertyId::RowGap, PropertyId::ColumnGap}},
    };
    StringList words = SplitWords(value);
    Vector<std::pair<PropertyId, Property>> parsed;
    for (const Shorthand& s : box) {
        if (name != s.name)
            continue;
        size_t n = words.size();
        if (n == 0 || n > s.ids.size())
            return false;
        for (size_t i = 0; i < s.ids.size(); ++i) {
            // CSS side order: 1 value all; 2 vertical horizontal; 3 top horizontal bottom.
            size_t pick = s.ids.size() == 2 ? (n == 1 ? 0 : i)
                          : n == 1        ? 0
                          : n == 2        ? i % 2
                          : n == 3        ? (i == 3 ? 1 : i)
                                          : i;
            Property p;
            if (!GetPropertyDefinition(s.ids[i])->Parse(words[pick], p))
                return false;
            parsed.emplace_back(s.ids[i], std::move(p));
        }
        out.insert(out.end(), parsed.begin(), parsed.end());
        return true;
    }
    if (name == "border") {
        words = SplitWords(value);
        if (words.empty() || words.size() > 2)
            return false;
        Property width, colour;
        bool have_width = false, have_colour = false;
        for (const String& w : words) {
            if (!have_width && GetPropertyDefinition(PropertyId::BorderTopWidth)->Parse(w, width))
                have_width = true;
            else if (!have_colour && GetPropertyDefinition(PropertyId::BorderTopColor)->Parse(w, colour))
                have_colour = true;
            else
                return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (have_width)
                out.emplace_back(PropertyId(int(PropertyId::BorderTopWidth) + i), width);
            if (have_colour)
                out.emplace_back(PropertyId(int(PropertyId::BorderTopColor) + i), colour);
        }
        return true;
    }
    return false;
}

String Property::ToString() const {
    char buf[64];
    switch (unit) {
    case Unit::KEYWORD:
        if (definition)
            if (const char* name = definition->KeywordName(value.Get<int>()))
                return name;
        return std::to_string(value.Get<int>());
    case Unit::COLOUR: {
        Colourb c = value.Get<Colourb>();
        snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%d)", c.red, c.green, c.blue, c.alpha);
        return buf;
    }
    case Unit::STRING:
    case Unit::DECORATOR:
    case Unit::FILTER:
        return value.Get<String>();
    case Unit::TRANSITION: {
        const TransitionList& list = value.GetReference<TransitionList>();
        if (list.none)
            return "none";
        String s;
        for (const Transition& t : list.transitions) {
            if (!s.empty())
                s += ", ";
            const PropertyDefinition* d = GetPropertyDefinition(PropertyId(t.id));
            snprintf(buf, sizeof buf, "%s %gs %gs", list.all || !d ? "all" : d->name, t.duration, t.delay);
            s += buf;
        }
        return s;
    }
    default:
        break;
    }
    static const std::pair<Unit, const char*> suffixes[] = {
        {Unit::NUMBER, ""}, {Unit::PX, "px"}, {Unit::DP, "dp"}, {Unit::PERCENT, "%"}, {Unit::EM, "em"},
        {Unit::REM, "rem"}, {Unit::VW, "vw"}, {Unit::VH, "vh"}, {Unit::DEG, "deg"}, {Unit::RAD, "rad"}};
    for (auto& [u, suffix] : suffixes)
        if (u == unit) {
            snprintf(buf, sizeof buf, "%g%s", value.Get<float>(), suffix);
            return buf;
        }
    return value.Get<String>();
}

} // namespace Rml
