// Host files: reading, and replacing a file as a whole through a temporary file beside it.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/host/host.h"

struct PlatHostFileRec {
    int fd;
    bool replacing;
    bool failed;         // a write failed: the commit must not replace the old file
    std::string path;    // the file's final place
    std::string tmpPath; // where a replacement grows
};

// Kept per thread: the audio thread never touches files, but a failure must be read by the
// thread that had it.
static thread_local int t_lastError;

static bool _Fail(void) {
    t_lastError = errno ? errno : EIO;
    return false;
}

int PlatHostLastError(void) {
    return t_lastError;
}

const char* PlatHostLastErrorText(void) {
    return t_lastError ? std::strerror(t_lastError) : "";
}

bool PlatHostFileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatHostCanRead(const char* path) {
    return access(path, R_OK) == 0;
}

bool PlatHostFolderExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatHostMakeFolders(const char* path) {
    std::string p = path;
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return _Fail();
        }
    }
    if (!PlatHostFolderExists(path)) return _Fail();
    t_lastError = 0;
    return true;
}

bool PlatHostRename(const char* from, const char* to) {
    if (std::rename(from, to) != 0) return _Fail();
    t_lastError = 0;
    return true;
}

bool PlatHostRemoveFile(const char* path) {
    if (unlink(path) == 0 || errno == ENOENT) return true;
    _Fail();
    return false;
}

bool PlatHostMakeTempFolder(char* out, size_t cap) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/pavonix-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data()) || std::strlen(name.data()) + 1 > cap) return false;
    std::memcpy(out, name.data(), std::strlen(name.data()) + 1);
    return true;
}

void PlatHostRemoveTree(const char* path) {
    if (DIR* dir = opendir(path)) {
        while (dirent* e = readdir(dir)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            std::string child = std::string(path) + "/" + e->d_name;
            struct stat st;
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                PlatHostRemoveTree(child.c_str());
            else
                unlink(child.c_str());
        }
        closedir(dir);
    }
    rmdir(path);
}

bool PlatHostAbsolutePath(const char* path, char* out, size_t cap) {
    char real[PATH_MAX];
    if (!realpath(path, real) || std::strlen(real) + 1 > cap) return false;
    std::memcpy(out, real, std::strlen(real) + 1);
    return true;
}

uint8_t* PlatHostReadFile(const char* path, size_t* size) {
    *size = 0;
    PlatHostFile f = PlatHostOpenRead(path);
    if (!f) return nullptr;
    int64_t length = PlatHostSize(f);
    uint8_t* data = length >= 0 ? static_cast<uint8_t*>(std::malloc(size_t(length) + 1)) : nullptr;
    int64_t got = data ? PlatHostRead(f, data, size_t(length)) : -1;
    PlatHostClose(f);
    if (got != length) {
        std::free(data);
        return nullptr;
    }
    *size = size_t(length);
    return data;
}

void PlatHostFreeFile(uint8_t* data) {
    std::free(data);
}

PlatHostFile PlatHostOpenRead(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        _Fail();
        return nullptr;
    }
    PlatHostFile f = new (std::nothrow) PlatHostFileRec{fd, false, false, path, ""};
    if (!f) close(fd);
    return f;
}

int64_t PlatHostRead(PlatHostFile file, void* buffer, size_t bytes) {
    if (!file || file->replacing) return -1;
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = read(file->fd, static_cast<char*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            _Fail();
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

bool PlatHostSeek(PlatHostFile file, int64_t offset, PlatSeek whence) {
    if (!file) return false;
    int w = whence == PLAT_SEEK_SET ? SEEK_SET : whence == PLAT_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return lseek(file->fd, off_t(offset), w) >= 0;
}

int64_t PlatHostTell(PlatHostFile file) {
    return file ? int64_t(lseek(file->fd, 0, SEEK_CUR)) : -1;
}

int64_t PlatHostSize(PlatHostFile file) {
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0) return -1;
    return int64_t(st.st_size);
}

void PlatHostClose(PlatHostFile file) {
    if (!file) return;
    close(file->fd);
    if (file->replacing) unlink(file->tmpPath.c_str());
    delete file;
}

// The name of a replacement's temporary file: the clean-up below recognises it by the
// ".tmp." and the number of the process that made it.
static std::string _TemporaryName(const std::string& path) {
    return path + ".tmp." + std::to_string(getpid());
}

static void _SyncFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

PlatHostFile PlatHostBeginReplace(const char* path) {
    std::string p = path;
    std::string tmp = _TemporaryName(p);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        _Fail();
        return nullptr;
    }
    PlatHostFile f = new (std::nothrow) PlatHostFileRec{fd, true, false, p, tmp};
    if (!f) {
        close(fd);
        unlink(tmp.c_str());
        errno = ENOMEM;
        _Fail();
    }
    return f;
}

bool PlatHostWrite(PlatHostFile file, const void* data, size_t bytes) {
    if (!file || !file->replacing) return false;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = write(file->fd, p + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            file->failed = true;
            return _Fail();
        }
        done += size_t(n);
    }
    return true;
}

bool PlatHostCommitReplace(PlatHostFile file, bool durable) {
    if (!file || !file->replacing) return false;
    errno = 0;
    bool ok = !file->failed;
    int error = ok ? 0 : t_lastError;
    if (ok && durable && fsync(file->fd) != 0) {
        ok = false;
        error = errno;
    }
    if (close(file->fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(file->tmpPath.c_str(), file->path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && durable) _SyncFolderOf(file->path);
    if (!ok) unlink(file->tmpPath.c_str());
    t_lastError = ok ? 0 : (error ? error : EIO);
    delete file;
    return ok;
}

void PlatHostAbandonReplace(PlatHostFile file) {
    PlatHostClose(file);
}

bool PlatHostReplaceFile(const char* path, const void* data, size_t size, bool durable) {
    PlatHostFile f = PlatHostBeginReplace(path);
    if (!f) return false;
    PlatHostWrite(f, data, size);
    return PlatHostCommitReplace(f, durable);
}

// One level of subfolders is searched too: the stores of whole files (the replays) sit in a
// folder of their own beside the others.
static void RemoveStaleIn(const std::string& folder, bool descend) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string path = folder + "/" + e->d_name;
        if (descend && e->d_name[0] != '.') {
            struct stat st;
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                RemoveStaleIn(path, false);
                continue;
            }
        }
        const char* tmp = std::strstr(e->d_name, ".tmp.");
        if (!tmp) continue;
        char* end = nullptr;
        long pid = std::strtol(tmp + 5, &end, 10);
        if (pid <= 0 || *end || pid == long(getpid())) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        unlink(path.c_str());
    }
    closedir(dir);
}

void PlatHostRemoveStaleTemporaries(const char* folder) {
    RemoveStaleIn(folder, true);
}
