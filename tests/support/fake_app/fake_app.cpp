#include "tests/support/fake_app/fake_app.h"
#include "resources/pavonix_ids.h"

#include "zel/core/app_hooks.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"

FakeApp g_fakeApp;

void AppInitConfig(void) {
    QVAppConfig& c = g_qvAppConfig;
    c.machineKeyStringId = APP_STR_MACHINE_KEY;
    c.userKeyStringId = APP_STR_USER_KEY;
    c.classIconId = APP_ICON;
    c.acceleratorTableId = APP_ACCELERATORS;
    c.classNameStringId = APP_STR_WINDOW_CLASS;
    c.windowTitleStringId = APP_STR_WINDOW_TITLE;
    c.menuBarId = APP_MENU_BAR;
}

int16_t AppOnFirstRun(void) {
    ++g_fakeApp.firstRunCalls;
    return g_fakeApp.firstRunStatus;
}

int16_t AppStartApplication(void) {
    ++g_fakeApp.startCalls;
    if (g_fakeApp.frameInterval > 0) QVSetFrameInterval(g_fakeApp.frameInterval);
    return g_fakeApp.startStatus;
}

void AppStopApplication(void) {
    ++g_fakeApp.stopCalls;
}
void AppOnMessage(PlatWindow, uint32_t, uintptr_t, intptr_t) {}

bool AppOnCommand(uint16_t command) {
    g_fakeApp.commands.push_back(command);
    return true;
}

void AppOnActivate(bool active) {
    g_fakeApp.activations.push_back(active);
}

int16_t AppOnTimer(void) {
    int frame = int(g_fakeApp.frameTimes.size());
    g_fakeApp.frameTimes.push_back(QVGetTime());
    return g_fakeApp.onTimer ? g_fakeApp.onTimer(frame) : 0;
}

void AppDrawCurrentScreen(void) {
    ++g_fakeApp.paints;
}

void AppOnStylus(PlatStylusAction action, int16_t x, int16_t y) {
    g_fakeApp.stylus.insert(g_fakeApp.stylus.end(), {action, x, y});
}

void AppOnChar(uint16_t c) {
    g_fakeApp.chars.push_back(c);
    if (g_fakeApp.onChar) g_fakeApp.onChar(c);
}
