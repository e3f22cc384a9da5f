// The pickers through zenity: run without a shell, its first line of output the choice.
#include "graphics/sdl3_adapter/sdl3_dialog_backends.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace jbx_sdl3_dialog {
namespace {

// More output than any path list needs is read and dropped, so zenity never blocks.
constexpr size_t kOutputLimit = 1 << 20;

std::vector<std::string> zenity_arguments(const Request& r) {
    std::vector<std::string> args{"zenity", "--file-selection"};
    if (r.folder)
        args.emplace_back("--directory");
    if (r.allow_many) {
        args.emplace_back("--multiple");
        args.emplace_back("--separator=\n");
    }
    if (!r.default_location.empty())
        args.push_back("--filename=" + r.default_location);
    for (const auto& [name, pattern] : r.filters) {
        std::string globs;
        for (const std::string& glob : filter_globs(pattern))
            globs += (globs.empty() ? "" : " ") + glob;
        args.push_back("--file-filter=" + name + " | " + globs);
    }
    return args;
}

// Reads both pipes to their ends.
void drain(int out_fd, int err_fd, std::string* out, std::string* err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* texts[2] = {out, err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fds[i].fd = -1;
                --open;
            } else if (texts[i]->size() < kOutputLimit) {
                texts[i]->append(buffer, size_t(n));
            }
        }
    }
}

std::string failure(const std::string& what, const std::string& err) {
    const std::string detail = first_line(err);
    return detail.empty() ? what : what + ": " + detail;
}

} // namespace

std::string find_zenity() {
    const char* path = getenv("PATH");
    if (!path)
        return {};
    for (const std::string& dir : split_list(path, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/zenity";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

Answer zenity_pick(const std::string& zenity, const Request& request) {
    Answer answer;
    const std::vector<std::string> args = zenity_arguments(request);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        answer.error = std::string("could not run zenity: ") + strerror(errno);
        return answer;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        answer.error = std::string("could not run zenity: ") + strerror(errno);
        close(out[0]);
        close(out[1]);
        return answer;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, zenity.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    std::string output, errors;
    if (spawned == 0)
        drain(out[0], err[0], &output, &errors);
    close(out[0]);
    close(err[0]);
    if (spawned != 0) {
        answer.error = "could not run " + zenity + ": " + strerror(spawned);
        return answer;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            answer.error = std::string("could not wait for zenity: ") + strerror(errno);
            return answer;
        }
    }
    if (WIFSIGNALED(status)) {
        answer.error = "zenity was ended by signal " + std::to_string(WTERMSIG(status));
        return answer;
    }
    const int code = WEXITSTATUS(status);
    if (code == 1 && output.empty()) {
        answer.kind = Answer::Cancelled;
        return answer;
    }
    if (code != 0) {
        answer.error = failure("zenity failed (exit status " + std::to_string(code) + ")",
                               errors.empty() ? output : errors);
        return answer;
    }
    // The first line is the choice; with many allowed, every non-empty line is one.
    if (!request.allow_many) {
        if (std::string line = first_line(output); !line.empty())
            answer.paths.push_back(line);
    } else {
        output = output.substr(0, output.find('\0'));
        for (size_t start = 0; start < output.size();) {
            const std::string line = first_line(output.substr(start));
            if (!line.empty())
                answer.paths.push_back(line);
            start += line.size() + 1;
        }
    }
    if (answer.paths.empty()) {
        answer.error = failure("zenity gave no path", errors);
        return answer;
    }
    answer.kind = Answer::Chosen;
    return answer;
}

} // namespace jbx_sdl3_dialog
