// Headless play of a whole recorded game: frames per second of the program's own time, the
// machine's other work left out (the CPU time of the run), and per wall-clock second. A run
// whose wall clock lies well above its CPU time spends it waiting, mostly on the disk: the
// run's flushes to the disk and renames are counted (bench/anchors/probe/io_probe.cpp).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/anchors/anchors.h"
#include "tests/support/test_support.h"

// Times a recorded game by running the program as a child process five times and dividing the
// replay's frame count by each run's CPU time and wall time. The count is read from the replay's
// summary; when it is absent or a run fails, a message is printed and the table gets no row.
// Otherwise the medians of the two sets of rates become two rows, each against 10000 frames a
// second.
extern char** environ;

namespace {

const int kProbeFd = 3;

struct HeadlessRun {
    double cpu;
    double wall;
    long syncs;
    long renames;
};

// Runs the program headless on the script with its own user folder; false when it failed.
bool RunHeadless(const std::string& script, const std::string& home, HeadlessRun* run) {
    int lines[2];
    if (pipe2(lines, O_CLOEXEC) != 0) return false;
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        static const char* const kDropped[] = {"HOME=", "PAVONIX_", "LD_PRELOAD="};
        bool drop = false;
        for (const char* d : kDropped)
            drop = drop || std::strncmp(*e, d, std::strlen(d)) == 0;
        if (!drop) vars.push_back(*e);
    }
    vars.push_back("HOME=" + home);
    vars.push_back("LD_PRELOAD=" PAVONIX_IO_PROBE);
    vars.push_back("PAVONIX_PROBE_FD=" + std::to_string(kProbeFd));
    std::vector<char*> env;
    for (std::string& v : vars)
        env.push_back(&v[0]);
    env.push_back(nullptr);
    const char* argv[] = {PAVONIX_EXECUTABLE, "--headless", "--script", script.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, lines[1], kProbeFd);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, const_cast<char**>(argv), env.data());
    posix_spawn_file_actions_destroy(&fa);
    close(lines[1]);
    int status = 0;
    rusage usage;
    bool ok = rc == 0 && wait4(pid, &status, 0, &usage) == pid;
    run->wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run->cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    char said[64] = {0};
    ssize_t n = ok ? read(lines[0], said, sizeof said - 1) : 0;
    close(lines[0]);
    run->syncs = run->renames = -1;
    if (n > 0) std::sscanf(said, "io %ld %ld", &run->syncs, &run->renames);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 && run->syncs >= 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

void BenchHeadless(std::vector<BenchRow>* table) {
    const std::string replay = PAVONIX_SOURCE_DIR "/tests/replay/easy-drag";
    // The frames the game plays, from the replay's summary.
    std::string summary = TestReadFile(replay + ".summary");
    size_t at = summary.find("\nframes: ");
    long frames = at == std::string::npos ? 0 : std::atol(summary.c_str() + at + 9);
    std::vector<double> cpu, wall, share;
    std::vector<long> syncs, renames;
    bool ok = frames > 0;
    for (int round = 0; ok && round < 5; ++round) {
        HeadlessRun run;
        ok = RunHeadless(replay + ".txt", TestTempDir(), &run);
        cpu.push_back(frames / run.cpu);
        wall.push_back(frames / run.wall);
        share.push_back(run.cpu / run.wall);
        syncs.push_back(run.syncs);
        renames.push_back(run.renames);
    }
    if (!ok) {
        std::printf("bench: the headless run failed\n");
        return;
    }
    BenchFigure c = BenchFigureOf(cpu), w = BenchFigureOf(wall);
    char ours[128], work[96], anchor[64];
    std::snprintf(ours, sizeof ours, "%.0f [%.0f-%.0f] frames/s", c.median, c.min, c.max);
    std::snprintf(work, sizeof work, "headless play, CPU time (%ld frames)", frames);
    table->push_back(BenchRow{work, "200 x real time", "10000 frames/s", ours, c.median / 10000,
                              ">= 1.0", true});
    std::snprintf(ours, sizeof ours, "%.0f [%.0f-%.0f] frames/s", w.median, w.min, w.max);
    std::snprintf(work, sizeof work, "headless play, wall clock (%ld frames)", frames);
    table->push_back(BenchRow{work, "200 x real time", "10000 frames/s", ours, w.median / 10000,
                              ">= 1.0", true});
    // The same runs: the wall clock within 10 % of the CPU time.
    std::sort(syncs.begin(), syncs.end());
    std::sort(renames.begin(), renames.end());
    std::snprintf(anchor, sizeof anchor, "%.0f frames/s", c.median);
    std::snprintf(ours, sizeof ours, "%.0f frames/s; %ld fsyncs, %ld renames", w.median,
                  syncs[syncs.size() / 2], renames[renames.size() / 2]);
    table->push_back(BenchRow{"headless whole game, wall clock against CPU time", "its CPU time",
                              anchor, ours, Median(share), ">= 0.90", true});
}
