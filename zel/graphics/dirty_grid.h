// Incremental redraw: a 20 x 20 grid of dirty cells over the screen, turned each frame into
// a short list of rectangles that alone are restored, redrawn and presented.
#pragma once

#include <cstdint>

#include "zel/graphics/graphics.h"

enum { KGL_GRID_SIZE = 20 };

struct KGLIncremental {
    uint16_t screenWidth;  // the application's pitch
    uint16_t screenHeight; // the application's height
    int16_t cellWidth;     // screen width / 20, rounded up
    int16_t cellHeight;
    uint32_t dirtyRows[KGL_GRID_SIZE]; // bit k: column k of the row is dirty
    QVRect dirtyRects[KGL_GRID_SIZE];
    uint16_t rectCount;
    uint8_t fullRedraw; // the next frame redraws and presents everything
};
extern KGLIncremental g_kglIncremental;
void KGLResetIncremental(void);

int16_t KGLStartIncremental(void);
int16_t KGLStopIncremental(void);
void KGLMarkDirty(int16_t x, int16_t y, int16_t width, int16_t height);
void KGLMarkDirtyRect(const QVRect* rect);
int16_t KGLIsDirty(int16_t x, int16_t y, int16_t width, int16_t height);
int16_t KGLIsDirtyRect(const QVRect* rect);
void KGLSetFullRedraw(void);
uint8_t KGLIsFullRedraw(void);
void KGLCalculateDirtyRects(void);
void KGLFillDirtyRects(uint8_t colour);
int16_t KGLDrawPlaneToDirtyRects(int16_t planeId);
int16_t KGLShowDirtyRects(void);
void KGLEndFrame(void);

// The back buffer from the game layer; third is only logged.
int16_t KGLStartScreen(uint16_t width, uint16_t height, int32_t third);
int16_t KGLStopScreen(void);
