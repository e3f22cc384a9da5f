// A headless engine for the tests: a clock the test sets, sheets served from memory.
#pragma once

#include "tests/support/test_process.h"
#include "ui/rml/rml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace rmltest {

// The rectangle test font's bytes, written once by the project's tool into a folder of this
// process's own: test processes run side by side, and one reading a font another is still
// writing would load half a file.
inline std::string TestFont() {
    static const std::string bytes = [] {
        std::string p = make_temp_dir("rmltext") + "/box.ttf";
        EXPECT_EQ(run_process(std::string(JBX_BINARY_DIR) + "/bin/jbx_uifont", {p}).exit_code, 0);
        return read_file(p);
    }();
    return bytes;
}

class MemoryFiles : public Rml::FileInterface {
public:
    std::map<std::string, std::string> files;
    Rml::FileHandle Open(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end())
            return 0;
        open_.push_back({&it->second, 0});
        return open_.size();
    }
    void Close(Rml::FileHandle) override {}
    size_t Read(void* buffer, size_t size, Rml::FileHandle f) override {
        auto& [text, at] = open_[f - 1];
        size_t n = std::min(size, text->size() - at);
        memcpy(buffer, text->data() + at, n);
        at += n;
        return n;
    }
    bool Seek(Rml::FileHandle f, long offset, int origin) override {
        auto& [text, at] = open_[f - 1];
        long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(at) : long(text->size());
        at = size_t(std::clamp(base + offset, 0L, long(text->size())));
        return true;
    }
    size_t Tell(Rml::FileHandle f) override { return open_[f - 1].second; }

private:
    std::vector<std::pair<const std::string*, size_t>> open_;
};

class RmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rml::SetSystemInterface(&system);
        Rml::SetFileInterface(&files);
        Rml::SetRenderInterface(&render);
        Rml::Initialise();
        context = Rml::CreateContext("main", Rml::Vector2i(640, 480));
    }
    void TearDown() override {
        Rml::Shutdown();
        Rml::SetSystemInterface(nullptr);
        Rml::SetFileInterface(nullptr);
        Rml::SetRenderInterface(nullptr);
    }
    // A shown document of `body` markup styled by `sheet`.
    Rml::ElementDocument* Load(const std::string& body, const std::string& sheet = "") {
        files.files["t.rcss"] = sheet;
        std::string rml = "<rml><head><link type=\"text/rcss\" href=\"t.rcss\"/></head><body>" + body + "</body></rml>";
        Rml::ElementDocument* doc = context->LoadDocumentFromMemory(rml, "t.rml");
        if (doc)
            doc->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
        return doc;
    }
    void At(double seconds) {
        system.SetElapsedTime(seconds);
        context->Update();
    }
    int Warnings() const {
        int n = 0;
        for (auto& m : system.messages)
            n += m.first == Rml::Log::LT_WARNING;
        return n;
    }

    Rml::HeadlessSystemInterface system;
    MemoryFiles files;
    Rml::NullRenderInterface render;
    Rml::Context* context = nullptr;
};

// Records each event it hears as "NAME:PHASE" (c, t, b), NAME the element's id or tag.
class Recorder : public Rml::EventListener {
public:
    explicit Recorder(std::vector<std::string>& log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}
    void ProcessEvent(Rml::Event& event) override {
        static const char* phases = "?ct?b";
        Rml::Element* e = event.GetCurrentElement();
        std::string name = e->GetId().empty() ? e->GetTagName() : e->GetId();
        log_.push_back(name + tag_ + ":" + phases[int(event.GetPhase())]);
        if (on_event)
            on_event(event);
    }
    void OnDetach(Rml::Element*) override { ++detached; }
    std::function<void(Rml::Event&)> on_event;
    int detached = 0;

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

} // namespace rmltest
