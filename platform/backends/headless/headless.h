// The headless backend: no window, a virtual clock, scripted input, PNG screenshots.
#pragma once

#include <cstdint>

struct PlatBackend;
extern const PlatBackend g_platHeadlessBackend;

// The virtual clock moves only through here (script waits, sleeps). A hook installed with
// HeadlessSetClockHook runs after every move, on the main thread, with the new time; the
// audio output uses it to consume its buffers in step with the clock.
typedef void (*HeadlessClockHook)(uint32_t nowMs);
void HeadlessSetClockHook(HeadlessClockHook hook);
uint32_t HeadlessNow(void);
// A hook installed with HeadlessSetPresentHook sees every picture the platform presents.
typedef void (*HeadlessPresentHook)(const uint16_t* pixels);
void HeadlessSetPresentHook(HeadlessPresentHook hook);
// Replaces the script still to run (tests drive the platform with it).
bool HeadlessLoadScript(const char* text);
// How often another copy of the program asked this one to come to the front.
int HeadlessRaiseCount(void);
