// Replays a fuzz target over its seed inputs (files or folders given as arguments), so
// every fuzz target is also a plain regression test.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
int replay_file(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "cannot open seed %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

int replay(const std::string& path, int* count) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        fprintf(stderr, "missing seed path %s\n", path.c_str());
        return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
        ++*count;
        return replay_file(path);
    }
    DIR* d = opendir(path.c_str());
    int rc = 0;
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            rc |= replay(path + "/" + name, count);
    }
    if (d)
        closedir(d);
    return rc;
}
} // namespace

int main(int argc, char** argv) {
    int rc = 0, count = 0;
    // The empty input is always worth a run.
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 1; i < argc; ++i)
        rc |= replay(argv[i], &count);
    printf("replayed %d seed inputs\n", count);
    return rc;
}
