// Writes the project's synthetic content folder, or the file-table seed inputs of the
// fuzz regression test.
//
//   jbx_contentpack <content-folder>
//   jbx_contentpack --fst-seeds <folder>
#include "tools/contentpack/content_pack.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using namespace jbx::contentpack;

namespace {
int write_seeds(const std::string& dir) {
    for (auto& [name, bytes] : fst_seed_tables()) {
        std::string error;
        if (!write_bytes(dir + "/" + name, bytes, &error)) {
            fprintf(stderr, "[CONTENTPACK] %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

// Writes beside the destination and swaps it in, so a failed run leaves the old
// folder whole.
int write_pack(const std::string& dest) {
    std::string staging = dest + ".staging";
    std::error_code ec;
    fs::remove_all(staging, ec);
    ContentPack pack = default_content_pack();
    std::string error;
    if (!write_content_folder(staging, pack, &error)) {
        fprintf(stderr, "[CONTENTPACK] %s\n", error.c_str());
        fs::remove_all(staging, ec);
        return 1;
    }
    fs::remove_all(dest, ec);
    fs::rename(staging, dest, ec);
    if (ec) {
        fprintf(stderr, "[CONTENTPACK] cannot put %s in place: %s\n", dest.c_str(),
                ec.message().c_str());
        return 1;
    }
    printf("[CONTENTPACK] wrote %zu files to \"%s\"\n", pack.files.size(), dest.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--fst-seeds") == 0)
        return write_seeds(argv[2]);
    if (argc == 2 && argv[1][0] != '-')
        return write_pack(argv[1]);
    fprintf(stderr, "usage: jbx_contentpack <content-folder> | --fst-seeds <folder>\n");
    return 2;
}
