// The message queue, the message loop, timers, accelerators and painting.
#include <cstring>

#include "platform/backend.h"
#include "platform/host/host.h"
#include "platform/plat_resources.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"

namespace {

// Keeps a fixed ring of posted messages and makes up quit, paint and timer messages only when one
// is asked for and the ring is empty. PlatGetMessage and PlatPeekMessage both draw from
// TakeMessage; the first also presents a changed screen and waits on the backend while there is
// nothing to hand out. PlatDispatchMessage then passes the message to the window's procedure. The
// ring, the quit flag, the timers and the accelerator slots are shared file statics, which
// PlatResetMessages empties.
enum { QUEUE_SIZE = 1024, MAX_TIMERS = 32 };

struct Timer {
    bool used;
    PlatWindow window;
    uint32_t id;
    uint32_t period;
    uint32_t due;
};

} // namespace

// Points at the resource's own bytes without copying them; null entries mark a free slot.
struct PlatAccelRec {
    const uint8_t* entries;
    uint32_t count;
};

static PlatMsg s_queue[QUEUE_SIZE];
static int s_head, s_count;
static bool s_quitPending;
static int s_quitCode;
static Timer s_timers[MAX_TIMERS];
static PlatAccelRec s_accels[4];

void PlatResetMessages(void) {
    s_head = s_count = 0;
    s_quitPending = false;
    s_quitCode = 0;
    std::memset(s_timers, 0, sizeof s_timers);
    std::memset(s_accels, 0, sizeof s_accels);
}

bool PlatPostMessage(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // Consecutive stylus moves to one window collapse into the latest, as on the handheld.
    if (message == PLAT_MSG_STYLUS_MOVE && s_count > 0) {
        // The newest message sits at head + count - 1, wrapped: head 1000 and count 30 give slot
        // 5. Only that one is merged, so a stylus down or up between two moves keeps its place.
        PlatMsg& last = s_queue[(s_head + s_count - 1) % QUEUE_SIZE];
        if (last.message == message && last.window == window && last.wparam == wparam) {
            last.lparam = lparam;
            return true;
        }
    }
    if (s_count == QUEUE_SIZE) return false;
    s_queue[(s_head + s_count) % QUEUE_SIZE] = PlatMsg{window, message, wparam, lparam};
    ++s_count;
    return true;
}

intptr_t PlatSendMessage(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    PlatWindowRec* rec = PlatWindowRecord(window);
    if (!rec || !rec->proc) return 0;
    return rec->proc(window, message, wparam, lparam);
}

// The quit is a flag rather than a queued message, so a full queue cannot refuse it; a second call
// replaces the code.
void PlatPostQuitMessage(int exitCode) {
    s_quitPending = true;
    s_quitCode = exitCode;
}

// Tick counts wrap at 32 bits, so the difference is read as signed: due 5 and now 0xFFFFFFFE give
// -7, not yet due. This holds while the two are less than 2^31 apart.
static bool Due(uint32_t now, uint32_t due) {
    return int32_t(now - due) >= 0;
}

// The earliest running timer, or null.
static Timer* NextTimer(void) {
    Timer* next = nullptr;
    for (Timer& t : s_timers)
        if (t.used && (!next || int32_t(t.due - next->due) < 0)) next = &t;
    return next;
}

// A window that needs painting, lowest in z-order first.
static PlatWindow WindowNeedingPaint(void) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    for (int i = 0; i < n; ++i) {
        PlatWindowRec* w = PlatWindowRecord(z[i]);
        if (w && w->needsPaint && (w->style & PLAT_WS_VISIBLE)) return w->handle;
    }
    return 0;
}

// Takes the next message without waiting: posted messages, then the quit message, then
// paints, then timers (each fires once however late it is).
static bool TakeMessage(PlatMsg* msg) {
    if (s_count > 0) {
        *msg = s_queue[s_head];
        s_head = (s_head + 1) % QUEUE_SIZE;
        --s_count;
        return true;
    }
    if (s_quitPending) {
        s_quitPending = false;
        *msg = PlatMsg{0, PLAT_MSG_QUIT, uintptr_t(s_quitCode), 0};
        return true;
    }
    if (PlatWindow w = WindowNeedingPaint()) {
        // Cleared on taking, or a caller that did not dispatch the message would get the same
        // paint again and the timers would not get their turn.
        PlatWindowRecord(w)->needsPaint = false;
        *msg = PlatMsg{w, PLAT_MSG_PAINT, 0, 0};
        return true;
    }
    Timer* t = NextTimer();
    uint32_t now = PlatGetTickCount();
    if (t && Due(now, t->due)) {
        // Counts from now, not from the old due time: a period of 100 due at 1000 but taken at
        // 1350 is next due at 1450.
        t->due = now + t->period;
        *msg = PlatMsg{t->window, PLAT_MSG_TIMER, t->id, 0};
        return true;
    }
    return false;
}

bool PlatPeekMessage(PlatMsg* msg) {
    PlatPollInstance();
    return TakeMessage(msg);
}

