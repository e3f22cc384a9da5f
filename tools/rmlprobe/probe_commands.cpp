#include "tools/rmlprobe/probe_commands.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace rmlprobe {

namespace {

const char* const kListenedEvents[] = {"keydown", "keyup", "textinput", "click", "mousedown", "mouseup",
                                       "mouseover", "mouseout", "mousescroll", "scroll", "focus", "blur",
                                       "submit", "change", "transitionend"};

std::vector<std::string> SplitArgs(const std::string& s, size_t max_parts) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < max_parts) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos)
            break;
        parts.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool ParseInt(const std::string& s, int* out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    long v = strtol(s.c_str(), &end, 10);
    if (*end)
        return false;
    *out = int(v);
    return true;
}

bool ParseFloat(const std::string& s, float* out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    *out = strtof(s.c_str(), &end);
    return !*end;
}

// A number, or names joined with '+': ctrl shift alt meta.
bool ParseModifiers(const std::string& s, int* out) {
    if (ParseInt(s, out))
        return true;
    *out = 0;
    size_t start = 0;
    while (start <= s.size()) {
        size_t plus = s.find('+', start);
        std::string name = s.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        static const std::pair<const char*, int> names[] = {
            {"ctrl", Rml::Input::KM_CTRL}, {"shift", Rml::Input::KM_SHIFT}, {"alt", Rml::Input::KM_ALT},
            {"meta", Rml::Input::KM_META}};
        bool found = false;
        for (auto& [n, bit] : names)
            if (name == n)
                *out |= bit, found = true;
        if (!found)
            return false;
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return true;
}

bool ParseKey(const std::string& s, Rml::Input::KeyIdentifier* out) {
    using namespace Rml::Input;
    static const std::pair<const char*, KeyIdentifier> names[] = {
        {"Up", KI_UP}, {"Down", KI_DOWN}, {"Left", KI_LEFT}, {"Right", KI_RIGHT}, {"Return", KI_RETURN},
        {"Escape", KI_ESCAPE}, {"Tab", KI_TAB}, {"PageUp", KI_PRIOR}, {"PageDown", KI_NEXT}, {"F1", KI_F1},
        {"Backspace", KI_BACK}, {"Delete", KI_DELETE}, {"Home", KI_HOME}, {"End", KI_END}};
    for (auto& [n, k] : names)
        if (s == n) {
            *out = k;
            return true;
        }
    int v;
    if (!ParseInt(s, &v) || v < 0 || v > 255)
        return false;
    *out = KeyIdentifier(v);
    return true;
}

std::string PhaseName(Rml::EventPhase phase) {
    switch (phase) {
    case Rml::EventPhase::Capture: return "capture";
    case Rml::EventPhase::Target: return "target";
    case Rml::EventPhase::Bubble: return "bubble";
    default: return "none";
    }
}

} // namespace

class Probe::Listener : public Rml::EventListener {
public:
    Listener(Probe& probe, bool capture) : probe_(probe), capture_(capture) {}
    void ProcessEvent(Rml::Event& event) override {
        probe_.Print("event %s %s %s %s\n", event.GetType().c_str(), PhaseName(event.GetPhase()).c_str(),
                     probe_.NameOf(event.GetCurrentElement()).c_str(), probe_.NameOf(event.GetTargetElement()).c_str());
        bool immediate;
        if (capture_ && probe_.Stops(event.GetType(), event.GetCurrentElement(), &immediate)) {
            if (immediate)
                event.StopImmediatePropagation();
            else
                event.StopPropagation();
        }
    }

private:
    Probe& probe_;
    bool capture_;
};

Probe::Probe(Rml::Context* context, Rml::ElementDocument* document, Rml::HeadlessSystemInterface* system, FILE* out)
    : context_(context), document_(document), system_(system), out_(out) {
    std::function<void(Rml::Element*)> walk = [&](Rml::Element* e) {
        if (e == document_ || !e->GetId().empty())
            Listen(e);
        for (int i = 0; i < e->GetNumChildren(); ++i)
            walk(e->GetChild(i));
    };
    walk(document_);
}

Probe::~Probe() = default;

void Probe::Listen(Rml::Element* element) {
    for (bool capture : {true, false}) {
        listeners_.push_back(std::make_unique<Listener>(*this, capture));
        for (const char* type : kListenedEvents)
            element->AddEventListener(type, listeners_.back().get(), capture);
    }
}

std::string Probe::NameOf(Rml::Element* element) const {
    if (!element)
        return "none";
    if (element == context_->GetRootElement())
        return "root";
    return element->GetId().empty() ? element->GetTagName() : element->GetId();
}

void Probe::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(out_, format, args);
    va_end(args);
}

bool Probe::Stops(const std::string& type, Rml::Element* element, bool* immediate) const {
    auto it = stops_.find({type, element});
    if (it == stops_.end())
        return false;
    *immediate = it->second;
    return true;
}

