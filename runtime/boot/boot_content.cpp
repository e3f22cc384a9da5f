#include "runtime/boot/boot_content.h"

#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/config/launcher_config.h"
#include "runtime/disc/dvd_files.h"

#include <cstdio>
#include <string>

namespace {

// "\"folder\" (where it came from: why it is not usable)".
std::string looked_at(const char* folder, const char* origin) {
    char message[DVD_FILES_PATH_BYTES] = "";
    if (dvd_files_validate_root(folder, message, sizeof message) == 1)
        return std::string("\"") + folder + "\" (" + origin + ": not taken)";
    return std::string("\"") + folder + "\" (" + origin + ": " + message + ")";
}

} // namespace

extern "C" bool boot_content_ready(int launcher_active) {
    if (dvd_files_root_status(nullptr, 0))
        return true;
    std::string where;
    const char* root = launcher_config()->content_root;
    if (launcher_active && root[0])
        where = looked_at(root, "game.content_root in jbx_config.json") + " and ";
    const char* base = SDL_GetBasePath();
    char beside[DVD_FILES_PATH_BYTES];
    if (base && *base && dvd_files_join(base, "content/TQ4K58", beside, sizeof beside) == 0)
        where += looked_at(beside, "beside the program");
    else
        where += "no folder beside the program (its folder is unknown or too long)";
    fprintf(stderr,
            "[FATAL] no usable game content: looked at %s -- put the disc's extracted sys/ and "
            "files/ folders into the content folder beside the program, or name a content "
            "folder as "
            "game.content_root in jbx_config.json beside the program (read when jbx starts "
            "without a tick budget)\n",
            where.c_str());
    fflush(stderr);
    return false;
}
