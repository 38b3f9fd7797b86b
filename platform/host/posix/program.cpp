// Running the program: the command line, the folders, the backend.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/platform_internal.h"

// Takes the program from its command line to its exit code: options are parsed first, then the
// folders are worked out from them, leftovers are cleared, and a backend is chosen, started, and
// stopped again once the entry function returns. The results stay in these file-wide variables,
// which the getters hand to the rest of the platform. Parsing must come before the folders,
// because the home option overrides the environment's choice. Tests fill the same variables
// directly, without parsing or starting anything.
static PlatOptions s_options;
static bool s_haveOptions;
// Kept as a pointer, not a copy, so the caller's structure has to outlive its use through the
// getter.
static const PlatProgramInfo* s_info;
static const PlatBackend* s_backend;
static std::string s_configFolder, s_dataFolder, s_shareFolder;

// Null until a command line has been accepted, so a run that ends at --help or at a bad option
// never publishes half-parsed options.
const PlatOptions* PlatGetOptions(void) {
    return s_haveOptions ? &s_options : nullptr;
}
const PlatProgramInfo* PlatGetProgramInfo(void) {
    return s_info;
}
// Null before a backend is chosen, after a failed start, and once the backend has stopped.
const PlatBackend* PlatGetBackend(void) {
    return s_backend;
}

// The pointer belongs to the string behind it and may dangle once the folders are set again.
const char* PlatConfigFolder(void) {
    return s_configFolder.c_str();
}
const char* PlatDataFolder(void) {
    return s_dataFolder.c_str();
}
const char* PlatShareFolder(void) {
    return s_shareFolder.c_str();
}

static std::string ExecutableFolder(void) {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string path(buf);
    // "/opt/game/bin/app" gives "/opt/game/bin".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

static bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string FindShareFolder(void) {
    if (const char* env = std::getenv("PAVONIX_SHARE_DIR")) {
        // An explicit folder is taken unchecked; only the guessed places below have to exist.
        if (*env) return env;
    }
    std::string exe = ExecutableFolder();
    for (const std::string& candidate : {exe + "/share/pavonix", exe + "/../share/pavonix"})
        if (IsFolder(candidate)) return candidate;
#ifdef PAVONIX_BUILD_SHARE_DIR
    return PAVONIX_BUILD_SHARE_DIR;
#else
    return exe;
#endif
}

// The folders: --home (or $PAVONIX_HOME) holds everything; otherwise the XDG configuration
// folder keeps the settings and the XDG data folder the saved game.
static void SetFolders(const char* name) {
    s_shareFolder = FindShareFolder();
    // Reads s_options, so the options must be in place before this runs. The given folder is used
    // as it is, without the program's name added, and both kinds of file share it.
    if (s_options.home[0]) {
        s_configFolder = s_dataFolder = s_options.home;
        return;
    }
    const char* home = std::getenv("HOME");
    std::string homeDir = home && *home ? home : ".";
    const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
    const char* xdgData = std::getenv("XDG_DATA_HOME");
    // With HOME=/home/u and no XDG variable, the settings go to /home/u/.config/NAME and the saved
    // game to /home/u/.local/share/NAME.
    s_configFolder =
        (xdgConfig && *xdgConfig ? std::string(xdgConfig) : homeDir + "/.config") + "/" + name;
    s_dataFolder =
        (xdgData && *xdgData ? std::string(xdgData) : homeDir + "/.local/share") + "/" + name;
}

// Temporary files of writes that a killed copy of the program left half done: "NAME.tmp.PID"
// whose process is gone. The file they were to replace is still whole beside them.
static void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    // A folder that does not exist yet, as on a first run, simply has nothing to clear.
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const char* tmp = std::strstr(e->d_name, ".tmp.");
        if (!tmp) continue;
        char* end = nullptr;
        long pid = std::strtol(tmp + 5, &end, 10);
        // Everything after ".tmp." must be one positive number: "save.tmp.412" gives 412, while
        // "save.tmp." gives 0 and "save.tmp.4x" stops at the x, so both are left alone. Positive
        // also matters because kill treats 0 and negative numbers as process groups.
        if (pid <= 0 || *end || pid == long(getpid())) continue;
        // Signal 0 delivers nothing and only tests for the process. Any error but ESRCH, such as
        // EPERM for another user's process, means it may still be alive, so its file stays.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        unlink((folder + "/" + e->d_name).c_str());
    }
    closedir(dir);
}

