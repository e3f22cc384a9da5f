#include "ui/screens/overlay.h"

#include "devices/input/bindings.h"
#include "devices/input/controller.h"
#include "features/stats/stats.h"
#include "graphics/log.h"
#include "graphics/sdl3_adapter/sdl3_input.h"
#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "runtime/config/display_choice.h"
#include "runtime/config/launcher_config.h"
#include "src/game/game_main.h"
#include "ui/rml/element_document.h"
#include "ui/screens/stat_markup.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"
#include "ui/toolkit/window.h"

#include <SDL.h>
#include <algorithm>
#include <string>

namespace jbx::ui {
namespace {

constexpr prism::LogModule Log("jbx::ui::overlay");

const char kOverlayRml[] =
    "<rml><head><link type=\"text/rcss\" href=\"res/rml/overlay.rcss\"/></head><body>"
    "<fps id=\"fps\"></fps><statunit id=\"statunit\"></statunit>"
    "<statstack id=\"statstack\"></statstack></body></rml>";

const char* const kCorners[] = {"tl", "tr", "bl", "br"};
constexpr int64_t kHintNs = 2'500'000'000;
constexpr uint32_t kPanelRefreshFrames = 15;

int64_t system_steady_ns() {
    return static_cast<int64_t>(SDL_GetTicksNS());
}
int64_t system_counter() {
    return static_cast<int64_t>(SDL_GetPerformanceCounter());
}
int64_t system_frequency() {
    return static_cast<int64_t>(SDL_GetPerformanceFrequency());
}
const OverlayClocks kSystemClocks = {system_steady_ns, system_counter, system_frequency};
const OverlayClocks* g_clocks = &kSystemClocks;

const char* corner_name() {
    const jbx_launcher_config* c = launcher_config();
    const int32_t corner = c ? c->fps_corner : 0;
    return kCorners[corner >= 0 && corner <= 3 ? corner : 0];
}

// Attributes are set only when they change: every set restyles the element.
void set_attribute(Rml::Element* e, const char* name, const char* value) {
    const Rml::Variant* v = e->GetAttribute(name);
    if (!v || v->Get<Rml::String>() != value)
        e->SetAttribute(name, Rml::String(value));
}

void remove_attribute(Rml::Element* e, const char* name) {
    if (e->HasAttribute(name))
        e->RemoveAttribute(name);
}

bool show_fps() {
    const jbx_launcher_config* c = launcher_config();
    return c && c->show_fps;
}

Rml::Element* child_text(Rml::Element* parent, const char* tag, const std::string& rml) {
    Rml::Element* e = append_child_element(parent, tag);
    if (e)
        e->SetInnerRML(rml);
    return e;
}

Rml::Element* icon(Rml::Element* parent, const char* kind) {
    Rml::Element* e = append_child_element(parent, "icon");
    if (e)
        e->SetClass(kind, true);
    return e;
}

// Markup goes straight in; a plain text is wrapped in a span.
void place(Rml::Element* parent, const std::string& rml) {
    if (!rml.empty() && rml.front() == '<') {
        if (parent)
            parent->SetInnerRML(rml);
    } else {
        child_text(parent, "span", rml);
    }
}

const char* menu_button_name() {
    const int32_t index = pad_controller_index(0);
    if (index < 0)
        return "Back";
    switch (SDL_GetGamepadType(pad_controller_at(static_cast<uint32_t>(index)))) {
    case SDL_GAMEPAD_TYPE_XBOXONE:
        return "View";
    case SDL_GAMEPAD_TYPE_PS3:
        return "Select";
    case SDL_GAMEPAD_TYPE_PS4:
        return "Share";
    case SDL_GAMEPAD_TYPE_PS5:
        return "Create";
    case SDL_GAMEPAD_TYPE_GAMECUBE:
        return "R + Start";
    default:
        return "Back";
    }
}

// A settings window or a dialog is what the player looks at.
bool window_in_front() {
    const DocumentStack& stack = jbx_ui_main_stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        Document* d = it->get();
        if (!d || d->closing() || d->close_requested() || !d->is_visible())
            continue;
        return dynamic_cast<Window*>(d) || dynamic_cast<WindowSmall*>(d);
    }
    return false;
}

} // namespace

void overlay_use_clocks(const OverlayClocks* clocks) {
    g_clocks = clocks ? clocks : &kSystemClocks;
}

const char* nav_command_name(NavCommand command) {
    switch (command) {
    case NavCommand::Up:
        return "Up";
    case NavCommand::Down:
        return "Down";
    case NavCommand::Left:
        return "Left";
    case NavCommand::Right:
        return "Right";
    case NavCommand::PageDown:
        return "Next";
    case NavCommand::PageUp:
        return "Previous";
    case NavCommand::Confirm:
        return "Confirm";
    case NavCommand::Back:
        return "Cancel";
    case NavCommand::Menu:
        return "Menu";
    default:
        return "None";
    }
}

