// Whole-file writes through a temporary file and a rename.
#include "platform/backends/sdl/sdl_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

static bool WriteReplacing(const char* path, const char* data, size_t size, bool sync) {
    char temp[4096];
    int len = std::snprintf(temp, sizeof temp, "%s.%ld.tmp", path, long(getpid()));
    if (len < 0 || size_t(len) >= sizeof temp) return false;
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data, size) && (!sync || fsync(fd) == 0);
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp, path) == 0) return true;
    unlink(temp);
    return false;
}

bool SdlWriteFileAtomic(const char* path, const char* data, size_t size) {
    return WriteReplacing(path, data, size, true);
}

bool SdlWriteFileQuick(const char* path, const char* data, size_t size) {
    return WriteReplacing(path, data, size, false);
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
    char buf[4096];
    size_t len = std::strlen(path);
    if (len == 0 || len >= sizeof buf) return false;
    std::memcpy(buf, path, len + 1);
    for (size_t i = 1; i <= len; ++i) {
        if (buf[i] != '/' && buf[i] != 0) continue;
        char c = buf[i];
        buf[i] = 0;
        if (mkdir(buf, 0755) != 0 && errno != EEXIST) return false;
        buf[i] = c;
    }
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
