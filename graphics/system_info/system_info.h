// The start-up report of the machine: processor, memory, operating system and GPUs.
#pragma once

#include <string>

namespace prism::system_info {

// Where the report reads from; the defaults are the running system's files.
struct Sources {
    std::string cpuinfo = "/proc/cpuinfo";
    std::string os_release = "/etc/os-release";
    std::string drm = "/sys/class/drm";
};

void log();
void log(const Sources& sources);

} // namespace prism::system_info
