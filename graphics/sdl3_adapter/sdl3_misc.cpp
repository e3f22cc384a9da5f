#include "graphics/sdl3_adapter/sdl3_misc.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

extern "C" bool jbx_SDL3_OpenURL(const char* url) {
    if (!url || !*url) {
        SDL_SetError("Parameter '%s' is invalid", "url");
        return false;
    }
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        SDL_SetError("Couldn't run xdg-open: %s", strerror(rc));
        return false;
    }
    // The opener may wait for the program it starts; it is reaped aside.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
