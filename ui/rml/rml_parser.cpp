#include "ui/rml/rml_parser.h"

#include "ui/rml/core_state.h"
#include "ui/rml/element_document.h"
#include "ui/rml/element_factory.h"
#include "ui/rml/element_text.h"
#include "ui/rml/file_interface.h"
#include "ui/rml/log.h"
#include "ui/rml/string_utilities.h"
#include "ui/rml/system_interface.h"

#include <cstdio>
#include <cstring>

namespace Rml {

namespace {

constexpr size_t kMaxDepth = 256;

bool IsVoid(const String& tag) { return tag == "input" || tag == "img" || tag == "br" || tag == "link"; }

bool NameChar(char c) { return !IsSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\''; }

String DecodeEntities(std::string_view s) {
    String out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t semi = s.find(';', i);
        if (semi == std::string_view::npos || semi - i > 12) {
            out += '&';
            continue;
        }
        std::string_view name = s.substr(i + 1, semi - i - 1);
        static const std::pair<const char*, const char*> named[] = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
        bool done = false;
        for (auto& [n, text] : named)
            if (name == n) {
                out += text;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            char32_t cp = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                int v = c >= '0' && c <= '9' ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
                if (v < 0) {
                    ok = false;
                    break;
                }
                cp = cp > 0x10FFFF ? cp : cp * (hex ? 16 : 10) + v;
            }
            if (ok) {
                AppendUTF8(out, cp == 0 ? 0xFFFD : cp);
                done = true;
            }
        }
        if (done)
            i = semi;
        else
            out += '&';
    }
    return out;
}

struct Tag {
    String name;
    Vector<std::pair<String, String>> attributes;
    bool closing = false;
    bool self_closing = false;
};

// Reads the tag starting at s[i] == '<'; false when it is cut off by the end.
bool ReadTag(std::string_view s, size_t& i, Tag& tag) {
    size_t p = i + 1;
    if (p < s.size() && s[p] == '/') {
        tag.closing = true;
        ++p;
    }
    size_t start = p;
    while (p < s.size() && NameChar(s[p]))
        ++p;
    tag.name.assign(s.substr(start, p - start));
    while (true) {
        while (p < s.size() && IsSpace(s[p]))
            ++p;
        if (p >= s.size())
            return false;
        if (s[p] == '>') {
            i = p + 1;
            return true;
        }
        if (s[p] == '/') {
            ++p;
            if (p < s.size() && s[p] == '>') {
                tag.self_closing = true;
                i = p + 1;
                return true;
            }
            continue;
        }
        size_t name_start = p;
        while (p < s.size() && NameChar(s[p]))
            ++p;
        String name(s.substr(name_start, p - name_start));
        if (name.empty()) {
            ++p; // a stray quote or '<'
            continue;
        }
        while (p < s.size() && IsSpace(s[p]))
            ++p;
        String value;
        if (p < s.size() && s[p] == '=') {
            ++p;
            while (p < s.size() && IsSpace(s[p]))
                ++p;
            if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
                char q = s[p++];
                size_t end = s.find(q, p);
                if (end == std::string_view::npos)
                    return false;
                value = DecodeEntities(s.substr(p, end - p));
                p = end + 1;
            } else {
                size_t vs = p;
                while (p < s.size() && !IsSpace(s[p]) && s[p] != '>')
                    ++p;
                value = DecodeEntities(s.substr(vs, p - vs));
            }
        }
        tag.attributes.emplace_back(std::move(name), std::move(value));
    }
}

class Builder {
public:
    Builder(Element& root, ElementDocument* document) : root_(root), document_(document) { stack_.push_back(&root); }

    void Run(std::string_view s) {
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] != '<') {
                size_t end = s.find('<', i);
                if (end == std::string_view::npos)
                    end = s.size();
                Text(s.substr(i, end - i));
                i = end;
                continue;
            }
            if (s.substr(i, 4) == "<!--") {
                size_t end = s.find("-->", i + 4);
                i = end == std::string_view::npos ? s.size() : end + 3;
                continue;
            }
            if (i + 1 < s.size() && (s[i + 1] == '!' || s[i + 1] == '?')) {
                size_t end = s.find('>', i);
                i = end == std::string_view::npos ? s.size() : end + 1;
                continue;
            }
            Tag tag;
            if (!ReadTag(s, i, tag)) {
                Log::Message(Log::LT_WARNING, "RML: tag cut off at the end of the text");
                break;
            }
            // Names of the engine's own nodes ("#text") are not markup.
            if (tag.name.empty() || tag.name[0] == '#')
                continue;
            if (tag.closing)
                Close(tag.name);
            else
                Open(tag);
        }
        if (cut_warned_)
            Log::Message(Log::LT_WARNING, "RML: elements nested deeper than %zu were left out", kMaxDepth);
    }

    bool found_body = false;

