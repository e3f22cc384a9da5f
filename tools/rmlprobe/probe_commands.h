// The probe's script language: one command a line, run against a loaded document.
#pragma once

#include "ui/rml/rml.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace rmlprobe {

class Probe {
public:
    Probe(Rml::Context* context, Rml::ElementDocument* document, Rml::HeadlessSystemInterface* system, FILE* out);
    ~Probe();
    // Runs one script line; false (with a message on stderr) when it cannot be understood.
    bool Run(const std::string& line, int line_number);
    // The name printed for an element: its id, "root" for the context's root, else its tag.
    std::string NameOf(Rml::Element* element) const;
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Stops(const std::string& type, Rml::Element* element, bool* immediate) const;

private:
    class Listener;
    void Listen(Rml::Element* element);
    void Process(const char* name, bool result);
    Rml::Element* Find(const std::string& id, int line_number);

    Rml::Context* context_;
    Rml::ElementDocument* document_;
    Rml::HeadlessSystemInterface* system_;
    FILE* out_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    std::map<std::pair<std::string, Rml::Element*>, bool> stops_; // (type, element) -> immediate
};

} // namespace rmlprobe
