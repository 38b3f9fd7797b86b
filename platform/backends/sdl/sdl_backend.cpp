// The desktop backend over SDL2: window, presentation, event loop, input, clock.
#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/backends/sdl/sdl_audio.h"
#include "platform/backends/sdl/sdl_layout.h"
#include "platform/backends/sdl/sdl_recorder.h"
#include "platform/backends/sdl/sdl_screen.h"
#include "platform/backends/sdl/sdl_wait.h"
#include "platform/backends/sdl/sdl_window_settings.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_random.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"

SdlBackendState g_sdlBackend;

enum {
    PLAT_SDL_MAX_DISPLAYS = 16,
    // Waiting without a deadline still returns now and then, so the platform can look for
    // requests from another copy of the program.
    PLAT_SDL_MAX_WAIT_MS = 100,
    // How long after opening a reported move is still the window manager's placement.
    PLAT_SDL_PLACE_MS = 2000,
};

void SdlBackendReset(void) {
    g_sdlBackend = SdlBackendState{};
}

// Alt pressed and let go with no other key between opens the menu bar, as on the desktop.
static bool s_altAlone;

static const char* ProgramName(void) {
    const PlatProgramInfo* info = PlatGetProgramInfo();
    return info && info->name ? info->name : "pavonix";
}

static const char* WindowTitle(void) {
    const PlatProgramInfo* info = PlatGetProgramInfo();
    return info && info->displayName ? info->displayName : "Pavonix";
}

// The window's class on X11 and its app id on Wayland name the desktop file, which gives the
// window its name and icon in task bars; a value the user set is left alone.
static void NameTheWindowForTheDesktop(void) {
    const PlatProgramInfo* info = PlatGetProgramInfo();
    const char* id = info && info->appId ? info->appId : ProgramName();
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", id, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", id, 0);
}

SDL_Surface* SdlIconSurface(int id) {
    const PlatResource* r = PlatFindResource(PLAT_RT_ICON, id);
    if (!r || r->size < 4) return nullptr;
    int w = r->data[0] | r->data[1] << 8, h = r->data[2] | r->data[3] << 8;
    if (w == 0 || h == 0 || r->size - 4 != uint32_t(w) * uint32_t(h) * 4) return nullptr;
    // SDL only reads the pixels of an icon.
    void* pixels = const_cast<uint8_t*>(r->data + 4);
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
}

static void SetWindowIcon(void) {
    const PlatProgramInfo* info = PlatGetProgramInfo();
    if (!info || !info->iconId) return;
    if (SDL_Surface* icon = SdlIconSurface(info->iconId)) {
        SDL_SetWindowIcon(g_sdlBackend.window, icon);
        SDL_FreeSurface(icon);
    }
}

static uint32_t Ticks(void) {
    return SDL_GetTicks();
}

bool SdlDriverShowsWindows(const char* driver, const char* requested) {
    if (!driver) return false;
    if (requested && *requested) return true;
    static const char* const kHeadless[] = {"offscreen", "dummy", "evdev"};
    for (const char* name : kHeadless)
        if (!std::strcmp(driver, name)) return false;
    return true;
}

// Left to itself SDL ends up on a driver without a screen when there is no display, and
// probing Wayland without its runtime folder prints complaints: offer SDL only the drivers
// that can show a window here. A driver the user names in $SDL_VIDEODRIVER still wins.
static void OfferDisplayDrivers(void) {
    char list[256] = "";
    size_t used = 0;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    bool waylandReachable = (runtime && *runtime) || (wayland && wayland[0] == '/');
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!SdlDriverShowsWindows(name, nullptr)) continue;
        if (!std::strcmp(name, "wayland") && !waylandReachable) continue;
        int n = std::snprintf(list + used, sizeof list - used, "%s%s", used ? "," : "", name);
        if (n < 0 || size_t(n) >= sizeof list - used) break;
        used += size_t(n);
    }
    if (used) SDL_SetHint(SDL_HINT_VIDEODRIVER, list);
}

