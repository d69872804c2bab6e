#pragma once

// A child process for tests that end one in the middle of a save, by POSIX means.

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vermo::store::support {

// Runs `body` in a child process and gives its wait status.
inline int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return status;
}

inline std::string Describe(int status) {
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    return "wait status " + std::to_string(status);
}

} // namespace vermo::store::support
