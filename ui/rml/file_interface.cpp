#include "ui/rml/file_interface.h"

#include <cstdio>
#include <sys/stat.h>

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
    // Read to the end rather than trusting the length; documents and sheets are small.
    constexpr size_t kMaxBytes = size_t(1) << 28;
    out_data.clear();
    char buffer[16384];
    size_t n;
    while (out_data.size() < kMaxBytes && (n = Read(buffer, sizeof buffer, f)) > 0)
        out_data.append(buffer, n);
    Close(f);
    return out_data.size() < kMaxBytes;
}

FileHandle StdioFileInterface::Open(const String& path) {
    // Paths come from documents (outside input): only regular files, never a folder or a device.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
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
