// A vertical column of controls in a window's content: Up and Down move between its
// rows, a list pane keeps a "selected" mark on the row whose detail is open, and
// registered controls fill a detail pane with their description.
#pragma once

#include "ui/toolkit/component.h"

#include <functional>
#include <string>

namespace jbx::ui {

class Pane : public FluentComponent<Pane> {
  public:
    enum class Type : int32_t { List = 0, Detail = 1 };
    Pane(Rml::Element* parent, Type type);

    void update() override;
    // Selected rows first, then every row in order.
    bool focus() override;

    using Fill = std::function<void(Pane&)>;
    template <typename C> C& register_control(C& control, Pane& detail, Fill fill) {
        register_element(control, detail, std::move(fill));
        return control;
    }
    Rml::Element* add_heading(const std::string& text);
    Rml::Element* add_text(const std::string& text);
    Rml::Element* add_rml(const std::string& rml);
    void remove_children();
    void clear();
    // Marks row `index` selected and clears the others; -1 clears all.
    void select_index(int index);
    Type type() const { return type_; }

  private:
    void register_element(Component& control, Pane& detail, Fill fill);
    int row_containing(const Rml::Element* element) const;
    Rml::Element* add_div(const std::string& rml, const char* class_name);

    Type type_;
    bool spacer_added_ = false;
};

} // namespace jbx::ui
