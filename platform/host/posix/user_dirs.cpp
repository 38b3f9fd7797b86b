// The desktop's named folders (pictures, ...), read as xdg-user-dir reads them: the line of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs) first, which is where most
// desktops keep them, then the environment variable of the same name. The file's values are
// shell words in double quotes, "$HOME/Pictures" or an absolute path.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/host/host.h"
#include "platform/host/posix/user_home.h"

// The folder a value of the file names: "$HOME/..." or "/...", the quotes taken off and the
// backslashes' escapes undone; empty for anything else.
static std::string ValueFolder(const std::string& value, const std::string& home) {
    if (value.size() < 2 || value[0] != '"') return "";
    std::string word;
    size_t i = 1;
    for (; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        word += value[i];
    }
    if (i >= value.size()) return ""; // no closing quote
    if (word.compare(0, 5, "$HOME") == 0 && (word.size() == 5 || word[5] == '/'))
        return home.empty() ? "" : home + word.substr(5);
    return word.size() > 0 && word[0] == '/' ? word : "";
}

bool PlatHostUserFolder(const char* name, char* out, size_t cap) {
    if (!name || !out || cap < 2) return false;
    out[0] = 0;
    std::string variable = std::string("XDG_") + name + "_DIR", home = PlatHostUserHome(), folder;
    if (home == "/") home.clear(); // no home: "$HOME/..." names nothing
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string file = config && config[0] == '/' ? std::string(config) : home + "/.config";
    std::ifstream in(file + "/user-dirs.dirs");
    // The file is sourced by a shell: its last line for the name counts.
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos ||
            line.compare(start, variable.size() + 1, variable + "=") != 0)
            continue;
        std::string value = ValueFolder(line.substr(start + variable.size() + 1), home);
        if (!value.empty()) folder = value;
    }
    if (folder.empty()) {
        const char* env = std::getenv(variable.c_str());
        if (env && env[0] == '/') folder = env;
    }
    // A folder set to the home itself is one the desktop has turned off.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder == home || folder.size() >= cap) return false;
    std::snprintf(out, cap, "%s", folder.c_str());
    return true;
}
