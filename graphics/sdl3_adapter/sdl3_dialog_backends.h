// The two ways the pickers are shown, each run on the picker's thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace jbx_sdl3_dialog {

struct Request {
    bool folder = false;
    bool allow_many = false;
    std::vector<std::pair<std::string, std::string>> filters; // name, SDL pattern
    std::string default_location;
    std::string parent; // "x11:<hex id>", or empty
};

struct Answer {
    enum Kind { Chosen, Cancelled, Failed } kind = Failed;
    std::vector<std::string> paths;
    std::string error;
};

// The desktop portal's file chooser, when a session bus offers it; false without one
// (the answer then is untouched).
bool portal_pick(const Request& request, Answer* answer);
// The zenity on PATH, or empty.
std::string find_zenity();
Answer zenity_pick(const std::string& zenity, const Request& request);

// A picker's text cut at its first line break or NUL.
std::string first_line(const std::string& text);
// The pieces of a separated list, empty pieces included ("a::b" gives "a", "", "b").
std::vector<std::string> split_list(const std::string& text, char separator);
// An SDL filter pattern's globs: "iso;gcm" gives "*.iso", "*.gcm"; "*" stays; empty pieces go.
std::vector<std::string> filter_globs(const std::string& pattern);

} // namespace jbx_sdl3_dialog
