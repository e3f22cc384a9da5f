// The in-game overlay, the one document of the overlay stack: the frame-rate counter,
// the stat panels, the notifications one at a time, the controller warning and the
// menu hint. It never takes focus.
#pragma once

#include "ui/toolkit/document.h"

#include <array>
#include <cstdint>
#include <vector>

struct display_status_record;

namespace jbx::ui {

// Frames a second over the samples of the last second, one sample a call.
class FpsSampler {
  public:
    // now in performance-counter ticks, frequency in ticks a second; 0 without one.
    double sample(int64_t now, int64_t frequency);
    void reset();
    uint64_t count() const { return count_; }

  private:
    struct Sample {
        int64_t at, delta;
    };
    // A ring that only grows, so a steady frame rate allocates nothing.
    std::vector<Sample> ring_;
    size_t head_ = 0;
    uint64_t count_ = 0;
    int64_t sum_ = 0;
    bool started_ = false;
    int64_t last_ = 0;
};

// "<fps> / <hz> Hz <mode>" with a display status of a positive rate, else "<fps> FPS".
void fps_text(double fps, const display_status_record* status, char* out, size_t size);

// Where the overlay reads time; tests set their own.
struct OverlayClocks {
    int64_t (*steady_ns)();
    int64_t (*counter)();
    int64_t (*frequency)();
};
// Null: the system's clocks again.
void overlay_use_clocks(const OverlayClocks* clocks);

class Overlay : public Document {
  public:
    Overlay();
    void show() override;
    void update() override;
    bool on_nav_command(Rml::Event& event, NavCommand command) override;

    Rml::Element* fps() const { return fps_; }
    Rml::Element* statstack() const { return statstack_; }
    Rml::Element* panel(int32_t n) const { return panels_[static_cast<size_t>(n - 1)]; }
    Rml::Element* toast() const { return toast_; }
    Rml::Element* warning() const { return warning_; }
    Rml::Element* hint() const { return hint_; }

  private:
    void update_panels(const char* corner);
    void update_fps(const char* corner);
    void update_warning();
    void update_hint();
    void update_toast();
    Rml::Element* build_transient(const char* kind);
    void build_hint();
    void build_toast();
    static void open(Rml::Element* e);
    // Removes the element once its closing transition ended (or when it never opened or
    // has no transition); true when it was removed.
    bool let_close(Rml::Element*& e);
    void on_transition_end(Rml::Event& event);

    Rml::Element* fps_ = nullptr;
    std::array<Rml::Element*, 8> panels_{};
    std::array<int32_t, 8> last_refresh_{-1, -1, -1, -1, -1, -1, -1, -1};
    Rml::Element* statstack_ = nullptr;
    Rml::Element* toast_ = nullptr;
    Rml::Element* warning_ = nullptr;
    Rml::Element* hint_ = nullptr;
    int64_t toast_shown_at_ = 0;
    int64_t hint_shown_at_ = 0;
    FpsSampler fps_sampler_;
    uint64_t last_fps_text_ = 0;
    Rml::ElementList progress_;
};

// The log name of a navigation command.
const char* nav_command_name(NavCommand command);

} // namespace jbx::ui