void Probe::Process(const char* name, bool result) { Print("process %s %d\n", name, result ? 1 : 0); }

Rml::Element* Probe::Find(const std::string& id, int line_number) {
    Rml::Element* e = document_->GetId() == id ? document_ : document_->GetElementById(id);
    if (!e)
        fprintf(stderr, "jbx_rmlprobe: line %d: no element '%s'\n", line_number, id.c_str());
    return e;
}

bool Probe::Run(const std::string& raw, int n) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    if (line.empty() || line[0] == '#')
        return true;
    size_t colon = line.find(':');
    std::string command = line.substr(0, colon);
    std::string rest = colon == std::string::npos ? "" : line.substr(colon + 1);
    auto bad = [&]() {
        fprintf(stderr, "jbx_rmlprobe: line %d: cannot read '%s'\n", n, line.c_str());
        return false;
    };
    using Rml::Input::KeyIdentifier;
    int mods = 0;
    if (command == "key" || command == "keydown" || command == "keyup") {
        auto a = SplitArgs(rest, 2);
        KeyIdentifier key;
        if (!ParseKey(a[0], &key) || (a.size() > 1 && !ParseModifiers(a[1], &mods)))
            return bad();
        if (command != "keyup")
            Process("keydown", context_->ProcessKeyDown(key, mods));
        if (command != "keydown")
            Process("keyup", context_->ProcessKeyUp(key, mods));
    } else if (command == "text") {
        Process("textinput", context_->ProcessTextInput(Unescape(rest)));
    } else if (command == "move" || command == "click") {
        auto a = SplitArgs(rest, 2);
        int x, y;
        if (a.size() != 2 || !ParseInt(a[0], &x) || !ParseInt(a[1], &y))
            return bad();
        Process("mousemove", context_->ProcessMouseMove(x, y, 0));
        if (command == "click") {
            Process("mousedown", context_->ProcessMouseButtonDown(0, 0));
            Process("mouseup", context_->ProcessMouseButtonUp(0, 0));
        }
    } else if (command == "down" || command == "up") {
        int b;
        if (!ParseInt(rest, &b))
            return bad();
        if (command == "down")
            Process("mousedown", context_->ProcessMouseButtonDown(b, 0));
        else
            Process("mouseup", context_->ProcessMouseButtonUp(b, 0));
    } else if (command == "wheel") {
        auto a = SplitArgs(rest, 3);
        float dx, dy;
        if (a.size() < 2 || !ParseFloat(a[0], &dx) || !ParseFloat(a[1], &dy) ||
            (a.size() > 2 && !ParseModifiers(a[2], &mods)))
            return bad();
        Process("wheel", context_->ProcessMouseWheel(Rml::Vector2f(dx, dy), mods));
    } else if (command == "leave") {
        Process("leave", context_->ProcessMouseLeave());
    } else if (command == "wait") {
        float s;
        if (!ParseFloat(rest, &s) || s < 0)
            return bad();
        system_->SetElapsedTime(system_->GetElapsedTime() + s);
    } else if (command == "hide") {
        document_->Hide();
    } else if (command == "show") {
        document_->Show(Rml::ModalFlag::None, Rml::FocusFlag::None, Rml::ScrollFlag::None);
    } else if (command == "focus" || command == "blur" || command == "remove") {
        Rml::Element* e = Find(rest, n);
        if (!e)
            return false;
        if (command == "focus")
            e->Focus();
        else if (command == "blur")
            e->Blur();
        else if (e->GetParentNode())
            e->GetParentNode()->RemoveChild(e);
    } else if (command == "setclass" || command == "pseudo") {
        auto a = SplitArgs(rest, 3);
        Rml::Element* e = a.size() == 3 ? Find(a[0], n) : nullptr;
        if (!e || (a[2] != "0" && a[2] != "1"))
            return e ? bad() : false;
        if (command == "setclass")
            e->SetClass(a[1], a[2] == "1");
        else
            e->SetPseudoClass(a[1], a[2] == "1");
    } else if (command == "setattr" || command == "setprop") {
        auto a = SplitArgs(rest, 3);
        Rml::Element* e = a.size() == 3 ? Find(a[0], n) : nullptr;
        if (!e)
            return a.size() == 3 ? false : bad();
        if (command == "setattr")
            e->SetAttribute(a[1], a[2]);
        else
            e->SetProperty(a[1], a[2]);
    } else if (command == "rmattr") {
        auto a = SplitArgs(rest, 2);
        Rml::Element* e = a.size() == 2 ? Find(a[0], n) : nullptr;
        if (!e)
            return a.size() == 2 ? false : bad();
        e->RemoveAttribute(a[1]);
    } else if (command == "inner" || command == "setvalue") {
        auto a = SplitArgs(rest, 2);
        Rml::Element* e = a.size() == 2 ? Find(a[0], n) : nullptr;
        if (!e)
            return a.size() == 2 ? false : bad();
        if (command == "inner") {
            e->SetInnerRML(Unescape(a[1]));
        } else if (auto* input = Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(e)) {
            input->SetValue(Unescape(a[1]));
        } else {
            return bad();
        }
    } else if (command == "select") {
        auto a = SplitArgs(rest, 3);
        int from, to;
        Rml::Element* e = a.size() == 3 ? Find(a[0], n) : nullptr;
        auto* input = Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(e);
        if (!input || !ParseInt(a[1], &from) || !ParseInt(a[2], &to))
            return bad();
        input->SetSelectionRange(from, to);
    } else if (command == "stop" || command == "stopimm") {
        auto a = SplitArgs(rest, 2);
        Rml::Element* e = a.size() == 2 ? Find(a[1], n) : nullptr;
        if (!e)
            return a.size() == 2 ? false : bad();
        stops_[{a[0], e}] = command == "stopimm";
    } else if (command == "dispatch") {
        auto a = SplitArgs(rest, 3);
        Rml::Element* e = a.size() >= 2 ? Find(a[0], n) : nullptr;
        if (!e)
            return a.size() >= 2 ? false : bad();
        // The third field asks for bubbling: "bubbles" or 1 (0 or absent: it does not bubble).
        bool bubbles = a.size() > 2 && (a[2] == "bubbles" || a[2] == "1");
        if (a.size() > 2 && !bubbles && a[2] != "0")
            return bad();
        e->DispatchEvent(a[1], Rml::Dictionary(), true, bubbles);
    } else if (command == "setscroll") {
        auto a = SplitArgs(rest, 3);
        Rml::Element* e = a.size() == 3 ? Find(a[0], n) : nullptr;
        float x, y;
        if (!e || !ParseFloat(a[1], &x) || !ParseFloat(a[2], &y))
            return a.size() == 3 && !e ? false : bad();
        e->ScrollTo(Rml::Vector2f(x, y), Rml::ScrollBehavior::Instant);
    } else if (command == "?hit") {
        auto a = SplitArgs(rest, 2);
        float x, y;
        if (a.size() != 2 || !ParseFloat(a[0], &x) || !ParseFloat(a[1], &y))
            return bad();
        Print("hit %s\n", NameOf(context_->GetElementAtPoint(Rml::Vector2f(x, y))).c_str());
    } else if (command == "?box" || command == "?scroll") {
        Rml::Element* e = Find(rest, n);
        if (!e)
            return false;
        if (command == "?box")
            Print("box %s %.2f %.2f %.2f %.2f\n", rest.c_str(), e->GetAbsoluteLeft(), e->GetAbsoluteTop(),
                  e->GetOffsetWidth(), e->GetOffsetHeight());
        else
            Print("scroll %s %.2f %.2f %.2f %.2f %.2f %.2f\n", rest.c_str(), e->GetScrollLeft(), e->GetScrollTop(),
                  e->GetScrollWidth(), e->GetScrollHeight(), e->GetClientWidth(), e->GetClientHeight());
    } else if (command == "?focus") {
        Print("focus %s\n", NameOf(context_->GetFocusElement()).c_str());
    } else if (command == "?hover") {
        Print("hover %s\n", NameOf(context_->GetHoverElement()).c_str());
    } else if (command == "?inner" || command == "?value" || command == "?class" || command == "?visible") {
        Rml::Element* e = Find(rest, n);
        if (!e)
            return false;
        if (command == "?inner") {
            Print("inner %s %s\n", rest.c_str(), e->GetInnerRML().c_str());
        } else if (command == "?value") {
            auto* input = Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(e);
            Print("value %s %s\n", rest.c_str(), input ? input->GetValue().c_str() : "");
        } else if (command == "?class") {
            Print("class %s %s\n", rest.c_str(), e->GetClassNames().c_str());
        } else {
            Print("visible %s %d\n", rest.c_str(), e->IsVisible(true) ? 1 : 0);
        }
    } else if (command == "?attr" || command == "?prop") {
        auto a = SplitArgs(rest, 2);
        Rml::Element* e = a.size() == 2 ? Find(a[0], n) : nullptr;
        if (!e)
            return a.size() == 2 ? false : bad();
        if (command == "?attr") {
            const Rml::Variant* v = e->GetAttribute(a[1]);
            Print("attr %s %s %s\n", a[0].c_str(), a[1].c_str(), v ? v->Get<std::string>().c_str() : "(none)");
        } else {
            const Rml::Property* p = e->GetProperty(a[1]);
            if (!p)
                return bad();
            Print("prop %s %s %s\n", a[0].c_str(), a[1].c_str(), p->ToString().c_str());
        }
    } else {
        return bad();
    }
    return true;
}

} // namespace rmlprobe
