// The pavonix program: the platform runs the framework's entry, handed the game's hooks.
#if defined(PAVONIX_WEB)
#include "platform/backends/web/web_backend.h"
#else
#include "platform/backends/headless/headless.h"
#if defined(PAVONIX_HAVE_SDL)
#include "platform/backends/module/module_backend.h"
#endif
#endif
#include "app/config.h"
#include "pavonix_identity.h"
#include "platform/plat_program.h"
#include "resources/pavonix_ids.h"
#include "resources/resource_table.h"
#include "zel/shell/entry.h"

#ifndef PAVONIX_VERSION
// Used only when the build defines no PAVONIX_VERSION of its own. A definition from the build must
// be a quoted string too, since it is assigned to info.version as text.
#define PAVONIX_VERSION "1.0.0"
#endif

// What --help and the manual page say of the game.
static const char* const kDescription[] = {
    "A bar sweeps down a board of 12 by 14 cells; move the pieces to fill the blank cells "
    "before it reaches them. Every move into a new place scores, and every blank cell under "
    "the bar costs energy. A stage ends well when nothing blank is left below the bar, and "
    "badly when the energy runs out.",
    "The mouse, or a touch screen, is the stylus: press on a piece and drag it to a gap, or, "
    "with Tap and Drop in the Options, tap it and then tap where it should go. The keyboard and "
    "a gamepad play too (see KEYS and GAMEPAD).",
    "Three difficulties start at stages 1, 11 and 21, each with a table of five high scores; "
    "the first game is a short tutorial. A game in progress is kept when you leave and comes "
    "back paused.",
    "Without an option the program opens its window: the handheld's 240 by 320 screen, scaled "
    "by the largest whole factor that fits the display. With --headless it runs without a "
    "window, driven by a script of input (--script), for tests, demos and bug reports.",
    "Every game is recorded. A REPLAY file (.pvr) named on the command line, or opened from the "
    "file manager, is shown in the window with controls to pause, go faster and start again; "
    "--verify-replay plays one without a window and says whether it comes to the result it "
    "records.",
    nullptr,
};

// Help text only: the keys are acted on elsewhere, for instance a and e in AppGameChar, so a
// changed key has to be changed here as well. The table is handed over without a count, so the
// pair of nulls must stay last.
static const PlatHelpItem kKeys[] = {
    {"Arrow keys", "move a cursor on the board, shown from the first press; on the title and "
                   "pause screens, go from button to button"},
    {"Enter, Space", "lift the piece under the cursor, and put it down with its top left on the "
                     "cursor; on the title and pause screens, press the chosen button"},
    {"Escape", "put the lifted piece back"},
    {"P", "pause and resume"},
    {"M", "switch the music and the sound effects off together, and on again"},
    {"A, E", "abandon the game in progress, after asking"},
    {"Ctrl+A", "show the About box"},
    {"Ctrl+B", "show when the program was built"},
    {"Ctrl+Q", "quit; a game in progress is kept"},
    {nullptr, nullptr},
};

// The framework runs the game through its table of hooks.
static int Entry(PlatInstance instance, int showCommand) {
    return QVProgramEntry(instance, showCommand, &g_appHooks);
}

// Gathers what the platform needs to know of the game into one record and hands it over. The game
// itself starts when the platform calls Entry through that record.
int main(int argc, char** argv) {
    // Which entries exist is settled when compiling: a web build lists the web backend alone,
    // another build lists headless, with the SDL module ahead of it when PAVONIX_HAVE_SDL is
    // defined. Without SDL the list is thus headless, then null. The null must stay last, as no
    // length is passed on.
    static const PlatBackend* const backends[] = {
#if defined(PAVONIX_WEB)
        // A page's program has its page and nothing else.
        &g_platWebBackend,
#else
#if defined(PAVONIX_HAVE_SDL)
        &g_platSdlModuleBackend,
#endif
        &g_platHeadlessBackend,
#endif
        nullptr
    };
    // The empty braces zero the record, so a field not set below is null or 0 rather than
    // indeterminate.
    PlatProgramInfo info{};
    info.name = "pavonix";
    info.displayName = "Pavonix";
    info.version = PAVONIX_VERSION;
    info.summary = "a puzzle game: fill the gaps before the sweeping bar reaches them";
    info.description = kDescription;
    info.keys = kKeys;
    info.copyright = "Copyright (C) 2026 the Pavonix developers.";
    info.licence = "The code is under the MIT licence; the artwork, sounds and music under "
                   "CC-BY-4.0.\nThis is free software: you are free to change and redistribute it.";
    // An address the build left as a placeholder is empty: --help leaves it out.
    info.bugReport = PAVONIX_BUGTRACKER[0] ? PAVONIX_BUGTRACKER : nullptr;
    // An empty string starts with the zero character, so the test turns it into null, as for the
    // bug tracker above. The macro must expand to a string even when there is no address.
    info.homePage = PAVONIX_HOMEPAGE[0] ? PAVONIX_HOMEPAGE : nullptr;
    info.appId = PAVONIX_APP_ID;
    info.iconId = APP_ICON;
    info.screenshotNoteId = APP_STR_SCREENSHOT_SAVED;
    // The u prefix makes these two paths UTF-16, unlike the plain char texts above; each doubled
    // backslash stands for one.
    info.installKeyPath = u"SOFTWARE\\Apps\\Qorvell Pavonix";
    info.installDir = u"\\Program Files\\Pavonix";
    // The table goes with its own count, here and for the languages below, so neither needs a
    // closing null entry.
    info.resources = g_pavonixResources;
    info.resourceCount = g_pavonixResourceCount;
    info.languages = g_pavonixLanguages;
    info.languageCount = g_pavonixLanguageCount;
    info.entry = Entry;
    info.backends = backends;
    // The record lives on main's stack, which holds for the whole call; the value returned becomes
    // the program's exit status.
    return PlatRunProgram(argc, argv, &info);
}
