// The graphics engine's start and stop: its context, the plane table and the blob table, made
// at the start and released at the stop.
#include "zel/graphics/engine.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "zel/core/qv_app.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/planes.h"

enum { QV_DEFAULT_PLANE_SLOTS = 32 };

int16_t QVStartGraphics(void) {
    QVGraphics& g = g_qvGraphics;
    // A failed allocation is not reported: every plane lookup then finds no plane.
    int16_t slots = g_qvAppConfig.planeSlotCount != 0 ? g_qvAppConfig.planeSlotCount
                                                      : int16_t(QV_DEFAULT_PLANE_SLOTS);
    g.planes = slots > 0 ? static_cast<Plane*>(PlatAlloc(sizeof(Plane) * size_t(slots))) : nullptr;
    g.planeCount = g.planes ? slots : 0;

    std::memset(&g.bufferPlane, 0, sizeof g.bufferPlane);
    g.window = QVGetMainWindow();
    g.drawingPlane = &g.bufferPlane;

    PlatDC windowDC = PlatGetDC(g.window);
    g.sourceContext = PlatCreateMemoryDC(windowDC);
    g.drawingContext = PlatCreateMemoryDC(windowDC);
    if (windowDC) PlatReleaseDC(g.window, windowDC);

    return QVAllocateBlobTable();
}

int16_t QVStopGraphics(void) {
    QVGraphics& g = g_qvGraphics;
    QVFreeBlobTable();
    // The planes are normally deleted before (KGLStopScreen); any left would keep their
    // surfaces for the rest of the run.
    for (int16_t i = 0; i < g.planeCount; ++i) {
        if (g.planes[i].active) {
            QVDeleteAllPlanes();
            break;
        }
    }
    PlatFree(g.planes);
    g.planes = nullptr;
    g.planeCount = 0;
    QVDeleteBufferPlane();
    PlatDeleteDC(g.sourceContext);
    PlatDeleteDC(g.drawingContext);
    g.sourceContext = nullptr;
    g.drawingContext = nullptr;
    g.drawingPlane = &g.bufferPlane;
    return 0;
}
