// The program as a player meets it: start-up to the first frame headless, and in a window from
// the exec to the first pixels on the screen; the window program's memory; the CPU it takes
// idle on the title screen and in play; and how long a sound effect takes from the stylus to
// the audio device. The program runs as a child; the window rows run it on a virtual X display
// (Xvfb) with SDL's disk audio driver writing to /dev/null, which takes buffers at the pace of
// a sound card. The goals are absolute: the anchor column says "goal" and the ratio is ours
// over the goal.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
// Presses of the latency lines.
const int kPresses = 20;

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

// A figure of the child's /proc/PID/status or smaps_rollup, in kB; negative when missing.
double ProcKb(pid_t pid, const char* file, const char* field) {
    std::string path = "/proc/" + std::to_string(pid) + "/" + file;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    size_t n = std::strlen(field);
    while (kb < 0 && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atof(line + n + 1);
    std::fclose(f);
    return kb;
}

// The memory a window program has taken: its peak resident set and the private pages it has
// written, in MB.
struct Memory {
    std::vector<double> peak, dirty;
};

void NoteMemory(pid_t pid, Memory* m) {
    double peak = ProcKb(pid, "status", "VmHWM"),
           dirty = ProcKb(pid, "smaps_rollup", "Private_Dirty");
    if (peak > 0) m->peak.push_back(peak / 1024);
    if (dirty > 0) m->dirty.push_back(dirty / 1024);
}

void AddRow(std::vector<BenchRow>* table, const char* work, double goal, const char* unit,
            const std::vector<double>& values, double scale) {
    char goalText[32];
    std::snprintf(goalText, sizeof goalText, "%g %s", goal, unit);
    BenchFigure f = BenchFigureOf(values);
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
bool StartServer(VirtualDisplay* d) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    // A black root: the window's first pixels are the first that are not black.
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp",      "-br",     nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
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
    d->pid = -1;
}

// A server that can be reached: one that said its number but cannot be opened (another may
// have taken the number from under it on a busy machine) is replaced.
bool StartDisplay(VirtualDisplay* d) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (StartServer(d)) {
            if (::Display* x = XOpenDisplay(d->name.c_str())) {
                XCloseDisplay(x);
                return true;
            }
        }
        StopDisplay(d);
    }
    return false;
}

// The window program's environment; with the probe preloaded, which tells when the sound of an
// effect leaves the audio device.
std::vector<std::string> WindowEnv(const VirtualDisplay& d, bool probe) {
    std::vector<std::string> env = {"DISPLAY=" + d.name, "SDL_AUDIODRIVER=disk",
                                    "SDL_DISKAUDIOFILE=/dev/null"};
    if (probe) env.push_back("LD_PRELOAD=" PAVONIX_SDL_PROBE);
    return env;
}

// The X window the program shows: a top-level window of the device screen's shape; where its
// top left lies on the root, and its scale.
bool FindWindow(::Display* x, int* left, int* top, int* scale) {
    Window root = DefaultRootWindow(x), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
        int s = a.width / 240;
        if (s < 1 || a.width != 240 * s || a.height != 320 * s) continue;
        Window child;
        found = XTranslateCoordinates(x, children[i], root, 0, 0, left, top, &child) != 0;
        *scale = s;
    }
    if (children) XFree(children);
    return found;
}

// Whether the row through the middle of the navigation bar shows anything but black yet.
bool WindowShows(::Display* x, int left, int top, int scale) {
    XImage* row = XGetImage(x, DefaultRootWindow(x), left, top + 13 * scale, unsigned(240 * scale),
                            1, AllPlanes, ZPixmap);
    if (!row) return false;
    bool shows = false;
    for (int i = 0; i < 240 * scale && !shows; ++i)
        shows = (XGetPixel(row, i, 0) & 0xFFFFFF) != 0;
    XDestroyImage(row);
    return shows;
}

