// Files named by device paths, and atomic replacement of whole files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/plat_files.h"
#include "platform/plat_program.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"

struct PlatFileRec {
    int fd;
    bool writing;
    bool failed;         // a write failed: closing must not replace the old file
    std::string path;    // the file's final place
    std::string tmpPath; // where a file being written grows
};

bool PlatMakeFolders(const char* path) {
    std::string p = path;
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

static bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool SyncFolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    fsync(fd);
    close(fd);
    return true;
}

// Splits a device path into its components below the install folder or the root; refuses
// ".." and drive letters. *installRelative tells whether it lies in the install folder.
static bool DeviceComponents(const char16_t* devicePath, std::string* relative,
                             bool* installRelative) {
    char narrow[2048];
    PlatUtf16To8(narrow, sizeof narrow, devicePath);
    std::string path = narrow;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.size() >= 2 && path[1] == ':') return false;
    std::string install;
    if (const PlatProgramInfo* info = PlatGetProgramInfo()) {
        char buf[1024];
        PlatUtf16To8(buf, sizeof buf, info->installDir ? info->installDir : u"");
        install = buf;
        for (char& c : install)
            if (c == '\\') c = '/';
        while (!install.empty() && install.back() == '/')
            install.pop_back();
    }
    *installRelative = false;
    if (!install.empty() && path.size() > install.size() &&
        strncasecmp(path.c_str(), install.c_str(), install.size()) == 0 &&
        path[install.size()] == '/') {
        path = path.substr(install.size() + 1);
        *installRelative = true;
    }
    std::string out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") return false;
        if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
        i = j + 1;
    }
    if (out.empty()) return false;
    // Relative paths and the install folder both live in the data folder.
    if (!*installRelative && !path.empty() && narrow[0] != '\\' && narrow[0] != '/')
        *installRelative = true;
    *relative = out;
    return true;
}

bool PlatMapDevicePath(const char16_t* devicePath, bool forWriting, char* hostPath, size_t cap) {
    std::string rel;
    bool install;
    if (!devicePath || !DeviceComponents(devicePath, &rel, &install)) return false;
    std::string path = std::string(PlatDataFolder()) + "/" + rel;
    if (!forWriting && install && !FileExists(path)) {
        std::string shipped = std::string(PlatShareFolder()) + "/" + rel;
        if (FileExists(shipped)) path = shipped;
    }
    if (path.size() + 1 > cap) return false;
    std::memcpy(hostPath, path.c_str(), path.size() + 1);
    return true;
}

PlatFile PlatFileOpen(const char16_t* devicePath, PlatFileMode mode) {
    char host[4096];
    if (!PlatMapDevicePath(devicePath, mode == PLAT_FILE_WRITE, host, sizeof host)) return nullptr;
    PlatFileRec* f = new PlatFileRec{};
    f->path = host;
    f->writing = mode == PLAT_FILE_WRITE;
    if (f->writing) {
        if (PlatTestFailing(PLAT_FAIL_FILE_WRITE)) {
            delete f;
            return nullptr;
        }
        size_t slash = f->path.find_last_of('/');
        PlatMakeFolders(f->path.substr(0, slash).c_str());
        f->tmpPath = f->path + ".tmp." + std::to_string(getpid());
        f->fd = open(f->tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else {
        f->fd = open(f->path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (f->fd < 0) {
        delete f;
        return nullptr;
    }
    return f;
}

int32_t PlatFileRead(PlatFile file, void* buffer, uint32_t bytes) {
    if (!file || file->writing) return -1;
    uint32_t done = 0;
    while (done < bytes) {
        ssize_t n = read(file->fd, static_cast<char*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += uint32_t(n);
    }
    return int32_t(done);
}

int32_t PlatFileWrite(PlatFile file, const void* buffer, uint32_t bytes) {
    if (!file || !file->writing) return -1;
    uint32_t done = 0;
    while (done < bytes) {
        ssize_t n = write(file->fd, static_cast<const char*>(buffer) + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->failed = true;
            return -1;
        }
        done += uint32_t(n);
    }
    return int32_t(done);
}

bool PlatFileSeek(PlatFile file, int64_t offset, PlatSeek whence) {
    if (!file) return false;
    int w = whence == PLAT_SEEK_SET ? SEEK_SET : whence == PLAT_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return lseek(file->fd, off_t(offset), w) >= 0;
}

int64_t PlatFileTell(PlatFile file) {
    return file ? int64_t(lseek(file->fd, 0, SEEK_CUR)) : -1;
}

int64_t PlatFileSize(PlatFile file) {
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool PlatFileClose(PlatFile file) {
    if (!file) return false;
    bool ok = true;
    if (file->writing) {
        ok = !file->failed && fsync(file->fd) == 0;
        ok = close(file->fd) == 0 && ok;
        ok = ok && std::rename(file->tmpPath.c_str(), file->path.c_str()) == 0;
        if (ok)
            SyncFolderOf(file->path);
        else
            unlink(file->tmpPath.c_str());
    } else {
        close(file->fd);
    }
    delete file;
    return ok;
}

void PlatFileAbandon(PlatFile file) {
    if (!file) return;
    close(file->fd);
    if (file->writing) unlink(file->tmpPath.c_str());
    delete file;
}

// Replaces the file at hostPath with data: temporary file, flush, rename.
bool PlatReplaceHostFile(const char* hostPath, const void* data, size_t size, bool durable) {
    std::string path = hostPath;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) PlatMakeFolders(path.substr(0, slash).c_str());
    std::string tmp = path + ".tmp." + std::to_string(getpid());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += size_t(n);
    }
    ok = ok && (!durable || fsync(fd) == 0);
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (ok && durable) SyncFolderOf(path);
    if (!ok) unlink(tmp.c_str());
    return ok;
}
