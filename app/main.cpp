// The pavonix program: the platform runs the framework's entry with the game linked in.
#include "platform/backends/headless/headless.h"
#if defined(PAVONIX_SDL_LINKED_IN)
#include "platform/backends/sdl/sdl_backend.h"
#elif defined(PAVONIX_HAVE_SDL)
#include "platform/backends/module/module_backend.h"
#endif
#include "platform/plat_program.h"
#include "resources/pavonix_ids.h"
#include "resources/resource_table.h"
#include "zel/shell/qv_app.h"

#ifndef PAVONIX_VERSION
#define PAVONIX_VERSION "1.0.0"
#endif
#ifndef PAVONIX_APP_ID
#define PAVONIX_APP_ID "example.pavonix.Pavonix"
#endif

int main(int argc, char** argv) {
    static const PlatBackend* const backends[] = {
#if defined(PAVONIX_SDL_LINKED_IN)
        &g_platSdlBackend,
#elif defined(PAVONIX_HAVE_SDL)
        &g_platSdlModuleBackend,
#endif
        &g_platHeadlessBackend,
        nullptr
    };
    PlatProgramInfo info{};
    info.name = "pavonix";
    info.displayName = "Pavonix";
    info.version = PAVONIX_VERSION;
    info.copyright = "Copyright (C) 2026 the Pavonix developers.";
    info.licence = "The code is under the MIT licence; the artwork, sounds and music under "
                   "CC-BY-4.0.\nThis is free software: you are free to change and redistribute it.";
    info.bugReport = "https://pavonix.example/bugs";
    info.homePage = "https://pavonix.example/";
    info.appId = PAVONIX_APP_ID;
    info.iconId = 10; // the icon of resources/pavonix.rc, the picture the About box shows
    info.screenshotNoteId = APP_STR_SCREENSHOT_SAVED;
    info.installKeyPath = u"SOFTWARE\\Apps\\Qorvell Pavonix";
    info.installDir = u"\\Program Files\\Pavonix";
    info.resources = g_pavonixResources;
    info.resourceCount = g_pavonixResourceCount;
    info.entry = QVProgramEntry;
    info.backends = backends;
    return PlatRunProgram(argc, argv, &info);
}
