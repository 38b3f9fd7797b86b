// Audio: an SDL device, 16-bit signed mono at the program's rate, pulling from the platform's
// wave output on SDL's audio thread.
#include "platform/backends/sdl/sdl_audio.h"

#include <SDL.h>

#include "platform/host/host.h"
#include "platform/plat_debug.h"

struct SdlAudio {
    SDL_AudioDeviceID device;
    bool subsystemStarted;
    PlatAudioPull pull;
    void* user;
    bool toldNoSound; // "no sound" is said once a run
};
static SdlAudio s_audio;

static void Callback(void* userdata, Uint8* stream, int len) {
    SdlAudio* a = static_cast<SdlAudio*>(userdata);
    a->pull(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t)), a->user);
}

static bool OpenDevice(uint32_t rate, PlatAudioPull pull, void* user);

// Without a sound card the audio drivers SDL tries print a dozen lines each. Those go to the
// log, and the standard error gets one line saying there is no sound; when a device opens,
// whatever the drivers said is passed on as it was.
bool SdlAudioOpen(uint32_t rate, PlatAudioPull pull, void* user) {
    if (s_audio.device || !pull || rate == 0) return false;
    bool capturing = PlatHostBeginErrorCapture();
    bool opened = OpenDevice(rate, pull, user);
    static char chatter[16384];
    if (capturing) PlatHostEndErrorCapture(chatter, sizeof chatter);
    if (opened) {
        if (capturing && chatter[0]) PlatHostWriteError(chatter);
        return true;
    }
    if (!s_audio.toldNoSound) {
        PlatReportProblem("no sound: %s", SDL_GetError()[0] ? SDL_GetError() : "no audio device");
        s_audio.toldNoSound = true;
    }
    if (capturing && chatter[0]) PlatLogText(chatter);
    return false;
}

static bool OpenDevice(uint32_t rate, PlatAudioPull pull, void* user) {
    if (!s_audio.subsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        s_audio.subsystemStarted = true;
    }
    s_audio.pull = pull;
    s_audio.user = user;
    SDL_AudioSpec want{};
    want.freq = int(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = PLAT_SDL_AUDIO_SAMPLES;
    want.callback = Callback;
    want.userdata = &s_audio;
    // No changes allowed: SDL converts to what the device wants, so the callback always sees
    // the program's format.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev == 0) return false;
    s_audio.device = dev;
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void SdlAudioClose(void) {
    if (s_audio.device) {
        // Closing waits for SDL's audio thread to finish.
        SDL_CloseAudioDevice(s_audio.device);
        s_audio.device = 0;
    }
    s_audio.pull = nullptr;
    s_audio.user = nullptr;
}

void SdlAudioShutdown(void) {
    SdlAudioClose();
    if (s_audio.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_audio = SdlAudio{};
}
