// The content setup window, opened from the launcher menu when no game content is found.
#pragma once

#include "ui/toolkit/button.h"
#include "ui/toolkit/window.h"

#include <memory>

namespace jbx::ui {

class ContentSetup : public WindowSmall {
  public:
    ContentSetup();
    ~ContentSetup() override;
    bool focus() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;

  private:
    void close();

    std::unique_ptr<Button> cancel_;
};

} // namespace jbx::ui
