// The loader of the desktop backend's module.
//
// The module is looked for beside the program (the build tree), then in the program's module
// folder once installed: a path from the program's folder, or an absolute one when the
// install named its library folder absolutely. It stays loaded to the end of the run: SDL leaves
// handlers and threads behind that must not outlive their code.
#include "platform/backends/module/module_backend.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/plat_debug.h"

#ifndef PAVONIX_MODULE_FROM_BIN
#define PAVONIX_MODULE_FROM_BIN "../lib/pavonix"
#endif

static const PlatBackend* s_loaded;

// The folder of the running program, without a trailing slash; "." when unknown.
static void ProgramFolder(char* out, size_t cap) {
    ssize_t n = readlink("/proc/self/exe", out, cap - 1);
    if (n <= 0) {
        std::snprintf(out, cap, ".");
        return;
    }
    out[n] = 0;
    char* slash = std::strrchr(out, '/');
    if (slash)
        *slash = 0;
    else
        std::snprintf(out, cap, ".");
}

// Loads the module and finds its backend; on failure says why in why.
static const PlatBackend* Load(char* why, size_t cap) {
    char folder[PATH_MAX];
    ProgramFolder(folder, sizeof folder);
    char paths[2][PATH_MAX + 64];
    std::snprintf(paths[0], sizeof paths[0], "%s/%s", folder, PLAT_SDL_MODULE_FILE);
    char installed[PATH_MAX + 32];
    if (PAVONIX_MODULE_FROM_BIN[0] == '/')
        std::snprintf(installed, sizeof installed, "%s", PAVONIX_MODULE_FROM_BIN);
    else
        std::snprintf(installed, sizeof installed, "%s/%s", folder, PAVONIX_MODULE_FROM_BIN);
    std::snprintf(paths[1], sizeof paths[1], "%s/%s", installed, PLAT_SDL_MODULE_FILE);
    std::snprintf(why, cap, "the window module %s is in neither %s nor %s", PLAT_SDL_MODULE_FILE,
                  folder, installed);
    for (const char* path : paths) {
        if (access(path, F_OK) != 0) continue;
        void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            std::snprintf(why, cap, "%s", error ? error : path);
            return nullptr;
        }
        PlatModuleEntry entry =
            reinterpret_cast<PlatModuleEntry>(dlsym(handle, PLAT_SDL_MODULE_ENTRY));
        const PlatBackend* backend = entry ? entry() : nullptr;
        if (!backend) {
            std::snprintf(why, cap, "%s has no window backend", path);
            dlclose(handle);
            return nullptr;
        }
        return backend;
    }
    return nullptr;
}

static bool Start(const PlatOptions* options) {
    if (!s_loaded) {
        char why[PATH_MAX * 3];
        s_loaded = Load(why, sizeof why);
        if (!s_loaded) {
            PlatReportProblem("cannot open a window: %s; use --headless to run without a display",
                              why);
            return false;
        }
    }
    return s_loaded->start(options);
}

static void Stop(void) {
    if (s_loaded) s_loaded->stop();
}
static uint32_t Ticks(void) {
    return s_loaded ? s_loaded->ticks() : 0;
}
static void WaitEvents(uint32_t deadline) {
    if (s_loaded) s_loaded->waitEvents(deadline);
}
static void Present(const uint16_t* pixels) {
    if (s_loaded) s_loaded->present(pixels);
}
static void Raise(void) {
    if (s_loaded) s_loaded->raise();
}
static void Sleep(uint32_t ms) {
    if (s_loaded) s_loaded->sleep(ms);
}
static bool AudioOpen(uint32_t rate, PlatAudioPull pull, void* user) {
    return s_loaded && s_loaded->audioOpen(rate, pull, user);
}
static void AudioClose(void) {
    if (s_loaded) s_loaded->audioClose();
}

static int ScreenScale(void) {
    return s_loaded && s_loaded->screenScale ? s_loaded->screenScale() : 1;
}

static bool SetClipboard(const char* text) {
    return s_loaded && s_loaded->setClipboard && s_loaded->setClipboard(text);
}

const PlatBackend g_platSdlModuleBackend = {
    "sdl", false, Start,     Stop,       Ticks,       WaitEvents,   Present,
    Raise, Sleep, AudioOpen, AudioClose, ScreenScale, SetClipboard,
};
