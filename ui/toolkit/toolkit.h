// The user-interface toolkit: component model, documents and their stacks, buttons and
// option rows, panes, the tab bar, windows and modals, and the shared services.
#pragma once

#include "ui/toolkit/button.h"
#include "ui/toolkit/component.h"
#include "ui/toolkit/document.h"
#include "ui/toolkit/editable_button.h"
#include "ui/toolkit/nav_command.h"
#include "ui/toolkit/pane.h"
#include "ui/toolkit/select_button.h"
#include "ui/toolkit/tab_bar.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_lifecycle.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"
#include "ui/toolkit/window.h"
