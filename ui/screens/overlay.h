// The in-game overlay: the one document of the overlay stack.
#pragma once

#include "ui/toolkit/document.h"

namespace jbx::ui {

class Overlay : public Document {
  public:
    Overlay();
    void update() override;
};

} // namespace jbx::ui
