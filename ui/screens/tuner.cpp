#include "ui/screens/tuner.h"

#include "graphics/gx_front/gx.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"
#include "ui/toolkit/window.h"

#include "ui/rml/element_document.h"

#include <algorithm>
#include <cstdio>

namespace jbx::ui {
namespace {

const char kTunerRml[] =
    "<rml><head><link type=\"text/rcss\" href=\"res/rml/tuner.rcss\"/></head><body>"
    "<div id=\"root\" class=\"tuner-root\"><div class=\"tuner\">"
    "<div class=\"header\"><div id=\"title\"></div>"
    "<div id=\"carousel-container\" class=\"carousel-container\"></div></div>"
    "<div id=\"description\" class=\"description\"></div>"
    "<div class=\"divider\"></div>"
    "<div id=\"footer\" class=\"footer\"></div>"
    "</div></div></body></rml>";

Rml::Element* arrow(Rml::Element* parent, const char* side, const char* glyph) {
    Rml::Element* e = append_child_element(parent, "button");
    if (e) {
        e->SetClass("stepped-carousel-arrow", true);
        e->SetClass(side, true);
        e->SetInnerRML(glyph);
    }
    return e;
}

Rml::Element* carousel_element(Rml::Element* parent) {
    Rml::Element* e = append_child_element(parent, "div");
    if (e) {
        e->SetClass("stepped-carousel", true);
        e->SetAttribute("tabindex", "0");
    }
    return e;
}

} // namespace

SteppedCarousel::SteppedCarousel(Rml::Element* parent, Props props)
    : Component(carousel_element(parent)), props_(std::move(props)) {
    if (!element_)
        return;
    previous_ = arrow(element_, "prev", "&#xe5cb;");
    value_ = append_child_element(element_, "div");
    if (value_)
        value_->SetClass("stepped-carousel-value", true);
    next_ = arrow(element_, "next", "&#xe5cc;");
    add_listener(previous_, Rml::EventId::Click, [this](Rml::Event&) { step_by(-1); });
    add_listener(next_, Rml::EventId::Click, [this](Rml::Event&) { step_by(1); });
    add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event& event) {
        if (carousel_step(nav_command_from_key(event)))
            event.StopPropagation();
    });
}

int32_t SteppedCarousel::clamped(int64_t value) const {
    // A reversed range keeps the minimum, as std::clamp may not be given one.
    return static_cast<int32_t>(std::max<int64_t>(
        props_.minimum, std::min<int64_t>(value, props_.maximum)));
}

int32_t SteppedCarousel::current() const {
    return props_.getter ? props_.getter() : 0;
}

void SteppedCarousel::step_by(int direction) {
    const int32_t candidate = clamped(int64_t{current()} + int64_t{direction} * props_.step);
    if (candidate != clamped(current()) && props_.setter)
        props_.setter(candidate);
}

bool SteppedCarousel::carousel_step(NavCommand command) {
    if (command == NavCommand::Left)
        step_by(-1);
    else if (command == NavCommand::Right)
        step_by(1);
    else
        return false;
    return true;
}

void SteppedCarousel::set_value(int32_t value) {
    const int32_t v = clamped(value);
    if (v != clamped(current()) && props_.setter)
        props_.setter(v);
}

void SteppedCarousel::update() {
    if (!value_)
        return;
    const int32_t v = clamped(current());
    value_->SetInnerRML(props_.formatter ? props_.formatter(v) : std::to_string(v));
    const char* dim = "rgba(255, 255, 255, 128)";
    const char* lit = "rgba(255, 255, 255, 255)";
    if (previous_)
        previous_->SetProperty("color", v == props_.minimum ? dim : lit);
    if (next_)
        next_->SetProperty("color", v == props_.maximum ? dim : lit);
}

bool SteppedCarousel::focus() {
    return Component::focus();
}

std::string render_scale_label(int32_t kind, int32_t value) {
    char text[64];
    if (kind == 1) {
        snprintf(text, sizeof text, "%d\xC3\x97", value);
        return text;
    }
    if (kind != 0)
        return {};
    uint32_t width = 0, height = 0;
    prism_get_window_size(&width, &height);
    if (value <= 0)
        snprintf(text, sizeof text, "Auto (%u\xC3\x97%u)", width, height);
    else
        snprintf(text, sizeof text, "%d\xC3\x97 (%u\xC3\x97%u)", value, width, height);
    return text;
}

GraphicsTuner::GraphicsTuner(GraphicsTunerProps props, bool leave_unhandled)
    : Document(rewrite_rml(kTunerRml)), kind_(props.kind), minimum_(props.minimum),
      maximum_(props.maximum), default_value_(props.default_value),
      leave_unhandled_(leave_unhandled) {
    if (!document_)
        return;
    if (Rml::Element* title = document_->GetElementById("title"))
        title->SetInnerRML(escape_rml_text(props.title));
    if (Rml::Element* description = document_->GetElementById("description"))
        description->SetInnerRML(escape_rml_text(props.description));
    if (Rml::Element* container = document_->GetElementById("carousel-container")) {
        const int32_t kind = kind_;
        auto carousel = std::make_unique<SteppedCarousel>(
            container, SteppedCarousel::Props{minimum_, maximum_, 1, [] { return 0; },
                                              [](int32_t) {},
                                              [kind](int32_t v) { return render_scale_label(kind, v); }});
        carousel_ = carousel.get();
        components_.push_back(std::move(carousel));
    }
    if (Rml::Element* footer = document_->GetElementById("footer")) {
        auto back = std::make_unique<Button>(footer, Button::Props{"\xE2\x86\x90 Return"}, "footer-button");
        back->on_pressed([this] { close(); });
        if (back->element())
            back->element()->SetClass("return", true);
        components_.push_back(std::move(back));
        auto reset = std::make_unique<Button>(footer, Button::Props{"Reset to default"}, "footer-button");
        reset->on_pressed([] {});
        if (reset->element())
            reset->element()->SetClass("reset", true);
        components_.push_back(std::move(reset));
    }
    root_ = document_->GetElementById("root");
    add_listener(root_, Rml::EventId::Transitionend, [this](Rml::Event& event) {
        if (event.GetTargetElement() == root_ && !root_->HasAttribute("open") &&
            Document::is_visible())
            Document::hide(close_requested_);
    });
}

GraphicsTuner::~GraphicsTuner() {
    carousel_ = nullptr;
    while (!components_.empty())
        components_.pop_back();
}

void GraphicsTuner::close() {
    hide(true);
    jbx_ui_refocus_top();
}

void GraphicsTuner::show() {
    Document::show();
    if (root_)
        root_->SetAttribute("open", "");
}

void GraphicsTuner::hide(bool close) {
    if (root_)
        root_->RemoveAttribute("open");
    if (close)
        close_requested_ = true;
    // Without a closing transition (no sheet) nothing would ever finish the hide.
    if (declares_no_transition(root_) && Document::is_visible())
        Document::hide(close_requested_);
}

void GraphicsTuner::update() {
    for (auto& component : components_)
        component->update();
    Document::update();
}

bool GraphicsTuner::focus() {
    for (auto& component : components_)
        if (component->focus())
            return true;
    return false;
}

bool GraphicsTuner::is_visible() {
    return root_ && root_->HasAttribute("open");
}

bool GraphicsTuner::on_nav_command(Rml::Event& event, NavCommand command) {
    if (command == NavCommand::Back) {
        close();
        return true;
    }
    if (carousel_ && carousel_->carousel_step(command))
        return true;
    if (leave_unhandled_)
        return false;
    return Document::on_nav_command(event, command);
}

} // namespace jbx::ui
