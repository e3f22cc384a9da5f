#include "runtime/host/big_endian.h"
#include "tools/contentpack/fst_encoder.h"

#include <map>
#include <memory>

namespace jbx::contentpack {

namespace {

struct Node {
    std::map<std::string, std::unique_ptr<Node>> dirs;
    std::map<std::string, const PackFile*> files;
};

void emit(const Node& node, uint32_t self, std::vector<FstEntry>& out, uint32_t& offset) {
    // Files and folders of one directory, in name order.
    std::map<std::string, int> names;
    for (auto& [n, d] : node.dirs)
        names[n] = 1;
    for (auto& [n, f] : node.files)
        names[n] = 0;
    for (auto& [n, is_dir] : names) {
        if (is_dir) {
            uint32_t index = static_cast<uint32_t>(out.size());
            out.push_back({true, n, self, 0});
            emit(*node.dirs.at(n), index, out, offset);
            out[index].word8 = static_cast<uint32_t>(out.size());
        } else {
            const PackFile* f = node.files.at(n);
            uint32_t size = static_cast<uint32_t>(f->bytes.size());
            out.push_back({false, n, offset, size});
            offset = (offset + size + 31) & ~31u;
        }
    }
}

} // namespace

std::vector<uint8_t> encode_fst(const std::vector<FstEntry>& entries) {
    std::vector<uint8_t> out(12 * entries.size());
    std::string strings;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FstEntry& e = entries[i];
        uint32_t name_offset = 0;
        if (i > 0) {
            name_offset = static_cast<uint32_t>(strings.size());
            strings += e.name;
            strings += '\0';
        }
        jbx_put_be32(out, 12 * i, (e.dir ? 0x01000000u : 0) | (name_offset & 0xFFFFFF));
        jbx_put_be32(out, 12 * i + 4, e.word4);
        jbx_put_be32(out, 12 * i + 8, e.word8);
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

std::vector<FstEntry> fst_entries_for(const std::vector<PackFile>& files, uint32_t data_start) {
    Node root;
    for (const PackFile& f : files) {
        Node* at = &root;
        size_t start = 0;
        for (size_t slash; (slash = f.path.find('/', start)) != std::string::npos;
             start = slash + 1) {
            auto& sub = at->dirs[f.path.substr(start, slash - start)];
            if (!sub)
                sub = std::make_unique<Node>();
            at = sub.get();
        }
        at->files[f.path.substr(start)] = &f;
    }
    std::vector<FstEntry> out;
    out.push_back({true, "", 0, 0});
    uint32_t offset = data_start;
    emit(root, 0, out, offset);
    out[0].word8 = static_cast<uint32_t>(out.size());
    return out;
}

} // namespace jbx::contentpack
