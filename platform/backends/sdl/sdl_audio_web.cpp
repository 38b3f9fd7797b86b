// The browser's sound through the page's own audio worklet (platform/host/web/web_audio.js)
// rather than SDL's, which is built on a node browsers have deprecated. The worklet asks for
// samples as it plays; each request runs the program's pull on the page's thread, which stands
// for the audio thread while it runs.
#include "platform/backends/sdl/sdl_audio.h"

#include <emscripten.h>

#include "platform/host/web/web_host.h"

enum { PLAT_WEB_AUDIO_MOST = 4096 }; // the most samples one request asks for

struct WebAudio {
    PlatAudioPull pull;
    void* user;
};
static WebAudio s_audio;
static int16_t s_samples[PLAT_WEB_AUDIO_MOST];

EM_JS(void, SdlWebAudioOpen, (int rate), { Module.pavonixAudioOpen(rate); });
EM_JS(void, SdlWebAudioClose, (void), { Module.pavonixAudioClose(); });

// The next samples of the program's output, or null while it is closed.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* SdlWebAudioPull(int samples) {
    if (!s_audio.pull || samples <= 0 || samples > PLAT_WEB_AUDIO_MOST) return nullptr;
    PlatWebAudioCallbackBegin();
    s_audio.pull(s_samples, samples, s_audio.user);
    PlatWebAudioCallbackEnd();
    return s_samples;
}

// The context itself is made at the player's first tap or key; until then nothing is played
// and the program's buffers wait.
bool SdlAudioOpen(uint32_t rate, PlatAudioPull pull, void* user) {
    if (s_audio.pull || !pull || rate == 0) return false;
    s_audio.pull = pull;
    s_audio.user = user;
    SdlWebAudioOpen(int(rate));
    return true;
}

void SdlAudioClose(void) {
    SdlWebAudioClose();
    s_audio = WebAudio{};
}

void SdlAudioShutdown(void) {
    SdlAudioClose();
}
