// Writes the project's synthetic content folder, the pack as a disc image, or the seed
// inputs of the fuzz regression tests.
//
//   jbx_contentpack <content-folder> [seed options]
//   jbx_contentpack --disc <image> [--format <format>] [--payload <bytes>] [--chunk <bytes>]
//     formats: iso gcm ciso gcz wia-none wia-purge wia-bzip2 wia-lzma wia-lzma2 rvz
//     chunks: CISO and GCZ a power of two from 32 KiB to 64 MiB; WIA a multiple of 2 MiB up
//     to 128 MiB; RVZ either of 32 KiB..2 MiB as a power of two or the WIA rule
//   jbx_contentpack --fst-seeds <folder>
//   jbx_contentpack --disc-seeds <folder>
//   jbx_contentpack --card-seeds <folder>   (gci/, image/ and save/ below it)
//   jbx_contentpack --anm-seeds <folder>
//   jbx_contentpack --vxm-seeds <folder>
//   jbx_contentpack --mes-seeds <folder>    (file/ and text/ below it)
//   jbx_contentpack --title-seeds <folder>
//   jbx_contentpack --sound-seeds <stream-folder> <bank-folder> <shadow-folder>
//   (--fst-seeds, --title-seeds and --sound-seeds may follow one another and the content
//   folder: one run encodes the pack's sounds once for all of them)
//   jbx_contentpack --scene-textures <source>  (the 3D manager's built-in textures)
//   jbx_contentpack --boot-images <source>     (the boot screen's own pictures)
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/boot_pictures.h"
#include "tools/contentpack/card_fixture.h"
#include "tools/contentpack/content_pack.h"
#include "tools/contentpack/disc_image.h"
#include "tools/contentpack/mes_writer.h"
#include "tools/contentpack/save_image_fixture.h"
#include "tools/contentpack/scene_textures.h"
#include "tools/contentpack/sound_seeds.h"
#include "tools/contentpack/space_file.h"
#include "tools/contentpack/vxm_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using namespace jbx::contentpack;

namespace {
int report(const std::string& error) {
    fprintf(stderr, "[CONTENTPACK] %s\n", error.c_str());
    return 1;
}

int write_seeds(const std::string& dir,
                const std::vector<std::pair<std::string, std::vector<uint8_t>>>& seeds) {
    for (auto& [name, bytes] : seeds) {
        std::string error;
        if (!write_bytes(dir + "/" + name, bytes, &error))
            return report(error);
    }
    return 0;
}

// The file at the top of every folder this tool writes: only such a folder (or one that
// holds nothing but what the pack writes, from before the marker) is replaced.
constexpr char kMarker[] = ".jbx-contentpack";

// Why dest may not be replaced, empty when it may.
std::string foreign_content(const std::string& dest, const ContentPack& pack) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(dest, ec);
    if (ec || st.type() == fs::file_type::not_found)
        return {};
    if (st.type() != fs::file_type::directory)
        return "\"" + dest + "\" is not a folder; give a new or empty folder";
    if (fs::is_regular_file(fs::symlink_status(dest + "/" + kMarker, ec)))
        return {};
    std::set<std::string> ours = {"sys/boot.bin", "sys/fst.bin"};
    for (const PackFile& f : pack.files)
        ours.insert("files/" + f.path);
    for (fs::recursive_directory_iterator it(dest, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            continue;
        const std::string rel = fs::relative(it->path(), dest, ec).generic_string();
        if (!ours.count(rel))
            return "\"" + dest + "\" holds files this tool did not write (\"" + rel +
                   "\"); nothing was changed: give a new or empty folder";
    }
    if (ec)
        return "cannot read \"" + dest + "\": " + ec.message();
    return {};
}

// Writes into a fresh folder beside the destination and swaps it in, so a failed run
// leaves the old folder whole and nothing but the tool's own files is ever removed.
int write_pack(std::string dest) {
    while (dest.size() > 1 && dest.back() == '/')
        dest.pop_back(); // the folders beside it, never inside it
    ContentPack pack = default_content_pack();
    const std::string refusal = foreign_content(dest, pack);
    if (!refusal.empty())
        return report(refusal);
    std::string tmpl = dest + ".staging-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return report("cannot make a folder beside " + dest + ": " + strerror(errno));
    const std::string staging = tmpl;
    std::error_code ec;
    std::string error;
    if (!write_content_folder(staging, pack, &error) ||
        !write_bytes(staging + "/" + kMarker, {'J', 'B', 'X', '-', 'C', 'P', '1', '\n'},
                     &error)) {
        fs::remove_all(staging, ec);
        return report(error);
    }
    std::string old;
    if (fs::exists(fs::symlink_status(dest, ec))) {
        std::string old_tmpl = dest + ".old-XXXXXX";
        if (!mkdtemp(old_tmpl.data()) || rename(dest.c_str(), old_tmpl.c_str()) != 0) {
            fs::remove_all(staging, ec);
            return report("cannot move the old " + dest + " aside: " + strerror(errno));
        }
        old = old_tmpl;
    }
    if (rename(staging.c_str(), dest.c_str()) != 0) {
        const std::string why = strerror(errno);
        if (!old.empty())
            rename(old.c_str(), dest.c_str());
        fs::remove_all(staging, ec);
        return report("cannot put " + dest + " in place: " + why);
    }
    if (!old.empty())
        fs::remove_all(old, ec);
    printf("[CONTENTPACK] wrote %zu files to \"%s\"\n", pack.files.size(), dest.c_str());
    return 0;
}

bool parse_bytes(const char* text, uint64_t* out) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != 0 || text[0] == '-' ||
        v > GAMECUBE_DISC_BYTES - DISC_DATA_START)
        return false;
    *out = v;
    return true;
}

