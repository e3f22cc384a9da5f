// What the import's parts share: the record's reporting, the copy rules, the staging
// steps and the tree helpers.
#pragma once

#include "graphics/sdl3_adapter/sdl3_io.h"
#include "ui/content/nod/nod.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace content {

// The counters and the cancel flag of the one import record.
struct Counters {
    std::atomic<int32_t> state{0};
    std::atomic<uint64_t> bytes_done{0}, bytes_total{0};
    std::atomic<int32_t> files_done{0}, files_total{0};
    std::atomic<bool> cancel{false};
};
Counters& counters();

// The failure text (format filled with a and b, null as empty, cut at 511 bytes on a
// character boundary), then the state failed.
void import_fail(const char* format, const char* a = nullptr, const char* b = nullptr);
void import_set_current_file(const char* name);
bool cancelled();

// The copy rules: into destination, size bytes, 1 MiB at a time through the thread's
// buffer, counting bytes done after every chunk; a cancel deletes the partial file.
bool copy_disc_file(const std::string& destination, const char* name, uint64_t size,
                    nod_handle* file);
bool copy_host_file(const std::string& source, const std::string& destination, const char* name,
                    uint64_t size);
bool write_buffer_file(const std::string& path, const uint8_t* bytes, uint64_t length);

// Staging and publish.
bool prepare_incoming_tree(const std::string& destination, std::string* staging);
bool publish_content_tree(const std::string& staging, const std::string& destination);
void discard_incoming_tree(const std::string& staging, const std::string& destination);
// Step 17 of the workers: discard and cancelled, or publish and succeeded.
void finish_import(const std::string& staging, const std::string& destination);
bool swap_in_content_tree(const std::string& tree, const std::string& destination,
                          const std::string& recovery);
bool is_valid_content_tree(const std::string& path);

// What the import owns. A folder it wrote carries its marker (".jbx-import") at the top;
// only such a sibling is ever removed, and a folder it replaces holds nothing but what an
// import writes (sys/boot.bin, sys/fst.bin, the table's wanted files, its markers).
bool is_import_tree(const std::string& tree);
bool mark_import_tree(const std::string& tree);
// Absent: true. Not the import's own: a warning naming it, false. Else removed.
bool remove_import_tree(const std::string& tree);
void strip_import_markers(const std::string& tree);
// True with the first entry (relative to tree) an import would not have written.
bool first_foreign_entry(const std::string& tree, std::string* foreign);
// fsync of the tree's every folder; false with the first that failed.
bool sync_tree_folders(const std::string& tree, std::string* failed);

// Tree helpers; every path passes the host path rule first.
bool host_path(const std::string& path, std::string* out = nullptr);
bool content_path_exists(const std::string& path, SDL_PathType* type = nullptr);
bool content_remove_tree(const std::string& path);
bool content_remove_file(const std::string& path);
bool content_rename_path(const std::string& from, const std::string& to);
// fsync of a file or folder, and of the folder holding a path.
bool content_sync(const std::string& path);
bool content_sync_parent(const std::string& path);

// Every entry of a validated file table after the root, in order, with its path below
// files/ ("a/b"), whether it is a folder, and its size.
void walk_fst_paths(const std::vector<uint8_t>& fst,
                    const std::function<void(const std::string&, bool, uint32_t)>& visit);

// The disc import's walk of the file table: the wanted files in traversal order.
struct ManifestEntry {
    uint32_t index, size;
    std::string path;
};
struct Traversal {
    std::vector<std::pair<uint32_t, std::string>> dirs; // end index, path
    std::vector<ManifestEntry> manifest;
    uint32_t sentinels = 0;
    bool ok = true;
    char message[256] = {};
};
// The reader's walk callback over a Traversal (context).
uint32_t import_traversal_visit(uint32_t index, int32_t kind, const char* name, uint32_t value,
                                void* context);

// Workers.
void import_disc_image_worker(std::string source, std::string destination, SDL_IOStream* stream);
void import_extracted_folder_worker(std::string source, std::string destination);

// A printf into a fixed text, cut at a UTF-8 character boundary.
void cut_copy(char* out, size_t size, const char* text);

} // namespace content
