// The in-game overlay (the one document of the overlay stack) and the console screen.
#pragma once

#include "ui/toolkit/document.h"

namespace jbx::ui {

class Overlay : public Document {
  public:
    Overlay();
    void update() override;
};

class Console : public Document {
  public:
    Console();
};

} // namespace jbx::ui
