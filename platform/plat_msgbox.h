// The platform message box.
#pragma once

#include "platform/plat_types.h"

enum : uint32_t {
    PLAT_MB_OK = 0x0000,
    PLAT_MB_OKCANCEL = 0x0001,
    PLAT_MB_YESNO = 0x0004,
    PLAT_MB_BUTTONS = 0x000F,
    PLAT_MB_ICONSTOP = 0x0010,
    PLAT_MB_ICONQUESTION = 0x0020,
    PLAT_MB_ICONEXCLAMATION = 0x0030,
    PLAT_MB_ICONINFORMATION = 0x0040,
    PLAT_MB_ICONS = 0x00F0,
    PLAT_MB_TOPMOST = 0x40000,
    PLAT_MB_FOREGROUND = 0x10000,
};
// Button and dialog result ids.
enum { PLAT_ID_OK = 1, PLAT_ID_CANCEL = 2, PLAT_ID_YES = 6, PLAT_ID_NO = 7 };

// Shows a modal box over owner (0: none) and returns the id of the button pressed. Enter
// presses the first button, Escape the Cancel or No button (OK when there is only one).
int PlatMessageBox(PlatWindow owner, const char16_t* text, const char16_t* caption, uint32_t flags);

// What the boxes showed, newest last, for tests and for the headless backend's log.
struct PlatMessageBoxRecord {
    char16_t caption[128];
    char16_t text[512];
    uint32_t flags;
    int result;
};
int PlatMessageBoxCount(void);
const PlatMessageBoxRecord* PlatMessageBoxAt(int index);
