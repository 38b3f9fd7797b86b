// What the graphics engine's tests share: a started headless platform with a main window of
// the client area's size, and small builders of planes and blobs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/plat_heap.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/plat_window.h"
#include "tests/support/test_support.h"
#include "zel/core/qv_app.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/engine.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/planes.h"
#include "zel/graphics/screen_mode.h"
#include "zel/graphics/text.h"
#include "zel/shell/records.h"

inline intptr_t GraphicsTestWindowProc(PlatWindow w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return PlatDefWindowProc(w, m, wp, lp);
}

// Stops the engine, releasing its fonts, surfaces and heap blocks, and forgets its state.
inline void ResetGraphicsEngine(void) {
    QVStopFonts();
    QVStopGraphics();
    QVResetFramework();
}

// A fresh platform with the given resources (the program's own with programResources) and
// the main window where the game has it: the 240 x 268 client area below the navigation bar.
inline void StartGraphicsPlatform(const PlatResource* table = nullptr, uint32_t count = 0,
                                  bool programResources = false) {
    ResetGraphicsEngine();
    static const PlatResource none[1] = {};
    if (programResources)
        TestStartPlatform("");
    else
        TestStartPlatform("", table ? table : none, table ? count : 0);
    std::memset(&g_qvAppGlobals, 0, sizeof g_qvAppGlobals);
    std::memset(&g_qvAppConfig, 0, sizeof g_qvAppConfig);
    g_qvAppConfig.blobSlotCount = 88;
    PlatRegisterClass(u"PavonixGraphicsTest", GraphicsTestWindowProc, 0, 0xFFFFFF);
    g_qvAppGlobals.mainWindow = PlatCreateWindow(
        u"PavonixGraphicsTest", u"Pavonix", PLAT_WS_VISIBLE, 0, PLAT_NAV_BAR_HEIGHT, 240, 268, 0);
}

// The engine started and a 240 x 268 back buffer made, as the game's start-up leaves it.
inline void StartGraphicsEngine(void) {
    ASSERT_EQ(QVStartGraphics(), 0);
    ASSERT_EQ(QVCreateBufferPlane(240, 268), 0);
}

class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartGraphicsPlatform();
        StartGraphicsEngine();
    }
    void TearDown() override { ResetGraphicsEngine(); }
};

// The back buffer's pixel at (x, y).
inline uint16_t BufferPixel(int x, int y) {
    const Plane& b = g_qvGraphics.bufferPlane;
    return QVPlaneWords(&b, 0)[size_t(y) * b.pitch + size_t(x)];
}
inline void FillBuffer(uint16_t value) {
    const Plane& b = g_qvGraphics.bufferPlane;
    uint16_t* words = QVPlaneWords(&b, 0);
    for (size_t i = 0; i < size_t(b.pitch) * size_t(b.height); ++i)
        words[i] = value;
}

// A plane pixel (which 0: image, 1: mask).
inline uint16_t& PlaneWord(int16_t id, int x, int y, uint8_t which = 0) {
    Plane* p = QVGetPlane(id, 0);
    return QVPlaneWords(p, which)[size_t(y) * p->pitch + size_t(x)];
}

// A blob in slot id from rows of pixels where 0 is transparent (the run table is made the
// way the program's blob sets make theirs: each row ends with its last run and an empty run
// of the other kind). Without runs, every pixel is stored.
inline void MakeBlob(int16_t id, int width, const std::vector<uint16_t>& rows, bool withRuns) {
    int height = int(rows.size()) / width;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> runs;
    if (!withRuns) {
        pixels = rows;
    } else {
        bool opaquePhase = false;
        for (int y = 0; y < height; ++y) {
            int count = 0;
            for (int x = 0; x < width; ++x) {
                uint16_t p = rows[size_t(y * width + x)];
                bool opaque = p != 0;
                if (opaque != opaquePhase) {
                    runs.push_back(uint8_t(count));
                    opaquePhase = opaque;
                    count = 0;
                }
                if (opaque) pixels.push_back(p);
                ++count;
            }
            runs.push_back(uint8_t(count));
            runs.push_back(0);
        }
        runs.push_back(0); // the byte the loops never reach
    }
    size_t pixelBytes = pixels.size() * 2;
    size_t runBytes = (runs.size() + 1) & ~size_t(1);
    uint16_t* block = static_cast<uint16_t*>(PlatAlloc(pixelBytes + runBytes));
    std::memcpy(block, pixels.data(), pixelBytes);
    uint8_t* r = nullptr;
    if (withRuns) {
        r = reinterpret_cast<uint8_t*>(block) + pixelBytes;
        std::memcpy(r, runs.data(), runs.size());
    }
    ASSERT_TRUE(!withRuns || QVCheckBlobRuns(int16_t(width), int16_t(height), r,
                                             uint32_t(runs.size()), uint32_t(pixels.size())));
    QVSetBlob(id, int16_t(width), int16_t(height), block, int32_t(pixelBytes), r);
}