bool PlatGetMessage(PlatMsg* msg) {
    const PlatBackend* backend = PlatGetBackend();
    for (;;) {
        PlatPollInstance();
        if (TakeMessage(msg)) return msg->message != PLAT_MSG_QUIT;
        Timer* t = NextTimer();
        uint32_t deadline = t ? t->due : UINT32_MAX;
        bool overlay = PlatScreenshotOverlayChanged(&deadline);
        // Reached only when no message is ready, so a burst of messages ends in one present.
        if (backend && (PlatScreenChanged() || overlay)) {
            backend->present(PlatPresentedScreen(PlatComposeScreen()));
            PlatHostMarkFirstFrame();
        }
        if (!backend) {
            // Without a backend nothing can arrive: end the loop rather than wait forever.
            *msg = PlatMsg{0, PLAT_MSG_QUIT, 0, 0};
            return false;
        }
        backend->waitEvents(deadline);
    }
}

intptr_t PlatDispatchMessage(const PlatMsg* msg) {
    if (msg->message == PLAT_MSG_PAINT) {
        // The window may not paint; either way it counts as painted now.
        PlatWindowRec* w = PlatWindowRecord(msg->window);
        // Cleared before the procedure runs, so a request for painting made while it paints is
        // kept.
        if (w) w->needsPaint = false;
    }
    return PlatSendMessage(msg->window, msg->message, msg->wparam, msg->lparam);
}

intptr_t PlatDefWindowProc(PlatWindow window, uint32_t message, uintptr_t, intptr_t) {
    switch (message) {
    case PLAT_MSG_CLOSE:
        PlatDestroyWindow(window);
        return 0;
    case PLAT_MSG_PAINT: {
        PlatDC dc = PlatBeginPaint(window);
        PlatEndPaint(window, dc);
        return 0;
    }
    default:
        return 0;
    }
}

void PlatRunModalLoop(const bool* done) {
    PlatMsg msg;
    // The flag is looked at only between messages, so whoever sets it from outside a handler must
    // also post something to end the wait.
    while (!*done) {
        if (!PlatGetMessage(&msg)) {
            // Leave the quit message for the outer loop.
            PlatPostQuitMessage(int(msg.wparam));
            return;
        }
        PlatDispatchMessage(&msg);
    }
}

bool PlatSetTimer(PlatWindow window, uint32_t id, uint32_t periodMs) {
    if (!PlatIsWindow(window)) return false;
    // A period of zero would be due again as soon as it was taken, and PlatGetMessage would never
    // get as far as presenting or waiting.
    if (periodMs == 0) periodMs = 1;
    // A window's timer of an id has one slot, since it is set only here: the first match is
    // the one, and the first free slot takes a new timer.
    Timer *slot = nullptr, *free = nullptr;
    for (Timer& t : s_timers) {
        if (t.used && t.window == window && t.id == id) {
            slot = &t;
            break;
        }
        if (!t.used && !free) free = &t;
    }
    if (!slot) slot = free;
    if (!slot) return false;
    *slot = Timer{true, window, id, periodMs, PlatGetTickCount() + periodMs};
    return true;
}

bool PlatKillTimer(PlatWindow window, uint32_t id) {
    for (Timer& t : s_timers) {
        if (t.used && t.window == window && t.id == id) {
            t = Timer{};
            return true;
        }
    }
    return false;
}

void PlatKillWindowTimers(PlatWindow window) {
    for (Timer& t : s_timers)
        if (t.used && t.window == window) t = Timer{};
}

PlatAccel PlatLoadAccelerators(int id) {
    const PlatResource* r = PlatFindResource(PLAT_RT_ACCEL, id);
    if (!r) return nullptr;
    for (PlatAccelRec& a : s_accels) {
        // Slots fill in order and are freed only by a reset, so an empty one proves the table is
        // not loaded further on. Loading the same table again gives back the same slot.
        if (!a.entries || a.entries == r->data) {
            a.entries = r->data;
            a.count = r->size / 6;
            return &a;
        }
    }
    return nullptr;
}

bool PlatTranslateAccelerator(PlatWindow window, PlatAccel table, const PlatMsg* msg) {
    if (!table || msg->message != PLAT_MSG_KEYDOWN) return false;
    for (uint32_t i = 0; i < table->count; ++i) {
        // An entry is six bytes: modifiers, one byte not read here, then key and command, each 16
        // bits with the low byte first.
        const uint8_t* e = table->entries + 6 * i;
        uint32_t mods = e[0];
        uint32_t key = uint32_t(e[2] | (e[3] << 8));
        uint32_t command = uint32_t(e[4] | (e[5] << 8));
        if (key == msg->wparam && mods == uint32_t(msg->lparam)) {
            PlatPostMessage(window, PLAT_MSG_COMMAND, command | (1u << 16), 0);
            return true;
        }
    }
    return false;
}

PlatDC PlatBeginPaint(PlatWindow window) {
    PlatWindowRec* w = PlatWindowRecord(window);
    if (w) w->needsPaint = false;
    return PlatGetDC(window);
}

void PlatEndPaint(PlatWindow window, PlatDC dc) {
    PlatReleaseDC(window, dc);
}
