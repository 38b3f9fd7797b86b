// The game's hooks: one table of the entries through which the framework calls the game. The
// game hands its table to QVProgramEntry at the start, as the platform is handed its backends;
// the framework calls nothing of the game's by name. A null entry is a hook the game leaves
// out: each entry says what the framework does then.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"

enum { QV_NAME_DIALOG_NAME_CHARS = 8 }; // 7 characters and the terminator

// Handed to the name dialog of a new high score when it opens: the score (not shown) and the
// name it fills in, which holds the name to offer (empty: the device owner's).
struct QVNameDialogData {
    uint32_t score;
    char16_t name[QV_NAME_DIALOG_NAME_CHARS];
};

struct QVAppHooks {
    // Fills g_qvAppConfig, which the entry has zero-filled. Null: the configuration stays zero.
    void (*initConfig)(void);
    // Once per installation, before startApplication; a negative status ends the start.
    // Null: nothing to do.
    int16_t (*onFirstRun)(void);
    // The game's start, after the framework's: a negative status ends the program with the
    // start-up error. Null: the game has nothing to start.
    int16_t (*startApplication)(void);
    // The game's stop, before the framework's; only after a start.
    void (*stopApplication)(void);
    // Sees every message of the main window first; never consumes it.
    void (*onMessage)(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam);
    // A menu, button or accelerator command: true when the game handled it. Null, or false:
    // the window's default handling.
    bool (*onCommand)(uint16_t command);
    // The main window gained (true) or lost the activation while frames run.
    void (*onActivate)(bool active);
    // One frame, when the frame interval has passed: its status (negative: the frame failed
    // and is tried again at the next timer message). Null: frames do nothing.
    int16_t (*onTimer)(void);
    // The main window is painted: the current screen, drawn whole.
    void (*drawCurrentScreen)(void);
    // The stylus in client pixels; a move only while it is pressed.
    void (*onStylus)(PlatStylusAction action, int16_t x, int16_t y);
    void (*onChar)(uint16_t c);
    // The menu bar has been made (0 when it could not be): the game adds its buttons.
    void (*setupMenuBar)(PlatWindow menuBar);
    // Runs dialog dialogId modally over the main window with data; returns the id of the
    // button that ended it (1 OK, 2 Cancel), or -1 when no dialog could be shown. Null: no
    // dialog can be shown.
    int (*runNameDialog)(int16_t dialogId, QVNameDialogData* data);
};

// The game's table, copied from the one the entry was handed; all null before.
extern QVAppHooks g_qvAppHooks;
