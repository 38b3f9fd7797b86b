// Recording a session in the window as a headless script (--record FILE): the seed, every
// input the program received with the time between, and the close. Replayed with
// `pavonix --headless --script FILE`, it drives the same inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/plat_window.h"

struct SdlRecorder {
    bool active;
    bool ended;       // the close was written: nothing more follows
    bool timeStarted; // the first timed line fixed the origin
    bool haveSeed;
    bool pressed; // the stylus is down: moves are written
    uint32_t seed;
    uint32_t lastTime; // platform clock of the last line written
    char path[1024];
    char* text; // the commands after the header
    size_t length;
    size_t capacity;
    bool outOfMemory;
    size_t savedLength; // how much of text the last snapshot held
    uint32_t lastSave;  // platform clock of the last snapshot
};
extern SdlRecorder g_sdlRecorder;

void SdlRecorderReset(void);
// Starts recording into path (written when the recording finishes).
bool SdlRecordStart(const char* path);
// The seed the session's random numbers use; the first call counts.
void SdlRecordSeed(uint32_t seed);
// Fixes the time origin (the program's first wait for input) when it is not fixed yet.
void SdlRecordClock(uint32_t now);
// Stylus input in device-screen pixels, as the platform received it; moves (and a release)
// are written only while the stylus is down.
void SdlRecordStylus(uint32_t now, PlatStylusAction action, int deviceX, int deviceY);
// A key (PLAT_KEY_* or an upper-case letter) with its modifiers.
void SdlRecordKey(uint32_t now, uint32_t key, uint32_t mods);
// A character typed (one 16-bit unit).
void SdlRecordChar(uint32_t now, char16_t c);
void SdlRecordFocus(uint32_t now, bool focused);
// The window's close button: the last command.
void SdlRecordClose(uint32_t now);
// Every PLAT_SDL_RECORD_SNAPSHOT_MS with new commands, writes what there is so far, so a
// session that ends in a crash still leaves its script. True when it wrote.
enum { PLAT_SDL_RECORD_SNAPSHOT_MS = 10000 };
bool SdlRecordSnapshot(uint32_t now);
// Writes the script: header, commands, "quit". Ends the recording; false when the file could
// not be written.
bool SdlRecordFinish(uint32_t now);
