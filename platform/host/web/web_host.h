// What the browser floor offers its backend besides host.h.
#pragma once

// The browser has one thread: the audio device's callback runs on it between the program's
// waits, and plays the part of the audio thread. The backend marks the callback's run, so
// that the platform can tell the audio "thread" from the main one.
void PlatWebAudioCallbackBegin(void);
void PlatWebAudioCallbackEnd(void);
