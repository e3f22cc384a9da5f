// The folder scan: every replacement file below a root, in a stable order, each key
// registered once. The walk follows folder links but enters no folder twice, so a link
// loop cannot end it early, and it follows a link only to a file or folder inside the
// root: the scan never reads outside it.
#include "graphics/gx_back/texture_replacement_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>

namespace prism::texture {
namespace {
namespace fs = std::filesystem;

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool iequal(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return fold(x) == fold(y); });
}

// Folded characters first, a prefix before what it starts, then the exact bytes.
bool component_less(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i]))
            return static_cast<unsigned char>(fold(a[i])) < static_cast<unsigned char>(fold(b[i]));
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool components_less(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (component_less(a[i], b[i]))
            return true;
        if (component_less(b[i], a[i]))
            return false;
    }
    return a.size() < b.size();
}

std::vector<std::string> components(const fs::path& p) {
    std::vector<std::string> out;
    for (const fs::path& c : p)
        out.push_back(c.string());
    return out;
}

// Whether `file` lies inside `folder`, compared textually component by component.
bool inside(const std::vector<std::string>& folder, const fs::path& file) {
    const std::vector<std::string> parts = components(file);
    if (folder.size() > parts.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (!iequal(folder[i], parts[i]))
            return false;
    return true;
}

bool replacement_extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4)
        return false;
    const std::string ext = name.substr(dot);
    return iequal(ext, ".dds") || iequal(ext, ".png");
}

// A stem ending in "_mip" and decimal digits names a level of another file.
bool is_mip_file(const std::string& name) {
    const std::string stem = name.substr(0, name.rfind('.'));
    size_t digits = 0;
    while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' &&
           stem[stem.size() - 1 - digits] <= '9')
        ++digits;
    return digits > 0 && stem.size() >= digits + 4 &&
           stem.compare(stem.size() - digits - 4, 4, "_mip") == 0;
}

// A link's target, resolved, lies inside the resolved root.
bool link_stays_inside(const fs::path& real_root, const fs::path& link) {
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    if (ec)
        return false;
    auto r = real_root.begin(), t = target.begin();
    for (; r != real_root.end(); ++r, ++t)
        if (t == target.end() || *r != *t)
            return false;
    return true;
}

struct Found {
    fs::path path;
    std::vector<std::string> order;
};

std::vector<Found> walk(const fs::path& root, const std::vector<std::string>& dumps) {
    std::vector<Found> found;
    std::set<std::pair<dev_t, ino_t>> visited;
    const auto first_visit = [&](const fs::path& folder) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0)
            return false;
        return visited.insert({st.st_dev, st.st_ino}).second;
    };
    first_visit(root);
    std::error_code ec;
    const fs::path real_root = fs::canonical(root, ec);
    if (ec)
        return found;
    fs::recursive_directory_iterator it(root,
                                        fs::directory_options::follow_directory_symlink |
                                            fs::directory_options::skip_permission_denied,
                                        ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code type_ec;
        if (entry.is_symlink(type_ec) && !link_stays_inside(real_root, entry.path())) {
            it.disable_recursion_pending();
            continue;
        }
        if (entry.is_directory(type_ec)) {
            if (!first_visit(entry.path()))
                it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file(type_ec))
            continue;
        if (inside(dumps, entry.path()))
            continue;
        const std::string name = entry.path().filename().string();
        if (!replacement_extension(name) || is_mip_file(name))
            continue;
        fs::path relative = entry.path().lexically_relative(root);
        if (relative.empty())
            relative = entry.path().filename();
        found.push_back({entry.path(), components(relative)});
    }
    return found;
}

} // namespace

void load_registrations(const fs::path& root, std::vector<RegistrationHandle>& handles,
                        int32_t priority) {
    unregister_replacements(handles);
    handles.clear();
    if (root.empty())
        return;
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec)
        return;
    const fs::path dumps = dumps_folder();
    if (dumping_enabled()) {
        fs::create_directories(dumps, ec);
        if (ec)
            return;
    }

    std::vector<Found> files = walk(root, components(dumps));
    std::stable_sort(files.begin(), files.end(), [](const Found& a, const Found& b) {
        return components_less(a.order, b.order);
    });
    absl::flat_hash_set<TextureKey> seen;
    for (const Found& f : files) {
        const std::string name = f.path.filename().string();
        const std::optional<TextureKey> key = parse_replacement_name(name);
        if (!key || !seen.insert(*key).second)
            continue;
        ModuleLock lock("load_registrations");
        if (!lock)
            break;
        Registration r;
        r.priority = priority;
        r.kind = kScannedFile;
        r.name = fmt::format("TextureReplacement {}", name);
        r.path = f.path;
        handles.push_back(add_registration(*key, std::move(r)));
    }
    ReplacementLog.info("Loaded {} texture replacement registrations from {}", handles.size(),
                        root.string());
}

} // namespace prism::texture
