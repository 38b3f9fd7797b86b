// The application's configuration record, filled by the game, and the framework's global
// application record, which every floor of the framework reads.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

struct QVAppConfig {
    int16_t machineKeyStringId;
    int16_t userKeyStringId;
    int16_t classIconId;
    int16_t acceleratorTableId;
    int16_t classNameStringId;
    int16_t windowTitleStringId;
    int16_t menuBarId;           // 0 or less: no menu bar
    int16_t blobSlotCount;       // 0: the engine's default
    int16_t planeSlotCount;      // 0: the engine's default
    char16_t musicFolder[128];   // empty: none
    uint8_t highscoreVersion[2]; // stored in and compared with each table
};

struct QVAppGlobals {
    PlatInstance instance;
    PlatWindow mainWindow;
    PlatWindow menuBar;
    char16_t windowTitle[128];
    char16_t className[128];
    char16_t machineKeyPath[256];
    char16_t userKeyPath[256];
    uint8_t screenSuspended;
    uint8_t applicationStarted;
    uint32_t lastFrameTime; // 10 ms units
    uint8_t quitRequested;
    // The clock as the message being handled read it (see QVGetTime).
    uint8_t timeLatched;
    uint32_t latchedTime;
    uint8_t messageDepth; // main window messages being handled, one inside another
};

extern QVAppConfig g_qvAppConfig;
extern QVAppGlobals g_qvAppGlobals;

PlatWindow QVGetMainWindow(void);
// "now": the platform's millisecond tick count / 10. While a message of the main window is
// being handled, the time it began at: one message sees one time, however long it takes, so
// that a game played again from its inputs reads the very times it read first.
uint32_t QVGetTime(void);
// The latch the window procedure takes around each message: QVLatchTime holds now (or,
// playing a game again, the time given) and returns what was held before, for QVRestoreTime.
struct QVTimeLatch {
    uint8_t latched;
    uint32_t time;
};
QVTimeLatch QVLatchTime(void);
QVTimeLatch QVLatchTimeAt(uint32_t time);
void QVRestoreTime(QVTimeLatch previous);
