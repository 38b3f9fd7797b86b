// The browser's backend: the page's canvas shows the device screen, the page's pointer, keys,
// gamepads, focus and visibility are the program's input (platform/host/web/web_input.js queues
// them), its audio worklet plays the sound, and the page's wait lets the browser run between
// the program's frames.
#include "platform/backends/web/web_backend.h"

#include <cstring>
#include <emscripten.h>

#include "platform/backend.h"
#include "platform/backends/web/web_audio.h"
#include "platform/backends/web/web_input.h"
#include "platform/plat_types.h"
#include "platform/platform_internal.h"

enum {
    // Waiting without a deadline still returns now and then, for the gamepads to be looked at.
    PLAT_WEB_MAX_WAIT_MS = 100,
    PLAT_WEB_KEY_CHARS = 64,
};

// What the page queues (web_input.js).
enum WebEventKind {
    WEB_EVENT_NONE = 0,
    WEB_EVENT_POINTER = 1,  // action (0 down, 1 move, 2 up), source, pointer, x, y
    WEB_EVENT_KEY_DOWN = 2, // mods, repeat; the key's name
    WEB_EVENT_KEY_UP = 3,   // the key's name
    WEB_EVENT_FOCUS = 4,    // 1 gained, 0 lost
    WEB_EVENT_LEAVE = 5,    // the mouse left the canvas
    WEB_EVENT_PAD = 6,      // a gamepad's button, in the standard layout
    WEB_EVENT_CLOSE = 7,    // the page is being left
};

struct WebBackendState {
    bool started;
    bool focused; // what the platform was last told
    bool closeReported;
    bool altAlone; // Alt pressed and let go with no other key between opens the menu bar
    bool haveFrame;
    WebStylus stylus;
};
static WebBackendState s_web;

// The picture shown, and the canvas's pixels: red, green, blue and opaque alpha in memory
// order.
static uint16_t s_shown[PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT];
static uint32_t s_rgba[PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT];

// The page's wait (platform/host/web/web_library.js); idle: waiting for input.
extern "C" void PlatWebWait(int ms, int idle);

// The next event the page queued: its kind, up to five numbers and a key's name.
EM_JS(int, WebNextEvent, (int32_t * fields, char* key, int keyCap), {
    var e = Module.pavonixNextEvent ? Module.pavonixNextEvent() : null;
    if (!e) return 0;
    for (var i = 0; i < 5; ++i)
        HEAP32[(fields >> 2) + i] = e[i + 1] | 0;
    stringToUTF8(e[6] ? e[6] : "", key, keyCap);
    return e[0];
});

EM_JS(void, WebShowPicture, (const uint32_t* rgba, int width, int height), {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.pavonixShowPicture(new ImageData(bytes, width, height));
});

EM_JS(void, WebToggleFullscreen, (void), {
    if (Module.pavonixToggleFullscreen) Module.pavonixToggleFullscreen();
});

// --- the backend's calls --------------------------------------------------------------------

static bool Start(const PlatOptions*) {
    s_web = WebBackendState{};
    s_web.focused = true; // the platform starts out focused
    // A phone's page is touched; the first key of a keyboard says otherwise.
    PlatInputUsesTouch(EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0);
    // The worklet keeps its samples ahead itself: the program keeps its own buffers.
    PlatSetAudioBufferLayout(0, 0);
    s_web.started = true;
    return true;
}

static void Stop(void) {
    if (!s_web.started) return;
    WebAudioClose();
    PlatSetAudioBufferLayout(0, 0);
    s_web = WebBackendState{};
    // The program has ended (Quit, or the page being left): the page offers to start again.
    EM_ASM({
        if (Module.pavonixEnded) Module.pavonixEnded();
    });
}

static uint32_t Ticks(void) {
    return uint32_t(uint64_t(emscripten_get_now()));
}

