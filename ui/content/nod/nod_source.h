// Inside the disc reader: the caller's stream, and a disc image's decoded bytes behind
// one read call whatever the container.
#pragma once

#include "runtime/host/big_endian.h"
#include "ui/content/nod/nod.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nod {

// Records the failure for nod_error_message (printf-style); always returns false.
bool fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

uint32_t le32(const uint8_t* p);
uint64_t le64(const uint8_t* p);

// The caller's stream. It is closed when this is destroyed, once the open has
// succeeded (a failed open leaves the stream to the caller).
class Stream {
  public:
    explicit Stream(const nod_stream_record& record) : record_(record) {}
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // Exactly length bytes at offset, or false with the failure recorded.
    bool read(uint64_t offset, void* out, uint64_t length);
    // The stream's length, or -1.
    int64_t length();
    void adopt() { owned_ = true; }

  private:
    nod_stream_record record_;
    bool owned_ = false;
};

// A disc image's decoded bytes.
class Source {
  public:
    virtual ~Source() = default;
    uint64_t size() const { return size_; }
    // Exactly length bytes at offset; a range past the disc's end is a failure.
    bool read(uint64_t offset, void* out, uint64_t length);

  protected:
    explicit Source(Stream& stream) : stream_(stream) {}
    // Called with the range inside the disc.
    virtual bool read_inside(uint64_t offset, uint8_t* out, uint64_t length) = 0;
    Stream& stream_;
    uint64_t size_ = 0;
};

// Each opener reads the container's header from the stream and checks every field before
// it sizes anything by it; null with the failure recorded.
std::unique_ptr<Source> open_raw(Stream& stream);
std::unique_ptr<Source> open_ciso(Stream& stream);
std::unique_ptr<Source> open_gcz(Stream& stream);
std::unique_ptr<Source> open_wia(Stream& stream, bool rvz);

// Groups of WIA and RVZ files decoded so far in this process (for the benchmark).
uint64_t wia_group_decodes();

} // namespace nod
