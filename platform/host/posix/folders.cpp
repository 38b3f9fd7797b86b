// The program's folders on a desktop: --home (or $PAVONIX_HOME) holds everything; otherwise
// the XDG configuration folder keeps the settings and the XDG data folder the saved game.
// The shipped files come from $PAVONIX_SHARE_DIR or from a place relative to the executable.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/host/host.h"

static std::string s_configFolder, s_dataFolder, s_shareFolder;

const char* PlatHostConfigFolder(void) {
    return s_configFolder.c_str();
}
const char* PlatHostDataFolder(void) {
    return s_dataFolder.c_str();
}
const char* PlatHostShareFolder(void) {
    return s_shareFolder.c_str();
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
    const std::string candidates[] = {exe + "/share/pavonix", exe + "/" PAVONIX_SHARE_FROM_BIN,
                                      exe + "/../share/pavonix"};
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
    if (home && home[0]) {
        s_configFolder = s_dataFolder = home;
        return;
    }
    const char* userHome = std::getenv("HOME");
    std::string homeDir = userHome && *userHome ? userHome : ".";
    const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
    const char* xdgData = std::getenv("XDG_DATA_HOME");
    s_configFolder =
        (xdgConfig && *xdgConfig ? std::string(xdgConfig) : homeDir + "/.config") + "/" + name;
    s_dataFolder =
        (xdgData && *xdgData ? std::string(xdgData) : homeDir + "/.local/share") + "/" + name;
}
