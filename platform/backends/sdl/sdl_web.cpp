// The browser's side of the SDL backend: the picture goes to the page, which shows it scaled by
// whole device pixels (web_host.js), full screen is the page's, and the page tells the program
// when it is hidden, shown again or left.
#include "platform/backends/sdl/sdl_web.h"

#include <SDL.h>
#include <emscripten.h>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/plat_types.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"

// The canvas's pixels, red, green, blue and opaque alpha in memory order.
static uint32_t s_rgba[PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT];

EM_JS(void, SdlWebShowPicture, (const uint32_t* rgba, int width, int height), {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.pavonixShowPicture(new ImageData(bytes, width, height));
});

void SdlWebPresent(const uint16_t* pixels) {
    for (int i = 0; i < PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT; ++i) {
        PlatColor c = Plat565ToColor(pixels[i]);
        s_rgba[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    SdlWebShowPicture(s_rgba, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT);
}

void SdlWebToggleFullscreen(void) {
    EM_ASM({
        if (Module.pavonixToggleFullscreen) Module.pavonixToggleFullscreen();
    });
}

static void PushWindowEvent(uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = g_sdlBackend.windowId;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// The page is hidden: the program hears it as the window losing the focus, which pauses a game
// and stores it. When the page is being left, the close request follows, so that the program
// ends as it does when its window closes (the next visit finds the game paused).
extern "C" EMSCRIPTEN_KEEPALIVE void SdlWebPageHidden(int leaving) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    if (leaving) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

// Shown again: the window has the focus back, whether or not the browser says so (a phone
// brings a page back without a focus event), so a paused game can be resumed.
extern "C" EMSCRIPTEN_KEEPALIVE void SdlWebPageShown(void) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
}

// Tab moves between the controls of a dialog or message box; over the game itself it is the
// page's, and takes the keyboard on to the page's buttons.
extern "C" EMSCRIPTEN_KEEPALIVE int SdlWebProgramTakesTab(void) {
    PlatWindow active = PlatGetActiveWindow();
    return active && active != PlatApplicationWindow() ? 1 : 0;
}
