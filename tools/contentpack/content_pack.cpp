#include "tools/contentpack/content_pack.h"
#include "tools/archive/archive_encode.h"
#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/board_turn_models.h"
#include "tools/contentpack/board_w01.h"
#include "tools/contentpack/character_pack.h"
#include "tools/contentpack/effect_pictures.h"
#include "tools/contentpack/letter_pictures.h"
#include "tools/contentpack/mes_writer.h"
#include "tools/contentpack/mic_files.h"
#include "tools/contentpack/screen_models.h"
#include "tools/contentpack/space_file.h"

#include "tools/contentpack/disc_header_encoder.h"
#include "tools/contentpack/disc_image.h"
#include "tools/sound/sound_content.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace jbx::contentpack {

namespace fs = std::filesystem;

void ContentPack::put(const std::string& path, std::vector<uint8_t> bytes) {
    for (PackFile& f : files)
        if (f.path == path) {
            f.bytes = std::move(bytes);
            return;
        }
    files.push_back({path, std::move(bytes)});
}

void ContentPack::put_text(const std::string& path, const std::string& text) {
    put(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ContentPack::remove(const std::string& path) {
    auto it =
        std::find_if(files.begin(), files.end(), [&](const PackFile& f) { return f.path == path; });
    if (it == files.end())
        return false;
    files.erase(it);
    return true;
}

const PackFile* ContentPack::find(const std::string& path) const {
    for (const PackFile& f : files)
        if (f.path == path)
            return &f;
    return nullptr;
}

std::vector<uint8_t> ContentPack::fst() const {
    return encode_fst(fst_entries_for(files));
}

namespace {
ContentPack make_default_content_pack() {
    ContentPack pack;
    pack.put("opening.bnr", encode_banner("Gala Crossing", "jbx", "Gala Crossing",
                                          "Synthetic content pack of the jbx port", 0xFC00));
    pack.put("sound/JBX_SND.vrx", jbx::sound_tools::encode_bank(jbx::sound_tools::pack_bank()));
    pack.put("sound/JBX_Str.pdt",
             jbx::sound_tools::encode_pdt(jbx::sound_tools::pack_stream_file()));
    pack.put_text("data/contentpack.txt", "jbx synthetic content pack: data archives\n");
    // Every data archive the game boots with, empty until content is made for it.
    std::map<int, jbx::archive::Bytes> archives = screen_archives();
    archives[LETTER_DIR] = letter_archive();
    archives[MGCONST_DIR] = mgconst_archive();
    archives[0xF2] = win_archive();
    for (auto& [dir, bytes] : character_archives())
        archives[dir] = std::move(bytes);
    archives[EFFECT_DIR] = effect_archive();
    for (auto& [dir, bytes] : space_archives())
        archives[dir] = std::move(bytes);
    for (auto& [dir, bytes] : w01_archives())
        archives[dir] = std::move(bytes);
    for (auto& [path, bytes] : jbx::archive::archive_set_files(archives))
        pack.put(path, std::move(bytes));
    pack.put_text("mess/contentpack.txt", "jbx synthetic content pack: messages\n");
    // A missing language file ends the program when the window system starts.
    for (int lang = 0; lang < 6; ++lang)
        pack.put(mes_file_name(lang), pack_message_file(lang));
    pack.put_text("mic/contentpack.txt", "jbx synthetic content pack: voice recognition\n");
    for (auto& [path, bytes] : mic_engine_files())
        pack.put(path, std::move(bytes));
    return pack;
}
} // namespace

ContentPack default_content_pack() {
    // Made once a process: the tests ask for it case after case, and it takes seconds.
    static const ContentPack pack = make_default_content_pack();
    return pack;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}

bool write_content_folder(const std::string& root, const ContentPack& pack, std::string* error) {
    // boot.bin names the layout of the pack's disc image, so the image holds this folder.
    std::vector<uint8_t> fst = pack.fst();
    std::vector<uint8_t> boot = pack_boot_bin(pack, static_cast<uint32_t>(fst.size()));
    if (!write_bytes(root + "/sys/boot.bin", boot, error) ||
        !write_bytes(root + "/sys/fst.bin", fst, error))
        return false;
    std::error_code ec;
    fs::create_directories(root + "/files", ec);
    for (const PackFile& f : pack.files)
        if (!write_bytes(root + "/files/" + f.path, f.bytes, error))
            return false;
    return true;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> fst_seed_tables() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.push_back({"default.fst", default_content_pack().fst()});
    seeds.push_back({"empty_root.fst", encode_fst({{true, "", 0, 1}})});
    seeds.push_back(
        {"case_clash.fst",
         encode_fst({{true, "", 0, 3}, {false, "Data", 0, 4}, {false, "data", 32, 4}})});
    seeds.push_back({"nested.fst", encode_fst({{true, "", 0, 5},
                                               {true, "a", 0, 5},
                                               {true, "b", 1, 5},
                                               {false, "c.bin", 0, 16},
                                               {false, "CON.txt", 32, 16}})});
    seeds.push_back(
        {"bad_parent.fst", encode_fst({{true, "", 0, 3}, {true, "a", 0, 3}, {true, "b", 0, 3}})});
    std::vector<uint8_t> unterminated = encode_fst({{true, "", 0, 2}, {false, "x", 0, 1}});
    unterminated.pop_back(); // the last name loses its NUL
    seeds.push_back({"unterminated.fst", unterminated});
    return seeds;
}

} // namespace jbx::contentpack
