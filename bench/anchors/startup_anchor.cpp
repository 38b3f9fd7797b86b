// The program as a player meets it: start-up to the first frame headless and in a window, the
// CPU an idle title screen takes, and how long a sound effect takes from the stylus to the
// audio device. The program runs as a child; the window rows run it on a virtual X display
// (Xvfb) with SDL's disk audio driver writing to /dev/null, which takes buffers at the pace of
// a sound card. The goals are absolute: the anchor column says "goal" and the ratio is ours
// over the goal.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/anchors/anchors.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

// Where the child finds the descriptors it reports on.
const int kMarkFd = 3;  // the program's first frame (PAVONIX_FIRST_FRAME_FD)
const int kProbeFd = 4; // the SDL probe's lines (PAVONIX_PROBE_FD)

double Now(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void SleepFor(double seconds) {
    timespec t{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    nanosleep(&t, nullptr);
}

struct Child {
    pid_t pid = -1;
    int mark = -1;  // read end of the first-frame pipe
    int probe = -1; // read end of the probe's pipe
    double started = 0;
    std::string probeText; // what the probe said so far
};

// Starts the program with args; env is added to this environment, less what would change the
// child's run (its home, display and SDL's drivers).
bool Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, bool probe,
           Child* c) {
    int mark[2], lines[2] = {-1, -1};
    if (pipe2(mark, O_CLOEXEC) != 0) return false;
    if (probe && pipe2(lines, O_CLOEXEC) != 0) return false;
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        static const char* const kDropped[] = {"HOME=", "DISPLAY=", "SDL_", "PAVONIX_",
                                               "LD_PRELOAD="};
        bool drop = false;
        for (const char* d : kDropped)
            drop = drop || std::strncmp(*e, d, std::strlen(d)) == 0;
        if (!drop) vars.push_back(*e);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    vars.push_back("PAVONIX_FIRST_FRAME_FD=" + std::to_string(kMarkFd));
    if (probe) vars.push_back("PAVONIX_PROBE_FD=" + std::to_string(kProbeFd));
    std::vector<char*> envp, argv;
    for (std::string& v : vars)
        envp.push_back(&v[0]);
    envp.push_back(nullptr);
    std::vector<std::string> all = args;
    all.insert(all.begin(), PAVONIX_EXECUTABLE);
    for (std::string& a : all)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, mark[1], kMarkFd);
    if (probe) posix_spawn_file_actions_adddup2(&fa, lines[1], kProbeFd);
    c->started = Now();
    int rc = posix_spawn(&c->pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(mark[1]);
    if (probe) close(lines[1]);
    c->mark = mark[0];
    c->probe = lines[0];
    return rc == 0;
}

// Seconds from the start to the first frame; negative when none came within 10 s.
double WaitFirstFrame(Child* c) {
    pollfd p{c->mark, POLLIN, 0};
    char byte;
    if (poll(&p, 1, 10000) != 1 || read(c->mark, &byte, 1) != 1) return -1;
    return Now() - c->started;
}

// Reads what the probe has said, waiting up to timeout seconds for more.
void ReadProbe(Child* c, double timeout) {
    pollfd p{c->probe, POLLIN, 0};
    char buf[4096];
    while (poll(&p, 1, int(timeout * 1000)) == 1) {
        ssize_t n = read(c->probe, buf, sizeof buf);
        if (n <= 0) return;
        c->probeText.append(buf, size_t(n));
        timeout = 0;
    }
}

// Ends the child as the desktop would and waits for it; true when it ended well.
bool Finish(Child* c, bool terminate) {
    if (terminate) kill(c->pid, SIGTERM);
    int status = 0;
    bool ok =
        waitpid(c->pid, &status, 0) == c->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    close(c->mark);
    if (c->probe >= 0) close(c->probe);
    return ok;
}

// The CPU time every thread of the child has had, in seconds.
double ChildCpu(pid_t pid) {
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        FILE* f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r");
        unsigned long long ns = 0;
        if (f && std::fscanf(f, "%llu", &ns) == 1) total += 1e-9 * double(ns);
        if (f) std::fclose(f);
    }
    closedir(d);
    return total;
}

BenchFigure Figure(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return BenchFigure{v[v.size() / 2], v.front(), v.back()};
}

void AddRow(std::vector<BenchRow>* table, const char* work, double goal, const char* unit,
            const std::vector<double>& values, double scale) {
    char goalText[32];
    std::snprintf(goalText, sizeof goalText, "%g %s", goal, unit);
    BenchFigure f = Figure(values);
    table->push_back(BenchRow{work, "goal", goalText, BenchFormat(f, scale, false, unit),
                              f.median * scale / goal, "<= 1.0", true});
}

