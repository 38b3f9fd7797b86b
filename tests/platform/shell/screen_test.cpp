// pavonix-test: threads
// The device screen composed part by part: what a drawing into a window marks for composing
// again, and, over whole games with their menus, boxes, dialogs, input panel and pause screen,
// every presented picture against the whole screen composed afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_gfx.h"
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"
#include "tests/app/game_runner.h"
#include "zel/store/kgl_highscore.h"

namespace {

const size_t kPixels = size_t(PLAT_SCREEN_WIDTH) * PLAT_SCREEN_HEIGHT;

intptr_t PlainProc(PlatWindow w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return PlatDefWindowProc(w, m, wp, lp);
}

// The first difference between the composed screen and the screen composed afresh, or "".
std::string Difference(const uint16_t* composed) {
    std::vector<uint16_t> whole(kPixels);
    PlatComposeWholeScreen(whole.data());
    for (size_t i = 0; i < kPixels; ++i)
        if (composed[i] != whole[i])
            return "(" + std::to_string(i % PLAT_SCREEN_WIDTH) + ", " +
                   std::to_string(i / PLAT_SCREEN_WIDTH) + ")";
    return "";
}

std::vector<PlatRect> Composed(const uint16_t* screen) {
    PlatRect rects[64];
    int n = PlatComposedRects(screen, rects, 64);
    if (n < 0) return {PlatRect{-1, -1, -1, -1}};
    return std::vector<PlatRect>(rects, rects + n);
}

bool Same(const std::vector<PlatRect>& a, const std::vector<PlatRect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h)
            return false;
    return true;
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        PlatRegisterClass(u"ScreenTest", PlainProc, 0, 0x304050);
        // The main window where the game has it, and a small one framed over it.
        main = PlatCreateWindow(u"ScreenTest", u"Main", PLAT_WS_VISIBLE, 0, PLAT_NAV_BAR_HEIGHT,
                                240, 268, 0);
        PlatComposeScreen();
    }
    void TearDown() override { PlatTestReset(); }
    PlatWindow main = 0;
};

