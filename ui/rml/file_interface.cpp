#include "ui/rml/file_interface.h"

#include <cstdio>

namespace Rml {

FileInterface::FileInterface() = default;
FileInterface::~FileInterface() = default;

size_t FileInterface::Length(FileHandle file) {
    size_t here = Tell(file);
    if (!Seek(file, 0, SEEK_END))
        return 0;
    size_t length = Tell(file);
    Seek(file, long(here), SEEK_SET);
    return length;
}

bool FileInterface::LoadFile(const String& path, String& out_data) {
    FileHandle f = Open(path);
    if (!f)
        return false;
    size_t length = Length(f);
    out_data.resize(length);
    size_t read = length ? Read(out_data.data(), length, f) : 0;
    out_data.resize(read);
    Close(f);
    return true;
}

FileHandle StdioFileInterface::Open(const String& path) {
    return reinterpret_cast<FileHandle>(fopen(path.c_str(), "rb"));
}

void StdioFileInterface::Close(FileHandle file) { fclose(reinterpret_cast<FILE*>(file)); }

size_t StdioFileInterface::Read(void* buffer, size_t size, FileHandle file) {
    return fread(buffer, 1, size, reinterpret_cast<FILE*>(file));
}

bool StdioFileInterface::Seek(FileHandle file, long offset, int origin) {
    return fseek(reinterpret_cast<FILE*>(file), offset, origin) == 0;
}

size_t StdioFileInterface::Tell(FileHandle file) {
    long at = ftell(reinterpret_cast<FILE*>(file));
    return at < 0 ? 0 : size_t(at);
}

} // namespace Rml
