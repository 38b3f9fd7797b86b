// The application state store, the frame timer and screen suspension.
#pragma once

#include <cstddef>
#include <cstdint>

// Stored with the framework settings ("QV", index 0); little-endian.
struct QVTimerBlock {
    int16_t frameHint;
    int16_t frameInterval; // 10 ms units; 0 or less: no frames
    int32_t currentState;
    int32_t requestedState;
};
static_assert(sizeof(QVTimerBlock) == 12, "QVTimerBlock is stored as 12 bytes");
static_assert(offsetof(QVTimerBlock, frameInterval) == 2, "stored layout");
static_assert(offsetof(QVTimerBlock, currentState) == 4, "stored layout");
static_assert(offsetof(QVTimerBlock, requestedState) == 8, "stored layout");

extern QVTimerBlock g_qvTimerBlock;

enum : int32_t {
    QV_STATE_QUIT = 256,    // not a state: the quit request
    QV_STATE_STARTUP = 512, // before the first frame
};

// Sets the defaults of a first start (10, -1, 512, 512).
void QVResetTimerBlock(void);

void QVRequestState(int32_t state);
void QVSetCurrentState(int32_t state);
int32_t QVGetCurrentState(void);
int32_t QVTakeRequestedState(void);

void QVSetFrameInterval(int16_t interval);
void QVStopFrameTimer(void);
void QVSetFrameHint(int16_t hint);
// One platform timer message: runs a frame when it is due. Returns the frame's status.
int16_t QVRunTimer(void);

void QVSuspendScreen(bool suspend);
bool QVIsScreenSuspended(void);
