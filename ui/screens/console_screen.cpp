#include "ui/screens/console_screen.h"

#include "features/console/console.h"
#include "features/stats/stats.h"
#include "graphics/rmlui/rmlui.h"
#include "ui/rml/element_document.h"
#include "ui/rml/element_form_control_input.h"
#include "ui/rml/input.h"
#include "ui/rml/traits.h"
#include "ui/toolkit/ui_services.h"

#include <algorithm>

namespace jbx::ui {
namespace {

const char kConsoleRml[] =
    "<rml><head><link type=\"text/rcss\" href=\"res/rml/console.rcss\"/></head><body>"
    "<console id=\"console\"><logpage id=\"logpage\"><output id=\"output\"></output></logpage>"
    "<acpopup id=\"acpopup\"></acpopup>"
    "<cmdbar id=\"cmdbar\"><prompt>&gt;</prompt></cmdbar></console></body></rml>";

constexpr int32_t kMaxInput = 120;
// Within this many pixels of the end the log counts as at its end.
constexpr float kEndSlack = 24.f;

} // namespace

Console::Console() : Document(rewrite_rml(kConsoleRml)) {
    if (!document_)
        return;
    root_ = document_->GetElementById("console");
    log_page_ = document_->GetElementById("logpage");
    output_ = document_->GetElementById("output");
    popup_ = document_->GetElementById("acpopup");
    if (popup_)
        add_listener(popup_, Rml::EventId::Click, [this](Rml::Event& e) { on_popup_click(e); });
    add_listener(nullptr, Rml::EventId::Keydown, [this](Rml::Event& e) { on_key(e); }, true);
    add_listener(nullptr, Rml::EventId::Textinput, [this](Rml::Event& e) { on_text(e); }, true);
    Rml::Element* bar = document_->GetElementById("cmdbar");
    if (!bar)
        return;
    Rml::ElementPtr made = document_->CreateElement("input");
    if (auto* field = Rml::rmlui_dynamic_cast<Rml::ElementFormControlInput*>(made.get())) {
        field->SetAttribute("type", "text");
        field->SetAttribute("value", "");
        field->SetAttribute("maxlength", kMaxInput);
        field->SetAttribute("disabled", "");
        bar->AppendChild(std::move(made));
        input_ = field;
        add_listener(input_, Rml::EventId::Click, [](Rml::Event& e) { e.StopPropagation(); });
    }
    if (Rml::Element* close = append_child_element(bar, "button")) {
        close->SetClassNames("console-close");
        close->SetInnerRML("Close");
        add_listener(close, Rml::EventId::Click, [this](Rml::Event& e) {
            hide(false);
            e.StopPropagation();
        });
    }
}

void Console::show() {
    jbx_stat_bar_show();
    if (input_)
        input_->RemoveAttribute("disabled");
    Document::show();
    focus_countdown_ = 2;
}

void Console::disable_input() {
    if (!input_)
        return;
    input_->Blur();
    input_->SetAttribute("disabled", "");
}

void Console::hide(bool close) {
    focus_countdown_ = 0;
    disable_input();
    Document::hide(close);
    jbx_stat_bar_hide();
}

bool Console::focus() {
    return is_visible() && jbx_stat_bar_visible() && input_ && input_->Focus();
}

bool Console::on_nav_command(Rml::Event&, NavCommand command) {
    if (command == NavCommand::Menu)
        return true;
    if (command == NavCommand::Back) {
        jbx_stat_bar_hide();
        return true;
    }
    return false;
}

void Console::update() {
    Document::update();
    if (!document_)
        return;
    const int32_t mode = jbx_stat_bar_mode();
    const bool log = mode == 2;
    if (mode != last_bar_mode_) {
        const int32_t last = last_bar_mode_;
        last_bar_mode_ = mode;
        if (root_)
            root_->SetAttribute("mode", log ? "log" : "input");
        if (last <= 0 && mode > 0) {
            if (input_)
                input_->RemoveAttribute("disabled");
            Document::show();
            focus_countdown_ = 2;
        } else if (mode <= 0 && last > 0) {
            focus_countdown_ = 0;
            disable_input();
            Document::hide(false);
            close_popup();
            stored_text_.clear();
        }
        if (mode == 0) {
            focus_countdown_ = 0;
            return;
        }
        if (log) {
            last_line_total_ = jbx_console_line_total();
            rebuild_output();
            scroll_countdown_ = 2;
        }
    } else if (mode == 0) {
        focus_countdown_ = 0;
        return;
    }
    if (popup_click_pending_) {
        popup_click_pending_ = false;
        if (input_ && input_value() == stored_text_) {
            accept_candidate();
            input_->Focus();
        }
    }
    if (is_visible() && focus_countdown_ > 0 && --focus_countdown_ == 0 && input_) {
        prism::rmlui::set_text_input_type(0);
        input_->Focus();
    }
    if (scroll_countdown_ > 0 && --scroll_countdown_ == 0 && output_)
        output_->SetScrollTop(output_->GetScrollHeight());
    refresh_completion(false);
    if (log && jbx_console_line_total() != last_line_total_) {
        last_line_total_ = jbx_console_line_total();
        rebuild_output();
    }
}

void Console::rebuild_output() {
    if (!output_)
        return;
    const float range = output_->GetScrollHeight() - output_->GetClientHeight();
    const bool at_end = range <= 0 || output_->GetScrollTop() >= range - kEndSlack;
    std::string joined;
    for (int32_t i = jbx_console_line_count() - 1; i >= 0; --i) {
        const char* line = jbx_console_line(i);
        joined += escape_rml_text(line ? line : "");
        if (i > 0)
            joined += '\n';
    }
    output_->SetInnerRML(joined);
    if (at_end)
        scroll_countdown_ = 2;
}

std::string Console::input_value() const {
    return input_ ? input_->GetValue() : std::string();
}

void Console::set_input_value(const std::string& value) {
    if (input_)
        input_->SetValue(value);
}

void Console::on_key(Rml::Event& event) {
    using namespace Rml::Input;
    const int key = event.GetParameter<int>("key_identifier", 0);
    swallow_next_text_ = key == KI_OEM_3;
    if (!jbx_stat_bar_visible())
        return;
    const bool shown = candidate_count_ > 0;
    switch (key) {
    case KI_RETURN:
    case KI_NUMPADENTER:
        if (!shown || !accept_candidate())
            submit();
        break;
    case KI_TAB:
        if (shown)
            accept_candidate();
        break;
    case KI_ESCAPE:
        if (shown) {
            completion_suppressed_ = true;
            close_popup();
        } else {
            jbx_stat_bar_hide();
        }
        break;
    case KI_PRIOR:
        page_scroll(-1);
        break;
    case KI_NEXT:
        page_scroll(1);
        break;
    case KI_UP:
        if (shown)
            move_selection(-1);
        else
            browse_history(1);
        break;
    case KI_DOWN:
        if (shown)
            move_selection(1);
        else
            browse_history(-1);
        break;
    default:
        return;
    }
    event.StopPropagation();
}

void Console::on_text(Rml::Event& event) {
    if (swallow_next_text_) {
        swallow_next_text_ = false;
        event.StopPropagation();
    } else if (!jbx_stat_bar_visible()) {
        event.StopPropagation();
    }
}

void Console::on_popup_click(Rml::Event& event) {
    for (Rml::Element* e = event.GetTargetElement(); e && e != popup_; e = e->GetParentNode()) {
        if (e->GetTagName() != "acrow")
            continue;
        selected_ = e->GetAttribute<int>("match", -1);
        popup_click_pending_ = true;
        event.StopPropagation();
        return;
    }
}

void Console::submit() {
    const std::string value = input_value();
    set_input_value("");
    history_cursor_ = -1;
    close_popup();
    stored_text_.clear();
    if (value.empty())
        return;
    jbx_console_print("> %s", value.c_str());
    jbx_console_execute(value.c_str());
}

void Console::refresh_completion(bool forced) {
    if (!input_ || !popup_)
        return;
    const std::string value = input_value();
    if (!forced && value == stored_text_)
        return;
    const bool changed = value != stored_text_;
    stored_text_ = value;
    if (changed) {
        completion_suppressed_ = false;
    } else if (completion_suppressed_) {
        close_popup();
        return;
    }
    if (value.empty()) {
        close_popup();
        return;
    }
    const int32_t count = jbx_console_complete(value.c_str(), nullptr, 0, nullptr);
    std::vector<const char*> found(static_cast<size_t>(std::max(count, 0)));
    int32_t start = 0;
    const int32_t got =
        count > 0 ? jbx_console_complete(value.c_str(), found.data(), count, &start) : 0;
    word_start_ = start;
    candidate_count_ = std::clamp(got, 0, count);
    if (changed || selected_ < 0 || selected_ >= candidate_count_)
        selected_ = 0;
    if (candidate_count_ == 0) {
        close_popup();
        return;
    }
    candidates_.assign(found.begin(), found.begin() + candidate_count_);
    popup_->SetInnerRML("");
    popup_->SetScrollTop(0);
    for (int32_t i = 0; i < candidate_count_; ++i) {
        Rml::Element* row = append_child_element(popup_, "acrow");
        if (!row)
            continue;
        row->SetAttribute("match", i);
        row->SetClass("sel", i == selected_);
        row->SetInnerRML(escape_rml_text(candidates_[static_cast<size_t>(i)]));
    }
    popup_->SetAttribute("open", "");
}

void Console::close_popup() {
    candidates_.clear();
    popup_click_pending_ = false;
    candidate_count_ = 0;
    selected_ = 0;
    if (popup_) {
        popup_->SetInnerRML("");
        popup_->RemoveAttribute("open");
    }
}

bool Console::accept_candidate() {
    if (!input_ || candidate_count_ == 0 || selected_ < 0 || selected_ >= candidate_count_)
        return false;
    const std::string value = input_value();
    const size_t start = static_cast<size_t>(std::max(word_start_, 0));
    if (value.size() < start)
        return false;
    const std::string& candidate = candidates_[static_cast<size_t>(selected_)];
    if (value.compare(start, std::string::npos, candidate) == 0)
        return false;
    set_input_value(value.substr(0, start) + candidate + " ");
    refresh_completion(true);
    return true;
}

void Console::move_selection(int32_t d) {
    if (candidate_count_ <= 0 || !popup_)
        return;
    selected_ = ((selected_ + d) % candidate_count_ + candidate_count_) % candidate_count_;
    int32_t position = 0;
    for (Rml::Element* row = popup_->GetFirstChild(); row; row = row->GetNextSibling()) {
        if (row->GetTagName() != "acrow")
            continue;
        const bool sel = position++ == selected_;
        row->SetClass("sel", sel);
        if (sel)
            row->ScrollIntoView(Rml::ScrollIntoViewOptions(
                Rml::ScrollAlignment::Center, Rml::ScrollAlignment::Center,
                Rml::ScrollBehavior::Smooth, Rml::ScrollParentage::Closest));
    }
}

void Console::browse_history(int32_t d) {
    const int32_t count = jbx_console_history_count();
    if (!input_ || count <= 0)
        return;
    history_cursor_ = std::min(std::max(history_cursor_ + d, -1), count - 1);
    if (history_cursor_ < 0) {
        set_input_value("");
        return;
    }
    const char* entry = jbx_console_history(history_cursor_);
    set_input_value(entry ? entry : "");
    stored_text_ = input_value();
    close_popup();
}

void Console::page_scroll(int32_t d) {
    if (!jbx_stat_bar_pinned() || !output_)
        return;
    const float client = output_->GetClientHeight();
    const float range = output_->GetScrollHeight() - client;
    if (range <= 0)
        return;
    output_->SetScrollTop(std::clamp(output_->GetScrollTop() + d * client, 0.f, range));
}

} // namespace jbx::ui
