// The application's configuration record, filled by the game, and the framework's global
// application record; the program entry and the framework's start and stop.
#pragma once

#include <cstdint>

#include "platform/plat_types.h"

typedef void (*QVMenuBarSetupFn)(PlatWindow menuBar);

struct QVAppConfig {
    int16_t machineKeyStringId;
    int16_t userKeyStringId;
    int16_t classIconId;
    int16_t acceleratorTableId;
    int16_t classNameStringId;
    int16_t windowTitleStringId;
    int16_t menuBarId;                     // 0 or less: no menu bar
    int16_t blobSlotCount;                 // 0: the engine's default
    int16_t planeSlotCount;                // 0: the engine's default
    QVMenuBarSetupFn menuBarSetupCallback; // QVMenuBarSetupCallback; null: none
    char16_t musicFolder[128];             // empty: none
    uint8_t highscoreVersion[2];           // stored in and compared with each table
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

// The program entry: (instance, show command) -> exit code.
int QVProgramEntry(PlatInstance instance, int showCommand);
int16_t QVStartApplication(void);
void QVStopApplication(void);
// Whether this run read the framework settings (and so may write them back at the stop).
extern bool g_qvSettingsLoaded;
void QVReportStartError(int16_t status);
PlatInstance QVGetInstance(void);
PlatWindow QVGetMainWindow(void);
// "now": the platform's millisecond tick count / 10. While a message of the main window is
// being handled, the time it began at: one message sees one time, however long it takes, so
// that a game played again from its inputs reads the very times it read first.
uint32_t QVGetTime(void);
// The latch QVWindowProc takes around each message: QVLatchTime holds now (or, playing a game
// again, the time given) and returns what was held before, for QVRestoreTime.
struct QVTimeLatch {
    uint8_t latched;
    uint32_t time;
};
QVTimeLatch QVLatchTime(void);
QVTimeLatch QVLatchTimeAt(uint32_t time);
void QVRestoreTime(QVTimeLatch previous);
// How many messages of the main window are being handled: 1 in a message the loop gave, more
// in one that a box or dialog's loop gave meanwhile, 0 outside any.
int QVMessageDepth(void);

// The private message that closes the program like the close message does.
enum { QV_MSG_CLOSE_PROGRAM = 1023 };