// Seconds from the exec to the first pixels of the window on the X screen, watched from the
// display's side; negative when none came within 10 s.
double WaitFirstPixels(::Display* x, Child* c) {
    int left = 0, top = 0, scale = 0;
    bool placed = false;
    while (Now() - c->started < 10) {
        XSync(x, False);
        if (!placed) placed = FindWindow(x, &left, &top, &scale);
        if (placed && WindowShows(x, left, top, scale)) return Now() - c->started;
        SleepFor(0.0005);
    }
    return -1;
}

// The window at the scale a player gets on this display (the largest that fits), started
// again and again, the first start making the stores every later one finds.
void WindowStartup(const VirtualDisplay& d, Memory* memory, std::vector<BenchRow>* table) {
    ::Display* x = XOpenDisplay(d.name.c_str());
    if (!x) return Fail("cannot open the virtual display");
    std::string home = TestTempDir();
    std::vector<std::string> args = {"--home", home};
    std::vector<double> times;
    for (int round = 0; round < 8; ++round) {
        Child c;
        if (!Spawn(args, WindowEnv(d, false), false, &c)) return Fail("cannot start the program");
        double t = WaitFirstPixels(x, &c);
        // A second on the title screen with its music, then what it has taken.
        SleepFor(1.0);
        if (round > 0) NoteMemory(c.pid, memory);
        if (!Finish(&c, true) || t < 0) {
            XCloseDisplay(x);
            return Fail("the windowed start-up failed");
        }
        if (round > 0) times.push_back(t);
    }
    XCloseDisplay(x);
    AddRow(table, "exec to the first pixels on the screen, window", 30, "ms", times, 1e3);
}

// The CPU time of all the child's threads over three spans of ten seconds together.
std::vector<double> CpuShares(pid_t pid) {
    std::vector<double> shares;
    double cpu = ChildCpu(pid), wall = Now();
    for (int span = 0; span < 3; ++span) {
        SleepFor(10.0 / 3);
        double cpu2 = ChildCpu(pid), wall2 = Now();
        shares.push_back((cpu2 - cpu) / (wall2 - wall));
        cpu = cpu2;
        wall = wall2;
    }
    return shares;
}

void IdleCpu(const VirtualDisplay& d, std::vector<BenchRow>* table) {
    std::string home = TestTempDir();
    Child c;
    if (!Spawn({"--home", home}, WindowEnv(d, false), false, &c))
        return Fail("cannot start the program");
    if (WaitFirstFrame(&c) < 0) {
        Finish(&c, true);
        return Fail("the window did not show");
    }
    SleepFor(1.0); // the title screen settles
    std::vector<double> shares = CpuShares(c.pid);
    if (!Finish(&c, true)) return Fail("the idle program did not end well");
    AddRow(table, "CPU while idle on the title screen, window", 1, "%", shares, 100);
}

// Presses and lets go of a key in the window under the pointer.
void TapKey(::Display* x, KeySym key) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), True, 0);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), False, 0);
    XFlush(x);
}

// A home with an Easy game under way (paused when the program starts), made by the headless
// program; the music first switched off when asked, so that the lift of a piece is then the
// only sound a press makes.
bool PrepareGame(const std::string& home, bool music) {
    std::string script = home + "/prepare.txt";
    TestWriteFile(script, std::string("seed 5\nwait 1000\n") +
                              (music ? "" : "tap 113 281\nwait 300\n") +
                              "tap 30 215\nwait 800\n"
                              "key a\nwait 300\nkey enter\nwait 800\ntap 120 140\nwait 800\n"
                              "tap 120 140\nwait 800\ntap 30 215\nwait 500\n");
    Child c;
    if (!Spawn({"--headless", "--home", home, "--script", script}, {}, false, &c)) return false;
    return Finish(&c, false);
}

