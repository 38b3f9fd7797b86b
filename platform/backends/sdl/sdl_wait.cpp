// SDL's own wait takes in its event sources before and again after sleeping, a dozen system
// calls each time. The frame timer wakes an idle window a hundred times a second, so the
// backend sleeps on the X connection itself, as SDL's X11 driver does, once SDL has just
// taken in every event: on a timeout nothing came and nothing needs to be looked at again.
#include "platform/backends/sdl/sdl_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#if defined(PAVONIX_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
static Display* s_display;

void SdlWaitAttach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    s_display = nullptr;
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        s_display = info.info.x11.display;
}

void SdlWaitDetach(void) {
    s_display = nullptr;
}

SdlWaitResult SdlWaitForDisplay(int timeoutMs) {
    // With a gamepad open SDL reads it only by polling, which its own wait does.
    if (!s_display || SDL_NumJoysticks() > 0) return SDL_WAIT_NOT_HERE;
    // Requests still buffered must reach the server before anything can come back, and
    // events Xlib has read already would not wake the poll.
    XFlush(s_display);
    if (XEventsQueued(s_display, QueuedAlready) > 0) return SDL_WAIT_INPUT;
    pollfd p{ConnectionNumber(s_display), POLLIN, 0};
    // A signal (SDL turns SIGTERM into a quit) ends the wait early: SDL then looks again.
    int n = poll(&p, 1, timeoutMs);
    return n == 0 ? SDL_WAIT_TIMED_OUT : SDL_WAIT_INPUT;
}
#else
void SdlWaitAttach(SDL_Window*) {}
void SdlWaitDetach(void) {}
SdlWaitResult SdlWaitForDisplay(int) {
    return SDL_WAIT_NOT_HERE;
}
#endif
