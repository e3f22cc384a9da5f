// The developer console screen: a command bar (prompt, input, close button), the
// completion popup under it and the log page over the console's output ring. It follows
// the console bar mode (0 closed, 1 input, 2 log), which the frame boundary changes.
#pragma once

#include "ui/toolkit/document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Rml {
class ElementFormControlInput;
}

namespace jbx::ui {

class Console : public Document {
  public:
    Console();

    void show() override;
    void hide(bool close) override;
    void update() override;
    bool focus() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;

    Rml::ElementFormControlInput* input() const { return input_; }
    Rml::Element* output() const { return output_; }
    Rml::Element* popup() const { return popup_; }
    const std::vector<std::string>& candidates() const { return candidates_; }
    int32_t selected_candidate() const { return selected_; }

  private:
    void on_key(Rml::Event& event);
    void on_text(Rml::Event& event);
    void on_popup_click(Rml::Event& event);
    void submit();
    void refresh_completion(bool forced);
    void close_popup();
    bool accept_candidate();
    void move_selection(int32_t d);
    void browse_history(int32_t d);
    void page_scroll(int32_t d);
    void rebuild_output();
    void disable_input();
    void set_input_value(const std::string& value);
    std::string input_value() const;

    Rml::Element* root_ = nullptr;
    Rml::Element* log_page_ = nullptr;
    Rml::Element* output_ = nullptr;
    Rml::Element* popup_ = nullptr;
    Rml::ElementFormControlInput* input_ = nullptr;
    int32_t last_line_total_ = -1;
    int32_t last_bar_mode_ = -1;
    int32_t focus_countdown_ = 0;
    int32_t history_cursor_ = -1;
    bool swallow_next_text_ = false;
    int32_t scroll_countdown_ = 0;
    std::string stored_text_;
    int32_t candidate_count_ = 0;
    int32_t selected_ = 0;
    int32_t word_start_ = 0;
    bool completion_suppressed_ = false;
    bool popup_click_pending_ = false;
    std::vector<std::string> candidates_;
};

} // namespace jbx::ui
