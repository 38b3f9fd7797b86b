// The desktop backend on SDL's dummy video driver: window size and placement, the picture,
// input from SDL events, the remembered placement and the recorded session.
#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/sdl/sdl_recorder.h"
#include "platform/backends/sdl/sdl_screen.h"
#include "platform/backends/sdl/sdl_window_settings.h"
#include "platform/plat_gfx.h"
#include "platform/plat_program.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/plat_window.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SdlBackendTest : ::testing::Test {
    char home[64];
    PlatProgramInfo info{};
    PlatOptions options{};
    bool started = false;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::snprintf(home, sizeof home, "/tmp/pavonix-sdlb-XXXXXX");
        ASSERT_TRUE(mkdtemp(home));
        info.name = "pavonix";
        info.displayName = "Pavonix";
        info.version = "test";
        std::snprintf(options.home, sizeof options.home, "%s", home);
    }
    void TearDown() override {
        Stop();
        PlatTestReset();
        std::string cmd = std::string("rm -rf '") + home + "'";
        if (std::system(cmd.c_str()) != 0) std::perror("rm");
    }
    bool Start() {
        PlatTestUseBackend(&g_platSdlBackend, &info, &options);
        started = g_platSdlBackend.start(&options);
        return started;
    }
    void Stop() {
        if (started) g_platSdlBackend.stop();
        started = false;
    }
    std::string Home(const char* name) const { return std::string(home) + "/" + name; }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = g_sdlBackend.windowId;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_GetMouseState(nullptr, nullptr);
        } else {
            e.button.windowID = g_sdlBackend.windowId;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = g_sdlBackend.windowId;
        e.window.event = event;
        Push(e);
    }
    static void KeyDown(SDL_Keycode key, Uint16 mods) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = g_sdlBackend.windowId;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mods;
        Push(e);
    }
    static void KeyUp(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.windowID = g_sdlBackend.windowId;
        e.key.keysym.sym = key;
        Push(e);
    }
    static void Text(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = g_sdlBackend.windowId;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        Push(e);
    }
    // Lets the backend take every event waiting.
    static void Pump() { g_platSdlBackend.waitEvents(g_platSdlBackend.ticks()); }
};

TEST_F(SdlBackendTest, OpensAtTheLargestScaleThatFitsAndRemembersIt) {
    ASSERT_TRUE(Start()) << SDL_GetError();
    int w, h;
    SDL_GetWindowSize(g_sdlBackend.window, &w, &h);
    // The dummy display is 1024 x 768: twice the device screen fits with its frame.
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 640);
    EXPECT_STREQ(SDL_GetWindowTitle(g_sdlBackend.window), "Pavonix");
    EXPECT_FALSE(g_sdlBackend.fullscreen);
    Stop();
    SdlWindowSettings s;
    ASSERT_TRUE(SdlLoadWindowSettings(home, &s));
    EXPECT_EQ(s.scale, 2);
    EXPECT_FALSE(s.fullscreen);
}

// The window shrinks no smaller than the device screen shown at one host pixel a pixel.
TEST_F(SdlBackendTest, TheWindowShrinksNoSmallerThanTheScreenAtItsOwnSize) {
    ASSERT_TRUE(Start()) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(g_sdlBackend.window, &w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    SDL_SetWindowSize(g_sdlBackend.window, 120, 160);
    SDL_GetWindowSize(g_sdlBackend.window, &w, &h);
    EXPECT_GE(w, 240);
    EXPECT_GE(h, 320);
    Stop();
}

TEST_F(SdlBackendTest, RememberedPlacementAndCommandLine) {
    SdlWindowSettings s{1, true, 30, 40, false};
    ASSERT_TRUE(SdlSaveWindowSettings(home, &s));
    ASSERT_TRUE(Start());
    int w, h, x, y;
    SDL_GetWindowSize(g_sdlBackend.window, &w, &h);
    SDL_GetWindowPosition(g_sdlBackend.window, &x, &y);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    Stop();

    // --scale and --fullscreen win over what was remembered.
    options.scale = 2;
    options.fullscreen = true;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(g_sdlBackend.fullscreen);
    Stop();
    ASSERT_TRUE(SdlLoadWindowSettings(home, &s));
    EXPECT_EQ(s.scale, 2);
    EXPECT_TRUE(s.fullscreen);
    s.scale = 3;
    ASSERT_TRUE(SdlSaveWindowSettings(home, &s));

    // Full screen is remembered, and --windowed wins over it; a remembered scale too large
    // for the display is brought down to what fits.
    options = PlatOptions{};
    std::snprintf(options.home, sizeof options.home, "%s", home);
    options.windowed = true;
    ASSERT_TRUE(Start());
    EXPECT_FALSE(g_sdlBackend.fullscreen);
    SDL_GetWindowSize(g_sdlBackend.window, &w, &h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 640);
}

TEST_F(SdlBackendTest, FullScreenTogglesAndComesBack) {
    ASSERT_TRUE(Start());
    KeyDown(SDLK_F11, 0);
    Pump();
    EXPECT_TRUE(g_sdlBackend.fullscreen);
    KeyDown(SDLK_RETURN, KMOD_LALT);
    Pump();
    EXPECT_FALSE(g_sdlBackend.fullscreen);
    SdlToggleFullscreen();
    Stop();
    SdlWindowSettings s;
    ASSERT_TRUE(SdlLoadWindowSettings(home, &s));
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.scale, 2); // the window's own scale, not the full screen's
}

