// The replay's points in the game's code, passed on to whoever records or plays.
#include "app/replay_points.h"

#include "app/dialogs/options.h"
#include "zel/shell/messages.h"
#include "zel/shell/qv_app.h"

AppReplayHooks g_appReplayHooks;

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

void AppReplayOptions(void) {
    const AppReplayPoints* p = Points();
    if (p && p->options)
        p->options();
    else
        AppShowOptions();
}

void AppReplayGameStored(void) {
    const AppReplayPoints* p = Points();
    if (p && p->stored) p->stored();
}

void AppReplayLevelSet(void) {
    const AppReplayPoints* p = Points();
    if (p && p->level) p->level();
}

bool AppReplayNewGame(bool tutorial) {
    const AppReplayPoints* p = Points();
    return !p || !p->newGame || p->newGame(tutorial);
}

void AppReplayAbandoned(void) {
    const AppReplayPoints* p = Points();
    if (p && p->abandoned) p->abandoned();
}