// The chunk sizes the formats take, and the range said when one is refused: a tiny block
// would make a CISO or GCZ image of a whole disc hundreds of millions of blocks.
bool chunk_allowed(DiscFormat format, uint64_t chunk, const char** range) {
    bool power_of_two = chunk != 0 && (chunk & (chunk - 1)) == 0;
    switch (format) {
    case DiscFormat::iso:
    case DiscFormat::gcm:
        *range = "plain images have no chunks (leave --chunk out)";
        return false;
    case DiscFormat::ciso:
    case DiscFormat::gcz:
        *range = "the chunk must be a power of two from 32768 (32 KiB) to 67108864 (64 MiB)";
        return power_of_two && chunk >= 0x8000 && chunk <= (64u << 20);
    case DiscFormat::rvz:
        *range = "the chunk must be a power of two from 32768 (32 KiB) to 2097152 (2 MiB), or "
                 "a multiple of 2097152 up to 134217728 (128 MiB)";
        return (power_of_two && chunk >= 0x8000 && chunk <= (2u << 20)) ||
               (chunk % (2u << 20) == 0 && chunk > 0 && chunk <= (128u << 20));
    default:
        *range = "the chunk must be a multiple of 2097152 (2 MiB) up to 134217728 (128 MiB)";
        return chunk % (2u << 20) == 0 && chunk > 0 && chunk <= (128u << 20);
    }
}

int write_disc(int argc, char** argv) {
    std::string image = argv[2];
    DiscWriteOptions options;
    uint64_t payload = 0;
    const char* chunk_text = nullptr;
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc)
            return report(std::string("missing value after ") + argv[i]);
        if (strcmp(argv[i], "--format") == 0) {
            if (!parse_disc_format(argv[i + 1], &options.format))
                return report(std::string("unknown disc format ") + argv[i + 1]);
        } else if (strcmp(argv[i], "--payload") == 0) {
            if (!parse_bytes(argv[i + 1], &payload))
                return report(std::string("invalid payload size ") + argv[i + 1]);
        } else if (strcmp(argv[i], "--chunk") == 0) {
            uint64_t chunk;
            if (!parse_bytes(argv[i + 1], &chunk) || chunk == 0 || chunk > (128u << 20))
                return report(std::string("invalid chunk size ") + argv[i + 1]);
            options.block_size = static_cast<uint32_t>(chunk);
            chunk_text = argv[i + 1];
        } else {
            return report(std::string("unknown option ") + argv[i]);
        }
    }
    // Checked once the format is known, whatever the order of the options.
    const char* range = nullptr;
    if (chunk_text && !chunk_allowed(options.format, options.block_size, &range))
        return report(std::string("chunk size ") + chunk_text + " is not allowed for " +
                      disc_format_name(options.format) + ": " + range);
    ContentPack pack = default_content_pack();
    if (payload > 0)
        add_payload(pack, payload);
    std::string error;
    if (!write_disc_image(image, disc_layout(pack, false), options, &error))
        return report(error);
    printf("[CONTENTPACK] wrote the %s disc image \"%s\"\n", disc_format_name(options.format),
           image.c_str());
    return 0;
}
// The pack's title archive whole and cut short at its header, its table and its middle.
int write_title_seeds(const std::string& dir) {
    const ContentPack pack = default_content_pack();
    const PackFile* title = pack.find("data/title.bin");
    if (!title)
        return report("the pack has no data/title.bin");
    const std::vector<uint8_t>& bytes = title->bytes;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {{"title.bin", bytes}};
    for (size_t cut : {size_t{4}, size_t{90}, bytes.size() / 2, bytes.size() - 1})
        if (cut < bytes.size())
            seeds.push_back({"title_cut" + std::to_string(cut) + ".bin",
                             std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)});
    return write_seeds(dir, seeds);
}

