// Running the program: the command line, the folders, the backend.
#include <cerrno>
#include <cstdarg>
#include <cstdio> // snprintf only
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/platform_internal.h"

static PlatOptions s_options;
static bool s_haveOptions;
static const PlatProgramInfo* s_info;
static const PlatBackend* s_backend;

const PlatOptions* PlatGetOptions(void) {
    return s_haveOptions ? &s_options : nullptr;
}
const PlatProgramInfo* PlatGetProgramInfo(void) {
    return s_info;
}
const PlatBackend* PlatGetBackend(void) {
    return s_backend;
}

const char* PlatConfigFolder(void) {
    return PlatHostConfigFolder();
}
const char* PlatDataFolder(void) {
    return PlatHostDataFolder();
}
const char* PlatShareFolder(void) {
    return PlatHostShareFolder();
}

// Formats one message and writes it to the standard output or error.
static void _Say(bool error, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void _Say(bool error, const char* fmt, ...) {
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    std::string text(n > 0 ? size_t(n) + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(&text[0], text.size(), fmt, again);
    va_end(again);
    va_end(ap);
    if (error)
        PlatHostWriteError(text.c_str());
    else
        PlatHostWriteOutput(text.c_str());
}

static void Usage(const PlatProgramInfo* info) {
    _Say(false,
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
    if (errno || !*s || *end || v < min || v > max) return false;
    *out = v;
    return true;
}

// Parses the command line into s_options. Returns -1 to go on, else an exit code.
static int ParseCommandLine(int argc, char** argv, const PlatProgramInfo* info) {
    s_options = PlatOptions{};
    const char* envHome = PlatHostEnvironment("PAVONIX_HOME");
    if (envHome && *envHome) std::snprintf(s_options.home, sizeof s_options.home, "%s", envHome);
    const char* envDebug = PlatHostEnvironment("PAVONIX_DEBUG_OUTPUT");
    s_options.debugOutput = envDebug && !std::strcmp(envDebug, "1");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool hasValue = false;
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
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
            if (!needValue(&v) || v.empty() || v.size() >= cap) return false;
            std::memcpy(dst, v.c_str(), v.size() + 1);
            return true;
        };
        auto fail = [&](const char* what) {
            _Say(true, "%s: %s (try --help)\n", info->name, what);
            return 2;
        };
        std::string v;
        long long n;
        if (arg == "--help" || arg == "-h") {
            Usage(info);
            return 0;
        } else if (arg == "--version") {
            _Say(false, "%s %s\n", info->name, info->version);
            return 0;
        } else if (arg == "--headless") {
            s_options.headless = true;
        } else if (arg == "--fullscreen") {
            s_options.fullscreen = true;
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
            std::string what = "unknown option '" + std::string(argv[i]) + "'";
            return fail(what.c_str());
        }
        if (hasValue && (arg == "--headless" || arg == "--fullscreen" || arg == "--windowed" ||
                         arg == "--debug-output" || arg == "--verbose"))
            return fail((arg + " takes no value").c_str());
    }
    if (s_options.record[0] && s_options.headless) {
        _Say(true,
             "%s: --record records a session in the window; it cannot be used with --headless\n",
             info->name);
        return 2;
    }
    return -1;
}

static const PlatBackend* ChooseBackend(const PlatProgramInfo* info) {
    const PlatBackend* fallback = nullptr;
    for (const PlatBackend* const* b = info->backends; b && *b; ++b) {
        if ((*b)->headless == s_options.headless) return *b;
        if (!fallback) fallback = *b;
    }
    return s_options.headless ? nullptr : fallback;
}

int PlatRunProgram(int argc, char** argv, const PlatProgramInfo* info) {
    s_info = info;
    int code = ParseCommandLine(argc, argv, info);
    if (code >= 0) return code;
    s_haveOptions = true;
    PlatHostSetUpFolders(info->name, s_options.home);
    if (s_options.verbose)
        _Say(true, "%s: settings in %s, saved games in %s, program files from %s\n", info->name,
             PlatConfigFolder(), PlatDataFolder(), PlatShareFolder());
    PlatHostRemoveStaleTemporaries(PlatConfigFolder());
    if (std::strcmp(PlatDataFolder(), PlatConfigFolder()) != 0)
        PlatHostRemoveStaleTemporaries(PlatDataFolder());
    PlatResetAll();
    PlatSetResourceTable(info->resources, info->resourceCount);
    s_backend = ChooseBackend(info);
    if (!s_backend) {
        _Say(true, "%s: this build has no %s backend\n", info->name,
             s_options.headless ? "headless" : "window");
        return 1;
    }
    if (!s_backend->start(&s_options)) {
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
    s_options = options ? *options : PlatOptions{};
    s_haveOptions = true;
    PlatHostSetUpFolders(info && info->name ? info->name : "pavonix", s_options.home);
    s_backend = backend;
}
