// The settings window's row kinds: boolean rows that commit what they change, select rows
// whose choices open in the description pane, plain action rows, and the lock rule's test
// for environment overrides.
#pragma once

#include "ui/toolkit/button.h"
#include "ui/toolkit/pane.h"
#include "ui/toolkit/select_button.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace jbx::ui {

struct ConfigBoolProps {
    std::string title;
    std::string icon; // a class name
    std::string description; // RML
    std::function<bool()> get;
    std::function<void(bool)> set;
    std::function<bool()> locked; // may be empty
    std::function<bool()> modified;
};

// A boolean row: a change the getter does not already report goes to the setter, then
// to config_enhancements_commit.
BoolButton& config_bool_select(Pane& list, Pane& detail, ConfigBoolProps props);

struct SelectChoice {
    std::string label; // plain text
    std::function<bool()> selected;
    std::function<void()> choose;
};

struct SelectRowProps {
    std::string label;
    std::function<std::string()> value;
    std::function<bool()> disabled; // may be empty
    std::function<bool()> modified;
    // Made afresh each time the description opens.
    std::function<std::vector<SelectChoice>()> choices;
    std::string explanation; // RML after the choices
};

// A select row: Confirm moves to its choices in the description pane.
ControlledSelectButton& config_select(Pane& list, Pane& detail, SelectRowProps props);

// A plain button row with its description builder.
Button& config_action(Pane& list, Pane& detail, const std::string& label,
                      std::function<void()> action, Pane::Fill describe);

// Whether any of the variables is in the environment, whatever its value (even empty).
bool env_present(std::initializer_list<const char*> names);

} // namespace jbx::ui
