// The launcher's view of the game content: interrupted publishes resolved first, then the
// configured content folder, else the automatic one beside the executable.
#include "ui/content/content_import.h"
#include "ui/launcher.h"

#include "runtime/disc/dvd_files.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t PATH_BYTES = 1200;

struct ContentView {
    int32_t status = 0; // of the configured root: 0 none, 1 valid, -1 invalid
    bool automatic = false;
    char error[PATH_BYTES] = {};
    char resolved[PATH_BYTES] = {};
};

ContentView g_view;

} // namespace

extern "C" int jbx_launcher_resolve_content(void) {
    const char* root = launcher_config()->content_root;
    if (*root)
        recover_content_transactions(root);
    if (const char* base = SDL_GetBasePath(); base && *base) {
        std::string folder = base;
        if (folder.back() != '/')
            folder += '/';
        if (folder.size() <= 1185)
            recover_content_transactions((folder + "content/TQ4K58").c_str());
    }
    g_view.error[0] = 0;
    if (!*root)
        g_view.status = 0;
    else
        g_view.status =
            dvd_files_validate_root(root, g_view.error, sizeof g_view.error) == 1 ? 1 : -1;
    char files[PATH_BYTES] = {};
    g_view.automatic = dvd_files_root_status(files, sizeof files);
    g_view.resolved[0] = 0;
    if (g_view.status == 1 && strlen(root) < PATH_BYTES) {
        strcpy(g_view.resolved, root);
    } else if (g_view.status == 0 && g_view.automatic) {
        // A configured root that is invalid is not replaced by the automatic one.
        size_t n = strlen(files);
        if (n >= 7 && strcmp(files + n - 6, "/files") == 0)
            files[n - 6] = 0;
        strcpy(g_view.resolved, files);
    }
    return g_view.resolved[0] ? 1 : 0;
}

extern "C" int jbx_launcher_has_content(void) {
    if (launcher_inactive())
        return 1;
    jbx_launcher_resolve_content();
    return g_view.status == 1 || (g_view.status == 0 && g_view.automatic) ? 1 : 0;
}