// SDL emulates a window surface through a GL renderer unless told not to, even where the
// display takes pixels straight from memory: on X11 that costs tens of milliseconds at
// start-up and most of the program's memory, for nothing the picture needs; in a page the
// canvas would become one that cannot be read back. Where the driver has no surface of its
// own (Wayland), SDL's emulation is what there is.
static void UseTheDriversOwnSurface(void) {
    const char* driver = SDL_GetCurrentVideoDriver();
    static const char* const kOwnSurface[] = {"x11", "emscripten", "dummy", "offscreen"};
    for (const char* name : kOwnSurface)
        if (driver && !std::strcmp(driver, name))
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

static void NoWindow(const char* why) {
    PlatReportProblem("cannot open a window: %s; use --headless to run without a display", why);
}

// --- placement ------------------------------------------------------------------------------

static int UsableDisplays(PlatRect* out, int cap) {
    int n = SDL_GetNumVideoDisplays();
    int count = 0;
    for (int i = 0; i < n && count < cap; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        out[count++] = PlatRect{r.x, r.y, r.w, r.h};
    }
    return count;
}

static bool IsFullscreen(void) {
    return (SDL_GetWindowFlags(g_sdlBackend.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Remembers the window's size and place while it is a normal window.
static void NoteWindowedGeometry(void) {
    SdlBackendState& b = g_sdlBackend;
    if (!b.window || IsFullscreen()) return;
    Uint32 flags = SDL_GetWindowFlags(b.window);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    int w, h, x, y;
    SDL_GetWindowSize(b.window, &w, &h);
    SDL_GetWindowPosition(b.window, &x, &y);
    b.windowedScale = SdlLargestScale(w, h);
    b.havePosition = true;
    b.windowedX = x;
    b.windowedY = y;
}

void SdlToggleFullscreen(void) {
    SdlBackendState& b = g_sdlBackend;
    if (!b.window) return;
    bool toFull = !IsFullscreen();
    if (toFull) NoteWindowedGeometry();
    if (SDL_SetWindowFullscreen(b.window, toFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        b.fullscreen = toFull;
    b.needRedraw = true;
}

static void SaveWindowSettings(void) {
    SdlBackendState& b = g_sdlBackend;
    NoteWindowedGeometry();
    SdlWindowSettings s{};
    s.scale = b.windowedScale;
    s.havePosition = b.havePosition;
    s.x = b.windowedX;
    s.y = b.windowedY;
    s.fullscreen = b.fullscreen;
    if (!SdlSaveWindowSettings(PlatStateFolder(), &s))
        PlatReportProblem("cannot save the window's placement in %s", PlatStateFolder());
}

static bool CreateWindow(const PlatOptions* options) {
    SdlBackendState& b = g_sdlBackend;
    PlatRect displays[PLAT_SDL_MAX_DISPLAYS];
    int count = UsableDisplays(displays, PLAT_SDL_MAX_DISPLAYS);
    SdlWindowSettings remembered;
    SdlMoveWindowSettings(PlatConfigFolder(), PlatStateFolder());
    SdlLoadWindowSettings(PlatStateFolder(), &remembered);
    SdlPlacement p = SdlPlaceWindow(&remembered, displays, count, options->scale,
                                    options->fullscreen, options->windowed);
    if (p.scale < p.askedScale)
        PlatReportProblem("a window at scale %d would not fit the display; it opens at scale %d",
                          p.askedScale, p.scale);
    int x = p.centred ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(p.display)) : p.x;
    int y = p.centred ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(p.display)) : p.y;
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    b.window = SDL_CreateWindow(WindowTitle(), x, y, PLAT_SCREEN_WIDTH * p.scale,
                                PLAT_SCREEN_HEIGHT * p.scale, windowFlags);
    if (!b.window) return false;
    SetWindowIcon();
    b.windowId = SDL_GetWindowID(b.window);
    b.windowedScale = p.scale;
    b.havePosition = !p.centred;
    b.windowedX = p.x;
    b.windowedY = p.y;
    b.placePending = !p.centred;
    b.placeX = p.x;
    b.placeY = p.y;
    b.placeDeadline = Ticks() + PLAT_SDL_PLACE_MS;
    // Below one host pixel a device pixel the screen's text could no longer be read.
    SDL_SetWindowMinimumSize(b.window, PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT);
    if (!SdlScreenOpen(b.window)) return false;
    if (p.fullscreen && SDL_SetWindowFullscreen(b.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        b.fullscreen = true;
    SdlWaitAttach(b.window);
    return true;
}

static void DestroyWindow(void) {
    SdlBackendState& b = g_sdlBackend;
    SdlWaitDetach();
    SdlScreenClose();
    if (b.window) SDL_DestroyWindow(b.window);
    b.window = nullptr;
}

// --- the backend's calls --------------------------------------------------------------------

static bool Start(const PlatOptions* options) {
    SdlBackendReset();
    SdlRecorderReset();
    SdlBackendState& b = g_sdlBackend;
    b.focused = true; // the platform starts out focused
    // Touch arrives as finger events only; the mouse copies SDL would make are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The close button is the program's close request, not a reason for SDL to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    OfferDisplayDrivers();
    NameTheWindowForTheDesktop();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        NoWindow(SDL_GetError());
        return false;
    }
    // Gamepads are welcome but not needed: without the subsystem the game is played as before.
    // Their presses are taken whatever window has the focus; the platform drops keys while
    // none of the program's windows has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::string line = std::string("no gamepads: ") + SDL_GetError() + "\n";
        PlatLogText(line.c_str());
    }
    if (!SdlDriverShowsWindows(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
        NoWindow("no display found");
        SDL_Quit();
        return false;
    }
    UseTheDriversOwnSurface();
    if (!CreateWindow(options)) {
        NoWindow(SDL_GetError());
        DestroyWindow();
        SDL_Quit();
        return false;
    }
    SDL_StartTextInput();
    PlatInputUsesTouch(false); // a desktop's keyboard, until a finger touches the window
    PlatSetAudioBufferLayout(PLAT_SDL_WAVE_BUFFERS, PLAT_SDL_WAVE_BUFFER_SAMPLES);
    if (options->record[0]) b.recording = SdlRecordStart(options->record);
    s_altAlone = false;
    b.started = true;
    return true;
}

static void Stop(void) {
    SdlBackendState& b = g_sdlBackend;
    if (!b.started) return;
    SdlAudioShutdown();
    if (b.recording) {
        SdlRecordSeed(PlatRandomSeedUsed());
        if (!SdlRecordFinish(Ticks()))
            PlatReportProblem("cannot write the recorded session to %s", g_sdlRecorder.path);
        SdlRecorderReset();
    }
    SaveWindowSettings();
    SDL_StopTextInput();
    DestroyWindow();
    SDL_Quit();
    PlatSetAudioBufferLayout(0, 0);
    SdlBackendReset();
}

static void Raise(void) {
    SDL_Window* w = g_sdlBackend.window;
    if (!w) return;
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
    SDL_RaiseWindow(w);
}

static void Sleep(uint32_t ms) {
    SDL_Delay(ms);
}

// --- input ----------------------------------------------------------------------------------

static void Stylus(const SdlStylusInput& in) {
    PlatInputStylus(in.action, in.x, in.y, in.buttonDown);
    if (g_sdlBackend.recording && (in.buttonDown || in.action == PLAT_STYLUS_UP))
        SdlRecordStylus(Ticks(), in.action, in.x, in.y);
}

static void Pointer(PlatStylusAction action, int source, int64_t finger, int ox, int oy) {
    SdlBackendState& b = g_sdlBackend;
    int w = 0, h = 0;
    if (!SdlScreenOutputSize(&w, &h)) return;
    // The soft input panel comes up by itself for touch, not for the mouse.
    if (action == PLAT_STYLUS_DOWN) PlatInputUsesTouch(source == SDL_STYLUS_FINGER);
    PlatRect pic = SdlLetterbox(w, h);
    SdlPointer p{action, source, finger, ox, oy};
    SdlStylusInput in;
    if (SdlStylusEvent(&b.stylus, &pic, &p, &in)) Stylus(in);
}

// Mouse points are in window coordinates; the picture is laid out in output pixels, which
// differ on high-density displays.
static void MousePointer(PlatStylusAction action, int wx, int wy) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(g_sdlBackend.window, &ww, &wh);
    if (!SdlScreenOutputSize(&ow, &oh) || ww <= 0 || wh <= 0) return;
    Pointer(action, SDL_STYLUS_MOUSE, 0, int(int64_t(wx) * ow / ww), int(int64_t(wy) * oh / wh));
}

// Finger points are fractions of the window.
static void FingerPointer(PlatStylusAction action, SDL_FingerID finger, float fx, float fy) {
    int ow = 0, oh = 0;
    if (!SdlScreenOutputSize(&ow, &oh)) return;
    Pointer(action, SDL_STYLUS_FINGER, int64_t(finger), int(fx * float(ow)), int(fy * float(oh)));
}

static void Focus(bool focused) {
    SdlBackendState& b = g_sdlBackend;
    if (focused == b.focused) return;
    SdlStylusInput in;
    // A press cannot outlast the focus: the host will not report its end to this window.
    if (!focused && SdlStylusRelease(&b.stylus, &in)) Stylus(in);
    b.focused = focused;
    PlatInputFocus(focused);
    if (b.recording) SdlRecordFocus(Ticks(), focused);
}

static void Close(void) {
    SdlBackendState& b = g_sdlBackend;
    // The program closes on the first request; more would reach it while it shuts down.
    if (b.closeReported) return;
    b.closeReported = true;
    PlatInputClose();
    if (b.recording) SdlRecordClose(Ticks());
}

static bool IsAlt(SDL_Keycode key) {
    return key == SDLK_LALT || key == SDLK_RALT;
}

static void KeyUp(const SDL_KeyboardEvent& e) {
    if (!IsAlt(e.keysym.sym) || !s_altAlone) return;
    s_altAlone = false;
    PlatInputKey(PLAT_KEY_MENU, 0);
    if (g_sdlBackend.recording) SdlRecordKey(Ticks(), PLAT_KEY_MENU, 0);
}

static void Key(const SDL_KeyboardEvent& e) {
    if (!e.repeat) s_altAlone = IsAlt(e.keysym.sym);
    PlatInputUsesTouch(false);
    SdlKeyInput k = SdlTranslateKey(e.keysym.sym, e.keysym.mod, e.repeat != 0);
    if (k.action == SDL_KEYACTION_FULLSCREEN) {
        SdlToggleFullscreen();
    } else if (k.action == SDL_KEYACTION_KEY) {
        PlatInputKey(k.key, k.mods);
        if (k.ch) PlatInputChar(k.ch);
        if (g_sdlBackend.recording) SdlRecordKey(Ticks(), k.key, k.mods);
    }
}

// A gamepad's button press is the key it stands for.
static void PadButton(const SDL_ControllerButtonEvent& e) {
    SdlKeyInput k = SdlTranslateControllerButton(e.button);
    if (k.action != SDL_KEYACTION_KEY) return;
    PlatInputKey(k.key, k.mods);
    if (k.ch) PlatInputChar(k.ch);
    if (g_sdlBackend.recording) SdlRecordKey(Ticks(), k.key, k.mods);
}

// Gamepads come and go while the program runs: each is opened when it arrives.
static void PadDevice(const SDL_ControllerDeviceEvent& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (!SDL_GameControllerOpen(e.which)) {
            std::string line = std::string("cannot open a gamepad: ") + SDL_GetError() + "\n";
            PlatLogText(line.c_str());
        }
    } else if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.which)) {
        SDL_GameControllerClose(pad);
    }
}

static void Text(const char* text) {
    if (!SdlTextAllowed(uint16_t(SDL_GetModState()))) return;
    char16_t units[SDL_TEXTINPUTEVENT_TEXT_SIZE + 1];
    size_t n = PlatUtf8To16(units, SDL_TEXTINPUTEVENT_TEXT_SIZE + 1, text);
    for (size_t i = 0; i < n; ++i) {
        PlatInputChar(units[i]);
        if (g_sdlBackend.recording) SdlRecordChar(Ticks(), units[i]);
    }
}

static void WindowEvent(const SDL_WindowEvent& e) {
    SdlBackendState& b = g_sdlBackend;
    if (e.windowID != b.windowId) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Close();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Focus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Focus(false);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // A hover off the screen lets the window the mouse was over know that it has gone.
        if (b.stylus.source == SDL_STYLUS_NONE) PlatInputStylus(PLAT_STYLUS_MOVE, -1, -1, false);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (b.placePending) {
            b.placePending = false;
            // The frame's size is known now, so asking again puts the client area where it
            // was left.
            if (int32_t(Ticks() - b.placeDeadline) < 0 && !b.fullscreen &&
                (e.data1 != b.placeX || e.data2 != b.placeY)) {
                SDL_SetWindowPosition(b.window, b.placeX, b.placeY);
                break;
            }
        }
        NoteWindowedGeometry();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        NoteWindowedGeometry();
        b.needRedraw = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
        b.needRedraw = true;
        break;
    default:
        break;
    }
}

