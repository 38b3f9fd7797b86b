// Screen mode selection: which of the application's graphics modes the screen and the engine
// can use, and the application graphics mode the engine works in afterwards.
#pragma once

#include <cstdint>

// One entry of the application's mode table; the engine reads depth, width and height only.
struct QVGraphicsModeEntry {
    int16_t depth;
    int16_t width;
    int16_t height;
    const void* appData;
};

// The application graphics mode: pitch is the screen width the artwork was made for.
struct QVGraphicsMode {
    int16_t reserved0;
    int16_t reserved1;
    int16_t pitch;
    int16_t height;
};

struct QVScreenMode {
    int16_t depth; // bits per pixel of every plane and blob
    QVGraphicsMode mode;
};
// Depth 16, pitch 240, height 268.
extern QVScreenMode g_qvScreenMode;
extern const QVScreenMode kQVScreenModeAtStart;
void QVResetScreenMode(void);

// The screen reports depth bits per pixel, exactly width columns and at least height rows.
bool QVScreenSupportsMode(uint16_t depth, int32_t width, int32_t height);
bool QVApplicationSupportsMode(uint16_t depth, int32_t pitch, int32_t height);
// 0 for the one mode the engine supports (16 bits, 240 wide, at most 268 high), else -17.
int16_t QVSetScreenMode(uint16_t depth, int32_t width, int32_t height);
// Chooses the last entry that both the screen and the engine can use; the three outputs are
// 99 when no entry qualifies. 0, or -17 when nothing was chosen.
int16_t QVSelectGraphicsMode(int16_t count, const QVGraphicsModeEntry* table, int16_t* chosen,
                             int16_t* firstScreen, int16_t* firstBoth);
int16_t QVGetDepth(void);
const QVGraphicsMode* QVGetGraphicsMode(void);