static void Present(const uint16_t* pixels) {
    // Only a picture that differs from the one shown goes to the page.
    if (!pixels || (s_web.haveFrame && std::memcmp(s_shown, pixels, sizeof s_shown) == 0)) return;
    std::memcpy(s_shown, pixels, sizeof s_shown);
    s_web.haveFrame = true;
    for (int i = 0; i < PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT; ++i) {
        PlatColor c = Plat565ToColor(pixels[i]);
        s_rgba[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    WebShowPicture(s_rgba, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT);
}

static void Raise(void) {
    EM_ASM({ window.focus(); });
}

// A sleep the page can cut short when it must let the program finish its work at once.
static void Sleep(uint32_t ms) {
    PlatWebWait(int(ms), 0);
}

// --- input ----------------------------------------------------------------------------------

static void Stylus(const WebPointer& p) {
    // The soft input panel comes up by itself for touch, not for the mouse.
    if (p.action == PLAT_STYLUS_DOWN) PlatInputUsesTouch(p.source == WEB_STYLUS_TOUCH);
    WebStylusInput in;
    if (WebStylusEvent(&s_web.stylus, &p, &in))
        PlatInputStylus(in.action, in.x, in.y, in.buttonDown);
}

static void Focus(bool focused) {
    if (focused == s_web.focused) return;
    WebStylusInput in;
    // A press cannot outlast the focus: the page will not report its end to the program.
    if (!focused && WebStylusRelease(&s_web.stylus, &in))
        PlatInputStylus(in.action, in.x, in.y, in.buttonDown);
    s_web.focused = focused;
    PlatInputFocus(focused);
}

static void Close(void) {
    // The program closes on the first request; more would reach it while it shuts down.
    if (s_web.closeReported) return;
    s_web.closeReported = true;
    PlatInputClose();
}

static void Give(const WebKeyInput& k) {
    if (k.action == WEB_KEYACTION_FULLSCREEN) {
        WebToggleFullscreen();
    } else if (k.action == WEB_KEYACTION_KEY) {
        if (k.key) PlatInputKey(k.key, k.mods);
        for (int i = 0; i < k.textLength; ++i)
            PlatInputChar(k.text[i]);
    }
}

static void KeyDown(const int32_t* f, const char* key) {
    bool repeat = f[1] != 0;
    if (!repeat) s_web.altAlone = std::strcmp(key, "Alt") == 0;
    PlatInputUsesTouch(false);
    Give(WebTranslateKey(key, uint32_t(f[0]), repeat));
}

static void KeyUp(const char* key) {
    if (std::strcmp(key, "Alt") != 0 || !s_web.altAlone) return;
    s_web.altAlone = false;
    PlatInputKey(PLAT_KEY_MENU, 0);
}

static void Handle(int kind, const int32_t* f, const char* key) {
    static const PlatStylusAction kActions[] = {PLAT_STYLUS_DOWN, PLAT_STYLUS_MOVE, PLAT_STYLUS_UP};
    switch (kind) {
    case WEB_EVENT_POINTER:
        if (f[0] >= 0 && f[0] < 3) Stylus(WebPointer{kActions[f[0]], f[1], f[2], f[3], f[4]});
        break;
    case WEB_EVENT_KEY_DOWN:
        KeyDown(f, key);
        break;
    case WEB_EVENT_KEY_UP:
        KeyUp(key);
        break;
    case WEB_EVENT_FOCUS:
        Focus(f[0] != 0);
        break;
    case WEB_EVENT_LEAVE:
        // A hover off the screen lets the window the mouse was over know that it has gone.
        if (s_web.stylus.source == WEB_STYLUS_NONE)
            PlatInputStylus(PLAT_STYLUS_MOVE, -1, -1, false);
        break;
    case WEB_EVENT_PAD:
        Give(WebTranslatePadButton(f[0]));
        break;
    case WEB_EVENT_CLOSE:
        Close();
        break;
    default:
        break;
    }
}

// Every event the page has queued; true when there was one.
static bool TakeEvents(void) {
    int32_t fields[5];
    char key[PLAT_WEB_KEY_CHARS];
    bool any = false;
    while (int kind = WebNextEvent(fields, key, sizeof key)) {
        Handle(kind, fields, key);
        any = true;
    }
    return any;
}

// The browser delivers input only while the program waits outside; the page ends the wait
// early when input arrives.
static void WaitEvents(uint32_t deadline) {
    if (!s_web.started) return;
    int timeout = PLAT_WEB_MAX_WAIT_MS;
    if (deadline != UINT32_MAX) {
        int32_t left = int32_t(deadline - Ticks());
        timeout = left < 0 ? 0 : left < timeout ? int(left) : timeout;
    }
    EM_ASM({
        if (Module.pavonixPollPads) Module.pavonixPollPads();
    });
    if (!TakeEvents() && timeout > 0) {
        PlatWebWait(timeout, 1);
        TakeEvents();
    }
}

static bool AudioOpen(uint32_t rate, PlatAudioPull pull, void* user) {
    return s_web.started && WebAudioOpen(rate, pull, user);
}

// The program's pictures are the device screen's own size; the page enlarges them.
static int ScreenScale(void) {
    return 1;
}

const PlatBackend g_platWebBackend = {
    "web",   false, Start, Stop,      Ticks,         WaitEvents,
    Present, Raise, Sleep, AudioOpen, WebAudioClose, ScreenScale,
};

// Tab moves between the controls of a dialog or message box; over the game itself it is the
// page's, and takes the keyboard on to the page's buttons.
extern "C" EMSCRIPTEN_KEEPALIVE int WebProgramTakesTab(void) {
    PlatWindow active = PlatGetActiveWindow();
    return active && active != PlatApplicationWindow() ? 1 : 0;
}
