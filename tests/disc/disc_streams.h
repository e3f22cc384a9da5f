// Streams for the disc reader over a file or over bytes in memory, counting their closes,
// and a reading of a whole disc through the reader's calls.
#pragma once

#include "tools/contentpack/disc_image.h"
#include "ui/content/nod/nod.h"

#include <map>
#include <string>
#include <vector>

struct MemoryStream {
    std::vector<uint8_t> bytes;
    int closes = 0;
};
nod_stream_record memory_stream(MemoryStream* stream);

// The reader's last error message, "(null)" when it has none.
std::string nod_message();

struct FileStream {
    int fd = -1;
    int closes = 0;
};
// The stream reads with pread; the close operation closes the descriptor.
bool open_file_stream(const std::string& path, FileStream* stream);
nod_stream_record file_stream(FileStream* stream);

// A small pack whose files are all below 32 bytes (on a cut disc each starts on a
// 32-byte boundary, so 32-byte blocks give every file a block of its own). Entries:
// 1 data/, 2 a.bin, 3 sub/, 4 b.bin, 5 mess/, 6 m.bin, 7 mic/, 8 empty.bin,
// 9 opening.bnr, 10 zz.bin.
jbx::contentpack::ContentPack small_disc_pack();

// Reads the first bytes of every file of small_disc_pack() in an image: path -> "ok"
// (or "empty") or the failing call's message; {"open", message} when the open fails.
std::map<std::string, std::string> file_verdicts(std::vector<uint8_t> image);
// The disc offset of a file entry of the pack's cut disc.
uint64_t entry_offset(const jbx::contentpack::ContentPack& pack, uint32_t index);
// Makes both header hashes of a WIA or RVZ file right again after header 2 changed.
void reseal_wia_headers(std::vector<uint8_t>& image);

// What the reader gives of one disc: header, boot.bin, the table and every file by path.
struct ReaderView {
    std::vector<uint8_t> header, boot, fst;
    std::map<std::string, std::vector<uint8_t>> files;
};
// Opens the record and reads everything through the nine calls, in reads of
// read_size bytes; false with the reader's message on the first failure.
bool read_through_reader(const nod_stream_record& record, ReaderView* view, std::string* error,
                         uint64_t read_size = 1 << 20);

// The pack's disc as the reader must show it.
ReaderView expected_view(const jbx::contentpack::ContentPack& pack, bool cut);

// Byte-wise equality of two files over their first n bytes; holes on both sides are
// skipped without reading.
bool files_equal(const std::string& a, const std::string& b, uint64_t n, std::string* why);
uint64_t file_size(const std::string& path);
std::vector<uint8_t> file_bytes(const std::string& path);
void put_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs a shell command; its exit status.
int run_command(const std::string& command);
// A fresh folder below the test work folder.
std::string fresh_dir(const std::string& tag);
