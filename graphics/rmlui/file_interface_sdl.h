// The engine's file interface over SDL's streams, relative paths below the layer's
// base directory.
#pragma once

#include "ui/rml/file_interface.h"

#include <string>

namespace prism::rmlui {

class FileInterface_SDL : public Rml::FileInterface {
public:
    Rml::FileHandle Open(const Rml::String& path) override;
    void Close(Rml::FileHandle file) override;
    size_t Read(void* buffer, size_t size, Rml::FileHandle file) override;
    bool Seek(Rml::FileHandle file, long offset, int origin) override;
    size_t Tell(Rml::FileHandle file) override;
    size_t Length(Rml::FileHandle file) override;

    // What Open opens for path: without "file://", relative paths after the base
    // directory (plainly joined).
    static std::string resolve(const std::string& path);
};

} // namespace prism::rmlui
