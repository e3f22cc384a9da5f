// The fuzz targets' one style sheet, "fuzz.rcss", served from memory; no other file opens.
#pragma once

#include "ui/rml/rml.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace rmlfuzz {

class SheetFile : public Rml::FileInterface {
public:
    std::string sheet;
    Rml::FileHandle Open(const std::string& path) override { return path == "fuzz.rcss" ? (at_ = 0, 1) : 0; }
    void Close(Rml::FileHandle) override {}
    size_t Read(void* buffer, size_t size, Rml::FileHandle) override {
        size_t n = std::min(size, sheet.size() - at_);
        memcpy(buffer, sheet.data() + at_, n);
        at_ += n;
        return n;
    }
    bool Seek(Rml::FileHandle, long offset, int origin) override {
        long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(at_) : long(sheet.size());
        at_ = size_t(std::clamp(base + offset, 0L, long(sheet.size())));
        return true;
    }
    size_t Tell(Rml::FileHandle) override { return at_; }

private:
    size_t at_ = 0;
};

} // namespace rmlfuzz
