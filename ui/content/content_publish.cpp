// Where imported content lives and how a finished import gets there: the destination,
// staging beside it, the publish by two renames, and the recovery that completes or rolls
// back a publish that was interrupted.
#include "ui/content/content_import.h"
#include "ui/content/content_import_internal.h"

#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/config/launcher_config.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>

namespace content {

namespace {

const char MARKER[] = "/sys/.jbx-content-complete";
const char MARKER_TEXT[] = "JBX-CONTENT-1\n";

void warn(const char* format, const std::string& path) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    fprintf(stderr, format, path.c_str());
#pragma GCC diagnostic pop
    fflush(stderr);
}

void log_line(const char* format, const std::string& path) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    printf(format, path.c_str());
#pragma GCC diagnostic pop
    fflush(stdout);
}

bool is_directory(const std::string& path) {
    SDL_PathType type;
    return content_path_exists(path, &type) && type == SDL_PATHTYPE_DIRECTORY;
}

// A complete staging tree: the import's own, its completion marker, valid content.
bool is_complete(const std::string& staging) {
    SDL_PathType type;
    return is_import_tree(staging) && content_path_exists(staging + MARKER, &type) &&
           type == SDL_PATHTYPE_FILE && is_valid_content_tree(staging);
}

// A folder a publish or recovery may move aside and delete: nothing there, or nothing but
// what an import writes. The configured root can name any folder; anything else in it is
// the user's, and *foreign names the first such entry.
bool replaceable(const std::string& path, std::string* foreign) {
    return !first_foreign_entry(path, foreign);
}

void warn_foreign(const std::string& path, const std::string& foreign) {
    fprintf(stderr,
            "[CONTENT] warning: leaving %s as it is: it holds other files than game content "
            "(first: %s)\n",
            path.c_str(), foreign.c_str());
    fflush(stderr);
}

void remove_or_warn(const std::string& path, const char* warning) {
    if (!content_path_exists(path))
        return;
    if (!is_import_tree(path))
        remove_import_tree(path); // says why it stays
    else if (!content_remove_tree(path))
        warn(warning, path);
}

} // namespace

bool is_valid_content_tree(const std::string& path) {
    std::string host;
    char message[512];
    return host_path(path, &host) && is_directory(path) &&
           dvd_files_validate_root(host.c_str(), message, sizeof message) == 1;
}

bool swap_in_content_tree(const std::string& tree, const std::string& destination,
                          const std::string& recovery) {
    if (!remove_import_tree(recovery))
        return false;
    // Set aside as the import's own, so that a later recovery may remove it.
    if (!mark_import_tree(destination) || !content_rename_path(destination, recovery)) {
        strip_import_markers(destination);
        return false;
    }
    if (content_rename_path(tree, destination)) {
        strip_import_markers(destination);
        remove_import_tree(recovery);
        return true;
    }
    if (content_rename_path(recovery, destination))
        strip_import_markers(destination);
    return false;
}

// Only the import's own siblings take part: a folder of the user's that happens to carry
// a sibling's name is neither taken nor removed.
bool recover(const std::string& d) {
    if (!content_destination_usable(d.c_str()))
        return false;
    const std::string i = d + ".incoming", p = d + ".previous", r = d + ".recovery";
    bool d_exists = content_path_exists(d);
    bool p_ours = is_import_tree(p);
    bool r_exists = is_import_tree(r);
    bool d_valid = d_exists && is_valid_content_tree(d);
    bool p_valid = p_ours && is_valid_content_tree(p);
    bool i_complete = is_complete(i);
    std::string foreign;
    if (d_valid) {
        // A kill after the publish's second rename leaves its markers in the tree.
        strip_import_markers(d);
        remove_or_warn(p, "[CONTENT] warning: could not remove stale backup %s\n");
        remove_or_warn(i, "[CONTENT] warning: could not remove stale incoming tree %s\n");
        remove_or_warn(r, "[CONTENT] warning: could not remove stale recovery tree %s\n");
        return true;
    }
    if (d_exists && (p_valid || i_complete) && !replaceable(d, &foreign)) {
        warn_foreign(d, foreign);
        return false;
    }
    if (d_exists && p_valid) {
        if (swap_in_content_tree(p, d, r)) {
            remove_import_tree(i);
            log_line("[CONTENT] recovered previous content tree after interrupted publish: %s\n",
                     d);
            return true;
        }
        if (!i_complete)
            remove_import_tree(i);
        return false;
    }
    if (d_exists && i_complete) {
        if (!swap_in_content_tree(i, d, r))
            return false;
        remove_import_tree(p);
        log_line("[CONTENT] recovered completed content tree over an invalid destination: %s\n", d);
        return true;
    }
    if (d_exists) {
        remove_import_tree(i);
        return false;
    }
    if (r_exists) {
        const std::string* taken = p_valid ? &p : i_complete ? &i : nullptr;
        if (taken && content_rename_path(*taken, d)) {
            strip_import_markers(d);
            remove_import_tree(r);
            if (taken != &p)
                remove_import_tree(p);
            if (taken != &i)
                remove_import_tree(i);
            return true;
        }
        if (content_rename_path(r, d))
            strip_import_markers(d);
        return false;
    }
    if (p_valid && content_rename_path(p, d)) {
        strip_import_markers(d);
        remove_import_tree(i);
        log_line("[CONTENT] recovered previous content tree after interrupted publish: %s\n", d);
        return true;
    }
    if (i_complete) {
        if (!content_rename_path(i, d))
            return false;
        strip_import_markers(d);
        remove_import_tree(p);
        log_line("[CONTENT] completed an interrupted content publish: %s\n", d);
        return true;
    }
    remove_import_tree(i);
    return false;
}