// The window's pixel at (x, y), as 0xRRGGBB.
uint32_t Shown(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(g_sdlBackend.window);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xDEADBEEF;
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) +
                       size_t(x) * s->format->BytesPerPixel;
    uint32_t v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    uint8_t r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Paints the whole window behind the backend's back.
void Paint(uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* s = SDL_GetWindowSurface(g_sdlBackend.window);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
}

TEST_F(SdlBackendTest, PictureIsScaledByWholeNumbersIntoTheWindowsOwnSurface) {
    ASSERT_TRUE(Start());
    std::vector<uint16_t> pixels(PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT, 0x001F); // blue
    pixels[0] = 0xF800;                                                           // red
    pixels[1] = 0x07E0;                                                           // green
    pixels[PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT - 1] = 0xFFFF;
    pixels[PLAT_SCREEN_WIDTH + 2] = 0x8410; // a grey whose channels' low bits are clear
    g_platSdlBackend.present(pixels.data());
    struct Case {
        int x, y;
        uint32_t rgb;
    };
    // 2 x 2 window pixels per device pixel; each channel widened as the platform widens it.
    const Case cases[] = {{0, 0, 0xFF0000},
                          {1, 1, 0xFF0000},
                          {2, 0, 0x00FF00},
                          {3, 1, 0x00FF00},
                          {4, 0, 0x0000FF},
                          {479, 639, 0xFFFFFF},
                          {477, 637, 0x0000FF},
                          {4, 2, Plat565ToColor(0x8410)},
                          {5, 3, Plat565ToColor(0x8410)}};
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.x, c.y), c.rgb) << c.x << "," << c.y;

    // Resized: black bars round the picture at the largest whole scale that fits.
    SDL_SetWindowSize(g_sdlBackend.window, 680, 640);
    Pump();
    EXPECT_EQ(Shown(99, 0), 0x000000u);
    EXPECT_EQ(Shown(100, 0), 0xFF0000u);
    EXPECT_EQ(Shown(580, 0), 0x000000u);
    SDL_SetWindowSize(g_sdlBackend.window, 400, 330);
    Pump();
    EXPECT_EQ(Shown(79, 5), 0x000000u);
    EXPECT_EQ(Shown(80, 5), 0xFF0000u);
    EXPECT_EQ(Shown(81, 5), 0x00FF00u);
    EXPECT_EQ(Shown(319, 324), 0xFFFFFFu);
    EXPECT_EQ(Shown(319, 325), 0x000000u);
}

TEST(SdlScaleRect, WritesTheRectangleScaledInTheSurfacesLayout) {
    std::vector<uint16_t> screen(PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT, 0);
    screen[10 * PLAT_SCREEN_WIDTH + 20] = 0xF800;
    screen[10 * PLAT_SCREEN_WIDTH + 21] = 0x07FF;
    const PlatRect r{20, 10, 2, 1};
    struct Case {
        SdlPixelLayout layout;
        uint32_t red, cyan; // the two pixels as the layout stores them
    };
    const Case cases[] = {
        {{4, 16, 8, 0, 0}, 0x00FF0000, 0x0000FFFF},          // XRGB
        {{4, 0, 8, 16, 0xFF000000}, 0xFF0000FF, 0xFFFFFF00}, // ABGR, alpha set
        {{2, 0, 0, 0, 0}, 0xF800, 0x07FF},                   // the device's own 5-6-5
    };
    for (const Case& c : cases) {
        const int scale = 3, pitch = PLAT_SCREEN_WIDTH * scale * c.layout.bytes;
        std::vector<uint8_t> out(size_t(pitch) * PLAT_SCREEN_HEIGHT * scale, 0xAA);
        SdlScaleRect(screen.data(), r, scale, c.layout, out.data(), pitch);
        auto at = [&](int x, int y) {
            uint32_t v = 0;
            std::memcpy(&v, &out[size_t(y) * size_t(pitch) + size_t(x) * c.layout.bytes],
                        size_t(c.layout.bytes));
            return v;
        };
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
                EXPECT_EQ(at(60 + dx, 30 + dy), c.red) << c.layout.bytes;
                EXPECT_EQ(at(63 + dx, 30 + dy), c.cyan) << c.layout.bytes;
            }
        // Nothing outside the rectangle's scaled place is written.
        uint32_t untouched = c.layout.bytes == 4 ? 0xAAAAAAAA : 0xAAAA;
        EXPECT_EQ(at(59, 30), untouched);
        EXPECT_EQ(at(66, 30), untouched);
        EXPECT_EQ(at(60, 29), untouched);
        EXPECT_EQ(at(60, 33), untouched);
    }
}