// A game played on at twice the device screen's size, as the settings leave it (music on):
// the CPU of its bar's sweep, and the memory the program took.
void PlayCpu(const VirtualDisplay& d, Memory* memory, std::vector<BenchRow>* table) {
    std::string home = TestTempDir();
    if (!PrepareGame(home, true)) return Fail("cannot prepare the game for the play line");
    ::Display* x = XOpenDisplay(d.name.c_str());
    if (!x) return Fail("cannot open the virtual display");
    Child c;
    int left = 0, top = 0, scale = 0;
    bool ok = Spawn({"--home", home, "--scale", "2"}, WindowEnv(d, false), false, &c) &&
              WaitFirstPixels(x, &c) >= 0 && FindWindow(x, &left, &top, &scale);
    std::vector<double> shares;
    if (ok) {
        // The game comes back paused: P plays on, and the bar moves once the countdown is over.
        XTestFakeMotionEvent(x, -1, left + 120 * scale, top + 160 * scale, 0);
        XFlush(x);
        SleepFor(0.5); // the window has the focus once the pointer is in it
        TapKey(x, XK_p);
        SleepFor(0.5);
        // A new level waits for a tap on the board; its countdown follows.
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XFlush(x);
        SleepFor(4.0);
        shares = CpuShares(c.pid);
        NoteMemory(c.pid, memory);
    }
    XCloseDisplay(x);
    bool ended = c.pid > 0 && Finish(&c, true);
    if (!ok || !ended) return Fail("the play line failed");
    AddRow(table, "CPU while playing, window at scale 2", 2, "%", shares, 100);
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

void Latency(const VirtualDisplay& d, std::vector<BenchRow>* table) {
    std::string home = TestTempDir();
    if (!PrepareGame(home, false)) return Fail("cannot prepare the game for the latency line");
    ::Display* x = XOpenDisplay(d.name.c_str());
    if (!x) return Fail("cannot open the virtual display");
    Child c;
    std::vector<double> latencies;
    int left = 0, top = 0, scale = 0;
    bool ok = Spawn({"--home", home, "--scale", "2"}, WindowEnv(d, true), true, &c) &&
              WaitFirstPixels(x, &c) >= 0 && FindWindow(x, &left, &top, &scale);
    // On a piece of the board, in device pixels.
    const int pieceX = 57, pieceY = 26 + 51;
    if (ok) {
        // The game comes back paused: P plays on.
        XTestFakeMotionEvent(x, -1, left + pieceX * scale, top + pieceY * scale, 0);
        XFlush(x);
        SleepFor(0.5); // the window has the focus once the pointer is in it
        TapKey(x, XK_p);
        SleepFor(0.5);
    }
    ok = ok && WaitQuiet(&c);
    // A press on a piece lifts it (the lift's sound); the release at the same place puts it
    // back (another sound), and the next press waits for silence. The presses fall at no
    // particular moment of the program's frames and steps.
    for (int press = 0; ok && press < kPresses; ++press) {
        SleepFor(0.05 + 0.0037 * press);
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
    if (!ok || !ended || int(latencies.size()) < kPresses) return Fail("the latency line failed");
    BenchFigure f = BenchFigureOf(latencies);
    char ours[48], work[96];
    std::snprintf(ours, sizeof ours, "%.1f ms", 1e3 * f.median);
    table->push_back(BenchRow{"sound-effect latency, stylus press to the device, median", "", "",
                              ours, 0, "", true});
    std::snprintf(ours, sizeof ours, "%.1f ms", 1e3 * f.max);
    std::snprintf(work, sizeof work,
                  "sound-effect latency, stylus press to the device, worst of %d", kPresses);
    table->push_back(BenchRow{work, "goal", "30 ms", ours, 1e3 * f.max / 30, "<= 1.0", true});
}

// The same presses in the headless program, which keeps the handheld's two buffers of 2000
// samples: the capture of what it played (--audio-out) places every sample on the virtual
// clock, which the script's waits set.
void HeadlessLatency(std::vector<BenchRow>* table) {
    std::string home = TestTempDir(), script = home + "/presses.txt", wav = home + "/out.wav";
    if (!PrepareGame(home, false)) return Fail("cannot prepare the game for the headless latency");
    std::string text = "wait 500\nkey p\nwait 1000\n";
    std::vector<double> pressMs;
    double now = 1500;
    for (int press = 0; press < kPresses; ++press) {
        pressMs.push_back(now);
        int gap = 1200 + 37 * press; // at no particular moment of the steps and buffers
        text += "down 57 51\nwait 100\nup 57 51\nwait " + std::to_string(gap) + "\n";
        now += 100 + gap;
    }
    TestWriteFile(script, text);
    Child c;
    if (!Spawn({"--headless", "--home", home, "--script", script, "--audio-out", wav}, {}, false,
               &c) ||
        !Finish(&c, false))
        return Fail("the headless latency run failed");
    std::string bytes = TestReadFile(wav);
    auto u32 = [&](size_t at) {
        return at + 4 <= bytes.size()
                   ? uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                         uint32_t(uint8_t(bytes[at + 2])) << 16 |
                         uint32_t(uint8_t(bytes[at + 3])) << 24
                   : 0;
    };
    size_t data = bytes.find("data");
    // One opening: the output opened at start-up and stayed open.
    if (data == std::string::npos || u32(44) != 1)
        return Fail("the headless capture is not as read");
    // The script's clock starts with the output's opening at start-up.
    const double rate = u32(24), first = u32(52);
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data() + data + 8);
    const size_t count = (bytes.size() - data - 8) / 2;
    std::vector<double> latencies;
    for (double t : pressMs) {
        size_t at = size_t(t * rate / 1000 + first);
        // Silence before the press, then the lift's first sample within half a second; a press
        // that finds the bar biting (it moves on while the presses go on) is left out.
        bool quiet = at >= 220 && at < count;
        for (size_t k = at - 220; quiet && k < at; ++k)
            quiet = samples[k] == 0;
        size_t heard = at, within = at + size_t(rate / 2); // half a second
        while (heard < count && heard < within && samples[heard] == 0)
            ++heard;
        if (quiet && heard < count && heard < within)
            latencies.push_back(double(heard - at) / rate);
    }
    if (latencies.size() < size_t(kPresses / 2))
        return Fail("the headless latency presses were not heard");
    BenchFigure f = BenchFigureOf(latencies);
    char ours[64], work[128];
    std::snprintf(ours, sizeof ours, "%.1f [%.1f-%.1f] ms", 1e3 * f.median, 1e3 * f.min,
                  1e3 * f.max);
    std::snprintf(work, sizeof work,
                  "sound-effect latency to the device, headless (2 x 2000 samples), %zu presses",
                  latencies.size());
    table->push_back(BenchRow{work, "", "", ours, 0, "", true});
}

// A window of an earlier run may go between the look at the tree and the look at it: the
// harness goes on rather than end as Xlib's own handler would.
int IgnoreXErrors(::Display*, XErrorEvent*) {
    return 0;
}

} // namespace

void BenchStartup(std::vector<BenchRow>* table) {
    HeadlessStartup(table);
    HeadlessLatency(table);
    XSetErrorHandler(IgnoreXErrors);
    VirtualDisplay d;
    if (!StartDisplay(&d)) {
        StopDisplay(&d);
        return Fail("cannot start Xvfb for the window lines");
    }
    Memory memory;
    WindowStartup(d, &memory, table);
    IdleCpu(d, table);
    PlayCpu(d, &memory, table);
    Latency(d, table);
    StopDisplay(&d);
    if (memory.peak.empty() || memory.dirty.empty()) return Fail("no memory figures of the window");
    AddRow(table, "peak memory of the window program (resident)", 40, "MB", memory.peak, 1);
    AddRow(table, "memory the window program wrote (private dirty)", 16, "MB", memory.dirty, 1);
}
