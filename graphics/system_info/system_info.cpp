// The machine report on Linux: /proc/cpuinfo, sysinfo, os-release with uname, and the
// DRM cards in /sys.
#include "graphics/system_info/system_info.h"

#include "graphics/log.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace prism::system_info {
namespace {
constexpr LogModule Log("prism::system_info");

std::string trim(std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string cpu_model(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log.error("Reading /proc/cpuinfo failed");
        return "Unknown";
    }
    std::string line, model;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && trim(line.substr(0, colon)) == "model name")
            model = trim(line.substr(colon + 1)); // the last processor's wins
    }
    return model;
}

std::string pretty_name(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        std::string v = trim(line.substr(12));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

std::string read_word(const std::string& path) {
    std::ifstream in(path);
    std::string w;
    in >> w;
    if (w.rfind("0x", 0) == 0)
        w = w.substr(2);
    return w;
}

// cardN entries only (not their connectors), in number order.
std::vector<std::string> cards(const std::string& drm) {
    std::vector<std::pair<long, std::string>> found;
    if (DIR* dir = opendir(drm.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() <= 4 || name.rfind("card", 0) != 0)
                continue;
            std::string digits = name.substr(4);
            if (!std::all_of(digits.begin(), digits.end(), ::isdigit))
                continue;
            found.emplace_back(std::stol(digits), name);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found)
        names.push_back(f.second);
    return names;
}

std::string driver_of(const std::string& device) {
    char target[4096];
    ssize_t n = readlink((device + "/driver").c_str(), target, sizeof target - 1);
    if (n <= 0)
        return "unknown driver";
    target[n] = '\0';
    std::string t = target;
    size_t slash = t.rfind('/');
    return slash == std::string::npos ? t : t.substr(slash + 1);
}
} // namespace

void log(const Sources& src) {
    Log.info("CPU model: {}", cpu_model(src.cpuinfo));
    struct sysinfo si {};
    sysinfo(&si);
    unsigned long long total = static_cast<unsigned long long>(si.totalram) * si.mem_unit;
    Log.info("Memory: {} MiB", total >> 20);
    Log.info("Architecture: x86_64");
    struct utsname un {};
    if (uname(&un) != 0) {
        Log.error("uname failed");
        Log.info("OS: {}", "Unknown");
    } else {
        std::string name = pretty_name(src.os_release);
        Log.info("OS: {}", (name.empty() ? std::string() : name + ", ") + "Linux " + un.release);
    }
    for (const std::string& card : cards(src.drm)) {
        std::string device = src.drm + "/" + card + "/device";
        Log.info("Detected GPU: {}:{}, {}", read_word(device + "/vendor"),
                 read_word(device + "/device"), driver_of(device));
    }
}

void log() {
    log(Sources{});
}

} // namespace prism::system_info