// Presenting the picture already shown draws nothing; every other picture is shown, and the
// picture comes back whole when the window asks for it again.
TEST_F(SdlBackendTest, OnlyAPictureThatDiffersFromTheOneShownIsDrawnAgain) {
    ASSERT_TRUE(Start());
    std::vector<uint16_t> red(PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT, 0xF800);
    std::vector<uint16_t> blue(PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT, 0x001F);
    g_platSdlBackend.present(red.data());
    EXPECT_EQ(Shown(0, 0), 0xFF0000u);
    // Drawn over behind the backend's back: presenting red again leaves it so.
    Paint(0, 255, 0);
    g_platSdlBackend.present(red.data());
    EXPECT_EQ(Shown(0, 0), 0x00FF00u);
    g_platSdlBackend.present(blue.data());
    EXPECT_EQ(Shown(0, 0), 0x0000FFu);
    g_platSdlBackend.present(red.data());
    EXPECT_EQ(Shown(0, 0), 0xFF0000u);
    Paint(0, 255, 0);
    Window(SDL_WINDOWEVENT_EXPOSED);
    Pump();
    EXPECT_EQ(Shown(0, 0), 0xFF0000u);
}

intptr_t PlainProc(PlatWindow w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return PlatDefWindowProc(w, m, wp, lp);
}

// A drawing into part of a window sends up that part of the picture alone: what else the
// window shows stays as it is.
TEST_F(SdlBackendTest, OnlyThePartOfThePictureThatWasComposedAgainGoesUp) {
    PlatTestReset(); // the platform's windows, fresh
    ASSERT_TRUE(Start());
    PlatRegisterClass(u"SdlPresentTest", PlainProc, 0, 0x000000);
    PlatWindow w = PlatCreateWindow(u"SdlPresentTest", u"Test", PLAT_WS_VISIBLE, 0,
                                    PLAT_NAV_BAR_HEIGHT, 240, 268, 0);
    g_platSdlBackend.present(PlatComposeScreen());
    auto at = [&](int x, int y) { return Shown(2 * x, 2 * y); }; // device pixels, shown 2 x 2
    EXPECT_EQ(at(100, 100), 0x000000u);
    Paint(0, 0, 255);
    PlatDC dc = PlatGetDC(w);
    PlatRect part{90, 70, 20, 10};
    PlatFillRect(dc, &part, 0xFF0000);
    PlatReleaseDC(w, dc);
    g_platSdlBackend.present(PlatComposeScreen());
    EXPECT_EQ(at(100, 100), 0xFF0000u); // the part drawn: device y 96 .. 105
    EXPECT_EQ(at(100, 95), 0x0000FFu);
    EXPECT_EQ(at(10, 200), 0x0000FFu);
    // Presenting the same picture again sends nothing; a picture of the backend's own does.
    g_platSdlBackend.present(PlatComposeScreen());
    EXPECT_EQ(at(10, 200), 0x0000FFu);
    std::vector<uint16_t> red(PLAT_SCREEN_WIDTH * PLAT_SCREEN_HEIGHT, 0xF800);
    g_platSdlBackend.present(red.data());
    EXPECT_EQ(at(10, 200), 0xFF0000u);
}

