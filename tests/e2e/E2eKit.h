// Whole-client runs: the table server as a child process, a start-up record
// for its first seat, and the client either as its own executable (a child
// process under a name of its own, so its log file is its own) or in this
// process through the framework's run with a table the test can watch.
// Every program here sits in the client's data folder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "tests/tools/table-server/LocalRun.h"
#include "tests/tools/table-server/ServerProcess.h"

namespace e2e {

// Generous: a loaded CI machine may take seconds for what takes milliseconds here.
constexpr int kLongWaitMs = 60000;

inline std::string DataFolder() {
    return platform::files::ExecutableFolder();
}

// The first seat of every table: the client's own.
constexpr int kAreaId = 1;
constexpr int kNumId = 1001;
inline const char* kLogin = "player";

inline std::vector<std::string> FourSeats() {
    return {"--seat", "1:1001:player", "--seat", "1:1002:robot1",
            "--seat", "1:1003:robot2", "--seat", "1:1004:robot3"};
}

// Waits up to ms for a line the server prints that starts with prefix, after
// the ones already taken by earlier waits of this kind; "" on time-out.
class LineWaiter {
public:
    explicit LineWaiter(ServerProcess& server) : m_server(server) {}
    std::string Wait(const std::string& prefix, int ms = kLongWaitMs,
                     const std::function<void()>& meanwhile = {}) {
        const long long end = MonotonicMs() + ms;
        while (MonotonicMs() < end) {
            m_server.Poll();
            const auto& lines = m_server.Lines();
            for (size_t i = m_next; i < lines.size(); ++i)
                if (lines[i].rfind(prefix, 0) == 0) {
                    m_next = i + 1;
                    return lines[i];
                }
            if (meanwhile)
                meanwhile();
            else
                usleep(10000);
        }
        return "";
    }

private:
    ServerProcess& m_server;
    size_t m_next = 0;
};

// Writes SharedData/KEY.rec in the data folder for the first seat; its path.
inline std::string WriteRecord(const std::string& key, int port) {
    return PrepareLocalRun(key, std::to_string(port), kAreaId, kNumId, kLogin, "玩家");
}

// A script file for the server, written beside the test program.
inline std::string WriteScript(const std::string& name, const std::string& text) {
    const std::string path = DataFolder() + name + ".script";
    std::ofstream(path) << text;
    return path;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A process's resident memory (VmRSS) in kB; -1 when it can't be read.
inline long long ResidentKb(pid_t pid) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

// The client executable, started as `NAME KEY` from the data folder. NAME
// is a hard link to the built client, so the log (NAME~0.log beside it) is
// this run's alone while other tests run the client too. The environment is
// this process's, less the variables named in `unset`, plus `environment`;
// what the client prints on stderr is kept in NAME.stderr.
class ClientProcess {
public:
    ClientProcess(const std::string& name, const std::string& key,
                  const std::vector<std::string>& environment,
                  const std::vector<std::string>& unset = {}) {
        m_path = DataFolder() + name;
        unlink(m_path.c_str());
        if (link(CLIENT_PATH, m_path.c_str()) != 0) return;
        m_log = DataFolder() + name + "~0.log";
        unlink(m_log.c_str());
        m_stderr = DataFolder() + name + ".stderr";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string variable = entry.substr(0, entry.find('='));
            if (std::find(unset.begin(), unset.end(), variable) == unset.end())
                env.push_back(entry);
        }
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string keyArg = key;
        char* argv[] = {m_path.data(), keyArg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, m_stderr.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, m_path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ClientProcess() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The exit code once it ends within ms; -1 when it is still running
    // then, -2 when a signal ended it.
    int WaitExit(int ms) {
        const long long end = MonotonicMs() + ms;
        while (m_pid > 0 && !m_exited) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
                break;
            }
            if (MonotonicMs() >= end) return -1;
            usleep(10000);
        }
        return m_exited ? m_status : -1;
    }

    std::string Log() const { return ReadFile(m_log); }
    std::string Stderr() const { return ReadFile(m_stderr); }

private:
    std::string m_path;
    std::string m_log;
    std::string m_stderr;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = -1;
};

// The environment of every client run here: no sound device, no media room.
inline std::vector<std::string> QuietClient(const std::string& window) {
    return {"CLIENT_WINDOW_BACKEND=" + window, "CLIENT_AUDIO_BACKEND=null",
            "CLIENT_MEDIA_BACKEND=none"};
}

}  // namespace e2e
