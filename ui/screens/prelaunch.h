// The launcher menu's screen: the title art over a gradient, Play (or Select Game),
// Settings and Quit, the state of the game content and the build version.
#pragma once

#include "ui/toolkit/button.h"
#include "ui/toolkit/document.h"

#include <memory>
#include <vector>

namespace jbx::ui {

class Prelaunch : public Document {
  public:
    Prelaunch();
    ~Prelaunch() override;

    void show() override;
    void hide(bool close) override;
    void update() override;
    bool focus() override;
    bool is_visible() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;

    const std::vector<std::unique_ptr<Button>>& buttons() const { return buttons_; }
    Rml::Element* root() const { return root_; }

  private:
    void make_menu_button(Rml::Element* list, const char* label, const char* delay,
                          void (Prelaunch::*action)());
    void play();
    void open_settings();
    void quit();
    void on_transition_end(Rml::Event& event);

    bool animated_in_ = false;
    bool restart_notice_acknowledged_ = false;
    std::vector<std::unique_ptr<Button>> buttons_;
    Rml::Element* root_ = nullptr;
    Rml::Element* disc_status_ = nullptr;
    Rml::Element* disc_version_ = nullptr;
    Rml::Element* version_text_ = nullptr;
    int last_content_state_ = -99;
};

// The text shown after "Version ": the build's version without one leading "v".
std::string launcher_version_text(const char* version);

} // namespace jbx::ui