bool prepare_incoming_tree(const std::string& destination, std::string* staging) {
    bool recovered = recover(destination);
    *staging = destination + ".incoming";
    if (!recovered &&
        ((is_import_tree(destination + ".previous") &&
          is_valid_content_tree(destination + ".previous")) ||
         (is_import_tree(destination + ".recovery") &&
          is_valid_content_tree(destination + ".recovery")) ||
         (is_import_tree(*staging) && is_valid_content_tree(*staging)))) {
        import_fail("could not resolve an existing valid transactional content tree near %s",
                    destination.c_str());
        return false;
    }
    std::string foreign;
    if (!replaceable(destination, &foreign)) {
        import_fail("refusing to replace %s: it holds other files than game content (first: %s)",
                    destination.c_str(), foreign.c_str());
        return false;
    }
    std::string host;
    if (content_path_exists(*staging) && !is_import_tree(*staging)) {
        import_fail("could not prepare transactional import directory %s: a folder there is not "
                    "the import's own",
                    staging->c_str());
        return false;
    }
    if (!remove_import_tree(*staging) || !host_path(*staging, &host) ||
        !SDL_CreateDirectory(host.c_str()) || !mark_import_tree(*staging)) {
        import_fail("could not prepare transactional import directory %s", staging->c_str());
        return false;
    }
    return true;
}

bool publish_content_tree(const std::string& staging, const std::string& destination) {
    const std::string previous = destination + ".previous";
    bool d_existed = !destination.empty() && content_path_exists(destination);
    std::string host;
    char message[512];
    if (!host_path(staging, &host) ||
        dvd_files_validate_root(host.c_str(), message, sizeof message) != 1) {
        import_fail("imported content failed validation: %s", message);
        return false;
    }
    std::string foreign;
    if (!replaceable(destination, &foreign)) {
        import_fail("refusing to replace %s: it holds other files than game content (first: %s)",
                    destination.c_str(), foreign.c_str());
        return false;
    }
    // Every staged file is on the disk; every folder is flushed before the marker says so.
    std::string failed;
    if (!sync_tree_folders(staging, &failed)) {
        import_fail("could not flush %s to the disk", failed.c_str());
        return false;
    }
    if (!write_buffer_file(staging + MARKER, reinterpret_cast<const uint8_t*>(MARKER_TEXT),
                           sizeof MARKER_TEXT - 1))
        return false;
    if (!content_sync(staging + "/sys")) {
        import_fail("could not flush %s to the disk", (staging + "/sys").c_str());
        return false;
    }
    if (!remove_import_tree(previous)) {
        import_fail("could not remove stale content backup %s", previous.c_str());
        return false;
    }
    // The tree set aside carries the import's marker: only then may it be removed later.
    if (d_existed && (!mark_import_tree(destination) ||
                      !content_rename_path(destination, previous))) {
        strip_import_markers(destination);
        import_fail("could not preserve existing content before publish: %s", SDL_GetError());
        return false;
    }
    if (content_rename_path(staging, destination)) {
        strip_import_markers(destination);
        if (d_existed && !remove_import_tree(previous))
            warn("[CONTENT] warning: new content is active but old backup cleanup failed: %s\n",
                 previous);
        return true;
    }
    char kept[256];
    cut_copy(kept, sizeof kept, SDL_GetError());
    if (d_existed) {
        if (content_rename_path(previous, destination)) {
            strip_import_markers(destination);
        } else {
            fprintf(stderr, "[CONTENT] FATAL: publish rollback failed: %s\n", SDL_GetError());
            fflush(stderr);
        }
    }
    import_fail("could not publish imported content: %s", kept);
    return false;
}

void discard_incoming_tree(const std::string& staging, const std::string& destination) {
    if (staging.empty() || !host_path(staging) || !content_path_exists(staging))
        return;
    if (!is_valid_content_tree(staging) || is_valid_content_tree(destination) ||
        is_valid_content_tree(destination + ".previous") ||
        is_valid_content_tree(destination + ".recovery")) {
        if (!remove_import_tree(staging))
            warn("[CONTENT] warning: could not clean failed incoming tree %s\n", staging);
        return;
    }
    warn("[CONTENT] preserving the only validated content tree after a failed publish: %s\n",
         staging);
}

void finish_import(const std::string& staging, const std::string& destination) {
    Counters& c = counters();
    if (c.state != CONTENT_IMPORT_RUNNING || cancelled()) {
        discard_incoming_tree(staging, destination);
        int32_t running = CONTENT_IMPORT_RUNNING;
        c.state.compare_exchange_strong(running, CONTENT_IMPORT_CANCELLED);
        return;
    }
    if (publish_content_tree(staging, destination))
        c.state = CONTENT_IMPORT_SUCCEEDED;
    else
        discard_incoming_tree(staging, destination);
}

} // namespace content

using namespace content;

extern "C" size_t content_import_destination(char* out, size_t size) {
    const char* root = launcher_config()->content_root;
    std::string d;
    if (root[0]) {
        d = root;
    } else {
        const char* base = SDL_GetBasePath();
        d = std::string(base ? base : "") + "content/TQ4K58";
    }
    if (out && size > 0)
        snprintf(out, size, "%s", d.c_str());
    return d.size();
}

extern "C" bool content_destination_usable(const char* destination) {
    if (!destination || !*destination)
        return false;
    std::string d = destination;
    for (const char* suffix : {"", ".incoming", ".previous", ".recovery"})
        if (!host_path(d + suffix))
            return false;
    return host_path(d + MARKER);
}

extern "C" bool recover_content_transactions(const char* destination) {
    return destination && recover(destination);
}