void Fail(const char* what) {
    std::printf("bench: %s\n", what);
}

// --- headless -------------------------------------------------------------------------------

void HeadlessStartup(std::vector<BenchRow>* table) {
    std::string home = TestTempDir(), script = home + "/end.txt";
    TestWriteFile(script, "wait 10\n");
    std::vector<std::string> args = {"--headless", "--home", home, "--script", script};
    std::vector<double> times;
    // The first run makes the stores; the player's every later start finds them.
    for (int round = 0; round < 16; ++round) {
        Child c;
        if (!Spawn(args, {}, false, &c)) return Fail("cannot start the program");
        double t = WaitFirstFrame(&c);
        if (!Finish(&c, false) || t < 0) return Fail("the headless start-up failed");
        if (round > 0) times.push_back(t);
    }
    AddRow(table, "start-up to the first frame, headless", 8, "ms", times, 1e3);
}

// --- the window -----------------------------------------------------------------------------

struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
};

// A virtual X display of its own, on a number the server picks.
bool StartDisplay(VirtualDisplay* d) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    int rc = posix_spawnp(&d->pid, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    char number[16] = {0};
    pollfd p{fds[0], POLLIN, 0};
    bool ok = rc == 0 && poll(&p, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0;
    close(fds[0]);
    d->name = std::string(":") + std::to_string(std::atoi(number));
    return ok;
}

void StopDisplay(VirtualDisplay* d) {
    if (d->pid <= 0) return;
    kill(d->pid, SIGTERM);
    waitpid(d->pid, nullptr, 0);
}

std::vector<std::string> WindowEnv(const VirtualDisplay& d) {
    return {"DISPLAY=" + d.name, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null",
            "LD_PRELOAD=" PAVONIX_SDL_PROBE};
}

// The seconds of the probe's set-up lines that ended before the first frame.
double SetupBefore(const std::string& text, double firstFrame) {
    double total = 0;
    for (size_t at = text.find("setup "); at != std::string::npos;
         at = text.find("setup ", at + 1)) {
        long long b = 0, e = 0;
        if (std::sscanf(text.c_str() + at, "setup %lld %lld", &b, &e) != 2) continue;
        if (1e-9 * double(e) <= firstFrame) total += 1e-9 * double(e - b);
    }
    return total;
}

void WindowStartup(const VirtualDisplay& d, std::vector<BenchRow>* table) {
    std::string home = TestTempDir();
    std::vector<std::string> args = {"--home", home, "--windowed", "--scale", "1"};
    std::vector<double> times;
    for (int round = 0; round < 8; ++round) {
        Child c;
        if (!Spawn(args, WindowEnv(d), true, &c)) return Fail("cannot start the program");
        double t = WaitFirstFrame(&c);
        ReadProbe(&c, 0.05);
        double setup = SetupBefore(c.probeText, c.started + t);
        if (!Finish(&c, true) || t < 0) return Fail("the windowed start-up failed");
        if (round > 0) times.push_back(t - setup);
    }
    AddRow(table, "start-up to the first frame in the window, SDL's set-up excluded", 30, "ms",
           times, 1e3);
}

void IdleCpu(const VirtualDisplay& d, std::vector<BenchRow>* table) {
    std::string home = TestTempDir();
    Child c;
    if (!Spawn({"--home", home, "--windowed", "--scale", "1"}, WindowEnv(d), true, &c))
        return Fail("cannot start the program");
    if (WaitFirstFrame(&c) < 0) {
        Finish(&c, true);
        return Fail("the window did not show");
    }
    SleepFor(1.0); // the title screen settles
    // Three spans of a ten-second stay on the title screen.
    std::vector<double> shares;
    double cpu = ChildCpu(c.pid), wall = Now();
    for (int span = 0; span < 3; ++span) {
        SleepFor(10.0 / 3);
        double cpu2 = ChildCpu(c.pid), wall2 = Now();
        shares.push_back((cpu2 - cpu) / (wall2 - wall));
        cpu = cpu2;
        wall = wall2;
    }
    if (!Finish(&c, true)) return Fail("the idle program did not end well");
    AddRow(table, "CPU while idle on the title screen (window)", 1, "%", shares, 100);
}

// The X window the program shows, and where its device screen's top left lies on the root.
bool FindWindow(::Display* x, int* left, int* top) {
    Window root = DefaultRootWindow(x), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
        if (a.width != 240 || a.height != 320) continue;
        Window child;
        found = XTranslateCoordinates(x, children[i], root, 0, 0, left, top, &child) != 0;
    }
    if (children) XFree(children);
    return found;
}

