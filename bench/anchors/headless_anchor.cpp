// Headless play of a whole recorded game: frames per second of the program's own time, the
// machine's other work left out (the CPU time of the run), and per wall-clock second.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

// Runs the program headless on the script with its own user folder; false when it failed.
bool RunHeadless(const std::string& script, const std::string& home, double* cpu, double* wall) {
    // env keeps a pointer into this string, so it has to live until the spawn. The inherited HOME
    // is left out below so that the child sees just this one.
    std::string homeVar = "HOME=" + home;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>(homeVar.c_str()));
    env.push_back(nullptr);
    const char* argv[] = {PAVONIX_EXECUTABLE, "--headless", "--script", script.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char**>(argv), env.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return false;
    int status = 0;
    rusage usage;
    // wait4 reports the usage of this one child, where getrusage would add up the children of all
    // the rounds so far.
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    *wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    *cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void BenchHeadless(std::vector<BenchRow>* table) {
    const std::string replay = PAVONIX_SOURCE_DIR "/tests/replay/easy-drag";
    // The frames the game plays, from the replay's summary.
    std::string summary = TestReadFile(replay + ".summary");
    // The leading newline ties the match to the start of a line, and the 9 added below is the
    // length of the searched text.
    size_t at = summary.find("\nframes: ");
    long frames = at == std::string::npos ? 0 : std::atol(summary.c_str() + at + 9);
    std::vector<double> cpu, wall;
    bool ok = frames > 0;
    // A failed round still appends its rates, but the return after the loop discards them.
    for (int round = 0; ok && round < 5; ++round) {
        double c = 0, w = 0;
        ok = RunHeadless(replay + ".txt", TestTempDir(), &c, &w);
        cpu.push_back(frames / c);
        wall.push_back(frames / w);
    }
    if (!ok) {
        std::printf("bench: the headless run failed\n");
        return;
    }
    // Once sorted, the five rates have their median at index 2 and their extremes at 0 and 4. A
    // median of 12500 gives a ratio of 1.25, which meets the goal.
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    char ours[96], work[96];
    std::snprintf(ours, sizeof ours, "%.0f [%.0f-%.0f] frames/s", cpu[2], cpu[0], cpu[4]);
    std::snprintf(work, sizeof work, "headless play, CPU time (%ld frames)", frames);
    table->push_back(
        BenchRow{work, "200 x real time", "10000 frames/s", ours, cpu[2] / 10000, ">= 1.0", true});
    std::snprintf(ours, sizeof ours, "%.0f [%.0f-%.0f] frames/s", wall[2], wall[0], wall[4]);
    std::snprintf(work, sizeof work, "headless play, wall clock (%ld frames)", frames);
    table->push_back(
        BenchRow{work, "200 x real time", "10000 frames/s", ours, wall[2] / 10000, ">= 1.0", true});
}
