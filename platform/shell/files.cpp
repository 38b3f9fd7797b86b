// Files named by device paths: where a device path lies on the host, and the files opened by
// it (a file written replaces the old one as a whole when it is committed). A demo writes
// nothing: its files go nowhere, and the player's stay as they were.
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/plat_files.h"
#include "platform/plat_heap.h"
#include "platform/plat_program.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"

struct PlatFileRec {
    PlatHostFile host; // none for a demo's file written to nowhere
    bool writing;
    std::string path; // the host path, for the report of a failed write
};

// The last failed write. A later success leaves it: a save is often several writes, and the
// one that failed is the one to explain.
static std::string s_failedPath, s_failedReason;

void PlatNoteWrite(const char* hostPath, bool ok, const char* reason) {
    if (ok) return;
    // The host knows which path its failed call was about (a folder on the way, or the file).
    const char* failed = reason ? "" : PlatHostLastErrorPath();
    s_failedPath = failed[0] ? failed : hostPath ? hostPath : "";
    s_failedReason = reason ? reason : PlatHostLastErrorText();
    if (s_failedReason.empty()) s_failedReason = "the write failed";
}

bool PlatFileRename(const char16_t* from, const char16_t* to) {
    char hostFrom[4096], hostTo[4096];
    if (!PlatMapDevicePath(from, true, hostFrom, sizeof hostFrom) ||
        !PlatMapDevicePath(to, true, hostTo, sizeof hostTo))
        return false;
    return !PlatDemoRun() && PlatHostRename(hostFrom, hostTo);
}

bool PlatFileSetAside(const char16_t* devicePath, char16_t* keptAt, int cap) {
    char host[4096], kept[4096];
    if (PlatDemoRun() || !PlatMapDevicePath(devicePath, true, host, sizeof host) ||
        !PlatHostSetAside(host, false, kept, sizeof kept))
        return false;
    if (keptAt && cap > 0) PlatUtf8To16(keptAt, size_t(cap), kept);
    return true;
}

bool PlatGetWriteFailure(char16_t* path, int pathCap, char16_t* reason, int reasonCap) {
    if (path && pathCap > 0) PlatUtf8To16(path, size_t(pathCap), s_failedPath.c_str());
    if (reason && reasonCap > 0) PlatUtf8To16(reason, size_t(reasonCap), s_failedReason.c_str());
    return !s_failedReason.empty();
}

bool PlatCheckStoreFolders(char16_t* path, int pathCap, char16_t* reason, int reasonCap) {
    if (PlatDemoRun()) return true;
    for (const char* f : {PlatConfigFolder(), PlatDataFolder()}) {
        std::string probe = std::string(f) + "/.pavonix-write-check";
        bool ok = PlatHostMakeFolders(f);
        if (ok) {
            PlatHostFile h = PlatHostBeginReplace(probe.c_str());
            ok = h != nullptr;
            if (h) PlatHostAbandonReplace(h);
        }
        if (!ok) {
            // The folder itself, or the first folder on its way that failed, with its reason.
            PlatNoteWrite(f, false);
            return PlatGetWriteFailure(path, pathCap, reason, reasonCap), false;
        }
    }
    return true;
}

static char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Whether text begins with prefix, without regard to ASCII case.
static bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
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
    if (!install.empty() && path.size() > install.size() && StartsWithNoCase(path, install) &&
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
    // A copy in the data folder hides the shipped one. If neither exists the data path is still
    // returned with true, so success here does not mean the file exists.
    if (!forWriting && install && !PlatHostFileExists(path.c_str())) {
        std::string shipped = std::string(PlatShareFolder()) + "/" + rel;
        if (PlatHostFileExists(shipped.c_str())) path = shipped;
    }
    if (path.size() + 1 > cap) return false;
    std::memcpy(hostPath, path.c_str(), path.size() + 1);
    return true;
}

