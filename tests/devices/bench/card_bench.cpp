// Benchmarks of the card back ends, each against plain file work in the same run:
// the game's save sequence (create 40960 bytes, write them, set the status, each
// committed as the CARD layer does) against one write-fsync-rename of a file of the
// card file's size ("replace"), and loading a folder of 127 GCI files against listing
// it and reading every first 64 bytes directly ("listing").
#include "devices/card/card_gci_folder.h"
#include "devices/card/card_raw_file.h"

#include "graphics/log.h"
#include "tools/contentpack/card_fixture.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace prism::card;
namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;

template <typename F> double mean_ms(int runs, F f) {
    auto start = Clock::now();
    for (int i = 0; i < runs; ++i)
        f(i);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / runs;
}

void replace_file(const std::string& dir, const std::vector<uint8_t>& bytes) {
    std::string temp = dir + "/baseline.tmp", dest = dir + "/baseline.bin";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        perror("baseline write");
    fsync(fd);
    close(fd);
    rename(temp.c_str(), dest.c_str());
    int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    fsync(d);
    close(d);
}

void save_sequence(ICard& card, const std::string& name) {
    std::vector<uint8_t> data(40960, 0x5A);
    CardFileHandle h;
    if (card.create_file(name.c_str(), 40960, &h) != 0)
        fprintf(stderr, "create failed\n");
    card.commit();
    if (card.write(&h, data.data(), 40960) != 0)
        fprintf(stderr, "write failed\n");
    card.commit();
    CardStat st{};
    card.get_status(&h, &st);
    st.icon_addr = 0x40;
    st.icon_formats = 0x55;
    if (card.set_status(&h, &st) != 0)
        fprintf(stderr, "set status failed\n");
    card.commit();
    card.close_file(&h);
}

void print(const char* what, double ms, double base, const char* baseline) {
    printf("card_bench: %s %.2f ms (%.2fx %s)\n", what, ms, ms / base, baseline);
}
} // namespace

int main() {
    prism::set_log_level(3);
    std::string root = fs::absolute("card_bench_work").string();
    fs::remove_all(root);
    fs::create_directories(root);
    const int runs = 10;

    // GCI folder.
    std::string gci = root + "/gci";
    fs::create_directories(gci);
    CardGciFolder folder;
    folder.set_game_info("TQ4K", "58");
    folder.open(gci);
    double gci_ms =
        mean_ms(runs, [&](int i) { save_sequence(folder, "SAVE" + std::to_string(i)); });
    std::vector<uint8_t> gci_sized(64 + 40960, 0x5A);
    double gci_base = mean_ms(runs, [&](int) { replace_file(root, gci_sized); });
    print("GCI save sequence", gci_ms, gci_base, "replace");

    // Raw image.
    std::string image = root + "/MemoryCardA.USA.raw";
    CardRawFile raw;
    raw.set_game_info("TQ4K", "58");
    raw.open(image);
    raw.format(0, 128, 0);
    double raw_ms = mean_ms(runs, [&](int i) { save_sequence(raw, "SAVE" + std::to_string(i)); });
    std::vector<uint8_t> image_sized(16777216, 0xFF);
    double raw_base = mean_ms(runs, [&](int) { replace_file(root, image_sized); });
    print("raw save sequence", raw_ms, raw_base, "replace");

    // Loading a folder of 127 GCI files.
    std::string full = root + "/full";
    fs::create_directories(full);
    for (int i = 0; i < 127; ++i) {
        jbx::contentpack::CardFixtureFile f;
        f.name = "FILE" + std::to_string(i);
        auto bytes = jbx::contentpack::gci_fixture(f);
        FILE* out = fopen((full + "/58-TQ4K-" + f.name + ".gci").c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
    }
    const int load_runs = 50;
    size_t seen = 0;
    double load_ms = mean_ms(load_runs, [&](int) {
        CardGciFolder card;
        card.set_game_info("TQ4K", "58");
        card.open(full);
        seen = card.records().size();
    });
    double list_ms = mean_ms(load_runs, [&](int) {
        DIR* d = opendir(full.c_str());
        uint8_t entry[64];
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            int fd = open((full + "/" + e->d_name).c_str(), O_RDONLY);
            if (pread(fd, entry, 64, 0) != 64)
                perror("listing read");
            close(fd);
        }
        closedir(d);
    });
    if (seen != 127)
        fprintf(stderr, "loaded %zu of 127 files\n", seen);
    print("CARDInit of 127 GCI files", load_ms, list_ms, "listing");
    fs::remove_all(root);
    return 0;
}
