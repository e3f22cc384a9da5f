// Reading files (documents, sheets, fonts); the built-in one uses C stdio.
#pragma once

#include "ui/rml/types.h"

namespace Rml {

class FileInterface {
public:
    FileInterface();
    FileInterface(const FileInterface&) = delete;
    FileInterface& operator=(const FileInterface&) = delete;
    virtual ~FileInterface();
    virtual FileHandle Open(const String& path) = 0;
    virtual void Close(FileHandle file) = 0;
    virtual size_t Read(void* buffer, size_t size, FileHandle file) = 0;
    virtual bool Seek(FileHandle file, long offset, int origin) = 0;
    virtual size_t Tell(FileHandle file) = 0;
    virtual size_t Length(FileHandle file);
    virtual bool LoadFile(const String& path, String& out_data);
};

class StdioFileInterface : public FileInterface {
public:
    FileHandle Open(const String& path) override;
    void Close(FileHandle file) override;
    size_t Read(void* buffer, size_t size, FileHandle file) override;
    bool Seek(FileHandle file, long offset, int origin) override;
    size_t Tell(FileHandle file) override;
};

} // namespace Rml
