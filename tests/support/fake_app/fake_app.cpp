/*
 * Each hook counts its call or appends its arguments to the one global g_fakeApp, and the start,
 * first-run and timer hooks return what the test put there beforehand. Nothing here clears that
 * record, so counts and lists carry over from one run to the next until a test assigns a fresh
 * FakeApp.
 */
#include "tests/support/fake_app/fake_app.h"
#include "resources/pavonix_ids.h"

#include "zel/core/qv_app.h"
#include "zel/core/state.h"

FakeApp g_fakeApp;

namespace {

void InitConfig(void) {
    QVAppConfig& c = g_qvAppConfig;
    c.machineKeyStringId = APP_STR_MACHINE_KEY;
    c.userKeyStringId = APP_STR_USER_KEY;
    c.classIconId = APP_ICON;
    c.acceleratorTableId = APP_ACCELERATORS;
    c.classNameStringId = APP_STR_WINDOW_CLASS;
    c.windowTitleStringId = APP_STR_WINDOW_TITLE;
    c.menuBarId = APP_MENU_BAR;
}

int16_t OnFirstRun(void) {
    ++g_fakeApp.firstRunCalls;
    return g_fakeApp.firstRunStatus;
}

int16_t StartApplication(void) {
    ++g_fakeApp.startCalls;
    // An interval of 0 or less skips the call, so the framework keeps the one it has.
    if (g_fakeApp.frameInterval > 0) QVSetFrameInterval(g_fakeApp.frameInterval);
    return g_fakeApp.startStatus;
}

void StopApplication(void) {
    ++g_fakeApp.stopCalls;
}

bool OnCommand(uint16_t command) {
    g_fakeApp.commands.push_back(command);
    return true;
}

void OnActivate(bool active) {
    g_fakeApp.activations.push_back(active);
}

int16_t OnTimer(void) {
    // The size before the push is the frame number: the first call passes 0, and frameTimes
    // already holds that frame's time when the test's function runs.
    int frame = int(g_fakeApp.frameTimes.size());
    g_fakeApp.frameTimes.push_back(QVGetTime());
    return g_fakeApp.onTimer ? g_fakeApp.onTimer(frame) : 0;
}

void DrawCurrentScreen(void) {
    ++g_fakeApp.paints;
}

void OnStylus(PlatStylusAction action, int16_t x, int16_t y) {
    // Three ints go in per call, so call n begins at index 3 * n.
    g_fakeApp.stylus.insert(g_fakeApp.stylus.end(), {action, x, y});
}

void OnChar(uint16_t c) {
    g_fakeApp.chars.push_back(c);
    if (g_fakeApp.onChar) g_fakeApp.onChar(c);
}

} // namespace

// No message watcher, menu bar buttons or name dialog: the framework does without them.
const QVAppHooks g_fakeAppHooks = {
    InitConfig, OnFirstRun, StartApplication, StopApplication,   nullptr,
    OnCommand,  OnActivate, OnTimer,          DrawCurrentScreen, OnStylus,
    OnChar,     nullptr,    nullptr,
};
