// The browser's sound through the page's own audio worklet (platform/host/web/web_audio.js).
#include "platform/backends/web/web_audio.h"

#include <emscripten.h>

#include "platform/host/web/web_host.h"

enum { PLAT_WEB_AUDIO_MOST = 4096 }; // the most samples one request asks for

struct WebAudio {
    PlatAudioPull pull;
    void* user;
};
static WebAudio s_audio;
static int16_t s_samples[PLAT_WEB_AUDIO_MOST];

EM_JS(void, WebAudioPageOpen, (int rate), { Module.pavonixAudioOpen(rate); });
EM_JS(void, WebAudioPageClose, (void), { Module.pavonixAudioClose(); });

// The next samples of the program's output, or null while it is closed.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* WebAudioPull(int samples) {
    if (!s_audio.pull || samples <= 0 || samples > PLAT_WEB_AUDIO_MOST) return nullptr;
    PlatWebAudioCallbackBegin();
    s_audio.pull(s_samples, samples, s_audio.user);
    PlatWebAudioCallbackEnd();
    return s_samples;
}

bool WebAudioOpen(uint32_t rate, PlatAudioPull pull, void* user) {
    if (s_audio.pull || !pull || rate == 0) return false;
    s_audio.pull = pull;
    s_audio.user = user;
    WebAudioPageOpen(int(rate));
    return true;
}

void WebAudioClose(void) {
    WebAudioPageClose();
    s_audio = WebAudio{};
}
