// Writes the pipeline-key fuzz target's seeds: keys of the corpus, whole, and a few
// short change lists.
#include "tests/gx_back/shader_corpus.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const auto corpus = gxtest::pipeline_corpus(8, 7);
    for (size_t i = 0; i < corpus.size(); i += 16) {
        const std::string path = std::string(argv[1]) + "/key" + std::to_string(i) + ".bin";
        FILE* f = fopen(path.c_str(), "wb");
        if (!f || fwrite(&corpus[i], sizeof corpus[i], 1, f) != 1)
            return 1;
        fclose(f);
    }
    // Changes of the number of stages, a stage's inputs and the blend mode.
    const unsigned char changes[] = {0x64, 0x09, 0x03, 0x1C, 0x01, 0x0A, 0xB0, 0x0A, 0x02};
    FILE* f = fopen((std::string(argv[1]) + "/changes.bin").c_str(), "wb");
    if (!f || fwrite(changes, sizeof changes, 1, f) != 1)
        return 1;
    fclose(f);
    return 0;
}
