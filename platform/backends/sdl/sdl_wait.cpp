// SDL looks at every source of its events each time it is asked for one, a dozen system
// calls, and its wait looks before sleeping and again on waking. The frame timer wakes an
// idle window a hundred times a second, so on X11 the backend sleeps on the display's
// connection itself, as SDL's X11 driver does, and has SDL look at everything only when the
// display has spoken, or after PLAT_SDL_LOOK_MS of silence; in between it reads SDL's queue,
// where the events SDL makes itself (a window resized by a call) wait.
#include "platform/backends/sdl/sdl_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#if defined(PAVONIX_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
static Display* s_display;
static bool s_silent;     // the last wait ended with the display silent
static uint32_t s_looked; // when SDL last looked at every source

void SdlWaitAttach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SdlWaitDetach();
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        s_display = info.info.x11.display;
}

void SdlWaitDetach(void) {
    s_display = nullptr;
    s_silent = false;
}

static bool Look(SDL_Event* e) {
    s_silent = false;
    s_looked = SDL_GetTicks();
    return SDL_PollEvent(e) != 0;
}

bool SdlWaitEvent(SDL_Event* e, int timeoutMs) {
    // A gamepad open is read only by SDL's polling, which its own wait does.
    if (!s_display || SDL_NumJoysticks() > 0)
        return timeoutMs > 0 ? SDL_WaitEventTimeout(e, timeoutMs) != 0 : Look(e);
    // XPending sends what is buffered and takes in what the server sent, so that nothing
    // already read is left behind the poll.
    bool spoke = XPending(s_display) > 0;
    bool look = spoke || !s_silent || SDL_GetTicks() - s_looked >= PLAT_SDL_LOOK_MS;
    if (look ? Look(e) : SDL_PeepEvents(e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        return true;
    if (timeoutMs <= 0) return false;
    pollfd p{ConnectionNumber(s_display), POLLIN, 0};
    // A signal ends the wait early too (SDL makes SIGTERM a quit event): SDL looks then.
    if (poll(&p, 1, timeoutMs) == 0) {
        s_silent = true;
        return false;
    }
    return Look(e);
}
#else
void SdlWaitAttach(SDL_Window*) {}
void SdlWaitDetach(void) {}

static bool Look(SDL_Event* e) {
    return SDL_PollEvent(e) != 0;
}

bool SdlWaitEvent(SDL_Event* e, int timeoutMs) {
    return timeoutMs > 0 ? SDL_WaitEventTimeout(e, timeoutMs) != 0 : Look(e);
}
#endif