// A pointer move followed at once by another of the same kind is superseded by it.
static bool SupersededMove(Uint32 type) {
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == type;
}

static void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        Close();
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(e.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only the left button is the stylus.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        MousePointer(e.type == SDL_MOUSEBUTTONDOWN ? PLAT_STYLUS_DOWN : PLAT_STYLUS_UP, e.button.x,
                     e.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || SupersededMove(SDL_MOUSEMOTION)) break;
        MousePointer(PLAT_STYLUS_MOVE, e.motion.x, e.motion.y);
        break;
    case SDL_FINGERDOWN:
        FingerPointer(PLAT_STYLUS_DOWN, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        break;
    case SDL_FINGERUP:
        FingerPointer(PLAT_STYLUS_UP, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        break;
    case SDL_FINGERMOTION:
        if (SupersededMove(SDL_FINGERMOTION)) break;
        FingerPointer(PLAT_STYLUS_MOVE, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        break;
    case SDL_KEYDOWN:
        Key(e.key);
        break;
    case SDL_KEYUP:
        KeyUp(e.key);
        break;
    case SDL_TEXTINPUT:
        Text(e.text.text);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        PadButton(e.cbutton);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        PadDevice(e.cdevice);
        break;
    default:
        break;
    }
}

static void WaitEvents(uint32_t deadline) {
    SdlBackendState& b = g_sdlBackend;
    if (!b.started) return;
    uint32_t now = Ticks();
    if (!b.waitedOnce) {
        // The program has started up: its seed is set and the session's clock begins.
        b.waitedOnce = true;
        if (b.recording) {
            SdlRecordSeed(PlatRandomSeedUsed());
            SdlRecordClock(now);
        }
    }
    int timeout = PLAT_SDL_MAX_WAIT_MS;
    if (deadline != UINT32_MAX) {
        int32_t left = int32_t(deadline - now);
        timeout = left < 0 ? 0 : left < timeout ? int(left) : timeout;
    }
    SDL_Event e;
    bool got = SdlWaitEvent(&e, timeout);
    while (got) {
        HandleEvent(e);
        got = SDL_PollEvent(&e) != 0;
    }
    if (b.needRedraw) {
        b.needRedraw = false;
        SdlScreenRedraw();
    }
    if (b.recording) SdlRecordSnapshot(Ticks());
}

static bool AudioOpen(uint32_t rate, PlatAudioPull pull, void* user) {
    return g_sdlBackend.started && SdlAudioOpen(rate, pull, user);
}

// The whole factor the device screen is shown at in the window as it is now.
static int ScreenScale(void) {
    int w = 0, h = 0;
    if (g_sdlBackend.window) SDL_GetWindowSize(g_sdlBackend.window, &w, &h);
    int scale = std::min(w / PLAT_SCREEN_WIDTH, h / PLAT_SCREEN_HEIGHT);
    return scale < 1 ? 1 : scale;
}

// The desktop's clipboard; in a browser the page's as well, which SDL does not reach.
static bool SetClipboard(const char* text) {
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            if (navigator.clipboard && navigator.clipboard.writeText)
                navigator.clipboard.writeText(UTF8ToString($0)).catch(function(){});
        },
        text);
#endif
    return SDL_SetClipboardText(text) == 0;
}

const PlatBackend g_platSdlBackend = {
    "sdl", false, Start,     Stop,          Ticks,       WaitEvents,   SdlScreenPresent,
    Raise, Sleep, AudioOpen, SdlAudioClose, ScreenScale, SetClipboard,
};

// What the program's loader asks the module for (platform/backends/module).
extern "C" __attribute__((visibility("default"))) const PlatBackend* PlatSdlModuleEntry(void) {
    return &g_platSdlBackend;
}
