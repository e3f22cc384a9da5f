#include "ui/rml/style_sheet.h"

#include "ui/rml/element.h"
#include "ui/rml/log.h"
#include "ui/rml/property_definition.h"
#include "ui/rml/string_utilities.h"

namespace Rml {

namespace {

bool IdentChar(char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool ParseCompound(std::string_view s, size_t& i, CompoundSelector& out, int& specificity) {
    auto ident = [&](String& into) {
        size_t start = i;
        while (i < s.size() && IdentChar(s[i]))
            ++i;
        into.assign(s.substr(start, i - start));
        return !into.empty();
    };
    bool any = false;
    if (i < s.size() && s[i] == '*') {
        ++i;
        any = true;
    } else if (i < s.size() && IdentChar(s[i])) {
        ident(out.tag);
        specificity += 1;
        any = true;
    }
    while (i < s.size()) {
        char c = s[i];
        String name;
        if (c == '#' || c == '.') {
            ++i;
            if (!ident(name))
                return false;
            if (c == '#')
                out.id = name, specificity += 1000000;
            else
                out.classes.push_back(name), specificity += 1000;
        } else if (c == ':') {
            ++i;
            if (!ident(name))
                return false;
            if (name == "first-child")
                out.first_child = true;
            else if (name == "last-child")
                out.last_child = true;
            else
                out.pseudo_classes.push_back(name);
            specificity += 1000;
        } else if (c == '[') {
            ++i;
            while (i < s.size() && IsSpace(s[i]))
                ++i;
            if (!ident(name))
                return false;
            while (i < s.size() && IsSpace(s[i]))
                ++i;
            std::optional<String> value;
            if (i < s.size() && s[i] == '=') {
                ++i;
                while (i < s.size() && IsSpace(s[i]))
                    ++i;
                String v;
                if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                    char q = s[i++];
                    size_t start = i;
                    while (i < s.size() && s[i] != q)
                        ++i;
                    if (i >= s.size())
                        return false;
                    v.assign(s.substr(start, i - start));
                    ++i;
                } else if (!ident(v)) {
                    return false;
                }
                value = v;
                while (i < s.size() && IsSpace(s[i]))
                    ++i;
            }
            if (i >= s.size() || s[i] != ']')
                return false;
            ++i;
            out.attributes.emplace_back(name, value);
            specificity += 1000;
        } else {
            break;
        }
        any = true;
    }
    return any;
}

bool ParseSelector(std::string_view s, Selector& out) {
    s = Trim(s);
    size_t i = 0;
    out = Selector();
    while (true) {
        CompoundSelector part;
        if (!ParseCompound(s, i, part, out.specificity))
            return false;
        out.parts.push_back(std::move(part));
        bool space = false;
        while (i < s.size() && IsSpace(s[i]))
            ++i, space = true;
        if (i >= s.size())
            return true;
        char combinator = ' ';
        if (s[i] == '>' || s[i] == '+') {
            combinator = s[i++];
            while (i < s.size() && IsSpace(s[i]))
                ++i;
        } else if (!space) {
            return false;
        }
        out.combinators += combinator;
    }
}

const Element* PreviousElementSibling(const Element* e) {
    for (Element* p = e->GetPreviousSibling(); p; p = p->GetPreviousSibling())
        if (!p->IsTextNode())
            return p;
    return nullptr;
}

bool MatchesCompound(const CompoundSelector& c, const Element* e) {
    if (e->IsTextNode())
        return false;
    if (!c.tag.empty() && c.tag != e->GetTagName())
        return false;
    if (!c.id.empty() && c.id != e->GetId())
        return false;
    for (const String& name : c.classes)
        if (!e->IsClassSet(name))
            return false;
    for (const auto& [name, value] : c.attributes) {
        const Variant* v = e->GetAttribute(name);
        if (!v || (value && v->Get<String>() != *value))
            return false;
    }
    for (const String& name : c.pseudo_classes)
        if (!e->IsPseudoClassSet(name))
            return false;
    if (c.first_child && (!e->GetParentNode() || PreviousElementSibling(e)))
        return false;
    if (c.last_child) {
        if (!e->GetParentNode())
            return false;
        for (Element* n = e->GetNextSibling(); n; n = n->GetNextSibling())
            if (!n->IsTextNode())
                return false;
    }
    return true;
}

// Matches parts[0..index] ending at e.
bool MatchFrom(const Selector& s, int index, const Element* e) {
    if (!MatchesCompound(s.parts[index], e))
        return false;
    if (index == 0)
        return true;
    char comb = s.combinators[index - 1];
    if (comb == '>') {
        const Element* p = e->GetParentNode();
        return p && MatchFrom(s, index - 1, p);
    }
    if (comb == '+') {
        const Element* p = PreviousElementSibling(e);
        return p && MatchFrom(s, index - 1, p);
    }
    for (const Element* p = e->GetParentNode(); p; p = p->GetParentNode())
        if (MatchFrom(s, index - 1, p))
            return true;
    return false;
}

// Position of the block's closing brace (or the end), skipping nested blocks and strings.
size_t BlockEnd(std::string_view s, size_t open) {
    int depth = 0;
    char quote = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        }
    }
    return s.size();
}

