#include "tests/ui/picker_standin.h"

#include "tests/support/test_process.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace uitest {

PickerStandIn::PickerStandIn(const std::string& dir) : zenity_(dir + "/bin/zenity") {
    std::filesystem::create_directories(dir + "/bin");
    const char* path = getenv("PATH");
    const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS");
    path_ = path ? path : "";
    had_bus_ = bus != nullptr;
    bus_ = bus ? bus : "";
    setenv("PATH", (dir + "/bin:/usr/bin:/bin").c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

PickerStandIn::~PickerStandIn() {
    setenv("PATH", path_.c_str(), 1);
    if (had_bus_)
        setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
}

void PickerStandIn::script(const char* body) {
    if (!body) {
        std::filesystem::remove(zenity_);
        return;
    }
    write_file(zenity_, std::string("#!/bin/sh\n") + body + "\n");
    chmod(zenity_.c_str(), 0755);
}

void PickerStandIn::answer(const std::string& path) {
    script(("printf '%s\\n' '" + path + "'").c_str());
}

} // namespace uitest
