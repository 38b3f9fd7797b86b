// Preloaded into the windowed program by the latency harness (never part of the game): it notes
// when the first sound after silence leaves the audio device. It writes one line per event to
// the descriptor named by $PAVONIX_PROBE_FD, stamped with the monotonic clock the harness reads
// too:
//   sound T             the first sample other than 0 after a silent buffer leaves the device
//   quiet T             a silent buffer follows one with sound
// A buffer the callback fills leaves the device behind the one the device is playing, as SDL's
// sound card drivers keep them (two periods of the buffer's size): a sample leaves a buffer's
// time after the callback, plus its place in the buffer. SDL's disk driver, which the harness
// uses, plays at a card's pace but keeps no queue of its own; the queue is counted all the same.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int ProbeFd(void) {
    static int fd = -2;
    if (fd == -2) {
        const char* v = std::getenv("PAVONIX_PROBE_FD");
        fd = v ? std::atoi(v) : -1;
    }
    return fd;
}

long long Now(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void Say(const char* what, long long t) {
    if (ProbeFd() < 0) return;
    char line[96];
    int n = std::snprintf(line, sizeof line, "%s %lld\n", what, t);
    if (n > 0 && write(ProbeFd(), line, size_t(n)) < 0) return;
}

// SDL is loaded by the program's window module, after this library: its calls are looked up
// in it by name.
void* Real(const char* name) {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    void* f = sdl ? dlsym(sdl, name) : nullptr;
    if (!f) {
        std::fprintf(stderr, "sdl_probe: no %s in SDL\n", name);
        std::abort();
    }
    return f;
}

SDL_AudioCallback s_callback;
bool s_sounding;
// The device's sample rate and the frames of one of its buffers.
long long s_rate, s_frames;

void Callback(void* userdata, Uint8* stream, int len) {
    s_callback(userdata, stream, len);
    long long now = Now();
    // The program's format: 16-bit mono.
    const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
    int first = 0;
    while (first < len / 2 && samples[first] == 0)
        ++first;
    bool sound = first < len / 2;
    if (sound && !s_sounding && s_rate > 0)
        Say("sound", now + (s_frames + first) * 1000000000LL / s_rate);
    else if (!sound && s_sounding)
        Say("quiet", now);
    s_sounding = sound;
}

} // namespace

extern "C" {

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int capture, const SDL_AudioSpec* want,
                                      SDL_AudioSpec* have, int changes) {
    static auto real = reinterpret_cast<SDL_AudioDeviceID (*)(
        const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int)>(Real("SDL_OpenAudioDevice"));
    SDL_AudioSpec asked = *want, obtained;
    s_callback = want->callback;
    if (s_callback) asked.callback = Callback;
    SDL_AudioDeviceID id = real(device, capture, &asked, &obtained, changes);
    if (have) *have = obtained;
    s_rate = obtained.freq;
    s_frames = obtained.samples;
    return id;
}
}
