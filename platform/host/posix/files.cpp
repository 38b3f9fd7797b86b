// Host files: reading, and replacing a file as a whole through a temporary file beside it.
//
// A replacement never takes the current file away: the new data grows in a temporary file of
// an unguessable name, opened so that it cannot be a file planted there beforehand or a link,
// and is renamed over the current file in one step. The previous generation (PATH.bak), when
// asked for, is a second name of the old file made before that rename, so the current file is
// there at every moment, old or new.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/host/host.h"

// Reads files through plain descriptors, and replaces them by writing a temporary file that is
// renamed over the old one. One record serves both uses, and its replacing flag decides which
// calls accept it and whether closing deletes the temporary file. A replacement goes from begin
// through any number of writes to either commit or abandon, both of which free the record. A
// failed write is remembered in the record, so the commit refuses. Failures that go through _Fail
// leave their error number in a variable of the calling thread.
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
static thread_local char t_lastErrorPath[4096];

static void SetLastError(int error, const std::string& path) {
    t_lastError = error;
    std::snprintf(t_lastErrorPath, sizeof t_lastErrorPath, "%s", error ? path.c_str() : "");
}

// Records the failure of a call about path (errno, or EIO when it says nothing) and returns
// false.
static bool Fail(const std::string& path) {
    SetLastError(errno ? errno : EIO, path);
    return false;
}

static bool Succeed(void) {
    SetLastError(0, "");
    return true;
}

int PlatHostLastError(void) {
    return t_lastError;
}

const char* PlatHostLastErrorText(void) {
    return t_lastError ? std::strerror(t_lastError) : "";
}

const char* PlatHostLastErrorPath(void) {
    return t_lastError ? t_lastErrorPath : "";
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

int64_t PlatHostFileSize(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

bool PlatHostMakeFolders(const char* path) {
    std::string p = path;
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        std::string part = p.substr(0, i);
        // Made for the player alone; folders that are there already keep their modes.
        if (mkdir(part.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) return Fail(part);
        if (!PlatHostFolderExists(part.c_str())) {
            // Something else by that name ("/dev/null"): the reason is that it is no folder.
            errno = ENOTDIR;
            return Fail(part);
        }
    }
    return Succeed();
}

bool PlatHostRename(const char* from, const char* to) {
    if (std::rename(from, to) != 0) return Fail(from);
    return Succeed();
}

bool PlatHostRemoveFile(const char* path) {
    if (unlink(path) == 0 || errno == ENOENT) return Succeed();
    return Fail(path);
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
    // The extra byte keeps an empty file from asking malloc for 0 bytes, which may give null, the
    // sign of failure. It is not set to anything, so the data is not terminated.
    uint8_t* data = length >= 0 ? static_cast<uint8_t*>(std::malloc(size_t(length) + 1)) : nullptr;
    int64_t got = data ? PlatHostRead(f, data, size_t(length)) : -1;
    PlatHostClose(f);
    // A file that shrank after its size was taken reads short and counts as unreadable.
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
        Fail(path);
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
            Fail(file->path);
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

int64_t PlatHostSize(PlatHostFile file) {
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0) return -1;
    return int64_t(st.st_size);
}

void PlatHostClose(PlatHostFile file) {
    if (!file) return;
    close(file->fd);
    // Closing a replacement that was not committed throws its data away; abandoning relies on
    // this.
    if (file->replacing) unlink(file->tmpPath.c_str());
    delete file;
}

// --- temporary names ------------------------------------------------------------------------

// What marks a temporary file as one of this program's: NAME.pavonix-tmp.PID.RANDOM, with the
// number of the process that made it and eight hexadecimal digits nobody can guess.
static const char kTmpMark[] = ".pavonix-tmp.";
enum { TMP_RANDOM_DIGITS = 8 };

static uint32_t RandomWord(void) {
    uint32_t word = 0;
    if (getentropy(&word, sizeof word) == 0) return word;
    // No entropy to be had: still different from one call and one process to the next.
    static uint32_t counter;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_nsec) ^ (uint32_t(getpid()) << 16) ^ (++counter * 2654435761u);
}

static std::string TemporaryName(const std::string& path) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "%s%ld.%08x", kTmpMark, long(getpid()),
                  unsigned(RandomWord()));
    return path + tail;
}

// Creates a new temporary file beside path for writing, never one that is there already, nor
// through a link; -1 when none can be made.
static int CreateTemporary(const std::string& path, std::string* tmp) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        *tmp = TemporaryName(path);
        int fd = open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Whether name is a temporary file this program made, and the process that made it.
static bool OwnTemporary(const char* name, long* pid) {
    const char* mark = std::strstr(name, kTmpMark);
    if (!mark || mark == name) return false;
    // The last mark counts: a store's own name may hold the words.
    for (const char* next; (next = std::strstr(mark + 1, kTmpMark));)
        mark = next;
    const char* p = mark + sizeof kTmpMark - 1;
    char* end = nullptr;
    *pid = std::strtol(p, &end, 10);
    if (*pid <= 0 || end == p || *end != '.') return false;
    const char* digits = end + 1;
    int n = 0;
    for (; digits[n]; ++n)
        if (!std::strchr("0123456789abcdef", digits[n])) return false;
    return n == TMP_RANDOM_DIGITS;
}

