// The screenshot key: the device screen as PNG files in the user's pictures folder.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/platform_internal.h"

// $XDG_PICTURES_DIR/Pavonix when the desktop names a pictures folder, else the data folder.
std::string PlatPicturesFolder(void) {
    const char* pictures = PlatHostEnvironment("XDG_PICTURES_DIR");
    const PlatProgramInfo* info = PlatGetProgramInfo();
    if (pictures && pictures[0] == '/')
        return std::string(pictures) + "/" +
               (info && info->displayName ? info->displayName : "Pavonix");
    return PlatDataFolder();
}

// "pavonix-2026-12-18-214300", with "-2", "-3" ... when a shot of that second exists.
static std::string _FreeName(const std::string& folder) {
    PlatHostDateTime t{};
    PlatHostLocalTime(&t);
    const PlatProgramInfo* info = PlatGetProgramInfo();
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    std::string base = folder + "/" + (info && info->name ? info->name : "pavonix") + "-" +
                       std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day) + "-" +
                       two(t.hour) + two(t.minute) + two(t.second);
    for (int n = 1; n < 100; n++) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!PlatHostFileExists((name + ".png").c_str())) return name;
    }
    return base;
}

bool PlatTakeScreenshot(void) {
    const uint16_t* screen = PlatComposeScreen();
    std::string folder = PlatPicturesFolder();
    if (!PlatHostFolderExists(folder.c_str()) && !PlatHostMakeFolders(folder.c_str())) {
        PlatReportProblem("cannot make the folder %s for the screenshot", folder.c_str());
        return false;
    }
    std::string name = _FreeName(folder);
    if (!PlatWritePng565((name + ".png").c_str(), screen, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT,
                         PLAT_SCREEN_WIDTH)) {
        PlatReportProblem("cannot write the screenshot %s.png", name.c_str());
        return false;
    }
    const PlatBackend* backend = PlatGetBackend();
    int scale = backend && backend->screenScale ? backend->screenScale() : 1;
    if (scale > 1 && scale <= 16) {
        int w = PLAT_SCREEN_WIDTH * scale, h = PLAT_SCREEN_HEIGHT * scale;
        std::vector<uint16_t> big(size_t(w) * size_t(h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                big[size_t(y) * w + x] = screen[(y / scale) * PLAT_SCREEN_WIDTH + x / scale];
        std::string scaled = name + "-" + std::to_string(scale) + "x.png";
        if (!PlatWritePng565(scaled.c_str(), big.data(), w, h, w))
            PlatReportProblem("cannot write the screenshot %s", scaled.c_str());
    }
    // A white frame as the camera's flash; the next presentation shows the screen again.
    if (backend && backend->present) {
        std::vector<uint16_t> white(size_t(PLAT_SCREEN_WIDTH) * PLAT_SCREEN_HEIGHT, 0xFFFF);
        backend->present(white.data());
        PlatMarkScreenChanged();
    }
    return true;
}
