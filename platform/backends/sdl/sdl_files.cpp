// Whole-file writes through a temporary file and a rename, and small reads.
#include "platform/backends/sdl/sdl_files.h"
#include "platform/platform_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The files written here go into folders that must exist already: a session recorded into a
// mistyped folder is reported, not quietly made somewhere new.
static bool FolderExists(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return true;
    std::string dir(path, size_t(slash - path));
    struct stat st;
    return dir.empty() || (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool SdlWriteFileAtomic(const char* path, const char* data, size_t size) {
    return FolderExists(path) && PlatReplaceHostFile(path, data, size, true);
}

bool SdlWriteFileQuick(const char* path, const char* data, size_t size) {
    return FolderExists(path) && PlatReplaceHostFile(path, data, size, false);
}

bool SdlReadSmallFile(const char* path, char* buf, size_t cap) {
    if (cap == 0) return false;
    buf[0] = 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == cap - 1) {
            // Full: anything more means the file does not fit.
            char extra;
            ok = read(fd, &extra, 1) == 0;
            break;
        }
        ssize_t n = read(fd, buf + used, cap - 1 - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        used += size_t(n);
    }
    close(fd);
    buf[ok ? used : 0] = 0;
    return ok;
}

bool SdlMakeFolders(const char* path) {
    return PlatMakeFolders(path);
}