double FpsSampler::sample(int64_t now, int64_t frequency) {
    if (frequency == 0)
        return 0;
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    if (count_ == ring_.size()) {
        // Unroll into a larger ring, oldest first.
        std::vector<Sample> grown(std::max<size_t>(64, ring_.size() * 2));
        for (size_t i = 0; i < count_; ++i)
            grown[i] = ring_[(head_ + i) % ring_.size()];
        ring_ = std::move(grown);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = {now, now - last_};
    ++count_;
    sum_ += now - last_;
    last_ = now;
    while (count_ > 0 && ring_[head_].at + frequency < now) {
        sum_ -= ring_[head_].delta;
        head_ = (head_ + 1) % ring_.size();
        --count_;
    }
    if (sum_ == 0 || count_ == 0)
        return 0;
    return static_cast<double>(frequency) * static_cast<double>(count_) / static_cast<double>(sum_);
}

void FpsSampler::reset() {
    head_ = 0;
    count_ = 0;
    sum_ = 0;
    started_ = false;
    last_ = 0;
}

void fps_text(double fps, const display_status_record* status, char* out, size_t size) {
    if (!out || size == 0)
        return;
    fmt::format_to_n_result<char*> r;
    if (status && status->refresh_hz > 0)
        r = fmt::format_to_n(out, size - 1, "{:.0f} / {} Hz {}", fps, status->refresh_hz,
                             status->present_mode);
    else
        r = fmt::format_to_n(out, size - 1, "{:.0f} FPS", fps);
    *std::min(r.out, out + size - 1) = '\0';
}

Overlay::Overlay() : Document(rewrite_rml(kOverlayRml)) {
    if (!document_)
        return;
    fps_ = document_->GetElementById("fps");
    panels_[0] = document_->GetElementById("statunit");
    statstack_ = document_->GetElementById("statstack");
    add_listener(nullptr, Rml::EventId::Focus, [](Rml::Event&) { Log.warn("Overlay received focus"); });
    add_listener(nullptr, "transitionend", [this](Rml::Event& e) { on_transition_end(e); });
}

void Overlay::show() {
    if (document_)
        document_->Show(Rml::ModalFlag::None, Rml::FocusFlag::None, Rml::ScrollFlag::None);
}

bool Overlay::on_nav_command(Rml::Event&, NavCommand command) {
    Log.warn("Overlay received nav command: {}", nav_command_name(command));
    return false;
}

void Overlay::update() {
    if (!document_)
        return;
    const char* corner = corner_name();
    update_panels(corner);
    update_fps(corner);
    update_warning();
    update_hint();
    update_toast();
}

void Overlay::update_panels(const char* corner) {
    const bool unit = jbx_stat_panel_is_up(1);
    if (statstack_) {
        if (unit)
            set_attribute(statstack_, "hud", corner);
        else
            remove_attribute(statstack_, "hud");
    }
    for (int32_t n = 1; n <= JBX_STAT_PANELS; ++n) {
        const size_t slot = static_cast<size_t>(n - 1);
        Rml::Element*& element = panels_[slot];
        if (jbx_stat_panel_is_up(n)) {
            if (!element && statstack_) {
                Rml::Element* before = nullptr;
                for (size_t later = slot + 1; later < panels_.size() && !before; ++later)
                    before = panels_[later];
                Rml::ElementPtr made = document_->CreateElement("statpanel");
                element = before && before->GetParentNode() == statstack_
                              ? statstack_->InsertBefore(std::move(made), before)
                              : statstack_->AppendChild(std::move(made));
                if (element)
                    element->SetAttribute("pane", Rml::String(jbx_stat_panel_name(n)));
            }
            if (!element)
                continue;
            if (n == 1) {
                set_attribute(element, "open", "");
                set_attribute(element, "corner", corner);
            }
            const uint32_t now = KyPassCount;
            if (last_refresh_[slot] == -1 ||
                now - static_cast<uint32_t>(last_refresh_[slot]) >= kPanelRefreshFrames) {
                last_refresh_[slot] = static_cast<int32_t>(now);
                jbx_ui_render_stat_text(element, jbx_stat_build_text(n));
            }
        } else {
            if (element && n > 1) {
                if (Rml::Element* parent = element->GetParentNode())
                    parent->RemoveChild(element);
                element = nullptr;
            } else if (element && element->HasAttribute("open")) {
                element->RemoveAttribute("open");
                element->SetInnerRML("");
            }
            last_refresh_[slot] = -1;
        }
    }
}

void Overlay::update_fps(const char* corner) {
    if (!fps_)
        return;
    if (!show_fps() || jbx_stat_panel_is_up(1)) {
        remove_attribute(fps_, "open");
        fps_sampler_.reset();
        last_fps_text_ = 0;
        return;
    }
    set_attribute(fps_, "open", "");
    set_attribute(fps_, "corner", corner);
    const int64_t f = g_clocks->frequency();
    const int64_t now = g_clocks->counter();
    const double fps = fps_sampler_.sample(now, f);
    if (f != 0 && last_fps_text_ != 0 &&
        static_cast<double>(static_cast<uint64_t>(now) - last_fps_text_) < f * 0.5)
        return;
    last_fps_text_ = static_cast<uint64_t>(now);
    display_status_record status;
    const bool known = display_status(&status);
    char text[96];
    fps_text(fps, known ? &status : nullptr, text, sizeof text);
    fps_->SetInnerRML(escape_rml_text(text));
}

Rml::Element* Overlay::build_transient(const char* kind) {
    Rml::Element* e = append_child_element(document_, "toast");
    if (e && kind && *kind)
        e->SetClass(kind, true);
    return e;
}

void Overlay::open(Rml::Element* e) {
    set_attribute(e, "open", "");
    if (!e->IsPseudoClassSet("opened"))
        e->SetPseudoClass("opened", true);
    if (e->IsPseudoClassSet("done"))
        e->SetPseudoClass("done", false);
}

bool Overlay::let_close(Rml::Element*& e) {
    if (!e)
        return true;
    // Without a closing transition nothing ever says "done": it goes at once.
    if (e->IsPseudoClassSet("done") || !e->IsPseudoClassSet("opened") ||
        declares_no_transition(e)) {
        if (Rml::Element* parent = e->GetParentNode())
            parent->RemoveChild(e);
        e = nullptr;
        return true;
    }
    remove_attribute(e, "open");
    return false;
}

void Overlay::update_warning() {
    const bool needed = pad_controller_index(0) < 0 && !pad_key_buttons(0, nullptr);
    if (needed && !window_in_front()) {
        if (warning_) {
            open(warning_);
            return;
        }
        warning_ = build_transient("controller-warning");
        Rml::Element* heading = append_child_element(warning_, "heading");
        child_text(heading, "span", "No controller assigned");
        icon(heading, "warning");
        child_text(append_child_element(warning_, "message"), "span",
                   "Configure controller port 1 in Settings.");
    } else if (warning_) {
        let_close(warning_);
    }
}

void Overlay::update_hint() {
    if (hint_) {
        if (g_clocks->steady_ns() < hint_shown_at_ + kHintNs)
            open(hint_);
        else
            let_close(hint_);
    }
    if (!jbx_ui_take_settings_ready())
        return;
    if (!hint_)
        build_hint();
    hint_shown_at_ = g_clocks->steady_ns();
}

void Overlay::build_hint() {
    hint_ = build_transient("menu-notification");
    Rml::Element* row = append_child_element(append_child_element(hint_, "message"), "row");
    child_text(row, "span", "Press F10 or");
    icon(row, "controller");
    child_text(row, "span", escape_rml_text(menu_button_name()));
    child_text(row, "span", "to open menu");
}

void Overlay::update_toast() {
    auto& queue = jbx_ui_toast_queue();
    if (queue.empty())
        return;
    if (!toast_) {
        build_toast();
        return;
    }
    const double d = static_cast<double>(queue.front().duration_ns) / 1e9;
    const double elapsed = static_cast<double>(g_clocks->steady_ns() - toast_shown_at_) / 1e9;
    const double t = d > 0 ? std::clamp(elapsed / d, 0.0, 1.0) : 1.0;
    const double remaining = 1.0 - t;
    progress_.clear();
    document_->GetElementsByTagName(progress_, "progress");
    for (Rml::Element* p : progress_)
        p->SetAttribute("value", static_cast<float>(remaining));
    if (remaining != 0)
        open(toast_);
    else if (let_close(toast_))
        queue.pop_front();
}

void Overlay::build_toast() {
    const jbx_ui_toast& record = jbx_ui_toast_queue().front();
    toast_ = build_transient(record.kind.c_str());
    if (!toast_)
        return;
    Rml::Element* heading = append_child_element(toast_, "heading");
    place(heading, record.title);
    if (record.kind == "controller")
        icon(heading, "controller");
    place(append_child_element(toast_, "message"), record.text);
    if (Rml::Element* bar = append_child_element(toast_, "progress"))
        bar->SetAttribute("value", 1);
    toast_shown_at_ = g_clocks->steady_ns();
}

void Overlay::on_transition_end(Rml::Event& event) {
    Rml::Element* target = event.GetTargetElement();
    if (!target)
        return;
    if (target == toast_) {
        const auto& queue = jbx_ui_toast_queue();
        if (!queue.empty() &&
            g_clocks->steady_ns() <
                toast_shown_at_ + static_cast<int64_t>(queue.front().duration_ns))
            return;
        toast_->SetPseudoClass("done", true);
    } else if ((target == warning_ || target == hint_) && !target->HasAttribute("open")) {
        target->SetPseudoClass("done", true);
    }
}

} // namespace jbx::ui
