// Fuzz target: a whole card folder from outside, as a copied or damaged save folder can
// hold it: many entries whose names, kinds and bytes come from the input. Listing the
// folder, opening, reading and creating files must end, stay inside the folder and
// never change a file the back end did not write.
//
// Input: entries one after another, each a kind byte (0 file, 1 folder, 2 link to the
// previous entry, 3 pipe, 4 the temporary copy of the previous entry), a name length byte,
// the name (bytes '/' and 0 become '_'), a 16-bit little-endian length and that many bytes
// of the file.
#include "devices/card/card_gci_folder.h"

#include "graphics/log.h"
#include "tests/devices/fuzz/card_fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace prism::card;
namespace fs = std::filesystem;

namespace {
const std::string& folder() {
    static const std::string path = card_fuzz_folder("card_folder_fuzz") + "/Card A";
    return path;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size)
            fwrite(data, 1, size, f);
        fclose(f);
    }
}

// Builds the folder; the names of the regular files made, each with its bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> build(const uint8_t* data, size_t size) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::string previous;
    size_t at = 0;
    for (int n = 0; n < 64 && at + 2 <= size; ++n) {
        const uint8_t kind = data[at] % 5;
        const size_t name_length = data[at + 1];
        at += 2;
        if (at + name_length + 2 > size)
            break;
        std::string name(reinterpret_cast<const char*>(data + at), name_length);
        at += name_length;
        for (char& c : name)
            if (c == '/' || c == 0)
                c = '_';
        if (name.empty() || name == "." || name == "..")
            name = "e" + std::to_string(n);
        const size_t length = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        at += 2;
        const std::string path = folder() + "/" + name;
        if (fs::symlink_status(path).type() != fs::file_type::not_found) {
            at += length;
            continue;
        }
        if (kind == 0 || (kind == 4 && previous.empty())) {
            write_file(path, data + at, length);
            files.push_back({name, std::vector<uint8_t>(data + at, data + at + length)});
        } else if (kind == 1) {
            mkdir(path.c_str(), 0755);
        } else if (kind == 2 && !previous.empty()) {
            symlink(previous.c_str(), path.c_str());
        } else if (kind == 3) {
            mkfifo(path.c_str(), 0644);
        } else if (kind == 4) {
            write_file(folder() + "/" + previous + ".tmp", data + at, length);
        }
        at += length;
        previous = name;
    }
    return files;
}

std::vector<uint8_t> bytes_of(const std::string& path) {
    std::vector<uint8_t> out;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.insert(out.end(), buf, buf + n);
        fclose(f);
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_level(5);
    std::error_code ec;
    fs::remove_all(folder(), ec);
    fs::create_directories(folder(), ec);
    const auto files = build(data, size);
    size_t readable = 0; // regular files, through links too
    for (const auto& e : fs::directory_iterator(folder(), ec))
        readable += fs::is_regular_file(e.path(), ec);
    {
        CardGciFolder card;
        card.set_game_info("TQ4K", "58");
        card.open(folder());
        if (card.records().size() > readable)
            abort(); // a record for something that is no regular file
        card_fuzz_read_all(card);
        CardFileHandle h;
        card.open_file("GALACRS", &h);
        card.create_file("GALACRS", 8192, &h);
        card.create_file("NEWFILE", 8192, &h);
    }
    // Nothing but what the back end made itself may differ.
    for (const auto& [name, bytes] : files)
        if (fs::is_regular_file(fs::symlink_status(folder() + "/" + name)) &&
            bytes_of(folder() + "/" + name) != bytes)
            abort();
    return 0;
}
