// Showing a document: the help page is shipped both in the program's files and beside the
// site's page, so the browser opens the site's copy in a new tab.
#include <cstring>
#include <emscripten.h>

#include "platform/host/host.h"

// The page's helper opens the tab; false when the browser refused it (a blocked pop-up).
EM_JS(int, PlatWebOpenPage, (const char* name),
      { return Module.pavonixOpenHelp(UTF8ToString(name)) ? 1 : 0; });

// Only a plain file name straight inside the shipped files has a copy beside the page.
static bool PlainName(const char* name) {
    if (!*name || *name == '.') return false;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

bool PlatHostShowDocument(const char* path) {
    const char* share = PlatHostShareFolder();
    size_t n = share ? std::strlen(share) : 0;
    if (!path || !n || std::strncmp(path, share, n) != 0 || path[n] != '/') return false;
    const char* name = path + n + 1;
    return PlainName(name) && PlatWebOpenPage(name) != 0;
}

// The page's helper (web_host.js) saves the bytes as a download.
EM_JS(int, PlatWebDownload, (const char* name, const void* data, int size), {
    return Module.pavonixDownload(UTF8ToString(name), HEAPU8.slice(data, data + size)) ? 1 : 0;
});

bool PlatHostOfferDownload(const char* name, const void* data, size_t size) {
    return PlatWebDownload(name, data, int(size)) != 0;
}