TEST_F(SdlBackendTest, EventsAreRecordedAsAScript) {
    std::string script = Home("session.txt");
    std::snprintf(options.record, sizeof options.record, "%s", script.c_str());
    ASSERT_TRUE(Start());
    Pump();                         // the program's first wait: the recording's clock starts
    Mouse(SDL_MOUSEMOTION, 10, 10); // hovering: not recorded
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 60, SDL_BUTTON_RIGHT); // not the stylus
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 60);                   // device 10, 30: client 10, 4
    Mouse(SDL_MOUSEMOTION, 30, 70);
    Mouse(SDL_MOUSEMOTION, 40, 80); // supersedes the move before it
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Mouse(SDL_MOUSEBUTTONUP, 40, 80); // already let go when the focus went
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    KeyDown(SDLK_q, KMOD_LCTRL);
    KeyDown(SDLK_BACKSPACE, 0);
    KeyDown(SDLK_F11, 0);
    KeyDown(SDLK_F11, 0);
    Text("e\xC3\xA9");
    Window(SDL_WINDOWEVENT_CLOSE);
    Window(SDL_WINDOWEVENT_CLOSE); // one close only
    Pump();
    Stop();
    std::string text = ReadFile(script);
    // Strip the waits: how long the pumping took is not the point here.
    std::string commands;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("wait ", 0) != 0) commands += line + "\n";
    EXPECT_EQ(commands, "# Pavonix session; replay with: pavonix --headless --script FILE\n"
                        "seed 1\n"
                        "down 10 4\n"
                        "move 20 14\n"
                        "up 20 14\n"
                        "focus out\n"
                        "focus in\n"
                        "ctrl Q\n"
                        "key back\n"
                        "key e\n"
                        "key \xC3\xA9\n"
                        "quit\n");
}

// Alt let go with no key between, and F10, are the menu bar's keys; Alt+Enter is not.
TEST_F(SdlBackendTest, AltAloneAndF10AreTheMenuKeys) {
    std::string script = Home("session.txt");
    std::snprintf(options.record, sizeof options.record, "%s", script.c_str());
    ASSERT_TRUE(Start());
    Pump();
    KeyDown(SDLK_LALT, KMOD_LALT);
    KeyUp(SDLK_LALT);
    KeyDown(SDLK_F10, 0);
    KeyDown(SDLK_RALT, KMOD_RALT);
    KeyDown(SDLK_RETURN, KMOD_RALT); // full screen
    KeyDown(SDLK_RETURN, KMOD_RALT); // and back
    KeyUp(SDLK_RALT);
    Window(SDL_WINDOWEVENT_CLOSE);
    Pump();
    Stop();
    std::string commands;
    std::istringstream lines(ReadFile(script));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("key ", 0) == 0) commands += line + "\n";
    EXPECT_EQ(commands, "key alt\nkey f10\n");
}

// A gamepad plugged in while the program runs plays as the keys: the d-pad the arrows, A
// Enter, B Escape, Start P; unplugged and plugged in again, it still does.
TEST_F(SdlBackendTest, GamepadsArePluggedInWhileRunningAndPressKeys) {
    std::string script = Home("session.txt");
    std::snprintf(options.record, sizeof options.record, "%s", script.c_str());
    ASSERT_TRUE(Start());
    Pump();
    for (int plug = 0; plug < 2; plug++) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        Pump(); // the backend opens it
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        ASSERT_TRUE(pad) << SDL_GetError();
        for (int button :
             {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X,
              SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}) {
            SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
            Pump();
            SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
            Pump();
        }
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(index);
        Pump();
    }
    Window(SDL_WINDOWEVENT_CLOSE);
    Pump();
    Stop();
    std::string commands;
    std::istringstream lines(ReadFile(script));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("key ", 0) == 0) commands += line + "\n";
    EXPECT_EQ(commands, "key left\nkey enter\nkey escape\nkey P\n"
                        "key left\nkey enter\nkey escape\nkey P\n");
}

TEST_F(SdlBackendTest, PressesOnTheLetterboxAreIgnored) {
    std::string script = Home("session.txt");
    std::snprintf(options.record, sizeof options.record, "%s", script.c_str());
    ASSERT_TRUE(Start());
    SDL_SetWindowSize(g_sdlBackend.window, 680, 640); // 100-pixel bars left and right
    Pump();
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 100);
    Mouse(SDL_MOUSEBUTTONUP, 150, 100);
    Mouse(SDL_MOUSEBUTTONDOWN, 579, 639);
    Mouse(SDL_MOUSEMOTION, 679, 700);
    Mouse(SDL_MOUSEBUTTONUP, 0, 0);
    Pump();
    Stop();
    std::string text = ReadFile(script);
    EXPECT_EQ(text.find("down 239 293\n") != std::string::npos, true) << text;
    EXPECT_EQ(text.find("move 239 293\n") != std::string::npos, true) << text;
    EXPECT_EQ(text.find("up 0 -26\n") != std::string::npos, true) << text;
    EXPECT_EQ(text.find("down 25"), std::string::npos) << text;
}

std::atomic<int> g_pulls{0};
void Pull(int16_t* out, int samples, void* user) {
    for (int i = 0; i < samples; ++i)
        out[i] = 0;
    *static_cast<int*>(user) = samples;
    g_pulls++;
}

