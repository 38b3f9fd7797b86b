// Running the program: the command line, the user's folders, the backend.
#pragma once

#include "platform/plat_resources.h"
#include "platform/plat_types.h"

struct PlatBackend;

// A line of the program's documentation: a key or a button, and what it does.
struct PlatHelpItem {
    const char* what; // "Ctrl+Q"
    const char* does; // "quit"
};

struct PlatProgramInfo {
    const char* name;        // "pavonix": command name, folder names
    const char* displayName; // "Pavonix"
    const char* version;
    // What it is, in a few words ("a puzzle game: ..."), for --help and the manual page's
    // name line; the manual page's description, paragraphs ending with a null; the keys the
    // program itself handles, ending with a null item (the platform adds its own).
    const char* summary;
    const char* const* description;
    const PlatHelpItem* keys;
    // The lines --version shows after the name and version, and where --help sends bug
    // reports; null: left out.
    const char* copyright;
    const char* licence;
    const char* bugReport;
    const char* homePage;
    // The name the desktop knows the program by: the window's class and Wayland app id, and
    // the name of its desktop file. Null: the command name.
    const char* appId;
    // The program's icon (a PLAT_RT_ICON resource), shown as the window's icon; 0: none.
    int iconId;
    // The string shown for a moment after F12, "%s" standing for the folder the pictures went
    // to; 0: no note.
    int screenshotNoteId;
    // The machine key and the "InstallDir" value the platform provides under it.
    const char16_t* installKeyPath;
    const char16_t* installDir;
    const PlatResource* resources;
    uint32_t resourceCount;
    // The languages the program can be shown in besides its own; the system's is chosen at
    // the start.
    const PlatLanguage* const* languages;
    uint32_t languageCount;
    // The program's entry: (instance, show command) -> exit code.
    int (*entry)(PlatInstance instance, int showCommand);
    // The backends this build has, null-terminated; the first is the default.
    const PlatBackend* const* backends;
};

struct PlatOptions {
    bool headless;
    bool fullscreen;
    bool windowed;
    bool debugOutput;
    bool verbose;
    bool autoplay; // --autoplay: the game plays itself until the player takes over
    bool haveSeed;
    uint32_t seed;
    int scale;               // 0: the largest that fits
    char home[1024];         // --home or $PAVONIX_HOME; empty: XDG folders
    char script[1024];       // --script FILE, "-" for standard input
    char record[1024];       // --record FILE
    char audioOut[1024];     // --audio-out FILE.wav
    char verifyReplay[1024]; // --verify-replay FILE
    char openFile[1024];     // the replay named on the command line, to watch
    bool haveDate;           // --date YYYY-MM-DD: today, for the daily challenge
    int dateYear, dateMonth, dateDay;
};

// Parses the command line, sets up the folders and the backend, runs info->entry and
// returns its exit code (2 for a wrong command line).
int PlatRunProgram(int argc, char** argv, const PlatProgramInfo* info);
const PlatOptions* PlatGetOptions(void);
// The exit code the program ends with, whatever its entry returns (--verify-replay's verdict).
void PlatSetExitCode(int code);
// Writes text as it stands to the standard output (what a run on the command line reports).
void PlatWriteOutput(const char* text);
// A file another copy of the program was asked to open (a second "pavonix FILE" while this one
// runs, a file dropped on the browser's page), oldest first: false when none is waiting. path
// is a host path in UTF-8.
bool PlatTakeOpenRequest(char* path, size_t cap);

// The program playing itself (a demo): on from the start with --autoplay, for a while by a
// headless script's autoplay command. Any press, key or drag of the player's turns it off,
// so the player takes over at once.
bool PlatAutoplayOn(void);
void PlatSetAutoplay(bool on);
// A demo (the program started with --autoplay) plays in a world of its own: it reads the
// player's settings, saved game and files, and every store it makes stays in memory or goes
// nowhere, so the player's are as they were after it. A headless script's autoplay command is
// no demo: it stands in for the player.
bool PlatDemoRun(void);

// What this run leaves for the next start if it crashes (a fault, an abort, not a kill): a
// short note, empty for none. The next start reads it with PlatLastRunCrashNote.
void PlatSetCrashNote(const char* note);
// The note the last run left as it crashed; empty when it did not crash, or left none.
const char* PlatLastRunCrashNote(void);
const PlatProgramInfo* PlatGetProgramInfo(void);

// The folders the program reads and writes (created on first use).
const char* PlatConfigFolder(void); // registry files, host settings
const char* PlatDataFolder(void);   // saved game, the user's copies of program files
const char* PlatShareFolder(void);  // files shipped with the program (fonts, help, music)
const char* PlatStateFolder(void);  // the window's placement, the log
