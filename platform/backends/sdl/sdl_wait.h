// Waiting for the window's events: on X11 the backend sleeps on the display's connection
// itself and lets SDL look at its other sources only now and then.
#pragma once

#include <SDL.h>

// SDL looks at its sources other than the display (gamepads coming, an input method's text)
// at least this often while the display is silent.
enum { PLAT_SDL_LOOK_MS = 50 };

// Remembers the X connection of window when it is on X11 (else forgets any).
void SdlWaitAttach(SDL_Window* window);
void SdlWaitDetach(void);
// The next event, waiting for it up to timeoutMs (0: not at all); false when none came.
bool SdlWaitEvent(SDL_Event* e, int timeoutMs);