TEST_F(SdlBackendTest, AudioPullsUntilClosed) {
    ASSERT_TRUE(Start());
    int lastSamples = 0;
    ASSERT_TRUE(g_platSdlBackend.audioOpen(22050, Pull, &lastSamples)) << SDL_GetError();
    // A second device is refused while the first is open.
    EXPECT_FALSE(g_platSdlBackend.audioOpen(22050, Pull, &lastSamples));
    for (int i = 0; i < 200 && g_pulls.load() < 2; ++i)
        SDL_Delay(10);
    EXPECT_GE(g_pulls.load(), 2);
    g_platSdlBackend.audioClose();
    int after = g_pulls.load();
    EXPECT_GT(lastSamples, 0);
    EXPECT_LE(lastSamples, 2048);
    SDL_Delay(50);
    EXPECT_EQ(g_pulls.load(), after);
    g_platSdlBackend.audioClose(); // closing twice is harmless
    ASSERT_TRUE(g_platSdlBackend.audioOpen(22050, Pull, &lastSamples));
}

// Without a usable audio driver the drivers' messages go to the log and the standard error
// hears one line, once.
TEST_F(SdlBackendTest, NoSoundIsOneLineAndTheDetailsGoToTheLog) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(Start());
    int lastSamples = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_platSdlBackend.audioOpen(22050, Pull, &lastSamples));
    EXPECT_FALSE(g_platSdlBackend.audioOpen(22050, Pull, &lastSamples));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("pavonix: no sound: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    std::string log = ReadFile(std::string(home) + "/pavonix.log");
    EXPECT_NE(log.find("Z pavonix: no sound: "), std::string::npos) << log;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(SdlBackendTest, NoDisplayIsOneClearLine) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Start());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("pavonix: cannot open a window: ", 0), 0u) << err;
    EXPECT_NE(err.find("; use --headless to run without a display\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(g_sdlBackend.window, nullptr);
}

// The window is named for the desktop file and shows the program's icon resource.
TEST_F(SdlBackendTest, TheWindowCarriesTheAppIdAndTheIcon) {
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "chosen.by.the.user", 1);
    info.appId = "example.test.App";
    ASSERT_TRUE(Start());
    EXPECT_STREQ(SDL_getenv("SDL_VIDEO_X11_WMCLASS"), "example.test.App");
    EXPECT_STREQ(SDL_getenv("SDL_VIDEO_WAYLAND_WMCLASS"), "chosen.by.the.user");
    unsetenv("SDL_VIDEO_X11_WMCLASS");
    unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
}

TEST(SdlBackendIcon, TheIconResourceBecomesASurfaceUnlessDamaged) {
    // A 2 x 1 icon: a red pixel and a half-transparent blue one.
    static const uint8_t good[] = {2, 0, 1, 0, 255, 0, 0, 255, 0, 0, 255, 128};
    static const uint8_t shortPixels[] = {2, 0, 1, 0, 255, 0, 0, 255};
    static const uint8_t empty[] = {0, 0, 1, 0};
    static const PlatResource table[] = {{PLAT_RT_ICON, 1, good, sizeof good},
                                         {PLAT_RT_ICON, 2, shortPixels, sizeof shortPixels},
                                         {PLAT_RT_ICON, 3, empty, sizeof empty},
                                         {PLAT_RT_BITMAP, 4, good, sizeof good}};
    PlatSetResourceTable(table, 4);
    SDL_Surface* s = SdlIconSurface(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 2);
    EXPECT_EQ(s->h, 1);
    uint8_t r, g, b, a;
    SDL_GetRGBA(static_cast<const uint32_t*>(s->pixels)[1], s->format, &r, &g, &b, &a);
    EXPECT_EQ(r + g, 0);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(a, 128);
    SDL_FreeSurface(s);
    for (int id : {2, 3, 4, 5})
        EXPECT_EQ(SdlIconSurface(id), nullptr) << id;
    PlatTestReset();
}

TEST(SdlBackendDriver, ScreenlessDriversCountOnlyWhenAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;
        bool shows;
    } cases[] = {
        {"x11", nullptr, true},           {"wayland", "", true},
        {"offscreen", nullptr, false},    {"dummy", "", false},
        {"evdev", nullptr, false},        {"dummy", "dummy", true},
        {"offscreen", "offscreen", true}, {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlDriverShowsWindows(c.driver, c.requested), c.shows)
            << (c.driver ? c.driver : "(none)") << " / " << (c.requested ? c.requested : "(unset)");
}

} // namespace
