// The system file pickers answered by a zenity stand-in: a folder first on PATH holding
// a script of the case's choosing, the session bus unset so that no portal is asked.
#pragma once

#include <string>

namespace uitest {

class PickerStandIn {
  public:
    // The stand-in lives in dir/bin; PATH and the bus address come back at destruction.
    explicit PickerStandIn(const std::string& dir);
    ~PickerStandIn();
    PickerStandIn(const PickerStandIn&) = delete;
    PickerStandIn& operator=(const PickerStandIn&) = delete;

    // zenity runs `body` as a shell script; null removes it (no picker at all).
    void script(const char* body);
    // zenity prints the path and a line feed.
    void answer(const std::string& path);

  private:
    std::string zenity_, path_, bus_;
    bool had_bus_ = false;
};

} // namespace uitest
