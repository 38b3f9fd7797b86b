// Running the program: the command line, the folders, the backend.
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
#include "platform/plat_time.h"
#include "platform/platform_internal.h"
#include "platform/shell/program_docs.h"

// Runs the whole program from its command line to its exit code. PlatRunProgram parses the
// arguments into the shared options, sets up the folders, resets the platform, then chooses and
// starts a backend, calls the program's entry and stops the backend. The other functions give the
// rest of the platform access to that state, so what they return depends on how far the run has
// come. One option table serves both the parser and the help text. Parsing functions return -1 to
// go on and any other value as the exit code to end with.
static PlatOptions s_options;
static bool s_haveOptions;
static bool s_exitCodeSet;
// Counts only while s_exitCodeSet is true, so that an exit code of 0 can be told from none having
// been set.
static int s_exitCode;
static bool s_openFileTaken;
static const PlatProgramInfo* s_info;
// Null except from just before a backend is started until it has stopped.
static const PlatBackend* s_backend;

// Null until a command line has been accepted, so callers must test it.
const PlatOptions* PlatGetOptions(void) {
    return s_haveOptions ? &s_options : nullptr;
}
const PlatProgramInfo* PlatGetProgramInfo(void) {
    return s_info;
}
bool PlatDemoRun(void) {
    return s_haveOptions && s_options.autoplay;
}

static char s_lastCrashNote[256];

// Uses the state folder, so PlatHostSetUpFolders must have run and s_info must be set first.
static std::string CrashNotePath(void) {
    return std::string(PlatStateFolder()) + "/" + (s_info && s_info->name ? s_info->name : "") +
           ".crashed";
}

void PlatSetCrashNote(const char* note) {
    // The folder is made only when there is a note to keep; an empty or null note passes on
    // without creating anything.
    if (note && note[0]) PlatHostMakeFolders(PlatStateFolder());
    PlatHostSetCrashNote(CrashNotePath().c_str(), note);
}

const char* PlatLastRunCrashNote(void) {
    return s_lastCrashNote;
}
const PlatBackend* PlatGetBackend(void) {
    return s_backend;
}

void PlatSetExitCode(int code) {
    s_exitCodeSet = true;
    s_exitCode = code;
}

void PlatWriteOutput(const char* text) {
    PlatHostWriteOutput(text);
}