PlatFile PlatFileOpen(const char16_t* devicePath, PlatFileMode mode) {
    char host[4096];
    if (!PlatMapDevicePath(devicePath, mode == PLAT_FILE_WRITE, host, sizeof host)) return nullptr;
    bool writing = mode == PLAT_FILE_WRITE;
    if (writing && PlatDemoRun()) return new PlatFileRec{nullptr, true, host};
#if defined(PAVONIX_TEST_HOOKS)
    if (writing && PlatTestFailing(PLAT_FAIL_FILE_WRITE)) {
        PlatNoteWrite(host, false, "No space left on device (a failure made by a test)");
        return nullptr;
    }
#endif
    if (const char* slash = writing ? std::strrchr(host, '/') : nullptr) {
        if (!PlatHostMakeFolders(std::string(host, size_t(slash - host)).c_str())) {
            PlatNoteWrite(host, false);
            return nullptr;
        }
    }
    PlatHostFile h = writing ? PlatHostBeginReplace(host) : PlatHostOpenRead(host);
    if (!h) {
        if (writing) PlatNoteWrite(host, false);
        return nullptr;
    }
    return new PlatFileRec{h, writing, host};
}

bool PlatFileReplace(const char16_t* devicePath, const void* data, uint32_t size, uint32_t flags) {
    PlatFile file = PlatFileOpen(devicePath, PLAT_FILE_WRITE);
    if (!file) return false;
    if (PlatFileWrite(file, data, size) != int32_t(size)) {
        // A short write must not replace the old file with part of the new one.
        PlatFileAbandon(file);
        return false;
    }
    return PlatFileCommit(file, flags);
}

int32_t PlatFileRead(PlatFile file, void* buffer, uint32_t bytes) {
    if (!file || file->writing) return -1;
    return int32_t(PlatHostRead(file->host, buffer, bytes));
}

int32_t PlatFileWrite(PlatFile file, const void* buffer, uint32_t bytes) {
    if (!file || !file->writing) return -1;
    if (!file->host || PlatHostWrite(file->host, buffer, bytes)) return int32_t(bytes);
    PlatNoteWrite(file->path.c_str(), false);
    return -1;
}

int64_t PlatFileSize(PlatFile file) {
    return file ? PlatHostSize(file->host) : -1;
}

bool PlatFileCommit(PlatFile file, uint32_t flags) {
    if (!file) return false;
    bool ok = true;
    if (file->writing && file->host) {
        unsigned host = 0;
        if (flags & PLAT_FILE_DURABLE) host |= PLAT_HOST_DURABLE;
        if (flags & PLAT_FILE_KEEP_PREVIOUS) host |= PLAT_HOST_KEEP_PREVIOUS;
        ok = PlatHostCommitReplace(file->host, host);
        PlatNoteWrite(file->path.c_str(), ok);
    } else if (!file->writing) {
        PlatHostClose(file->host);
    }
    delete file;
    return ok;
}

bool PlatFileClose(PlatFile file) {
    return PlatFileCommit(file, PLAT_FILE_DURABLE);
}

void PlatFileAbandon(PlatFile file) {
    if (!file) return;
    if (!file->writing)
        PlatHostClose(file->host);
    else if (file->host) // a demo's file has nothing to drop
        PlatHostAbandonReplace(file->host);
    delete file;
}

bool PlatRemoveFile(const char16_t* devicePath) {
    char host[4096];
    if (PlatDemoRun()) return true;
    return PlatMapDevicePath(devicePath, true, host, sizeof host) && PlatHostRemoveFile(host);
}

int PlatReadNamedFile(const char* hostPath, uint32_t most, uint8_t** data, uint32_t* size) {
    *data = nullptr;
    *size = 0;
    if (!hostPath || !hostPath[0]) return -1;
    // A folder, a pipe or a device is no file to read whole.
    if (!PlatHostFileExists(hostPath)) return PlatHostCanRead(hostPath) ? -2 : -1;
    PlatHostFile f = PlatHostOpenRead(hostPath);
    if (!f) return -1;
    int64_t length = PlatHostSize(f);
    if (length < 0 || length > int64_t(most)) {
        PlatHostClose(f);
        return length < 0 ? -1 : -2;
    }
    uint8_t* bytes = static_cast<uint8_t*>(PlatAlloc(size_t(length) + 1));
    int64_t got = bytes ? PlatHostRead(f, bytes, size_t(length)) : -1;
    PlatHostClose(f);
    if (got != length) {
        PlatFree(bytes);
        return -1;
    }
    *data = bytes;
    *size = uint32_t(length);
    return 0;
}
