// The whole client as a person starts it: the built client executable
// against the local table server on loopback, from the client's data folder.
//   StartUp          process start to the server's login line, headless
//   IdleAtTable      CPU of one core while the client sits at the table
//                    (nothing moving), headless and in an SDL2 window on Xvfb,
//                    beside a bare process that sleeps 33 ms in a loop (the
//                    frame period with nothing to do) measured the same way
//   ResidentAtTable  the client's resident memory at the table
// Each figure is printed beside its goal, with the ratio (under 1 is inside it).
// CPU time is the scheduler's own count in nanoseconds over every thread
// (/proc/PID/task/*/schedstat): clock ticks of 10 ms cannot show 0.2 %.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "RecordingReporter.h"
#include "tests/e2e/E2eKit.h"

namespace {

// An Xvfb server of the benchmark's own, on a display it picks itself.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",  "tcp",      nullptr};
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = 0;
        close(fds[1]);
        std::string number;
        char c;
        while (m_pid && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~Xvfb() {
        if (m_pid) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

// A table server with four seats and a client logged in at it.
struct SeatedClient {
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<e2e::ClientProcess> client;
    std::string record;
    bool seated = false;

    SeatedClient(const std::string& name, const std::vector<std::string>& environment) {
        std::vector<std::string> args = {"--port", "0", "--room"};
        for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
        server = std::make_unique<ServerProcess>(args);
        const int port = server->Port();
        if (port <= 0) return;
        record = e2e::WriteRecord(name, port);
        client = std::make_unique<e2e::ClientProcess>(name, name, environment);
        e2e::LineWaiter lines(*server);
        seated = client->Started() &&
                 !lines.Wait("client 1 login 1:1001:player result 0", e2e::kLongWaitMs).empty() &&
                 !lines.Wait("client 1 recv 11050", e2e::kLongWaitMs).empty();
    }
    ~SeatedClient() {
        client.reset();
        if (!record.empty()) std::remove(record.c_str());
    }
};

// Nanoseconds on a CPU of every thread of a process; -1 when it can't be read.
long long CpuNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return -1;
    long long total = 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::istringstream fields(e2e::ReadFile(tasks + "/" + entry->d_name + "/schedstat"));
        long long ns = 0;
        if (fields >> ns) total += ns;
    }
    closedir(folder);
    return total;
}

// Percent of one core a process takes over six seconds.
double CpuPercent(pid_t pid) {
    const long long startNs = CpuNs(pid);
    const long long start = MonotonicMs();
    usleep(6000000);
    const long long ns = CpuNs(pid) - startNs;
    const double seconds = (MonotonicMs() - start) / 1000.0;
    return startNs < 0 ? 0 : 100.0 * ns / 1e9 / seconds;
}

// The reference: a child that does nothing but sleep 33 ms at a time.
void BM_IdleBareSleeper(benchmark::State& state) {
    const pid_t child = fork();
    if (child == 0) {
        for (;;) usleep(33000);
    }
    double percent = 0;
    for (auto _ : state) {
        const long long start = MonotonicMs();
        percent = CpuPercent(child);
        state.SetIterationTime((MonotonicMs() - start) / 1000.0);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_IdleBareSleeper)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartUp(benchmark::State& state) {
    std::vector<std::string> args = {"--port", "0", "--room"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    const std::string record = e2e::WriteRecord("bench-startup", port);
    e2e::LineWaiter lines(server);
    int run = 0;
    for (auto _ : state) {
        const long long start = MonotonicMs();
        e2e::ClientProcess client("bench-startup", "bench-startup", e2e::QuietClient("headless"));
        const std::string login = "client " + std::to_string(++run) + " login";
        if (lines.Wait(login, e2e::kLongWaitMs).empty()) {
            state.SkipWithError("the client did not log in");
            break;
        }
        state.SetIterationTime((MonotonicMs() - start) / 1000.0);
    }
    std::remove(record.c_str());
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Percent of one core over six seconds at the table, after a settling second.
void Idle(benchmark::State& state, const std::vector<std::string>& environment) {
    SeatedClient seated("bench-idle", environment);
    if (!seated.seated) {
        state.SkipWithError("the client did not sit down");
        return;
    }
    sleep(1);
    double percent = 0;
    for (auto _ : state) {
        const long long start = MonotonicMs();
        percent = CpuPercent(seated.client->Pid());
        state.SetIterationTime((MonotonicMs() - start) / 1000.0);
    }
    state.counters["cpu_percent"] = percent;
}

void BM_IdleAtTableHeadless(benchmark::State& state) {
    Idle(state, e2e::QuietClient("headless"));
}
BENCHMARK(BM_IdleAtTableHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IdleAtTableXvfb(benchmark::State& state) {
    Xvfb x;
    if (x.Display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    std::vector<std::string> environment = e2e::QuietClient("sdl");
    environment.push_back("DISPLAY=" + x.Display());
    Idle(state, environment);
}
BENCHMARK(BM_IdleAtTableXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResidentAtTable(benchmark::State& state) {
    SeatedClient seated("bench-resident", e2e::QuietClient("headless"));
    if (!seated.seated) {
        state.SkipWithError("the client did not sit down");
        return;
    }
    long long kb = 0;
    for (auto _ : state) {
        sleep(1);
        kb = e2e::ResidentKb(seated.client->Pid());
    }
    state.counters["resident_mb"] = kb / 1024.0;
}
BENCHMARK(BM_ResidentAtTable)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double startUp = reporter.Time("BM_StartUp/iterations:10/manual_time");
    const double idle =
        reporter.Counter("BM_IdleAtTableHeadless/iterations:1/manual_time", "cpu_percent");
    const double idleX =
        reporter.Counter("BM_IdleAtTableXvfb/iterations:1/manual_time", "cpu_percent");
    const double resident = reporter.Counter("BM_ResidentAtTable/iterations:1", "resident_mb");
    const double sleeper =
        reporter.Counter("BM_IdleBareSleeper/iterations:1/manual_time", "cpu_percent");
    std::printf("start-up to logged in: %.1f ms (goal 300 ms, ratio %.2f)\n", startUp,
                startUp / 300);
    std::printf("a bare 33 ms sleeper: %.3f %% of one core\n", sleeper);
    for (auto [where, percent] : {std::pair{"headless", idle}, std::pair{"Xvfb", idleX}}) {
        std::printf(
            "idle at the table, %s: %.3f %% of one core (goal 0.2 %%, ratio %.2f; %.1f x the "
            "bare sleeper)\n",
            where, percent, percent / 0.2, sleeper > 0 ? percent / sleeper : 0);
    }
    std::printf("resident at the table: %.1f MiB (goal 60 MB = %.1f MiB, ratio %.2f)\n", resident,
                60e6 / 1048576, resident / (60e6 / 1048576));
    benchmark::Shutdown();
    return 0;
}