static void Usage(const PlatProgramInfo* info) {
    std::printf(
        "Usage: %s [OPTION]...\n"
        "%s, a puzzle game: move the pieces to fill the gaps before the bar sweeps over them.\n"
        "\n"
        "  --scale N         show the screen N times its size (default: the largest that fits)\n"
        "  --fullscreen      start in full screen (F11 or Alt+Enter switch)\n"
        "  --windowed        start in a window\n"
        "  --home DIR        keep settings and saved games in DIR (also $PAVONIX_HOME)\n"
        "  --headless        run without a window (for tests and scripts)\n"
        "  --script FILE     drive the headless program from FILE ('-': standard input)\n"
        "  --seed N          seed the random numbers with N\n"
        "  --record FILE     record this session as a headless script\n"
        "  --audio-out FILE  headless: write what is played to FILE (WAV)\n"
        "  --debug-output    print the platform's debug output (also $PAVONIX_DEBUG_OUTPUT=1)\n"
        "  --verbose         say where settings and saved games are read and written\n"
        "  --help            show this help and exit\n"
        "  --version         show the version and exit\n",
        info->name, info->displayName);
}

// long long: a long of 32 bits (wasm, 32-bit hosts) cannot hold every seed.
static bool ParseNumber(const char* s, long long min, long long max, long long* out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // An empty string needs its own test, since strtoll stops at once on the terminator and looks
    // like a clean 0. errno catches values beyond long long, and *end catches trailing text such
    // as "12x".
    if (errno || !*s || *end || v < min || v > max) return false;
    *out = v;
    return true;
}

// Parses the command line into s_options. Returns -1 to go on, else an exit code.
static int ParseCommandLine(int argc, char** argv, const PlatProgramInfo* info) {
    s_options = PlatOptions{};
    const char* envHome = std::getenv("PAVONIX_HOME");
    // Set before the arguments are read, so a later --home replaces it.
    if (envHome && *envHome) std::snprintf(s_options.home, sizeof s_options.home, "%s", envHome);
    const char* envDebug = std::getenv("PAVONIX_DEBUG_OUTPUT");
    s_options.debugOutput = envDebug && !std::strcmp(envDebug, "1");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool hasValue = false;
        size_t eq = arg.find('=');
        // Splits at the first equals sign only, so "--home=/a=b" gives the option "--home" and the
        // value "/a=b".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Takes the value after the equals sign, or else the next argument, moving i past it so
        // the loop does not read it as an option. That argument is taken even when it begins with
        // dashes.
        auto needValue = [&](std::string* out) {
            if (!hasValue) {
                if (i + 1 >= argc) return false;
                value = argv[++i];
            }
            *out = value;
            return true;
        };
        auto copyTo = [&](char* dst, size_t cap) {
            std::string v;
            // Refuses an empty value, and one that would leave no room for the terminator, rather
            // than cutting a path short.
            if (!needValue(&v) || v.empty() || v.size() >= cap) return false;
            std::memcpy(dst, v.c_str(), v.size() + 1);
            return true;
        };
        auto fail = [&](const char* what) {
            std::fprintf(stderr, "%s: %s (try --help)\n", info->name, what);
            // Exit code 2 marks a mistake in the command line; failures to find or start a backend
            // return 1.
            return 2;
        };
        std::string v;
        long long n;
        if (arg == "--help" || arg == "-h") {
            Usage(info);
            return 0;
        } else if (arg == "--version") {
            std::printf("%s %s\n", info->name, info->version);
            return 0;
        } else if (arg == "--headless") {
            s_options.headless = true;
        } else if (arg == "--fullscreen") {
            s_options.fullscreen = true;
            // Each of the two window options clears the other, so the last one given wins.
            s_options.windowed = false;
        } else if (arg == "--windowed") {
            s_options.windowed = true;
            s_options.fullscreen = false;
        } else if (arg == "--debug-output") {
            s_options.debugOutput = true;
        } else if (arg == "--verbose") {
            s_options.verbose = true;
        } else if (arg == "--home") {
            if (!copyTo(s_options.home, sizeof s_options.home))
                return fail("--home needs a folder");
        } else if (arg == "--script") {
            if (!copyTo(s_options.script, sizeof s_options.script))
                return fail("--script needs a file");
            // A script implies a headless run, without --headless being given.
            s_options.headless = true;
        } else if (arg == "--record") {
            if (!copyTo(s_options.record, sizeof s_options.record))
                return fail("--record needs a file");
        } else if (arg == "--audio-out") {
            if (!copyTo(s_options.audioOut, sizeof s_options.audioOut))
                return fail("--audio-out needs a file");
        } else if (arg == "--seed") {
            if (!needValue(&v) || !ParseNumber(v.c_str(), 0, UINT32_MAX, &n))
                return fail("--seed needs a number from 0 to 4294967295");
            s_options.haveSeed = true;
            s_options.seed = uint32_t(n);
        } else if (arg == "--scale") {
            if (!needValue(&v) || !ParseNumber(v.c_str(), 1, 16, &n))
                return fail("--scale needs a whole number from 1 to 16");
            s_options.scale = int(n);
        } else {
            // Quotes argv[i] rather than arg, which has lost any "=value" part by now.
            std::string what = "unknown option '" + std::string(argv[i]) + "'";
            return fail(what.c_str());
        }
        // Only reached by options that did not return above. hasValue is set by the "=" form
        // alone, so "--scale 3" cannot trip it, while "--verbose=1" is refused.
        if (hasValue && (arg == "--headless" || arg == "--fullscreen" || arg == "--windowed" ||
                         arg == "--debug-output" || arg == "--verbose"))
            return fail((arg + " takes no value").c_str());
    }
    // Checked after the loop so the order of the options does not matter; --script counts too, as
    // it sets headless.
    if (s_options.record[0] && s_options.headless) {
        std::fprintf(
            stderr,
            "%s: --record records a session in the window; it cannot be used with --headless\n",
            info->name);
        return 2;
    }
    return -1;
}