TEST_F(ScreenTest, ADrawingIntoAWindowComposesOnlyWhatItCovers) {
    struct Case {
        const char* what;
        void (*draw)(PlatDC dc);
        std::vector<PlatRect> composed; // device pixels
    };
    const Case cases[] = {
        {"a fill",
         [](PlatDC dc) {
             PlatRect r{5, 6, 10, 4};
             PlatFillRect(dc, &r, 0xFF0000);
         },
         {{5, 32, 10, 4}}},
        {"a fill reaching out of the window, cut to it",
         [](PlatDC dc) {
             PlatRect r{230, 260, 30, 30};
             PlatFillRect(dc, &r, 0x00FF00);
         },
         {{230, 286, 10, 8}}},
        {"a fill inside another is composed once",
         [](PlatDC dc) {
             PlatRect big{0, 0, 50, 50}, small{10, 10, 5, 5};
             PlatFillRect(dc, &small, 0x0000FF);
             PlatFillRect(dc, &big, 0x00FFFF);
             PlatFillRect(dc, &small, 0xFFFF00);
         },
         {{0, 26, 50, 50}}},
        {"a block copy, clipped by its source",
         [](PlatDC dc) {
             PlatSurface s = PlatCreateCompatibleSurface(dc, 20, 20);
             PlatDC mem = PlatCreateMemoryDC(dc);
             PlatSelectSurface(mem, s);
             PlatBlit(dc, 100, 100, 40, 40, mem, 0, 0, PLAT_ROP_COPY);
             PlatDeleteDC(mem);
             PlatDeleteSurface(s);
         },
         {{100, 126, 20, 20}}},
        {"text, which may reach out of its rectangle: the whole window",
         [](PlatDC dc) {
             PlatSelectFont(dc, PlatSystemFont(13, false));
             PlatRect r{10, 10, 100, 20};
             PlatDrawText(dc, u"Pavonix", -1, &r, PLAT_DT_SINGLELINE | PLAT_DT_NOCLIP);
         },
         {{0, 26, 240, 268}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatDC dc = PlatGetDC(main);
        c.draw(dc);
        PlatReleaseDC(main, dc);
        EXPECT_TRUE(PlatScreenChanged());
        const uint16_t* screen = PlatComposeScreen();
        EXPECT_TRUE(Same(Composed(screen), c.composed));
        EXPECT_EQ(Difference(screen), "");
        EXPECT_FALSE(PlatScreenChanged());
    }
}

// A copy into a window composes the band from the first row that changed to the last, and
// nothing when the window holds the same pixels already.
TEST_F(ScreenTest, ACopyIntoAWindowComposesOnlyTheRowsItChanged) {
    PlatDC dc = PlatGetDC(main);
    PlatSurface picture = PlatCreateSectionSurface(240, 268, 16, 0xF800, 0x07E0, 0x001F);
    PlatDC mem = PlatCreateMemoryDC(dc);
    PlatSelectSurface(mem, picture);
    PlatBlit(mem, 0, 0, 240, 268, dc, 0, 0, PLAT_ROP_COPY);
    PlatBlit(dc, 0, 0, 240, 268, mem, 0, 0, PLAT_ROP_COPY);
    EXPECT_FALSE(PlatScreenChanged());
    // Changed rows on either side of the runs of rows compared together, and at the ends.
    const int bands[][2] = {{40, 45},   {0, 0},     {7, 8},   {8, 15}, {9, 9},
                            {267, 267}, {259, 260}, {0, 267}, {16, 31}};
    uint32_t colour = 0;
    for (const auto& band : bands) {
        colour += 0x080808; // a colour new to every row it fills
        SCOPED_TRACE(band[0]);
        for (int y : {band[0], band[1]}) {
            PlatRect row{100, y, 3, 1};
            PlatFillRect(mem, &row, colour);
        }
        PlatBlit(dc, 0, 0, 240, 268, mem, 0, 0, PLAT_ROP_COPY);
        const uint16_t* screen = PlatComposeScreen();
        EXPECT_TRUE(Same(Composed(screen), {{0, 26 + band[0], 240, band[1] - band[0] + 1}}));
        EXPECT_EQ(Difference(screen), "");
    }
    PlatDeleteDC(mem);
    PlatDeleteSurface(picture);
    PlatReleaseDC(main, dc);
}

TEST_F(ScreenTest, WindowsThatComeGoOrMoveComposeTheWholeScreen) {
    PlatWindow box = PlatCreateWindow(u"ScreenTest", u"Box", PLAT_WS_VISIBLE | PLAT_WS_MODAL_FRAME,
                                      30, 80, 180, 100, main);
    const uint16_t* screen = PlatComposeScreen();
    EXPECT_TRUE(Same(Composed(screen), {{-1, -1, -1, -1}}));
    EXPECT_EQ(Difference(screen), "");
    // A fill of the framed box under the main window's own drawing: both show as they lie.
    PlatDC dc = PlatGetDC(box);
    PlatRect r{0, 0, 180, 100};
    PlatFillRect(dc, &r, 0x123456);
    PlatReleaseDC(box, dc);
    dc = PlatGetDC(main);
    PlatRect under{20, 40, 200, 80};
    PlatFillRect(dc, &under, 0x654321);
    PlatReleaseDC(main, dc);
    EXPECT_EQ(Difference(PlatComposeScreen()), "");
    PlatRect moved{40, 90, 180, 100};
    PlatMoveWindow(box, &moved);
    screen = PlatComposeScreen();
    EXPECT_EQ(Difference(screen), "");
    EXPECT_TRUE(Same(Composed(screen), {{-1, -1, -1, -1}}));
    PlatDestroyWindow(box);
    EXPECT_EQ(Difference(PlatComposeScreen()), "");
}

TEST_F(ScreenTest, ManySmallDrawingsAreAllComposed) {
    PlatDC dc = PlatGetDC(main);
    for (int i = 0; i < 100; ++i) {
        PlatRect r{(i * 37) % 230, (i * 53) % 260, 3 + i % 7, 2 + i % 5};
        PlatFillRect(dc, &r, PlatColor(0x010203 * uint32_t(i)));
    }
    PlatReleaseDC(main, dc);
    const uint16_t* screen = PlatComposeScreen();
    EXPECT_LE(Composed(screen).size(), 64u);
    EXPECT_EQ(Difference(screen), "");
}

TEST_F(ScreenTest, TheNavigationBarFollowsTheWindowInFrontUnmarked) {
    PlatWindow other =
        PlatCreateWindow(u"ScreenTest", u"Another title", PLAT_WS_VISIBLE, 0, 26, 240, 268, 0);
    PlatSetActiveWindow(other);
    PlatComposeScreen();
    // Nothing marks the bar when the front window's look changes; it is drawn again anyway.
    PlatWindowRecord(other)->style |= PLAT_WS_DONE_BUTTON;
    EXPECT_TRUE(PlatScreenChanged());
    const uint16_t* screen = PlatComposeScreen();
    EXPECT_EQ(Difference(screen), "");
    EXPECT_TRUE(Same(Composed(screen), {{0, 0, 240, PLAT_NAV_BAR_HEIGHT}}));
    // What was composed is told of the composed screen only, not of another picture.
    std::vector<uint16_t> picture(screen, screen + kPixels);
    EXPECT_TRUE(Same(Composed(picture.data()), {{-1, -1, -1, -1}}));
}

// --- whole games -----------------------------------------------------------------------------

struct PresentWatch {
    int presents = 0;
    int partial = 0; // presents that composed part of the screen only
    int differing = 0;
    std::string first; // where and when the first difference was
};
PresentWatch g_watch;

void CheckPresent(const uint16_t* pixels) {
    PresentWatch& w = g_watch;
    w.presents++;
    PlatRect r[64];
    if (PlatComposedRects(pixels, r, 64) >= 0) w.partial++;
    std::string at = Difference(pixels);
    if (!at.empty() && w.differing++ == 0)
        w.first = at + " at " + std::to_string(HeadlessNow()) + " ms, state " +
                  std::to_string(QVGetCurrentState());
}

void ExpectEveryPresentWhole(GameRun& run, const std::string& script) {
    g_watch = PresentWatch{};
    HeadlessSetPresentHook(CheckPresent);
    EXPECT_EQ(TestRunGame(run, TestTempDir(), script), 0);
    HeadlessSetPresentHook(nullptr);
    EXPECT_GT(g_watch.presents, 20);
    EXPECT_GT(g_watch.partial, g_watch.presents / 2);
    EXPECT_EQ(g_watch.differing, 0) << "first at " << g_watch.first;
}

TEST(ScreenOverWholeGames, EveryRecordedGameIsPresentedAsTheWholeScreenComposedAfresh) {
    for (const char* name : {"tutorial", "easy-drag", "hard-drop", "medium-pause"}) {
        SCOPED_TRACE(name);
        GameRun run;
        ExpectEveryPresentWhole(
            run, TestReadFile(std::string(PAVONIX_SOURCE_DIR) + "/tests/replay/" + name + ".txt"));
    }
}

TEST(ScreenOverWholeGames, MenusBoxesDialogsTheInputPanelAndThePauseScreenToo) {
    GameRun run;
    run.onFrame = [](GameRun& r, int32_t) {
        static bool offered;
        if (r.frames == 1) offered = false;
        if (offered || QVGetCurrentState() != APP_STATE_TITLE || r.frames < 20) return;
        offered = true;
        // The name entry raises the input panel; its keys are tapped, then the game goes on.
        TestGive(r, "wait 300\ntap 20 230\nwait 100\ntap 60 230\nwait 100\nkey J\nwait 200\n"
                    "key enter\nwait 500\ntap 30 215\nwait 1500\ntap 120 140\nwait 2500\n"
                    "tap 10 280\nwait 300\ntap 120 100\nwait 300\ntap 60 280\nwait 300\n"
                    "tap 120 100\nwait 300\ntap 185 124\nwait 600\nfocus out\nwait 500\n"
                    "focus in\nwait 500\ntap 185 124\nwait 600\nctrl A\nwait 300\nkey right\n"
                    "wait 200\nkey enter\nwait 300\nmenu Tools Options\nwait 300\ntap 120 20\n"
                    "wait 300\ntap 120 100\nwait 200\ntap 225 -13\nwait 300\n"
                    "menu Game \"Abandon Game...\"\nwait 300\nkey escape\nwait 300\nkey a\n"
                    "wait 300\nkey enter\nwait 1500\nquit\n");
        KGLDoEnterHighscore(0, 6000, 0);
    };
    ExpectEveryPresentWhole(run, "wait 100000000\n");
}

} // namespace
