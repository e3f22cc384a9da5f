#include "ui/screens/settings_rows.h"

#include "runtime/config/config.h"

#include <cstdlib>

namespace jbx::ui {

BoolButton& config_bool_select(Pane& list, Pane& detail, ConfigBoolProps props) {
    // Both are required: an empty one throws std::bad_function_call when called.
    auto get = props.get;
    auto set = props.set;
    BoolButton& button = list.add_child<BoolButton>(BoolButton::Props{
        props.title, props.icon, get,
        [get, set](bool value) {
            if (get() == value)
                return;
            set(value);
            config_enhancements_commit();
        },
        props.locked, props.modified});
    list.register_control(button, detail, [description = props.description](Pane& pane) {
        pane.clear();
        pane.add_rml(description);
    });
    return button;
}

ControlledSelectButton& config_select(Pane& list, Pane& detail, SelectRowProps props) {
    ControlledSelectButton& row = list.add_child<ControlledSelectButton>(
        ControlledSelectButton::Props{props.label, props.value, props.disabled, props.modified,
                                      true});
    list.register_control(row, detail,
                          [choices = props.choices, explanation = props.explanation](Pane& pane) {
                              pane.clear();
                              if (choices)
                                  for (SelectChoice& c : choices())
                                      pane.add_child<ControlledButton>(
                                              ControlledButton::Props{c.label, c.selected},
                                              "button")
                                          .on_pressed(c.choose);
                              pane.add_rml(explanation);
                          });
    return row;
}

Button& config_action(Pane& list, Pane& detail, const std::string& label,
                      std::function<void()> action, Pane::Fill describe) {
    Button& button = list.add_child<Button>(Button::Props{label}, "button");
    button.on_pressed(std::move(action));
    list.register_control(button, detail, std::move(describe));
    return button;
}

bool env_present(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (getenv(name))
            return true;
    return false;
}

} // namespace jbx::ui