static const PlatBackend* ChooseBackend(const PlatProgramInfo* info) {
    const PlatBackend* fallback = nullptr;
    // The list ends with a null pointer, and a null list counts as empty. The first backend of the
    // wanted kind wins, told apart by the name "headless".
    for (const PlatBackend* const* b = info->backends; b && *b; ++b) {
        bool headless = !std::strcmp((*b)->name, "headless");
        if (headless == s_options.headless) return *b;
        if (!fallback) fallback = *b;
    }
    // A headless request is never answered with a window, but a normal run falls back to the first
    // backend listed, even a headless one.
    return s_options.headless ? nullptr : fallback;
}

int PlatRunProgram(int argc, char** argv, const PlatProgramInfo* info) {
    s_info = info;
    int code = ParseCommandLine(argc, argv, info);
    if (code >= 0) return code;
    s_haveOptions = true;
    SetFolders(info->name);
    if (s_options.verbose)
        std::fprintf(stderr, "%s: settings in %s, saved games in %s, program files from %s\n",
                     info->name, s_configFolder.c_str(), s_dataFolder.c_str(),
                     s_shareFolder.c_str());
    RemoveStaleTemporaries(s_configFolder);
    // With one home folder for everything the two paths are equal, and a second scan would be
    // wasted.
    if (s_dataFolder != s_configFolder) RemoveStaleTemporaries(s_dataFolder);
    PlatResetAll();
    PlatSetResourceTable(info->resources, info->resourceCount);
    s_backend = ChooseBackend(info);
    if (!s_backend) {
        std::fprintf(stderr, "%s: this build has no %s backend\n", info->name,
                     s_options.headless ? "headless" : "window");
        return 1;
    }
    if (!s_backend->start(&s_options)) {
        // A backend that did not start is not stopped either; it is only forgotten, so the getter
        // does not offer it.
        s_backend = nullptr;
        return 1;
    }
    code = info->entry(1, 1);
    s_backend->stop();
    s_backend = nullptr;
    return code;
}

// Used by tests that drive the platform without running a whole program.
void PlatTestUseBackend(const PlatBackend* backend, const PlatProgramInfo* info,
                        const PlatOptions* options) {
    s_info = info;
    // Stored before SetFolders, which reads the home folder from it; null options mean default
    // ones.
    s_options = options ? *options : PlatOptions{};
    s_haveOptions = true;
    SetFolders(info && info->name ? info->name : "pavonix");
    // The backend is only recorded: starting and stopping it is left to the caller.
    s_backend = backend;
}
