// The desktop backend as a module of its own, loaded when a window is wanted: a headless run
// never maps SDL and the desktop's libraries, which cost most of its start-up.
#pragma once

struct PlatBackend;
// Stands for the module's backend: its start loads the module (once a run) and every call
// goes on to the backend inside it.
extern const PlatBackend g_platSdlModuleBackend;

// The module's file name, and the function it exports that returns its backend.
#define PLAT_SDL_MODULE_FILE "pavonix-sdl.so"
#define PLAT_SDL_MODULE_ENTRY "PlatSdlModuleEntry"
typedef const PlatBackend* (*PlatModuleEntry)(void);
