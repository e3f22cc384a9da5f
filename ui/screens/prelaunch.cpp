#include "ui/screens/prelaunch.h"

#include "devices/pad.h"
#include "runtime/config/config.h"
#include "ui/content/content_setup.h"
#include "ui/screens/settings_window.h"
#include "ui/screens/title_art.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"
#include "ui/toolkit/window.h"

#include "ui/rml/element_document.h"

namespace jbx::ui {
namespace {

const char kWithArtRml[] =
    "<rml><head><link type=\"text/rcss\" href=\"res/rml/prelaunch.rcss\"/></head><body>"
    "<div class=\"gradient\"></div>"
    "<img class=\"watermark\" src=\"jbxtex://watermark\"/>"
    "<content id=\"root\" open=\"\"><menu>"
    "<hero class=\"intro-item delay-0\"><div class=\"eyebrow\"><span>Gala Crossing</span> native "
    "port</div><img src=\"jbxtex://wordmark\"/></hero>"
    "<div id=\"menu-list\"></div></menu>"
    "<disc-info class=\"intro-item delay-4\"><div id=\"disc-status\"><icon></icon>"
    "<span id=\"disc-status-label\"></span></div>"
    "<span id=\"disc-version\" class=\"detail\"></span></disc-info>"
    "<version-info class=\"intro-item delay-5\"><div class=\"version\">Version "
    "<span id=\"version-text\"></span></div></version-info>"
    "</content></body></rml>";

const char kTextRml[] =
    "<rml><head><link type=\"text/rcss\" href=\"res/rml/prelaunch.rcss\"/></head><body>"
    "<div class=\"gradient\"></div>"
    "<content id=\"root\" open=\"\"><menu>"
    "<hero class=\"intro-item delay-0\"><div class=\"eyebrow\"><span>Gala Crossing</span> native "
    "port</div><div class=\"hero-fallback\">GALA CROSSING</div></hero>"
    "<div id=\"menu-list\"></div></menu>"
    "<disc-info class=\"intro-item delay-4\"><div id=\"disc-status\"><icon></icon>"
    "<span id=\"disc-status-label\"></span></div>"
    "<span id=\"disc-version\" class=\"detail\"></span></disc-info>"
    "<version-info class=\"intro-item delay-5\"><div class=\"version\">Version "
    "<span id=\"version-text\"></span></div></version-info>"
    "</content></body></rml>";

std::string prelaunch_rml() {
    const bool art = wordmark_available() && watermark_available();
    return rewrite_rml(art ? kWithArtRml : kTextRml);
}

const char* first_label() {
    return content_present() ? "Play" : "Select Game";
}

} // namespace

std::string launcher_version_text(const char* version) {
    std::string_view v = version ? version : "";
    if (!v.empty() && v.front() == 'v')
        v.remove_prefix(1);
    return std::string(v);
}

Prelaunch::Prelaunch() : Document(prelaunch_rml()) {
    if (document_)
        root_ = document_->GetElementById("root");
    // Port assignments and mappings are in place for the input bridge before the game.
    PADInit();
    if (Rml::Element* list = document_ ? document_->GetElementById("menu-list") : nullptr) {
        make_menu_button(list, first_label(), "delay-1", &Prelaunch::play);
        make_menu_button(list, "Settings", "delay-2", &Prelaunch::open_settings);
        make_menu_button(list, "Quit", "delay-3", &Prelaunch::quit);
    }
    if (document_) {
        disc_status_ = document_->GetElementById("disc-status");
        disc_version_ = document_->GetElementById("disc-version");
        version_text_ = document_->GetElementById("version-text");
    }
    if (version_text_)
        version_text_->SetInnerRML(escape_rml_text(launcher_version_text(build_version())));
    add_listener(nullptr, Rml::EventId::Transitionend,
                 [this](Rml::Event& event) { on_transition_end(event); });
}

Prelaunch::~Prelaunch() {
    while (!buttons_.empty())
        buttons_.pop_back();
}

void Prelaunch::make_menu_button(Rml::Element* list, const char* label, const char* delay,
                                 void (Prelaunch::*action)()) {
    auto button = std::make_unique<Button>(list, Button::Props{label}, "button");
    if (Rml::Element* e = button->element()) {
        e->SetClass("intro-item", true);
        e->SetClass(delay, true);
    }
    button->on_pressed([this, action] { (this->*action)(); });
    buttons_.push_back(std::move(button));
}

void Prelaunch::play() {
    if (content_present()) {
        launcher_play_request();
        hide(true);
        return;
    }
    restart_notice_acknowledged_ = false;
    jbx_ui_push(std::make_unique<ContentSetup>(), true);
    hide(false);
}

void Prelaunch::open_settings() {
    restart_notice_acknowledged_ = false;
    jbx_ui_push(std::make_unique<SettingsWindow>(true, 0, false), true);
    hide(false);
}

void Prelaunch::quit() {
    launcher_quit_request();
}

void Prelaunch::show() {
    Document::show();
    if (document_)
        document_->SetAttribute("open", "");
    if (root_)
        root_->SetAttribute("open", "");
    content_resolve();
    last_content_state_ = -99;
    if (!config_restart_needed() || restart_notice_acknowledged_)
        return;
    auto acknowledge = [this](Modal& modal) {
        restart_notice_acknowledged_ = true;
        modal.hide(true);
        jbx_ui_refocus_top();
    };
    jbx_ui_push(std::make_unique<Modal>(Modal::Props{
                    "Apply Options",
                    "A restart is required to apply selected options.<br/><br/>Close and "
                    "reopen the port to apply them.",
                    {{"OK", acknowledge}},
                    acknowledge,
                    "",
                    ""}),
                true);
    hide(false);
}

void Prelaunch::hide(bool close) {
    if (!close) {
        if (root_)
            root_->RemoveAttribute("open");
        return;
    }
    // Without a closing transition (no sheet) nothing would ever finish the close.
    if (animated_in_ && !declares_no_transition(document_)) {
        close_requested_ = true;
        document_->RemoveAttribute("open");
        return;
    }
    Document::hide(true);
    if (document_)
        document_->RemoveAttribute("open");
}

void Prelaunch::on_transition_end(Rml::Event& event) {
    Rml::Element* target = event.GetTargetElement();
    if (!target)
        return;
    if (target == document_ && !document_->HasAttribute("open")) {
        Document::hide(true);
        return;
    }
    if (target->GetTagName() == "button" && !target->IsClassSet("anim-done"))
        target->SetClass("anim-done", true);
}

void Prelaunch::update() {
    const bool present = content_present();
    if (!animated_in_ && document_) {
        document_->SetClass("animate-in", true);
        animated_in_ = true;
    }
    if (!buttons_.empty())
        buttons_.front()->set_label(first_label());
    if (static_cast<int>(present) != last_content_state_ && disc_status_) {
        last_content_state_ = present;
        if (Rml::Element* label = document_->GetElementById("disc-status-label");
            label && disc_status_->Contains(label)) {
            disc_status_->SetAttribute("status", present ? "good" : "bad");
            label->SetInnerRML(present ? "Content ready." : "Game content not found.");
        }
        if (disc_version_) {
            disc_version_->SetProperty("display", present ? "block" : "none");
            if (present)
                disc_version_->SetInnerRML("GameCube \xE2\x80\xA2 USA");
        }
    }
    Document::update();
}

bool Prelaunch::focus() {
    return !buttons_.empty() && buttons_.front()->focus();
}

bool Prelaunch::is_visible() {
    return document_ && root_ && document_->HasAttribute("open") && root_->HasAttribute("open");
}

bool Prelaunch::on_nav_command(Rml::Event& event, NavCommand command) {
    int step = 0;
    if (command == NavCommand::Up)
        step = -1;
    else if (command == NavCommand::Down)
        step = 1;
    if (step == 0 || buttons_.empty())
        return false;
    const int count = static_cast<int>(buttons_.size());
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (buttons_[static_cast<size_t>(i)]->contains(event.GetTargetElement()))
            current = i;
    for (int i = ((current + step) % count + count) % count; i >= 0 && i < count; i += step)
        if (buttons_[static_cast<size_t>(i)]->focus()) {
            event.StopPropagation();
            return true;
        }
    return false;
}

} // namespace jbx::ui