bool PlatTakeOpenRequest(char* path, size_t cap) {
    // The file named on the command line is handed out once, ahead of the requests that come from
    // the host.
    if (!s_openFileTaken && s_haveOptions && s_options.openFile[0]) {
        s_openFileTaken = true;
        std::snprintf(path, cap, "%s", s_options.openFile);
        return true;
    }
    return PlatHostTakeOpenRequest(path, cap);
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
const char* PlatStateFolder(void) {
    return PlatHostStateFolder();
}

// Formats one message and writes it to the standard output or error.
static void Say(bool error, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void Say(bool error, const char* fmt, ...) {
    va_list ap, again;
    va_start(ap, fmt);
    // The text is formatted twice, once to measure it and once to write it. The first pass uses up
    // its argument list, so the second needs a copy.
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    // One byte is added for the terminator vsnprintf writes. If the measuring fails, n is negative
    // and the text stays empty.
    std::string text(n > 0 ? size_t(n) + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(&text[0], text.size(), fmt, again);
    va_end(again);
    va_end(ap);
    if (error)
        PlatHostWriteError(text.c_str());
    else
        PlatHostWriteOutput(text.c_str());
}

// The options, in the order --help lists them. The one table drives the parsing, the help
// text, the manual page and the shells' completions (program_docs.cpp), so none of them can
// disagree.
enum OptionId {
    OPT_SCALE,
    OPT_FULLSCREEN,
    OPT_WINDOWED,
    OPT_HOME,
    OPT_HEADLESS,
    OPT_SCRIPT,
    OPT_SEED,
    OPT_RECORD,
    OPT_AUDIO_OUT,
    OPT_AUTOPLAY,
    OPT_VERIFY_REPLAY,
    OPT_DATE,
    OPT_DEBUG_OUTPUT,
    OPT_VERBOSE,
    OPT_GENERATE,
    OPT_HELP,
    OPT_VERSION,
};

// The parser goes by whether value is null: null means the option refuses a value, anything else
// that it needs one.
struct Option {
    OptionId id;
    const char* name;  // "--scale"
    const char* value; // what it takes ("N", "DIR"), or null for none
    const char* help;
};

static const Option kOptions[] = {
    {OPT_SCALE, "--scale", "N", "show the screen N times its size, 1 to 16 (default: to fit)"},
    {OPT_FULLSCREEN, "--fullscreen", nullptr, "start in full screen (F11 or Alt+Enter switch)"},
    {OPT_WINDOWED, "--windowed", nullptr, "start in a window"},
    {OPT_HOME, "--home", "DIR", "keep settings and saved games in DIR (also $PAVONIX_HOME)"},
    {OPT_HEADLESS, "--headless", nullptr, "run without a window (for tests and scripts)"},
    {OPT_SCRIPT, "--script", "FILE", "drive the headless program from FILE ('-': standard input)"},
    {OPT_SEED, "--seed", "N", "seed the random numbers with N, 0 to 4294967295"},
    {OPT_RECORD, "--record", "FILE", "record this session as a headless script"},
    {OPT_AUDIO_OUT, "--audio-out", "FILE", "headless: write what is played to FILE (WAV)"},
    {OPT_AUTOPLAY, "--autoplay", nullptr,
     "let the game play itself until a key or the mouse is used"},
    {OPT_VERIFY_REPLAY, "--verify-replay", "FILE",
     "play the replay FILE headless and say if it comes to what it records (exit 0 yes, 1 no, 2 "
     "not a replay of this program)"},
    {OPT_DATE, "--date", "YYYY-MM-DD", "take today to be that date (UTC) for the daily challenge"},
    {OPT_DEBUG_OUTPUT, "--debug-output", nullptr,
     "print the platform's debug output (also $PAVONIX_DEBUG_OUTPUT=1)"},
    {OPT_VERBOSE, "--verbose", nullptr, "say where settings and saved games are read and written"},
    {OPT_GENERATE, "--generate", "FORMAT",
     "write the manual page or a shell's completion: man, bash, zsh, fish"},
    {OPT_HELP, "--help", nullptr, "show this help and exit"},
    {OPT_VERSION, "--version", nullptr, "show the version and exit"},
};

// Writes the help or the version to the standard output. GNU programs fail when that text
// cannot be written (a full disk, a closed pipe): the exit code says so.
static int FinishOutput(const PlatProgramInfo* info) {
    if (PlatHostFinishOutput()) return 0;
    Say(true, "%s: cannot write to the standard output\n", info->name);
    return 1;
}

// Returns the full number of options even when cap is smaller, and writes at most cap of them, so
// a caller can see that its array was too short.
int PlatListOptions(PlatOptionDoc* out, int cap) {
    int n = 0;
    for (const Option& o : kOptions) {
        if (n < cap) out[n] = PlatOptionDoc{o.name, o.value, o.help};
        ++n;
    }
    return n;
}

static int Usage(const PlatProgramInfo* info) {
    Say(false, "Usage: %s [OPTION]... [REPLAY]\n", info->name);
    if (info->summary) Say(false, "%s, %s.\n", info->displayName, info->summary);
    Say(false, "\n");
    for (const Option& o : kOptions) {
        std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        // The left column is padded to 17, which "--date YYYY-MM-DD" fills exactly. The longer
        // "--verify-replay FILE", at 20, pushes its help text three places to the right.
        Say(false, "  %-17s %s\n", left.c_str(), o.help);
    }
    Say(false, "\nA REPLAY file named after the options is opened and shown.\n"
               "Options may also be written --name=VALUE; -- ends the options.\n");
    if (info->bugReport) Say(false, "\nReport bugs to: %s\n", info->bugReport);
    if (info->homePage) Say(false, "%s home page: <%s>\n", info->displayName, info->homePage);
    return FinishOutput(info);
}

static int Version(const PlatProgramInfo* info) {
    Say(false, "%s %s\n", info->name, info->version);
    if (info->copyright) Say(false, "%s\n", info->copyright);
    if (info->licence) Say(false, "%s\n", info->licence);
    return FinishOutput(info);
}

// A whole number of 32 bits from min to max: decimal digits only (no sign, no space), the
// same on every machine whatever the width of its long.
static bool ParseU32(const std::string& s, uint32_t min, uint32_t max, uint32_t* out) {
    // Ten digits are enough for 4294967295, and any ten digits fit in the 64-bit sum, so it cannot
    // overflow before the range is tested. Leading zeros count towards the ten.
    if (s.empty() || s.size() > 10) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v < min || v > max) return false;
    *out = uint32_t(v);
    return true;
}

// Refuses text that would not fit instead of cutting it short: a buffer of 256 takes up to 255
// characters. Empty text is refused too, which is how an option whose value is missing gets its
// error.
static bool CopyText(const std::string& v, char* dst, size_t cap) {
    if (v.empty() || v.size() >= cap) return false;
    std::memcpy(dst, v.c_str(), v.size() + 1);
    return true;
}

static const Option* FindOption(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// Sets one option. Returns -1 to go on, else an exit code.
static int Apply(const Option& o, const std::string& v, const PlatProgramInfo* info) {
    uint32_t n = 0;
    const char* wrong = nullptr;
    switch (o.id) {
    case OPT_SCALE:
        if (!ParseU32(v, 1, 16, &n)) wrong = "--scale needs a whole number from 1 to 16";
        s_options.scale = int(n);
        break;
    case OPT_FULLSCREEN:
        s_options.fullscreen = true;
        // Each of the two window options clears the other, so the last one given wins.
        s_options.windowed = false;
        break;
    case OPT_WINDOWED:
        s_options.windowed = true;
        s_options.fullscreen = false;
        break;
    case OPT_HOME:
        if (!CopyText(v, s_options.home, sizeof s_options.home)) wrong = "--home needs a folder";
        break;
    case OPT_HEADLESS:
        s_options.headless = true;
        break;
    case OPT_SCRIPT:
        if (!CopyText(v, s_options.script, sizeof s_options.script))
            wrong = "--script needs a file";
        // A script drives the program without a window, so --script turns headless on by itself.
        s_options.headless = true;
        break;
    case OPT_SEED:
        if (!ParseU32(v, 0, UINT32_MAX, &n)) wrong = "--seed needs a number from 0 to 4294967295";
        s_options.haveSeed = true;
        s_options.seed = n;
        break;
    case OPT_RECORD:
        if (!CopyText(v, s_options.record, sizeof s_options.record))
            wrong = "--record needs a file";
        break;
    case OPT_AUDIO_OUT:
        if (!CopyText(v, s_options.audioOut, sizeof s_options.audioOut))
            wrong = "--audio-out needs a file";
        break;
    case OPT_AUTOPLAY:
        s_options.autoplay = true;
        break;
    case OPT_VERIFY_REPLAY:
        if (!CopyText(v, s_options.verifyReplay, sizeof s_options.verifyReplay))
            wrong = "--verify-replay needs a file";
        s_options.headless = true;
        break;
    case OPT_DATE: {
        PlatDate d{};
        if (!PlatParseDate(v.c_str(), &d)) wrong = "--date needs a date written YYYY-MM-DD";
        s_options.haveDate = true;
        s_options.dateYear = d.year;
        s_options.dateMonth = d.month;
        s_options.dateDay = d.day;
        break;
    }
    case OPT_DEBUG_OUTPUT:
        s_options.debugOutput = true;
        break;
    case OPT_VERBOSE:
        s_options.verbose = true;
        break;
    case OPT_GENERATE:
        if (!PlatIsDocFormat(v.c_str())) {
            wrong = "--generate needs one of man, bash, zsh and fish";
            break;
        }
        // The documents, the help and the version end the run here with their own exit code,
        // before any folder is set up or a backend started.
        return PlatWriteProgramDocs(v.c_str(), info);
    case OPT_HELP:
        return Usage(info);
    case OPT_VERSION:
        return Version(info);
    }
    if (!wrong) return -1;
    Say(true, "%s: %s (try --help)\n", info->name, wrong);
    return 2;
}

// Parses the command line into s_options. Returns -1 to go on, else an exit code.
static int ParseCommandLine(int argc, char** argv, const PlatProgramInfo* info) {
    // Starts from defaults, so nothing is left over from an earlier run in the same process.
    s_options = PlatOptions{};
    const char* envHome = PlatHostEnvironment("PAVONIX_HOME");
    // The environment is read before the arguments, so --home replaces the folder given by
    // PAVONIX_HOME.
    if (envHome && *envHome) std::snprintf(s_options.home, sizeof s_options.home, "%s", envHome);
    const char* envDebug = PlatHostEnvironment("PAVONIX_DEBUG_OUTPUT");
    // Only the exact value 1 turns the output on; --debug-output can then add it but not take it
    // away.
    s_options.debugOutput = envDebug && !std::strcmp(envDebug, "1");
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        auto fail = [&](const std::string& what) {
            Say(true, "%s: %s (try --help)\n", info->name, what.c_str());
            return 2;
        };
        if (!optionsEnded && arg == "--") {
            // From here on every argument is an operand, so a replay whose name begins with a dash
            // can still be opened.
            optionsEnded = true;
            continue;
        }
        // Must come before the test of arg[0], which needs at least one character to tell an
        // option from an operand.
        if (arg.empty()) return fail("unexpected argument ''");
        // One operand: a replay to open.
        if (optionsEnded || arg[0] != '-') {
            if (s_options.openFile[0]) return fail("unexpected argument '" + arg + "'");
            if (!CopyText(arg, s_options.openFile, sizeof s_options.openFile))
                return fail("the file name '" + arg + "' is too long");
            continue;
        }
        // The one short option is rewritten to its long form, since the table holds only long
        // names.
        if (arg == "-h") arg = "--help";
        bool hasValue = false;
        size_t eq = arg.find('=');
        // Splits at the first equals sign: "--home=a=b" gives the option "--home" and the value
        // "a=b".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        const Option* o = FindOption(arg);
        // Reports argv[i] and not arg, so the player sees the argument as typed, with any value
        // still attached.
        if (!o) return fail("unknown option '" + std::string(argv[i]) + "'");
        if (o->value && !hasValue) {
            // Takes the next argument whatever it begins with, which is what lets "--script -"
            // name the standard input. With no argument left the value stays empty and Apply
            // rejects it.
            if (i + 1 < argc) value = argv[++i];
        } else if (!o->value && hasValue) {
            return fail(arg + " takes no value");
        }
        int code = Apply(*o, value, info);
        // The first option that ends the run decides the exit code; the arguments after it are not
        // looked at.
        if (code >= 0) return code;
    }
    // Tested after the loop, because the two may come in either order and --script and
    // --verify-replay turn headless on as well.
    if (s_options.record[0] && s_options.headless) {
        Say(true,
            "%s: --record records a session in the window; it cannot be used with --headless\n",
            info->name);
        return 2;
    }
    return -1;
}

// Takes the first backend of the kind asked for. A windowed run that finds none falls back to the
// first in the list, but a headless run gets null, so that it never opens a window by surprise.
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
    s_exitCodeSet = false;
    s_openFileTaken = false;
    // A replay is verified in a world of its own: nothing the player keeps is read or written.
    char privateHome[1024] = "";
    if (s_options.verifyReplay[0]) {
        if (!PlatHostMakeTempFolder(privateHome, sizeof privateHome)) {
            Say(true, "%s: cannot make a folder to verify the replay in\n", info->name);
            return 2;
        }
        // Replaces any --home or PAVONIX_HOME, and so has to come before the folders are set up
        // from it.
        std::snprintf(s_options.home, sizeof s_options.home, "%s", privateHome);
    }
    PlatHostSetUpFolders(info->name, s_options.home);
    if (s_options.verbose)
        Say(true,
            "%s: settings in %s, saved games in %s, the window and the log in %s, program "
            "files from %s\n",
            info->name, PlatConfigFolder(), PlatDataFolder(), PlatStateFolder(), PlatShareFolder());
    PlatHostRemoveStaleTemporaries(PlatConfigFolder());
    // Settings and saved games may share one folder, which then needs clearing only once.
    if (std::strcmp(PlatDataFolder(), PlatConfigFolder()) != 0)
        PlatHostRemoveStaleTemporaries(PlatDataFolder());
    // Needs the folders to be set up, and comes before the entry is called so that the program can
    // ask for the last run's note from its start.
    PlatHostTakeCrashNote(CrashNotePath().c_str(), s_lastCrashNote, sizeof s_lastCrashNote);
    PlatResetAll();
    PlatSetAutoplay(s_options.autoplay);
    PlatSetResourceTable(info->resources, info->resourceCount);
    PlatSetLanguages(info->languages, info->languageCount);
    PlatSetLanguage(PlatSystemLanguage());
    s_backend = ChooseBackend(info);
    if (!s_backend) {
        Say(true, "%s: this build has no %s backend\n", info->name,
            s_options.headless ? "headless" : "window");
        return 1;
    }
    if (!s_backend->start(&s_options)) {
        // PlatGetBackend must not go on returning a backend that failed to start.
        s_backend = nullptr;
        return 1;
    }
    code = info->entry(1, 1);
    // A code given to PlatSetExitCode wins over the one the entry returns, even when it is 0.
    if (s_exitCodeSet) code = s_exitCode;
    s_backend->stop();
    s_backend = nullptr;
    // privateHome is filled only when a replay is verified. Its folder goes last, once the program
    // and the backend have finished with it.
    if (privateHome[0]) PlatHostRemoveTree(privateHome);
    return code;
}

#if defined(PAVONIX_TEST_HOOKS)
// Used by tests that drive the platform without running a whole program.
void PlatTestUseBackend(const PlatBackend* backend, const PlatProgramInfo* info,
                        const PlatOptions* options) {
    s_info = info;
    // The options are copied, so the caller's need not outlive the call; null gives the defaults.
    s_options = options ? *options : PlatOptions{};
    s_haveOptions = true;
    PlatHostSetUpFolders(info && info->name ? info->name : "pavonix", s_options.home);
    // The backend is stored without being started. It may be null, in which case PlatGetMessage
    // ends the loop once nothing is waiting.
    s_backend = backend;
}
#endif
