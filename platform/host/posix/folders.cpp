// The program's folders on a desktop: --home (or $PAVONIX_HOME) holds everything; otherwise
// the XDG configuration folder keeps the settings and the XDG data folder the saved game.
// The shipped files come from $PAVONIX_SHARE_DIR, the folder beside the executable, or the
// build tree.
#include <climits>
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

static std::string FindShareFolder(void) {
    if (const char* env = std::getenv("PAVONIX_SHARE_DIR")) {
        if (*env) return env;
    }
    std::string exe = ExecutableFolder();
    for (const std::string& candidate : {exe + "/share/pavonix", exe + "/../share/pavonix"})
        if (PlatHostFolderExists(candidate.c_str())) return candidate;
#ifdef PAVONIX_BUILD_SHARE_DIR
    return PAVONIX_BUILD_SHARE_DIR;
#else
    return exe;
#endif
}

void PlatHostSetUpFolders(const char* name, const char* home) {
    s_shareFolder = FindShareFolder();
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