String StripComments(std::string_view s) {
    String out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos)
                break;
            i = end + 1;
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

bool Selector::Matches(const Element* element) const {
    return !parts.empty() && MatchFrom(*this, int(parts.size()) - 1, element);
}

bool ParseSelectorList(std::string_view text, Vector<Selector>& out) {
    for (const String& piece : SplitList(text, ',')) {
        Selector s;
        if (!ParseSelector(piece, s))
            return false;
        out.push_back(std::move(s));
    }
    return !out.empty();
}

void ParseDeclarations(std::string_view text, PropertyList& out, const String& source) {
    for (const String& decl : SplitList(text, ';')) {
        if (decl.empty())
            continue;
        size_t colon = decl.find(':');
        if (colon == String::npos) {
            Log::Message(Log::LT_WARNING, "%s: declaration without a value: '%s'", source.c_str(), decl.c_str());
            continue;
        }
        std::string_view name = Trim(std::string_view(decl).substr(0, colon));
        std::string_view value = Trim(std::string_view(decl).substr(colon + 1));
        if (!ParsePropertyDeclaration(name, value, out))
            Log::Message(Log::LT_WARNING, "%s: invalid property '%.*s: %.*s' ignored", source.c_str(),
                         int(name.size()), name.data(), int(value.size()), value.data());
    }
}

void StyleSheet::Index(const Selector& s) {
    for (const CompoundSelector& c : s.parts) {
        classes_.insert(c.classes.begin(), c.classes.end());
        for (auto& a : c.attributes)
            attributes_.insert(a.first);
        pseudo_classes_.insert(c.pseudo_classes.begin(), c.pseudo_classes.end());
        if (c.first_child || c.last_child)
            uses_siblings_ = true;
    }
    if (s.combinators.find('+') != String::npos)
        uses_siblings_ = true;
    // Ids and tags only change through the DOM, which restyles anyway.
}

SharedPtr<StyleSheet> StyleSheet::Parse(std::string_view raw, const String& source) {
    auto sheet = std::make_shared<StyleSheet>();
    String text = StripComments(raw);
    std::string_view s = text;
    size_t i = 0;
    int order = 0;
    while (i < s.size()) {
        while (i < s.size() && (IsSpace(s[i]) || s[i] == ';' || s[i] == '}'))
            ++i;
        if (i >= s.size())
            break;
        size_t open = s.find('{', i);
        if (s[i] == '@') {
            size_t semi = s.find(';', i);
            Log::Message(Log::LT_WARNING, "%s: at-rule ignored", source.c_str());
            i = (semi != std::string_view::npos && semi < open) ? semi + 1 : BlockEnd(s, open) + 1;
            continue;
        }
        if (open == std::string_view::npos) {
            Log::Message(Log::LT_WARNING, "%s: rule without a block ignored", source.c_str());
            break;
        }
        size_t close = BlockEnd(s, open);
        std::string_view selector_text = s.substr(i, open - i);
        std::string_view body = s.substr(open + 1, close - open - 1);
        i = close + 1;
        Vector<Selector> selectors;
        if (!ParseSelectorList(selector_text, selectors)) {
            String shown(Trim(selector_text).substr(0, 80));
            Log::Message(Log::LT_WARNING, "%s: invalid selector '%s': rule ignored", source.c_str(), shown.c_str());
            continue;
        }
        if (body.find('{') != std::string_view::npos) {
            Log::Message(Log::LT_WARNING, "%s: nested block ignored", source.c_str());
            continue;
        }
        PropertyList properties;
        ParseDeclarations(body, properties, source);
        for (Selector& sel : selectors) {
            sheet->Index(sel);
            sheet->rules_.push_back({std::move(sel), properties, order++});
        }
    }
    return sheet;
}

const StyleSheet& BuiltInStyleSheet() {
    static const SharedPtr<StyleSheet> sheet = StyleSheet::Parse(
        "body, div { display: block; }\n"
        "* { focus: none; }\n"
        "button, tab, close, select-button, footer-button, input, [tabindex] { focus: auto; }\n",
        "[built-in]");
    return *sheet;
}

} // namespace Rml