// The seed folders of --fst-seeds, --title-seeds and --sound-seeds from argv[first] on, each
// option with its folders; false on anything else.
struct SeedRun {
    std::string option;
    std::vector<std::string> dirs;
};

bool parse_seed_runs(int argc, char** argv, int first, std::vector<SeedRun>* runs) {
    for (int i = first; i < argc;) {
        const std::string option = argv[i];
        const int dirs = option == "--sound-seeds" ? 3
                         : option == "--fst-seeds" || option == "--title-seeds" ? 1
                                                                                 : 0;
        if (dirs == 0 || i + dirs >= argc)
            return false;
        runs->push_back({option, std::vector<std::string>(argv + i + 1, argv + i + 1 + dirs)});
        i += 1 + dirs;
    }
    return true;
}

int write_seed_run(const SeedRun& run) {
    if (run.option == "--fst-seeds")
        return write_seeds(run.dirs[0], fst_seed_tables());
    if (run.option == "--title-seeds")
        return write_title_seeds(run.dirs[0]);
    return write_seeds(run.dirs[0], sound_stream_seed_files()) ||
           write_seeds(run.dirs[1], sound_bank_seed_files()) ||
           write_seeds(run.dirs[2], audio_shadow_seed_files());
}
} // namespace

int main(int argc, char** argv) {
    std::vector<SeedRun> seed_runs;
    const bool pack_first = argc >= 2 && argv[1][0] != '-';
    if (argc >= 2 && parse_seed_runs(argc, argv, pack_first ? 2 : 1, &seed_runs) &&
        (pack_first || !seed_runs.empty())) {
        int rc = pack_first ? write_pack(argv[1]) : 0;
        for (size_t i = 0; rc == 0 && i < seed_runs.size(); ++i)
            rc = write_seed_run(seed_runs[i]);
        return rc;
    }
    if (argc == 3 && strcmp(argv[1], "--card-seeds") == 0) {
        std::string dir = argv[2];
        return write_seeds(dir + "/image", card_image_seed_files()) ||
               write_seeds(dir + "/gci", gci_seed_files()) ||
               write_seeds(dir + "/save", save_image_seed_files());
    }
    if (argc == 3 && strcmp(argv[1], "--anm-seeds") == 0)
        return write_seeds(argv[2], anm_seed_files());
    if (argc == 3 && strcmp(argv[1], "--masu-seeds") == 0)
        return write_seeds(argv[2], space_file_seeds());
    if (argc == 3 && strcmp(argv[1], "--vxm-seeds") == 0)
        return write_seeds(argv[2], vxm_seed_files());
    if (argc == 3 && strcmp(argv[1], "--mes-seeds") == 0) {
        std::string dir = argv[2];
        int rc = write_seeds(dir + "/file", mes_seed_files());
        return rc ? rc : write_seeds(dir + "/text", mes_text_seeds());
    }
    if (argc == 3 && strcmp(argv[1], "--scene-textures") == 0) {
        std::string text = scene_builtin_textures_source(), error;
        return write_bytes(argv[2], std::vector<uint8_t>(text.begin(), text.end()), &error)
                   ? 0
                   : report(error);
    }
    if (argc == 3 && strcmp(argv[1], "--boot-images") == 0) {
        std::string text = boot_images_source(), error;
        return write_bytes(argv[2], std::vector<uint8_t>(text.begin(), text.end()), &error)
                   ? 0
                   : report(error);
    }
    if (argc == 3 && strcmp(argv[1], "--disc-seeds") == 0) {
        std::string error;
        return write_disc_seeds(argv[2], &error) ? 0 : report(error);
    }
    if (argc >= 3 && strcmp(argv[1], "--disc") == 0)
        return write_disc(argc, argv);
    fprintf(stderr, "usage: jbx_contentpack <content-folder> [seed options] | --disc <image> [--format "
                    "iso|gcm|ciso|gcz|wia-none|wia-purge|wia-bzip2|wia-lzma|wia-lzma2|rvz] "
                    "[--payload <bytes>] [--chunk <bytes>] | --fst-seeds <folder> | "
                    "--disc-seeds <folder> | --card-seeds <folder> | --anm-seeds <folder> | --vxm-seeds <folder> | --mes-seeds <folder> | --title-seeds <folder> | --sound-seeds <stream-folder> <bank-folder> <shadow-folder> | --scene-textures <source> | --boot-images <source>\n"
                    "seed options: any of --fst-seeds, --title-seeds and --sound-seeds with their folders\n");
    return 2;
}
