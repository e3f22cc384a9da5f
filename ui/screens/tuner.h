// A stepped carousel (one integer between two arrows, stepped by click or Left and
// Right) and the graphics tuner, a full-screen document around one carousel. No screen
// opens the tuner yet.
#pragma once

#include "ui/toolkit/button.h"
#include "ui/toolkit/component.h"
#include "ui/toolkit/document.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jbx::ui {

class SteppedCarousel : public Component {
  public:
    struct Props {
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t step = 1;
        std::function<int32_t()> getter;
        std::function<void(int32_t)> setter;
        std::function<std::string(int32_t)> formatter; // its text is RML
    };
    SteppedCarousel(Rml::Element* parent, Props props);

    void update() override;
    bool focus() override;
    // Left and Right step the value; true for them, false for every other command.
    bool carousel_step(NavCommand command);
    void set_value(int32_t value);

    Rml::Element* previous_arrow() const { return previous_; }
    Rml::Element* next_arrow() const { return next_; }
    Rml::Element* value_element() const { return value_; }

  private:
    int32_t clamped(int64_t value) const;
    int32_t current() const;
    void step_by(int direction);

    Props props_;
    Rml::Element* previous_ = nullptr;
    Rml::Element* value_ = nullptr;
    Rml::Element* next_ = nullptr;
};

struct GraphicsTunerProps {
    int32_t kind = 0; // 0 render scale with the window size, 1 a plain multiple
    std::string title;
    std::string description;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t default_value = 0;
};

// The value's text: kind 1 "N×"; kind 0 "Auto (W×H)" for 0 or less, else "N× (W×H)" with
// the window's size; other kinds nothing.
std::string render_scale_label(int32_t kind, int32_t value);

class GraphicsTuner : public Document {
  public:
    // leave_unhandled: commands neither Back nor the carousel takes are not handled
    // (otherwise the document's default, where Menu shows or hides it).
    GraphicsTuner(GraphicsTunerProps props, bool leave_unhandled);
    ~GraphicsTuner() override;

    void show() override;
    void hide(bool close) override;
    void update() override;
    bool focus() override;
    bool is_visible() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;

    SteppedCarousel* carousel() const { return carousel_; }
    int32_t default_value() const { return default_value_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    void close();

    int32_t kind_, minimum_, maximum_, default_value_;
    std::vector<std::unique_ptr<Component>> components_;
    SteppedCarousel* carousel_ = nullptr;
    Rml::Element* root_ = nullptr;
    bool leave_unhandled_;
};

} // namespace jbx::ui