// Waits for the probe's next line of the kind after time after; its time, or negative.
double NextProbe(Child* c, const char* kind, double after, double timeout) {
    double end = Now() + timeout;
    for (;;) {
        for (size_t at = c->probeText.find(kind); at != std::string::npos;
             at = c->probeText.find(kind, at + 1)) {
            long long t = 0;
            if (std::sscanf(c->probeText.c_str() + at + std::strlen(kind), "%lld", &t) == 1 &&
                1e-9 * double(t) > after)
                return 1e-9 * double(t);
        }
        double left = end - Now();
        if (left <= 0) return -1;
        ReadProbe(c, left);
    }
}

// Whether the device is being handed sound now, by the probe's last word.
bool Sounding(Child* c) {
    ReadProbe(c, 0);
    size_t sound = c->probeText.rfind("sound "), quiet = c->probeText.rfind("quiet ");
    return sound != std::string::npos && (quiet == std::string::npos || quiet < sound);
}

// Waits up to two seconds for the sound to end; false when it goes on.
bool WaitQuiet(Child* c) {
    for (int wait = 0; Sounding(c); ++wait) {
        if (wait == 200) return false;
        SleepFor(0.01);
    }
    return true;
}

// A home with the music off and an Easy game under way (paused when the program starts), made
// by the headless program; the lift of a piece is then the only sound a press makes.
bool PrepareGame(const std::string& home) {
    std::string script = home + "/prepare.txt";
    TestWriteFile(script, "seed 5\nwait 1000\ntap 113 281\nwait 300\ntap 30 215\nwait 800\n"
                          "key a\nwait 300\nkey enter\nwait 800\ntap 120 140\nwait 800\n"
                          "tap 120 140\nwait 800\ntap 30 215\nwait 500\n");
    Child c;
    if (!Spawn({"--headless", "--home", home, "--script", script}, {}, false, &c)) return false;
    return Finish(&c, false);
}

void Latency(const VirtualDisplay& d, std::vector<BenchRow>* table) {
    std::string home = TestTempDir();
    if (!PrepareGame(home)) return Fail("cannot prepare the game for the latency line");
    ::Display* x = XOpenDisplay(d.name.c_str());
    if (!x) return Fail("cannot open the virtual display");
    Child c;
    std::vector<double> latencies;
    int left = 0, top = 0;
    bool ok = Spawn({"--home", home, "--windowed", "--scale", "1"}, WindowEnv(d), true, &c) &&
              WaitFirstFrame(&c) >= 0;
    SleepFor(0.5);
    ok = ok && FindWindow(x, &left, &top);
    if (ok) {
        // The game comes back paused: P plays on.
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_p), True, 0);
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_p), False, 0);
        XFlush(x);
        SleepFor(0.5);
    }
    ok = ok && WaitQuiet(&c);
    // A press on a piece lifts it (the lift's sound); the release at the same place puts it
    // back (another sound), and the next press waits for silence.
    for (int press = 0; ok && press < 9; ++press) {
        XTestFakeMotionEvent(x, -1, left + 57, top + 26 + 51, 0);
        XFlush(x);
        SleepFor(0.05);
        double t0 = Now();
        XTestFakeButtonEvent(x, 1, True, 0);
        XFlush(x);
        double heard = NextProbe(&c, "sound ", t0, 1.0);
        SleepFor(0.1);
        XTestFakeButtonEvent(x, 1, False, 0);
        XFlush(x);
        ok = heard > 0;
        if (ok) latencies.push_back(heard - t0);
        SleepFor(0.5);
        ok = ok && WaitQuiet(&c);
    }
    XCloseDisplay(x);
    bool ended = c.pid > 0 && Finish(&c, true);
    if (!ok || !ended || latencies.size() < 9) return Fail("the latency line failed");
    AddRow(table, "sound-effect latency, stylus press to the device, median", 60, "ms", latencies,
           1e3);
    double worst = 1e3 * *std::max_element(latencies.begin(), latencies.end());
    char ours[32];
    std::snprintf(ours, sizeof ours, "%.1f ms", worst);
    table->push_back(BenchRow{"sound-effect latency, stylus press to the device, worst of 9",
                              "goal", "100 ms", ours, worst / 100, "<= 1.0", true});
}

} // namespace

void BenchStartup(std::vector<BenchRow>* table) {
    HeadlessStartup(table);
    VirtualDisplay d;
    if (!StartDisplay(&d)) {
        StopDisplay(&d);
        return Fail("cannot start Xvfb for the window lines");
    }
    WindowStartup(d, table);
    IdleCpu(d, table);
    Latency(d, table);
    StopDisplay(&d);
}
