#include "ui/screens/menu_bar.h"

#include "runtime/config/config.h"
#include "ui/rml/context.h"
#include "ui/rml/element_document.h"
#include "ui/screens/settings_window.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"
#include "ui/toolkit/window.h"

#include <imgui.h>

#include <cmath>
#include <string>

namespace jbx::ui {
namespace {

const char kMenuBarRml[] =
    "<rml><head><link type=\"text/rcss\" href=\"res/rml/tabbing.rcss\"/>"
    "<link type=\"text/rcss\" href=\"res/rml/popup.rcss\"/></head><body>"
    "<div id=\"popup\"></div></body></rml>";

void close_modal(Modal& modal) {
    modal.hide(true);
    jbx_ui_refocus_top();
}

} // namespace

MenuBar::MenuBar() : Document(rewrite_rml(kMenuBarRml)) {
    if (!document_)
        return;
    popup_ = document_->GetElementById("popup");
    if (!popup_)
        return;
    tab_bar_ = std::make_unique<TabBar>(popup_, TabBar::Props{[this] { hide(false); }, -1, false});
    tab_bar_->add_tab("Settings", [this] { open_settings(); });
    tab_bar_->add_tab("Quit", [this] { ask_quit(); });
    add_listener(popup_, "transitionend", [this](Rml::Event& event) {
        if (event.GetTargetElement() == popup_ && !popup_->HasAttribute("open") &&
            Document::is_visible())
            Document::hide(close_requested_);
    });
}

MenuBar::~MenuBar() {
    // The tab bar's listeners go before the document closes.
    tab_bar_.reset();
}

void MenuBar::show() {
    Document::show();
    if (!popup_ || !tab_bar_)
        return;
    popup_->SetAttribute("open", "");
    tab_bar_->select_tab(-1);
    if (!tab_bar_->focus_tab(remembered_tab_))
        tab_bar_->focus();
}

void MenuBar::hide(bool close) {
    if (tab_bar_)
        remembered_tab_ = tab_bar_->focused_index();
    if (popup_)
        popup_->RemoveAttribute("open");
    if (close)
        close_requested_ = true;
}

void MenuBar::update() {
    apply_layout();
    Document::update();
}

bool MenuBar::focus() {
    return tab_bar_ && tab_bar_->focus();
}

bool MenuBar::is_visible() {
    return popup_ && popup_->HasAttribute("open");
}

bool MenuBar::on_nav_command(Rml::Event& event, NavCommand command) {
    if (command == NavCommand::Back && is_visible()) {
        hide(false);
        return true;
    }
    return Document::on_nav_command(event, command);
}

void MenuBar::apply_layout() {
    if (!document_ || !tab_bar_ || !popup_)
        return;
    if (ImGui::GetCurrentContext()) {
        if (const ImGuiViewport* viewport = ImGui::GetMainViewport();
            viewport && viewport->WorkPos.y != work_top_) {
            work_top_ = viewport->WorkPos.y;
            popup_->SetProperty("margin-top", std::to_string(work_top_) + "dp");
        }
    }
    Rml::Context* context = document_->GetContext();
    const SafeAreaInsets safe = jbx_ui_safe_area_insets(context);
    const float right = std::round(safe.right), left = std::round(safe.left);
    const std::array<float, 4> insets{0, right, 0, left};
    if (insets == insets_)
        return;
    insets_ = insets;
    Rml::Element* bar = tab_bar_->element();
    if (!bar)
        return;
    bar->SetProperty("padding-right", std::to_string(right) + "px");
    bar->SetProperty("padding-left", std::to_string(left) + "px");
    if (Rml::Element* close = bar->QuerySelector("close")) {
        const float ratio = context ? context->GetDensityIndependentPixelRatio() : 1.f;
        close->SetProperty("right", std::to_string(8 * ratio + right) + "px");
    }
}

void MenuBar::open_settings() {
    jbx_ui_push(std::make_unique<SettingsWindow>(false, 0, false), true);
    hide(false);
}

void MenuBar::ask_quit() {
    if (tab_bar_)
        tab_bar_->select_tab(-1);
    Modal::Props props;
    props.title = "Quit Gala Crossing";
    props.body = "Unsaved progress will be lost.";
    props.icon = "question-mark";
    props.actions.push_back({"Cancel", close_modal});
    props.actions.push_back({"Quit", [](Modal& modal) {
                                 close_modal(modal);
                                 launcher_quit_request();
                             }});
    props.on_back = close_modal;
    jbx_ui_push(std::make_unique<Modal>(std::move(props)), true);
    hide(false);
}

} // namespace jbx::ui
