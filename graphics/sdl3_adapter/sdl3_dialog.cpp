// The pickers' requests: copied, then answered on a detached thread of their own.
#include "graphics/sdl3_adapter/sdl3_dialog.h"

#include "graphics/sdl3_adapter/sdl3_dialog_backends.h"

#include <SDL2/SDL_syswm.h>

#include <cstdio>
#include <memory>

namespace jbx_sdl3_dialog {

std::string first_line(const std::string& text) {
    return text.substr(0, text.find_first_of(std::string("\n\r\0", 3)));
}

std::vector<std::string> split_list(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

std::vector<std::string> filter_globs(const std::string& pattern) {
    std::vector<std::string> globs;
    for (const std::string& ext : split_list(pattern, ';'))
        if (!ext.empty())
            globs.push_back(ext == "*" ? ext : "*." + ext);
    return globs;
}

} // namespace jbx_sdl3_dialog

namespace {

using namespace jbx_sdl3_dialog;

struct Job {
    SDL_DialogFileCallback callback;
    void* userdata;
    Request request;
};

void answer(const Job& job, const Answer& a) {
    if (a.kind == Answer::Failed) {
        SDL_SetError("%s", a.error.c_str());
        job.callback(job.userdata, nullptr, -1);
        return;
    }
    std::vector<const char*> list;
    for (const std::string& p : a.paths)
        list.push_back(p.c_str());
    list.push_back(nullptr);
    job.callback(job.userdata, list.data(), -1);
}

int run(void* data) {
    std::unique_ptr<Job> job(static_cast<Job*>(data));
    Answer a;
    if (!portal_pick(job->request, &a)) {
        const std::string zenity = find_zenity();
        if (zenity.empty()) {
            a.kind = Answer::Failed;
            a.error = "no file dialog available (install zenity or a desktop portal)";
        } else {
            a = zenity_pick(zenity, job->request);
        }
    }
    answer(*job, a);
    return 0;
}

std::string parent_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    char text[32];
    snprintf(text, sizeof text, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
    return text;
}

void show(SDL_DialogFileCallback callback, void* userdata, SDL_Window* window, Request request) {
    if (!callback)
        return;
    request.parent = parent_of(window);
    auto job = std::make_unique<Job>(Job{callback, userdata, std::move(request)});
    SDL_Thread* thread = SDL_CreateThread(run, "jbx file dialog", job.get());
    if (!thread) {
        answer(*job, Answer{Answer::Failed, {}, std::string("could not start the file dialog: ") + SDL_GetError()});
        return;
    }
    job.release();
    SDL_DetachThread(thread);
}

} // namespace

extern "C" void SDL_ShowOpenFileDialog(SDL_DialogFileCallback callback, void* userdata,
                                       SDL_Window* window, const SDL_DialogFileFilter* filters,
                                       int nfilters, const char* default_location,
                                       bool allow_many) {
    Request request;
    for (int i = 0; filters && i < nfilters; ++i)
        if (filters[i].name && filters[i].pattern)
            request.filters.emplace_back(filters[i].name, filters[i].pattern);
    request.default_location = default_location ? default_location : "";
    request.allow_many = allow_many;
    show(callback, userdata, window, std::move(request));
}

extern "C" void SDL_ShowOpenFolderDialog(SDL_DialogFileCallback callback, void* userdata,
                                         SDL_Window* window, const char* default_location,
                                         bool allow_many) {
    Request request;
    request.folder = true;
    request.default_location = default_location ? default_location : "";
    request.allow_many = allow_many;
    show(callback, userdata, window, std::move(request));
}
