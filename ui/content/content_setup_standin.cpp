// Stand-in for the content setup window until its import pages exist: one Cancel
// button; it, Back and Menu close the window and show the screen below again.
#include "ui/content/content_setup.h"

#include "ui/toolkit/ui_stack.h"

namespace jbx::ui {

ContentSetup::ContentSetup() : WindowSmall("modal", "modal-dialog") {
    if (!dialog_)
        return;
    cancel_ = std::make_unique<Button>(dialog_, Button::Props{"Cancel"}, "button");
    if (cancel_->element())
        cancel_->element()->SetClass("modal-btn", true);
    cancel_->on_pressed([this] { close(); });
}

ContentSetup::~ContentSetup() {
    cancel_.reset();
}

void ContentSetup::close() {
    hide(true);
    jbx_ui_refocus_top();
}

bool ContentSetup::focus() {
    return cancel_ && cancel_->focus();
}

bool ContentSetup::on_nav_command(Rml::Event&, NavCommand command) {
    if (command != NavCommand::Back && command != NavCommand::Menu)
        return false;
    close();
    return true;
}

} // namespace jbx::ui
