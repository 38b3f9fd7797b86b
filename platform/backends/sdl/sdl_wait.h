// Waiting for input on the X display without SDL's second look at its event sources.
#pragma once

struct SDL_Window;

// Remembers the X connection of window when it is on X11 (else forgets any).
void SdlWaitAttach(SDL_Window* window);
void SdlWaitDetach(void);

enum SdlWaitResult {
    SDL_WAIT_NOT_HERE = -1, // SDL must wait itself: no X connection, or it polls gamepads
    SDL_WAIT_TIMED_OUT = 0,
    SDL_WAIT_INPUT = 1, // the display has something to say
};
// Waits up to timeoutMs for the X server, once SDL has taken in every event it had.
SdlWaitResult SdlWaitForDisplay(int timeoutMs);
