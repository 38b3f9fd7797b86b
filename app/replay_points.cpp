// The replay's points in the game's code, passed on to whoever records or plays.
#include "app/replay_points.h"

#include "zel/core/messages.h"
#include "zel/core/qv_app.h"

// A global starts zeroed, so until a table is hooked in every point takes its fallback below.
AppReplayHooks g_appReplayHooks;

// The player's table replaces the recorder's as a whole: an entry the player leaves null gets the
// fallback, not the recorder's entry.
static const AppReplayPoints* Points(void) {
    return g_appReplayHooks.player ? g_appReplayHooks.player : g_appReplayHooks.recorder;
}

bool AppReplayPlaying(void) {
    return g_appReplayHooks.player != nullptr;
}

int16_t AppReplayAsk(int16_t id) {
    const AppReplayPoints* p = Points();
    return p && p->ask ? p->ask(id) : QVShowMessage(id);
}

void AppReplayReleaseTime(void) {
    const AppReplayPoints* p = Points();
    if (p && p->release)
        p->release();
    else
        QVLatchTime();
}

// The result says only that a handler was there and ran, not what came of the options.
bool AppReplayOptions(void) {
    const AppReplayPoints* p = Points();
    if (p && p->options) p->options();
    return p && p->options;
}

void AppReplayGameLoaded(void) {
    const AppReplayPoints* p = Points();
    if (p && p->loaded) p->loaded();
}

void AppReplayGameStored(void) {
    const AppReplayPoints* p = Points();
    if (p && p->stored) p->stored();
}

void AppReplayLevelSet(void) {
    const AppReplayPoints* p = Points();
    if (p && p->level) p->level();
}

// With no handler the game starts; only a handler returning false holds it back.
bool AppReplayNewGame(bool tutorial) {
    const AppReplayPoints* p = Points();
    return !p || !p->newGame || p->newGame(tutorial);
}

void AppReplayAbandoned(void) {
    const AppReplayPoints* p = Points();
    if (p && p->abandoned) p->abandoned();
}

// Without a handler the caller's own outcome comes back unchanged, so the caller can use the
// result in either case.
bool AppReplayStoreFailed(bool failed) {
    const AppReplayPoints* p = Points();
    return p && p->storeFailed ? p->storeFailed(failed) : failed;
}

bool AppReplayStoreDue(bool due) {
    const AppReplayPoints* p = Points();
    return p && p->storeDue ? p->storeDue(due) : due;
}
