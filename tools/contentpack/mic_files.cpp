#include "tools/contentpack/mic_files.h"

namespace jbx::contentpack {

namespace {
std::vector<uint8_t> tagged(const std::string& path, size_t size) {
    std::vector<uint8_t> b(path.begin(), path.end());
    b.push_back(0);
    for (size_t i = b.size(); i < size; ++i)
        b.push_back(static_cast<uint8_t>(i * 7 + path.size()));
    return b;
}
} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> mic_engine_files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (const char* lng :
         {"mic/lng/asr16v220_jpj200_float_4b.lng", "mic/lng/asr16v220_enu300_float_4b.lng"})
        out.emplace_back(lng, tagged(lng, 96));
    // "yes" and "no"; the mode select's five: a count, then their lengths, big-endian.
    const std::pair<const char*, std::vector<uint8_t>> contexts[] = {
        {MIC_TEST_CONTEXT, {0, 2, 0, 3, 0, 2}},
        {MIC_MDSEL_CONTEXT, {0, 5, 0, 4, 0, 4, 0, 5, 0, 3, 0, 4}}};
    for (const auto& [name, words] : contexts) {
        std::string base = std::string(name).substr(1);
        for (const char* suffix : {"", "US"}) {
            for (const char* ext : {".ctx", ".gcd", ".wrd"}) {
                std::string path = base + suffix + ext;
                out.emplace_back(path, tagged(path, 64));
            }
            out.emplace_back(base + suffix + ".bin", words);
        }
    }
    return out;
}

} // namespace jbx::contentpack
