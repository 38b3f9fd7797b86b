/*
 * Sets up and tears down what the fuzz targets run on, and moves bytes between them and the disk.
 * The graphics start builds on the platform start, and a program run goes through a script file
 * written here first. Setup and write failures end in FuzzFail, so a broken harness stops at once
 * instead of passing inputs untested.
 */
#include "fuzz/fuzz_support.h"
#include "app/config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

#include "app/config.h"
#include "platform/plat_resources.h"
#include "platform/plat_window.h"
#include "tests/support/test_support.h"
#include "zel/core/qv_app.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/engine.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/planes.h"

std::string FuzzStartPlatform(const PlatResource* table, uint32_t count) {
    // Stands in for a table given with count 0, so the call still passes a non-null pointer and
    // not the default table.
    static const PlatResource none[1] = {};
    if (table) return TestStartPlatform("", count ? table : none, count);
    return TestStartPlatform("");
}

static intptr_t FuzzWindowProc(PlatWindow w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return PlatDefWindowProc(w, m, wp, lp);
}

void FuzzStartGraphics(const PlatResource* table, uint32_t count) {
    FuzzStartPlatform(table, count);
    // Cleared before the slot count and window handle are set below, since clearing later would
    // wipe them.
    std::memset(&g_qvAppGlobals, 0, sizeof g_qvAppGlobals);
    std::memset(&g_qvAppConfig, 0, sizeof g_qvAppConfig);
    g_qvAppConfig.blobSlotCount = 88;
    PlatRegisterClass(u"PavonixFuzz", FuzzWindowProc, 0, 0xFFFFFF);
    g_qvAppGlobals.mainWindow = PlatCreateWindow(u"PavonixFuzz", u"Pavonix", PLAT_WS_VISIBLE, 0,
                                                 PLAT_NAV_BAR_HEIGHT, 240, 268, 0);
    if (QVStartGraphics() != 0 || QVCreateBufferPlane(240, 268) != 0)
        FuzzFail("the graphics engine did not start");
}

int FuzzRunProgram(const std::string& home, const std::string& script) {
    // Beside the home, not in it: the script is not one of the program's files.
    static const std::string folder = TestTempDir();
    std::string path = folder + "/script.txt";
    FuzzWriteFile(path, reinterpret_cast<const uint8_t*>(script.data()), script.size());
    int code = TestRunProgram(g_appHooks, {"--headless", "--home", home, "--script", path});
    std::remove(path.c_str());
    return code;
}

void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) FuzzFail("a file of the fuzz home cannot be written");
    // An empty input skips fwrite, as its data pointer may be null, and leaves an empty file.
    if (size && std::fwrite(data, 1, size, f) != size) FuzzFail("a short write in the fuzz home");
    std::fclose(f);
}

std::vector<uint8_t> FuzzReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads the same as an empty one.
    if (!f) return bytes;
    uint8_t buffer[4096];
    // 5000 bytes arrive as 4096, then 904; the next read gives 0 and ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

void FuzzEmptyFolder(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        // Also passes over the folder's own "." and ".." entries.
        if (e->d_name[0] == '.') continue;
        std::remove((folder + "/" + e->d_name).c_str());
    }
    closedir(d);
}

void FuzzFail(const char* why) {
    std::fprintf(stderr, "fuzz finding: %s\n", why);
    // abort raises SIGABRT, which libFuzzer reports as a crash, keeping the input.
    std::abort();
}
