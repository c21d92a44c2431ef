// Runs the table server as a child process and reads what it prints.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// Starts a server with its stdout and stderr on pipes, so that a test can follow its output while
// it runs. Poll() moves stdout into whole lines, WaitLine() searches those lines, and Port() is a
// WaitLine() for the listening line. Exit() reaps the child and collects stderr, and the
// destructor ends a child that Exit() has not reaped.
extern char** environ;

inline long long MonotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& args) {
        int out[2], err[2];
        // Close-on-exec keeps the pipe ends themselves out of the child; the copies that dup2
        // makes at 1 and 2 stay open there.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<std::string> all = {TABLE_SERVER_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of all, so all must not change before the spawn.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the write ends closed here, Exit() can reach end of file on stderr once the child
        // is gone.
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
        // Only stdout is non-blocking: Poll() must return once the pipe is drained, while Exit()
        // reads stderr to its end.
        fcntl(m_out, F_SETFL, O_NONBLOCK);
    }

    ~ServerProcess() {
        // A reaped pid may belong to another process, so it is not signalled again.
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
        if (m_err >= 0) close(m_err);
    }

    // Reads what has been printed so far into Lines(), without waiting.
    void Poll() {
        char buffer[4096];
        ssize_t n;
        while ((n = read(m_out, buffer, sizeof buffer)) > 0) m_partial.append(buffer, n);
        size_t at;
        // An unfinished line stays for the next call: "ab\ncd" yields "ab" and keeps "cd".
        while ((at = m_partial.find('\n')) != std::string::npos) {
            m_lines.push_back(m_partial.substr(0, at));
            m_partial.erase(0, at + 1);
        }
    }

    // Waits (up to 5 s) for a line that starts with prefix; "" on time-out.
    std::string WaitLine(const std::string& prefix, const std::function<void()>& meanwhile = {}) {
        const long long end = MonotonicMs() + 5000;
        while (MonotonicMs() < end) {
            Poll();
            for (size_t i = m_nSeen; i < m_lines.size(); ++i)
                if (m_lines[i].rfind(prefix, 0) == 0) {
                    // Later waits start after this match, so lines skipped before it are not
                    // matched again; a time-out leaves the position as it was.
                    m_nSeen = i + 1;
                    return m_lines[i];
                }
            if (meanwhile)
                meanwhile();
            else {
                pollfd p{m_out, POLLIN, 0};
                poll(&p, 1, 10);
            }
        }
        return "";
    }

    // The port from the first line, "listening on 127.0.0.1:PORT".
    int Port() {
        const std::string line = WaitLine("listening on 127.0.0.1:");
        return line.empty() ? -1 : std::stoi(line.substr(line.rfind(':') + 1));
    }

    // Waits for the process to end; its exit code, and what it wrote to stderr.
    int Exit(std::string* errText) {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_exited = true;
        char buffer[4096];
        ssize_t n;
        while ((n = read(m_err, buffer, sizeof buffer)) > 0) errText->append(buffer, n);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    pid_t m_pid = -1;
    int m_out = -1, m_err = -1;
    bool m_exited = false;
    std::string m_partial;
    std::vector<std::string> m_lines;
    size_t m_nSeen = 0;
};