// One level of subfolders is searched too: the replays sit in a folder of their own beside
// the other stores.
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
        long pid = 0;
        if (!OwnTemporary(e->d_name, &pid) || pid == long(getpid())) continue;
        // A copy of the program still running is writing it.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        unlink(path.c_str());
    }
    closedir(dir);
}

void PlatHostRemoveStaleTemporaries(const char* folder) {
    RemoveStaleIn(folder, true);
}

// --- replacing a file -----------------------------------------------------------------------

static std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static void SyncFolderOf(const std::string& path) {
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

static bool WriteAll(int fd, const void* data, size_t bytes) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = write(fd, p + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Copies the file at from to a new temporary file beside to; true with its name in *tmp.
static bool CopyToTemporary(const std::string& from, const std::string& to, std::string* tmp) {
    int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    int out = CreateTemporary(to, tmp);
    bool ok = out >= 0;
    char buf[16384];
    while (ok) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(out, buf, size_t(n));
    }
    close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    if (!ok && out >= 0) unlink(tmp->c_str());
    return ok;
}

// Gives the file at from a second name, to (replacing what was there): a hard link, or a copy
// where the file system has none. The file at from is not touched. False when from is not
// there or neither can be made.
static bool SecondName(const std::string& from, const std::string& to) {
    // Already one (a run stopped between giving it and the rename that follows): a rename of
    // one name of a file over another of the same file would do nothing and leave both.
    struct stat a, b;
    if (stat(from.c_str(), &a) == 0 && lstat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return true;
    std::string tmp;
    bool made = false;
    for (int attempt = 0; attempt < 8 && !made; ++attempt) {
        tmp = TemporaryName(to);
        if (link(from.c_str(), tmp.c_str()) == 0) {
            made = true;
        } else if (errno == ENOENT) {
            return false;
        } else if (errno != EEXIST) {
            made = CopyToTemporary(from, to, &tmp);
            break;
        }
    }
    if (!made) return false;
    if (std::rename(tmp.c_str(), to.c_str()) == 0) return true;
    unlink(tmp.c_str());
    return false;
}

PlatHostFile PlatHostBeginReplace(const char* path) {
    std::string p = path, tmp;
    int fd = CreateTemporary(p, &tmp);
    if (fd < 0) {
        Fail(p);
        return nullptr;
    }
    PlatHostFile f = new (std::nothrow) PlatHostFileRec{fd, true, false, p, tmp};
    if (!f) {
        close(fd);
        unlink(tmp.c_str());
        errno = ENOMEM;
        Fail(p);
    }
    return f;
}

bool PlatHostWrite(PlatHostFile file, const void* data, size_t bytes) {
    if (!file || !file->replacing) return false;
    if (WriteAll(file->fd, data, bytes)) return true;
    file->failed = true;
    return Fail(file->path);
}

bool PlatHostCommitReplace(PlatHostFile file, unsigned flags) {
    if (!file || !file->replacing) return false;
    bool durable = flags & PLAT_HOST_DURABLE;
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
    // The old file keeps a second name before the new one takes its place: a stop at any
    // moment leaves the current file there.
    if (ok && (flags & PLAT_HOST_KEEP_PREVIOUS)) SecondName(file->path, file->path + ".bak");
    if (ok && std::rename(file->tmpPath.c_str(), file->path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && durable) SyncFolderOf(file->path);
    if (!ok) unlink(file->tmpPath.c_str());
    SetLastError(ok ? 0 : (error ? error : EIO), file->path);
    delete file;
    return ok;
}

void PlatHostAbandonReplace(PlatHostFile file) {
    PlatHostClose(file);
}

bool PlatHostReplaceFile(const char* path, const void* data, size_t size, unsigned flags) {
    PlatHostFile f = PlatHostBeginReplace(path);
    if (!f) return false;
    PlatHostWrite(f, data, size);
    return PlatHostCommitReplace(f, flags);
}

bool PlatHostSetAside(const char* path, bool keep, char* keptAt, size_t cap) {
    std::string p = path, aside = p + ".bad";
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) return Fail(p);
    // The newest three are kept: PATH.bad, PATH.bad.1, PATH.bad.2.
    std::rename((aside + ".1").c_str(), (aside + ".2").c_str());
    std::rename(aside.c_str(), (aside + ".1").c_str());
    bool ok = keep ? SecondName(p, aside) : std::rename(p.c_str(), aside.c_str()) == 0;
    if (!ok) return Fail(p);
    if (keptAt && cap > 0) std::snprintf(keptAt, cap, "%s", aside.c_str());
    return Succeed();
}
