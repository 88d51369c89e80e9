// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace quillon::test {

// The user the permission faults run as when the tests run as root (root may write anything).
inline constexpr uid_t kNobody = 65534;

// What the child process saw; fields are separated by '\x1f' on the pipe.
struct ChildReport {
    std::string skipped;  // why the fault could not be set up, if it could not
    std::string told;     // the message or the CLI's stderr
    int code = -1;        // 1 saved, 0 refused (editor); the exit status (CLI)
    std::string after;    // the file's content afterwards ("<none>" when it does not exist)
    std::string names;    // the folder's entries afterwards
    std::string retried;  // the file's content after a save once the fault is gone (space faults)
};

inline std::string Encode(const ChildReport& r) {
    return r.skipped + '\x1f' + r.told + '\x1f' + std::to_string(r.code) + '\x1f' + r.after + '\x1f' +
           r.names + '\x1f' + r.retried;
}

inline ChildReport Decode(const std::string& s) {
    std::vector<std::string> f(1);
    for (char c : s) {
        if (c == '\x1f') {
            f.emplace_back();
        } else {
            f.back() += c;
        }
    }
    f.resize(6);
    return {f[0], f[1], f[2].empty() ? -1 : std::stoi(f[2]), f[3], f[4], f[5]};
}

// Runs `work` in a child process and brings back what it returned. The tests run one per process
// and no other thread is running here, so the child may use the heap and the library freely.
inline std::string InChild(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = work();
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process died";
    return out;
}

}  // namespace quillon::test
