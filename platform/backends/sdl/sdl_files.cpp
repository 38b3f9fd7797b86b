// Whole-file writes through the host's atomic replacement, and small reads.
#include "platform/backends/sdl/sdl_files.h"

#include <cstring>
#include <string>

#include "platform/host/host.h"

// The files written here go into folders that must exist already: a session recorded into a
// mistyped folder is reported, not quietly made somewhere new.
static bool FolderExists(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return true;
    std::string dir(path, size_t(slash - path));
    return dir.empty() || PlatHostFolderExists(dir.c_str());
}

bool SdlWriteFileAtomic(const char* path, const char* data, size_t size) {
    return FolderExists(path) && PlatHostReplaceFile(path, data, size, true);
}

bool SdlWriteFileQuick(const char* path, const char* data, size_t size) {
    return FolderExists(path) && PlatHostReplaceFile(path, data, size, false);
}

bool SdlReadSmallFile(const char* path, char* buf, size_t cap) {
    if (cap == 0) return false;
    buf[0] = 0;
    PlatHostFile f = PlatHostOpenRead(path);
    if (!f) return false;
    // Up to cap - 1 bytes and one more: that one means the file does not fit.
    int64_t n = PlatHostRead(f, buf, cap - 1);
    char extra;
    bool ok = n >= 0 && (size_t(n) < cap - 1 || PlatHostRead(f, &extra, 1) == 0);
    PlatHostClose(f);
    buf[ok ? size_t(n) : 0] = 0;
    return ok;
}

bool SdlMakeFolders(const char* path) {
    return PlatHostMakeFolders(path);
}
