// The program's folders on a desktop: --home (or $PAVONIX_HOME) holds everything; otherwise
// the XDG configuration folder keeps the settings, the XDG data folder the saved game, the
// XDG state folder what the program keeps for itself (the window's placement, the log), and
// the XDG runtime folder, when there is one, the lock of the running copy. As the XDG rules
// say, a relative XDG_* value is ignored; a home folder that is not set comes from the
// password database, never from the current folder.
// The shipped files come from $PAVONIX_SHARE_DIR or from a place relative to the executable.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/posix/user_home.h"

static std::string s_configFolder, s_dataFolder, s_stateFolder, s_runtimeFolder, s_shareFolder;

const char* PlatHostConfigFolder(void) {
    return s_configFolder.c_str();
}
const char* PlatHostDataFolder(void) {
    return s_dataFolder.c_str();
}
const char* PlatHostShareFolder(void) {
    return s_shareFolder.c_str();
}
const char* PlatHostStateFolder(void) {
    return s_stateFolder.c_str();
}
const char* PlatHostRuntimeFolder(void) {
    return s_runtimeFolder.c_str();
}

// An environment variable holding an absolute path; null when it is unset, empty or relative.
static const char* AbsolutePath(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : nullptr;
}

std::string PlatHostUserHome(void) {
    if (const char* home = AbsolutePath("HOME")) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? size_t(size) : 16384);
    passwd entry, *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/"; // an account without a home: the root folder, never the current one
}

static std::string ExecutableFolder(void) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string path(buf);
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

#ifndef PAVONIX_SHARE_FROM_BIN
#define PAVONIX_SHARE_FROM_BIN "../share/pavonix"
#endif

// The program's own files, found from where the program is: beside it in the build tree
// (where the tests also find them, one folder up), at the data folder once installed. Only
// places relative to the executable count, so a copy moved elsewhere never reads a build
// tree's files by chance; when none is there, the program says so and where it looked.
static std::string FindShareFolder(const char* name) {
    if (const char* env = std::getenv("PAVONIX_SHARE_DIR")) {
        if (*env) return env;
    }
    std::string exe = ExecutableFolder();
    // An install that named its data folder absolutely has it there, wherever the program is.
    std::string installed = PAVONIX_SHARE_FROM_BIN[0] == '/' ? std::string(PAVONIX_SHARE_FROM_BIN)
                                                             : exe + "/" PAVONIX_SHARE_FROM_BIN;
    const std::string candidates[] = {exe + "/share/pavonix", installed, exe + "/../share/pavonix"};
    for (const std::string& candidate : candidates)
        if (PlatHostFolderExists(candidate.c_str())) return candidate;
    char text[2048];
    std::snprintf(text, sizeof text,
                  "%s: cannot find the program's files (fonts, help, music) in %s or %s; "
                  "set PAVONIX_SHARE_DIR to their folder\n",
                  name, candidates[0].c_str(), candidates[1].c_str());
    PlatHostWriteError(text);
    return exe;
}

void PlatHostSetUpFolders(const char* name, const char* home) {
    s_shareFolder = FindShareFolder(name);
    s_runtimeFolder.clear();
    if (home && home[0]) {
        s_configFolder = s_dataFolder = s_stateFolder = home;
        return;
    }
    std::string homeDir = PlatHostUserHome();
    if (homeDir == "/") homeDir.clear();
    auto folder = [&](const char* variable, const char* fallback) {
        const char* v = AbsolutePath(variable);
        return (v ? std::string(v) : homeDir + fallback) + "/" + name;
    };
    s_configFolder = folder("XDG_CONFIG_HOME", "/.config");
    s_dataFolder = folder("XDG_DATA_HOME", "/.local/share");
    s_stateFolder = folder("XDG_STATE_HOME", "/.local/state");
    if (const char* runtime = AbsolutePath("XDG_RUNTIME_DIR")) s_runtimeFolder = runtime;
}
