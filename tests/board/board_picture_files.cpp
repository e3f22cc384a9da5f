#include "tests/board/board_picture_files.h"

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/board_pictures.h"
#include "tools/contentpack/screen_models.h"

#include <map>

win_extra_files board_picture_files() {
    namespace cp = jbx::contentpack;
    std::map<int, jbx::archive::Bytes> archives;
    for (uint32_t dir : {cp::BOARD_DIR, cp::BOARD_LANG1_DIR}) {
        std::map<uint16_t, jbx::archive::StoredFile> files;
        for (auto& [file, bytes] : cp::board_pictures(dir))
            files[file] = jbx::archive::make_file(jbx::archive::STORED, bytes);
        archives[static_cast<int>(dir)] = cp::screen_archive(files);
    }
    for (uint32_t dir : {cp::PAUSE_DIR, cp::PAUSE_LANG1_DIR}) {
        std::map<uint16_t, jbx::archive::StoredFile> files;
        for (auto& [file, bytes] : cp::pause_pictures(dir))
            files[file] = jbx::archive::make_file(jbx::archive::STORED, bytes);
        for (auto& [file, stored] : cp::pause_model_files(dir))
            files[file] = std::move(stored);
        archives[static_cast<int>(dir)] = cp::screen_archive(files);
    }
    win_extra_files extra;
    for (auto& [path, bytes] : jbx::archive::archive_set_files(archives))
        if (path == "data/board.bin" || path == "data/board_us.bin" ||
            path == "data/bpause6.bin" || path == "data/bpause6_us.bin")
            extra.push_back({path, std::move(bytes)});
    return extra;
}
