// Preloaded into the windowed program by the start-up harness (never part of the game): it
// times what SDL spends setting up the window system, and notes when the audio callback hands
// the device its first sound after silence. It writes one line per event to the descriptor
// named by $PAVONIX_PROBE_FD, stamped with the monotonic clock the harness reads too:
//   setup BEGIN END     nanoseconds inside one of SDL's set-up calls
//   sound T             a buffer with a sample other than 0 follows a silent one
//   quiet T             a silent buffer follows one with sound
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

void Say(const char* what, long long a, long long b) {
    if (ProbeFd() < 0) return;
    char line[96];
    int n = b ? std::snprintf(line, sizeof line, "%s %lld %lld\n", what, a, b)
              : std::snprintf(line, sizeof line, "%s %lld\n", what, a);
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

void Callback(void* userdata, Uint8* stream, int len) {
    s_callback(userdata, stream, len);
    const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
    bool sound = false;
    for (int i = 0; i < len / 2 && !sound; ++i)
        sound = samples[i] != 0;
    if (sound != s_sounding) Say(sound ? "sound" : "quiet", Now(), 0);
    s_sounding = sound;
}

} // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
    static auto real = reinterpret_cast<int (*)(Uint32)>(Real("SDL_Init"));
    long long t0 = Now();
    int rc = real(flags);
    Say("setup", t0, Now());
    return rc;
}

int SDL_InitSubSystem(Uint32 flags) {
    static auto real = reinterpret_cast<int (*)(Uint32)>(Real("SDL_InitSubSystem"));
    long long t0 = Now();
    int rc = real(flags);
    Say("setup", t0, Now());
    return rc;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static auto real = reinterpret_cast<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>(
        Real("SDL_CreateWindow"));
    long long t0 = Now();
    SDL_Window* window = real(title, x, y, w, h, flags);
    Say("setup", t0, Now());
    return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    static auto real =
        reinterpret_cast<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>(Real("SDL_CreateRenderer"));
    long long t0 = Now();
    SDL_Renderer* renderer = real(window, index, flags);
    Say("setup", t0, Now());
    return renderer;
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int capture, const SDL_AudioSpec* want,
                                      SDL_AudioSpec* have, int changes) {
    static auto real = reinterpret_cast<SDL_AudioDeviceID (*)(
        const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int)>(Real("SDL_OpenAudioDevice"));
    SDL_AudioSpec spec = *want;
    s_callback = want->callback;
    if (s_callback) spec.callback = Callback;
    return real(device, capture, &spec, have, changes);
}
}
