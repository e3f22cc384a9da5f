// The content setup window "Game Content Setup": opens the system's file or folder
// picker, runs the content import with its progress, reports failures in words, and on
// success makes the imported folder the content root and closes. Main thread only.
#pragma once

#include "ui/toolkit/button.h"
#include "ui/toolkit/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct content_import_progress;

namespace jbx::ui {

class ContentSetup : public WindowSmall {
  public:
    enum State : int32_t {
        Choose = 0,
        PickingImage = 1,
        PickingFolder = 2,
        Importing = 3,
        Failed = 4,
    };

    ContentSetup();
    ~ContentSetup() override;
    void update() override;
    bool focus() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;

    int32_t state() const { return state_; }
    bool cancelling() const { return cancelling_; }
    const std::vector<std::unique_ptr<Button>>& action_buttons() const { return actions_; }
    Rml::Element* title_element() const { return title_; }
    Rml::Element* body_element() const { return body_; }
    Rml::Element* progress_block() const { return progress_block_; }
    Rml::Element* file_element() const { return file_; }
    Rml::Element* progress_bar() const { return bar_; }
    Rml::Element* detail_element() const { return detail_; }

  private:
    void rebuild_actions();
    void add_button(const std::string& label, std::function<void()> on_press);
    void set_state(int32_t state);
    void show_failure(const std::string& message);
    void close();
    void pick(bool folder);
    void take_pick();
    void start_import(const std::string& source, bool folder);
    void poll_import();
    void finish();
    void cancel_import();

    int32_t state_ = Choose;
    bool cancelling_ = false;
    Rml::Element* title_ = nullptr;
    Rml::Element* body_ = nullptr;
    Rml::Element* progress_block_ = nullptr;
    Rml::Element* file_ = nullptr;
    Rml::Element* bar_ = nullptr;
    Rml::Element* detail_ = nullptr;
    Rml::Element* actions_element_ = nullptr;
    std::vector<std::unique_ptr<Button>> actions_;
    // Buttons replaced while one of them was being pressed; dropped at the next update.
    std::vector<std::unique_ptr<Button>> retired_;
};

// "0 KB" below 1 MiB (whole KiB), "1.5 MB" below 1 GiB, "2.00 GB" from there.
std::string content_size_text(uint64_t bytes);
// The progress line of a running import with a known total, and its bar fraction.
std::string content_progress_detail(const content_import_progress& progress);
float content_progress_fraction(const content_import_progress& progress);

} // namespace jbx::ui
