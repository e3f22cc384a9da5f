// The caller's stream, the range check every decoded read passes, and the raw image.
#include "ui/content/nod/nod_source.h"

#include <cstdarg>
#include <cstdio>

namespace nod {

namespace {
thread_local std::string t_error;
constexpr uint32_t GAMECUBE_MAGIC = 0xC2339F3Du;
} // namespace

bool fail(const char* fmt, ...) {
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    t_error = text;
    return false;
}

const char* last_error() {
    return t_error.empty() ? nullptr : t_error.c_str();
}

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

uint64_t le64(const uint8_t* p) {
    return static_cast<uint64_t>(le32(p + 4)) << 32 | le32(p);
}

Stream::~Stream() {
    if (owned_ && record_.close)
        record_.close(record_.user_data);
}

bool Stream::read(uint64_t offset, void* out, uint64_t length) {
    auto* p = static_cast<uint8_t*>(out);
    uint64_t done = 0;
    while (done < length) {
        if (!record_.read_at)
            return fail("the disc stream cannot be read");
        int64_t n = record_.read_at(record_.user_data, offset + done, p + done, length - done);
        if (n <= 0 || static_cast<uint64_t>(n) > length - done)
            return fail("could not read %llu bytes at 0x%llx of the disc image",
                        static_cast<unsigned long long>(length),
                        static_cast<unsigned long long>(offset));
        done += static_cast<uint64_t>(n);
    }
    return true;
}

int64_t Stream::length() {
    return record_.length ? record_.length(record_.user_data) : -1;
}

bool Source::read(uint64_t offset, void* out, uint64_t length) {
    if (offset > size_ || length > size_ - offset)
        return fail("read of %llu bytes at 0x%llx lies past the end of the disc (0x%llx bytes)",
                    static_cast<unsigned long long>(length),
                    static_cast<unsigned long long>(offset),
                    static_cast<unsigned long long>(size_));
    return length == 0 || read_inside(offset, static_cast<uint8_t*>(out), length);
}

namespace {
// An ISO or GCM file is the disc itself.
class RawSource : public Source {
  public:
    RawSource(Stream& stream, uint64_t size) : Source(stream) { size_ = size; }

  protected:
    bool read_inside(uint64_t offset, uint8_t* out, uint64_t length) override {
        return stream_.read(offset, out, length);
    }
};
} // namespace

std::unique_ptr<Source> open_raw(Stream& stream) {
    int64_t length = stream.length();
    uint8_t head[0x20];
    if (length < static_cast<int64_t>(sizeof head) || !stream.read(0, head, sizeof head) ||
        jbx_be32(head + 0x1C) != GAMECUBE_MAGIC) {
        fail("unrecognized format");
        return nullptr;
    }
    return std::make_unique<RawSource>(stream, static_cast<uint64_t>(length));
}

} // namespace nod