private:
    Element* Top() { return stack_.back(); }

    void Text(std::string_view raw) {
        if (cut_depth_ > 0 || skipping_ > 0)
            return;
        if (Trim(raw).empty())
            return;
        if (document_ && !in_body_)
            return;
        auto node = std::make_unique<ElementText>();
        node->SetText(DecodeEntities(raw));
        Top()->AppendChild(ElementPtr(node.release()));
    }

    void Open(const Tag& tag) {
        if (done_)
            return;
        bool leaf = tag.self_closing || IsVoid(tag.name);
        if (document_ && !in_body_) {
            // Outside the body only the head's style-sheet links count.
            if (tag.name == "body") {
                in_body_ = true;
                found_body = true;
                body_depth_ = stack_.size();
                for (auto& [name, value] : tag.attributes)
                    root_.SetAttribute(name, value);
                if (leaf)
                    in_body_ = false, done_ = true;
            } else if (tag.name == "link") {
                Link(tag);
            } else if (tag.name != "rml" && tag.name != "head" && !leaf) {
                ++skipping_;
                skipped_.push_back(tag.name);
            }
            return;
        }
        if (done_)
            return;
        if (cut_depth_ > 0 || stack_.size() > kMaxDepth) {
            cut_warned_ = true;
            if (!leaf)
                ++cut_depth_, cut_names_.push_back(tag.name);
            return;
        }
        ElementPtr element = InstanceElement(tag.name);
        if (!element)
            return;
        for (auto& [name, value] : tag.attributes)
            element->SetAttribute(name, value);
        Element* raw = Top()->AppendChild(std::move(element));
        if (!leaf)
            stack_.push_back(raw);
    }

    void Close(const String& name) {
        if (skipping_ > 0) {
            if (!skipped_.empty() && skipped_.back() == name) {
                skipped_.pop_back();
                --skipping_;
            }
            return;
        }
        if (cut_depth_ > 0) {
            for (size_t k = cut_names_.size(); k-- > 0;)
                if (cut_names_[k] == name) {
                    cut_depth_ -= int(cut_names_.size() - k);
                    cut_names_.resize(k);
                    return;
                }
            return;
        }
        if (document_ && in_body_ && name == "body" && stack_.size() == body_depth_) {
            in_body_ = false;
            done_ = true;
            return;
        }
        // Close up to the match; a close tag without an open match is dropped.
        for (size_t k = stack_.size(); k-- > 1;)
            if (stack_[k]->GetTagName() == name) {
                stack_.resize(k);
                return;
            }
    }

    void Link(const Tag& tag) {
        String type, href;
        for (auto& [name, value] : tag.attributes) {
            if (name == "type")
                type = value;
            else if (name == "href")
                href = value;
        }
        if (type != "text/rcss" || href.empty())
            return;
        String path;
        GetCore().system->JoinPath(path, document_->GetSourceURL(), href);
        String text;
        if (!GetCore().file->LoadFile(path, text)) {
            Log::Message(Log::LT_WARNING, "RML: style sheet '%s' could not be read", path.c_str());
            return;
        }
        document_->AddStyleSheet(StyleSheet::Parse(SanitizeUTF8(text), path));
    }

    Element& root_;
    ElementDocument* document_;
    Vector<Element*> stack_;
    bool in_body_ = false;
    bool done_ = false;
    size_t body_depth_ = 0;
    int skipping_ = 0;
    StringList skipped_;
    int cut_depth_ = 0;
    StringList cut_names_;
    bool cut_warned_ = false;
};

void AppendEscaped(String& out, const String& text, bool attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
                out += "&nbsp;";
                ++i;
            } else {
                out += c;
            }
        }
    }
    (void)attribute;
}

void Serialise(const Element& e, String& out);

const String& TextOf(const Element& e) {
    return static_cast<const ElementText&>(e).GetText();
}

// Text siblings read back as one node, and a text of white space alone is dropped when read:
// a run of text siblings that is white space alone is written as character references, so
// that it reads back as itself.
void SerialiseChildren(const Element& parent, String& out) {
    for (int i = 0, n = parent.GetNumChildren(); i < n;) {
        if (!parent.GetChild(i)->IsTextNode()) {
            Serialise(*parent.GetChild(i++), out);
            continue;
        }
        int end = i;
        bool blank = true;
        for (; end < n && parent.GetChild(end)->IsTextNode(); ++end)
            blank = blank && Trim(TextOf(*parent.GetChild(end))).empty();
        for (; i < end; ++i) {
            const String& text = TextOf(*parent.GetChild(i));
            if (!blank) {
                AppendEscaped(out, text, false);
                continue;
            }
            for (char c : text) {
                char ref[8];
                snprintf(ref, sizeof ref, "&#x%x;", static_cast<unsigned char>(c));
                out += ref;
            }
        }
    }
}

void Serialise(const Element& e, String& out) {
    if (e.IsTextNode()) {
        AppendEscaped(out, TextOf(e), false);
        return;
    }
    out += '<';
    out += e.GetTagName();
    for (auto& [name, value] : e.GetAttributes()) {
        out += ' ';
        out += name;
        out += "=\"";
        AppendEscaped(out, value.Get<String>(), true);
        out += '"';
    }
    if (IsVoid(e.GetTagName()) && !e.HasChildNodes()) {
        out += "/>";
        return;
    }
    out += '>';
    SerialiseChildren(e, out);
    out += "</";
    out += e.GetTagName();
    out += '>';
}

} // namespace

bool ParseDocumentRml(const String& rml, ElementDocument& document) {
    Builder builder(document, &document);
    builder.Run(SanitizeUTF8(rml));
    if (!builder.found_body)
        Log::Message(Log::LT_WARNING, "RML: '%s' has no body", document.GetSourceURL().c_str());
    return builder.found_body;
}

void ParseRmlFragment(const String& rml, Element& parent) {
    Builder builder(parent, nullptr);
    builder.Run(SanitizeUTF8(rml));
}

String EscapeRmlText(const String& text) {
    String out;
    AppendEscaped(out, text, false);
    return out;
}

void Element::SetInnerRML(const String& rml) {
    while (!children_.empty())
        RemoveChild(children_.back());
    ParseRmlFragment(rml, *this);
}

String Element::GetInnerRML() const {
    String out;
    GetInnerRML(out);
    return out;
}

void Element::GetInnerRML(String& content) const {
    content.clear();
    SerialiseChildren(*this, content);
}

} // namespace Rml
