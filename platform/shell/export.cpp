// Files the program hands the player (a replay to share): into the pictures folder on the
// desktop, as a download in a browser.
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/plat_files.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"

// A name that is a plain file name: no folder in it, nothing hidden.
static bool PlainName(const char* name) {
    if (!name || !*name || *name == '.') return false;
    for (const char* p = name; *p; ++p)
        if (*p == '/' || *p == '\\') return false;
    return true;
}

bool PlatExportFile(const char* name, const void* data, uint32_t size, char16_t* where, int cap) {
    if (where && cap > 0) where[0] = 0;
    if (!PlainName(name)) return false;
    if (PlatHostOfferDownload(name, data, size)) {
        if (where && cap > 0) PlatUtf8To16(where, size_t(cap), name);
        return true;
    }
    std::string folder = PlatPicturesFolder();
    if (!PlatHostFolderExists(folder.c_str()) && !PlatHostMakeFolders(folder.c_str())) {
        PlatNoteWrite((folder + "/" + name).c_str(), false);
        return false;
    }
    // A file of that name already there is kept: the new one takes "-2", "-3" ...
    std::string base = folder + "/" + name, extension;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > folder.size() + 1) {
        extension = base.substr(dot);
        base.resize(dot);
    }
    std::string path = base + extension;
    for (int n = 2; n < 100 && PlatHostFileExists(path.c_str()); n++)
        path = base + "-" + std::to_string(n) + extension;
    bool ok = PlatHostReplaceFile(path.c_str(), data, size, PLAT_HOST_DURABLE);
    PlatNoteWrite(path.c_str(), ok);
    if (ok && where && cap > 0) PlatUtf8To16(where, size_t(cap), path.c_str());
    return ok;
}
