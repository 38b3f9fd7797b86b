// Drawing the screens with the real engine and the program's own pictures: the draw list,
// numbers, the incremental game picture, the bar's red part, the pause and title screens.
#include "app/buttons.h"
#include "app/game_step.h"
#include "app/gems.h"
#include "app/level.h"
#include "app/pieces.h"
#include "app/screens.h"
#include "app/shading.h"
#include "app/states.h"
#include "app/stylus.h"
#include "platform/plat_resources.h"
#include "resources/pavonix_ids.h"
#include "resources/resource_table.h"
#include "tests/app/game_fixture.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/colours.h"

#include <array>
#include <cmath>
#include <map>

namespace {

class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartGraphicsPlatform(nullptr, 0, true);
        g_qvAppConfig.blobSlotCount = APP_BLOB_SLOTS; // as the game configures it
        StartGraphicsEngine();
        ASSERT_EQ(QVStartFonts(), 0);
        TestResetGameRecords();
        for (int16_t set = 1; set <= 20; set++)
            ASSERT_EQ(QVLoadBlobSet(set, 0), 0) << set;
        ASSERT_EQ(QVLoadPlane(APP_GAME_PLANE), 0);
        QVSetCurrentState(APP_STATE_PLAYING);
        std::vector<std::string> rows(APP_BOARD_ROWS, "############");
        rows[13] = "###########.";
        TestLayBoard(TestPicture(rows));
        g_game.level = 1;
        g_game.energy = 2000;
        g_game.barY = 100;
        g_game.phase = APP_PHASE_RUNNING;
        g_game.countdownStart = QVGetTime() - 300;
        g_game.lastBarStep = QVGetTime();
        g_appBar.countdownStarted = 1;
        g_appBar.countdownErased = 1;
        g_appPrefs.shadingOff = 1;
        AppRecomputeShadeTiles();
        KGLSetFullRedraw();
        AppDrawGameScreen();
    }
    void TearDown() override {
        QVSetSoundBufferLength(0);
        ResetGraphicsEngine();
    }
    // One frame of play, after the clock moved on by ms.
    void Frame(uint32_t ms) {
        TestAdvanceClock(ms);
        AppGameStep();
        AppDrawGameScreen();
    }
    static std::vector<QVRect> Rects(void) {
        return std::vector<QVRect>(g_kglIncremental.dirtyRects,
                                   g_kglIncremental.dirtyRects + g_kglIncremental.rectCount);
    }
};

// A blob's pixel at (x, y) of its box, or -1 where it is transparent or has no pixel.
int32_t BlobPixel(uint16_t id, int x, int y) {
    const Blob* b = QVGetBlob(id);
    if (!b || !b->active || x < 0 || y < 0 || x >= b->width || y >= b->height) return -1;
    if (!b->hasRuns) return b->pixels[y * b->width + x];
    const uint8_t* run = b->runs;
    const uint16_t* pixel = b->pixels;
    bool draw = false; // the runs start with a skip and alternate from row to row
    for (int row = 0; row < b->height; row++)
        for (int at = 0; at < b->width; draw = !draw) {
            int n = *run++;
            if (row == y && x >= at && x < at + n) return draw ? pixel[x - at] : -1;
            if (draw) pixel += n;
            at += n;
        }
    return -1;
}

bool Overlap(const QVRect& a, int x, int y, int w, int h) {
    // Edges that only touch do not overlap: a rectangle at x 0 of width 10 ends before x 10, since
    // 10 < 10 fails.
    return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

TEST_F(ScreensTest, AFrameInWhichOnlyTheBarMovesRedrawsOnlyAroundTheBar) {
    Frame(100);
    ASSERT_EQ(g_game.barY, 101);
    EXPECT_FALSE(KGLIsFullRedraw());
    std::vector<QVRect> rects = Rects();
    ASSERT_EQ(rects.size(), 1u);
    // The bar's old and new places, merged, across the screen.
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].width, 240);
    EXPECT_LE(rects[0].y, 100);
    EXPECT_GE(rects[0].y + rects[0].height, 101 + 15);
    EXPECT_LE(rects[0].height, 15 + 14 * 2);
    // Frames without a bar step touch nothing.
    Frame(20);
    EXPECT_EQ(Rects().size(), 0u);
}

// The top line's fields are drawn again when their numbers change, or all three while
// something else may lie over them; whatever a frame keeps there is what a full redraw draws.
TEST_F(ScreensTest, TheTopLineRedrawsAFieldWhenItsNumberChanges) {
    const QVRect line = {24, 0, 210, 28};
    auto topLine = [&line](void) {
        std::vector<uint16_t> pixels;
        for (int y = line.y; y < line.y + line.height; y++)
            for (int x = line.x; x < line.x + line.width; x++)
                pixels.push_back(BufferPixel(x, y));
        return pixels;
    };
    auto covers = [](const QVRect& field) {
        for (const QVRect& r : Rects())
            if (r.x <= field.x && r.x + r.width >= field.x + field.width && r.y <= field.y &&
                r.y + r.height >= field.y + field.height)
                return true;
        return false;
    };
    struct Case {
        const char* what;
        void (*change)(void);
        bool score, level, energy;
    };
    const Case cases[] = {
        {"nothing", [] {}, false, false, false},
        {"the score", [] { g_game.score += 40; }, true, false, false},
        {"the energy", [] { g_game.energy -= 40; }, false, false, true},
        {"the level", [] { g_game.level += 1; }, false, true, false},
        {"points rising", [] { AppStartPopup(30, 120, 40); }, true, true, true},
        {"a piece in hand", [] { g_game.selected = 1; }, true, true, true},
        {"the countdown", [] { g_appBar.countdownStarted = 0; }, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Frame(100); // a frame with the numbers alone on the line, for the next to keep them
        c.change();
        Frame(100);
        EXPECT_EQ(covers(kAppScoreField), c.score);
        EXPECT_EQ(covers(kAppLevelField), c.level);
        EXPECT_EQ(covers(kAppEnergyField), c.energy);
        std::vector<uint16_t> drawn = topLine();
        KGLSetFullRedraw();
        AppDrawGameScreen();
        EXPECT_EQ(drawn, topLine());
        TearDown();
    }
}

// Frames of play, each drawn as it comes and then drawn whole: inside the rectangles the frame
// drew, both must leave the same pixels, whether its restore came from the board layer (the
// tiles and pieces drawn over the game frame) or, without a layer, from the game frame.
TEST_F(ScreensTest, EachFrameLeavesInItsRectanglesWhatAFullRedrawLeaves) {
    struct Case {
        bool layer, shading;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        bool layer = c.layer;
        SCOPED_TRACE(layer ? "over the board layer" : "without a board layer");
        SCOPED_TRACE(c.shading ? "shading on" : "shading off");
        SetUp();
        g_appPrefs.shadingOff = c.shading ? 0 : 1;
        AppRemovePiece(g_game.board[13 * APP_BOARD_COLS + 10]); // two blank cells side by side
        AppRecomputeShadeTiles();
        if (!layer) PlatTestSetFailures(PLAT_FAIL_CREATE_SURFACE);
        int checked = 0;
        auto frame = [&](uint32_t ms) {
            TestAdvanceClock(ms);
            AppGameStep();
            bool full = KGLIsFullRedraw();
            AppDrawGameScreen();
            if (full) return;
            const Plane& b = g_qvGraphics.bufferPlane;
            const uint16_t* words = QVPlaneWords(&b, 0);
            std::vector<uint16_t> drawn(words, words + size_t(b.pitch) * b.height);
            std::vector<QVRect> rects = Rects();
            KGLSetFullRedraw();
            AppDrawGameScreen();
            for (const QVRect& r : rects)
                for (int y = r.y; y < r.y + r.height && y < b.height; y++)
                    for (int x = r.x; x < r.x + r.width; x++)
                        ASSERT_EQ(drawn[size_t(y) * b.pitch + x], words[size_t(y) * b.pitch + x])
                            << "(" << x << ", " << y << ") at frame " << checked;
            checked++;
        };
        for (int i = 0; i < 5; i++)
            frame(100);
        // A piece lifted from the row above, dragged across the bar and down into the gap.
        int32_t x = AppXOfColumn(9) + 7, y = AppYOfRow(12) + 7;
        AppBoardStylus(PLAT_STYLUS_DOWN, x, y);
        for (int i = 0; i < 12; i++) {
            y = i < 6 ? y - 12 : y + 14;
            AppBoardStylus(PLAT_STYLUS_MOVE, x, y);
            frame(40);
        }
        AppBoardStylus(PLAT_STYLUS_MOVE, AppXOfColumn(10) + 7, AppYOfRow(13) + 7);
        frame(40);
        AppBoardStylus(PLAT_STYLUS_UP, AppXOfColumn(10) + 7, AppYOfRow(13) + 7);
        for (int i = 0; i < 8; i++)
            frame(100);
        // The energy out: its panel drawn every frame over cells that are clean.
        g_game.phase = APP_PHASE_ENERGY_OUT;
        g_game.phaseTime = QVGetTime();
        for (int i = 0; i < 4; i++)
            frame(20);
        PlatTestSetFailures(0);
        EXPECT_GT(checked, 20);
        EXPECT_EQ(g_appBoardLayer.drawn, layer ? 1 : 0);
        TearDown();
    }
}

// The pixels of a rectangle of the back buffer, row by row.
std::vector<uint16_t> Pixels(const QVRect& r) {
    std::vector<uint16_t> p;
    for (int y = r.y; y < r.y + r.height; y++)
        for (int x = r.x; x < r.x + r.width; x++)
            p.push_back(BufferPixel(x, y));
    return p;
}

// The stage's countdown runs over the board: the top line above it, score, stage and energy,
// keeps every pixel through 3, 2 and 1, and the board is as it was once the countdown is over.
TEST_F(ScreensTest, TheCountdownLeavesTheTopLineAsItWas) {
    const QVRect topLine = {0, 0, 240, 44};
    std::vector<uint16_t> line = Pixels(topLine), before = Pixels({50, 125, 180, 60});
    g_appBar.countdownStarted = 0; // the first tap of a stage
    std::vector<uint16_t> seen[3];
    for (int i = 0; i < 3; i++) {
        Frame(i == 0 ? 200 : 1000);
        ASSERT_LT(QVGetTime() - g_game.countdownStart, 300u);
        EXPECT_EQ(Pixels(topLine), line) << "while the countdown shows " << 3 - i;
        seen[i] = Pixels({50, 125, 180, 60});
        EXPECT_NE(seen[i], before) << "no digit " << 3 - i << " on the board";
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    Frame(1000);
    EXPECT_GE(QVGetTime() - g_game.countdownStart, 300u);
    EXPECT_EQ(Pixels(topLine), line);
    EXPECT_EQ(Pixels({50, 125, 180, 60}), before);
}

// While a stage waits for its first tap, a caption says so over the board at the quick pace
// of play; the tap takes it away, leaving the board as it was.
TEST_F(ScreensTest, TheCaptionShowsUntilTheFirstTapAndGoesWithIt) {
    QVRect caption = AppCaptionRect();
    ASSERT_GT(caption.width, 100);
    ASSERT_GE(caption.x, 50);
    ASSERT_LE(caption.x + caption.width, 230);
    std::vector<uint16_t> board = Pixels(caption);
    g_game.phase = APP_PHASE_FIRST_TAP;
    for (int i = 0; i < 40; i++) {
        Frame(20);
        ASSERT_FALSE(KGLIsFullRedraw());
        EXPECT_EQ(BufferPixel(caption.x + caption.width / 2, caption.y + 1),
                  BlobPixel(126, caption.width / 2, 1))
            << "frame " << i;
        EXPECT_EQ(g_qvTimerBlock.frameInterval, 2) << "frame " << i;
    }
    EXPECT_NE(Pixels(caption), board);
    // The tap on a blank cell starts the stage and lifts nothing.
    AppBoardStylus(PLAT_STYLUS_DOWN, AppXOfColumn(11) + 7, AppYOfRow(13) + 7);
    AppBoardStylus(PLAT_STYLUS_UP, AppXOfColumn(11) + 7, AppYOfRow(13) + 7);
    EXPECT_EQ(g_game.phase, APP_PHASE_RUNNING);
    Frame(20);
    ASSERT_FALSE(KGLIsFullRedraw());
    EXPECT_EQ(Pixels(caption), board);
    // A stage that waits again shows it again.
    g_game.phase = APP_PHASE_FIRST_TAP;
    g_appBar.captionMarked = 0;
    Frame(20);
    EXPECT_NE(Pixels(caption), board);
}

TEST_F(ScreensTest, WithShadingOnABarStepAlsoRedrawsTheBlankCells) {
    g_appPrefs.shadingOff = 0;
    Frame(100);
    std::vector<QVRect> rects = Rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(Overlap(rects[1], AppXOfColumn(11), AppYOfRow(13), 15, 15));
}

TEST_F(ScreensTest, PlayAsksForAFullRedrawOnlyWhenTheScreenChangesWhole) {
    for (int i = 0; i < 50; i++) {
        Frame(20);
        EXPECT_FALSE(KGLIsFullRedraw());
        ASSERT_EQ(g_game.phase, APP_PHASE_RUNNING);
    }
    // A new level and the intro's first frame redraw everything.
    AppInitialiseLevel(1, false);
    EXPECT_TRUE(KGLIsFullRedraw());
    AppDrawGameScreen();
    EXPECT_FALSE(KGLIsFullRedraw());
    AppGameStep();
    EXPECT_TRUE(KGLIsFullRedraw());
    AppDrawGameScreen();
    AppGameStep();
    EXPECT_FALSE(KGLIsFullRedraw());
}

// The row of the back buffer that blob id leaves at y + 4 when drawn alone at (38, y).
std::vector<uint16_t> BlobRow(uint16_t id, int y) {
    // A known fill makes pixels that a blob leaves unpainted read the same in both rows, so they
    // do not count as a difference between bar and red.
    FillBuffer(0x1234);
    QVDrawToBufferPlane();
    QVDrawBlob(id, 38, int16_t(y));
    std::vector<uint16_t> row;
    for (int x = 38; x < 38 + 201; x++)
        row.push_back(BufferPixel(x, y + 4));
    return row;
}

TEST_F(ScreensTest, TheBarsRedPartGrowsFromSixteenPixelsAsEnergyIsLost) {
    std::vector<uint16_t> bar = BlobRow(8, 100), red = BlobRow(9, 100);
    // The widths fit 16 + lost energy / 12 in whole numbers: at 1400, 600 is lost and 16 + 50 =
    // 66; at 0, 16 + 166 = 182.
    for (auto [energy, width] : {std::pair{2000, 16}, {1400, 66}, {0, 182}}) {
        g_game.energy = energy;
        KGLSetFullRedraw();
        AppDrawGameScreen();
        int redPixels = 0;
        for (int k = 0; k < 201; k++) {
            uint16_t p = BufferPixel(38 + k, g_game.barY + 4);
            // Where the two pictures agree, a pixel cannot tell which one is showing, so the width
            // is taken from the rightmost pixel that is clearly red.
            if (red[k] != bar[k] && p == red[k]) redPixels = k + 1;
            if (k >= width) {
                EXPECT_EQ(p, bar[k]) << energy << " at " << k;
            }
        }
        EXPECT_EQ(redPixels, width) << energy;
    }
}

uint16_t Colour565(uint8_t index) {
    PlatColor c = QVGetSystemColour(index);
    // Keeps the top 5, 6 and 5 bits of the three colour bytes, as the back buffer holds them:
    // 0xFFECAA gives 31, 59 and 21, packed as 0xFF75.
    return uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
}

TEST_F(ScreensTest, TheTutorialsPanelLiesOverThePiecesInEveryFrame) {
    g_game.phase = APP_PHASE_TUTORIAL;
    g_game.tutorialStep = 4;
    KGLSetFullRedraw();
    AppDrawGameScreen();
    for (int i = 0; i < 3; i++) {
        Frame(20);
        ASSERT_FALSE(KGLIsFullRedraw());
        // Inside the panel, left of its text, over the board's pieces: the panel's own night.
        for (auto [x, y] : {std::pair{60, 215}, {222, 165}, {60, 165}})
            EXPECT_EQ(BufferPixel(x, y), BlobPixel(127, x - 18, y - 156))
                << x << "," << y << " frame " << i;
    }
}

TEST_F(ScreensTest, ThePauseScreenHidesTheWholeBoard) {
    QVSetCurrentState(APP_STATE_PAUSED);
    AppDrawGameScreen();
    uint16_t fill = Colour565(190);
    int checked = 0, lettered = 0;
    for (int y = 44; y < 254; y += 3)
        for (int x = 50; x < 230; x += 3) {
            int32_t rim = BlobPixel(128, x - 50, y - 44); // the game's rim round the fill
            if (rim >= 0) {
                EXPECT_EQ(BufferPixel(x, y), rim) << x << "," << y;
                continue;
            }
            if (y >= 106 && y < 142 && x >= 77 && x < 203) continue; // the three buttons
            if (y >= 150 && y < 200) {
                lettered += BufferPixel(x, y) != fill; // the caption and the hint
                continue;
            }
            ASSERT_EQ(BufferPixel(x, y), fill) << x << "," << y;
            checked++;
        }
    EXPECT_GT(checked, 2000);
    EXPECT_GT(lettered, 40);
}

// The buttons, the caption and the hint stand as one group in the middle of the board.
TEST_F(ScreensTest, ThePauseScreensButtonsCaptionAndHintAreCentredTogether) {
    QVSetCurrentState(APP_STATE_PAUSED);
    AppDrawGameScreen();
    uint16_t fill = Colour565(190);
    int left = 240, right = -1, top = 268, bottom = -1;
    for (int y = 53; y < 245; y++)
        for (int x = 59; x < 221; x++)
            if (BufferPixel(x, y) != fill) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    const int centreX = (50 + 230 - 1) / 2, centreY = (44 + 254 - 1) / 2;
    EXPECT_NEAR((left + right) / 2.0, centreX, 2.0) << left << ".." << right;
    EXPECT_NEAR((top + bottom) / 2.0, centreY, 3.0) << top << ".." << bottom;
    const QVRect* b = kAppScreenLayout.pauseButtons;
    EXPECT_NEAR((b[0].x + b[2].x + b[2].width - 1) / 2.0, centreX, 1.0);
}

TEST_F(ScreensTest, ThePauseScreenKeepsTheScoreStageAndEnergy) {
    auto fields = [] {
        std::vector<uint16_t> pixels;
        for (int y = 15; y < 27; y++)
            for (int x = 31; x < 225; x++)
                pixels.push_back(BufferPixel(x, y));
        return pixels;
    };
    QVSetCurrentState(APP_STATE_PAUSED);
    g_game.score = 0, g_game.level = 1, g_game.energy = 0;
    AppDrawGameScreen();
    std::vector<uint16_t> low = fields();
    g_game.score = 4321, g_game.level = 12, g_game.energy = 2000;
    AppDrawGameScreen();
    EXPECT_NE(fields(), low);
}

TEST_F(ScreensTest, TheScoreShowsSixDigitsAboveAMillionLess999999) {
    auto field = [] {
        std::vector<uint16_t> pixels;
        for (int y = 15; y < 27; y++)
            for (int x = 31; x < 94; x++)
                pixels.push_back(BufferPixel(x, y));
        return pixels;
    };
    // 1000000 less 999999 is 1, so this field must look just like that of a score of 1. The last
    // draw, with 999999, shows that the sampled area really follows the score.
    g_game.score = 1000000;
    KGLSetFullRedraw();
    AppDrawGameScreen();
    std::vector<uint16_t> wrapped = field();
    g_game.score = 1;
    KGLSetFullRedraw();
    AppDrawGameScreen();
    EXPECT_EQ(field(), wrapped);
    g_game.score = 999999;
    KGLSetFullRedraw();
    AppDrawGameScreen();
    EXPECT_NE(field(), wrapped);
}

TEST_F(ScreensTest, NumbersAreQueuedDigitByDigitWithTheirAlignment) {
    int16_t w = QVGetBlob(10)->width, big = QVGetBlob(20)->width;
    ASSERT_GT(w, 0);
    // Alignment 0 starts at x, 1 centres on it and 2 ends at it. With four digits of width w, the
    // first digit stands at 100, 100 - 2w or 100 - 4w. Zero still takes one digit.
    const struct {
        uint32_t value;
        int alignment;
        bool large;
        int firstX;
    } cases[] = {{1234, 0, false, 100},
                 {1234, 1, false, 100 - w * 4 / 2},
                 {1234, 2, false, 100 - w * 4},
                 {7, 2, true, 100 - big},
                 {0, 0, false, 100}};
    for (const auto& c : cases) {
        // Drops whatever is queued without drawing it, so that the number's first digit lands in
        // entry 0.
        g_appDrawList.count = 0;
        AppDrawNumber(100, 15, c.value, c.alignment, c.large);
        std::string digits = std::to_string(c.value);
        ASSERT_EQ(g_appDrawList.count, int16_t(digits.size()));
        int16_t step = c.large ? big : w;
        for (size_t i = 0; i < digits.size(); i++) {
            const QVBlobDrawEntry& e = g_appDrawList.entries[i];
            EXPECT_EQ(e.id, (c.large ? 20 : 10) + (digits[i] - '0')); // clipped: no flag
            EXPECT_EQ(e.x, c.firstX + step * int(i));
            EXPECT_EQ(e.y, 15);
        }
    }
    g_appDrawList.count = 0;
}

TEST_F(ScreensTest, TheDrawListDrawsABatchOfAHundredAndFiftyBeforeTakingMore) {
    for (int i = 0; i < 150; i++)
        AppQueueBlob(10, i, 0, true);
    EXPECT_EQ(g_appDrawList.count, 150);
    // The list is full, so the batch is drawn first and this blob takes entry 0. Its false last
    // argument shows up as the unclipped flag in the stored id.
    AppQueueBlob(11, 0, 0, false);
    EXPECT_EQ(g_appDrawList.count, 1);
    EXPECT_EQ(g_appDrawList.entries[0].id, 11 | QV_BLOB_UNCLIPPED);
    AppFlushBlobs();
    EXPECT_EQ(g_appDrawList.count, 0);
}

TEST_F(ScreensTest, AHeldTitleButtonShowsPressedUntilReleased) {
    ASSERT_EQ(QVDeletePlane(APP_GAME_PLANE), 0);
    ASSERT_EQ(QVLoadPlane(APP_TITLE_PLANE), 0);
    QVSetCurrentState(APP_STATE_TITLE);
    AppSetTitleButtonRects();
    auto hard = [] {
        std::vector<uint16_t> pixels;
        for (int y = 210; y < 230; y++)
            for (int x = 131; x < 170; x++)
                pixels.push_back(BufferPixel(x, y));
        return pixels;
    };
    AppDrawTitleScreen();
    std::vector<uint16_t> up = hard();
    AppTitleStylus(PLAT_STYLUS_DOWN, 150, 215);
    AppDrawTitleScreen();
    EXPECT_NE(hard(), up);
    AppTitleStylus(PLAT_STYLUS_UP, 20, 100);
    AppDrawTitleScreen();
    EXPECT_EQ(hard(), up);
}

TEST_F(ScreensTest, TheSparkleNeverHidesThePopupsPoints) {
    // The popup's points drawn without the sparkle, then in one of its first frames, with it.
    auto draw = [](int32_t frames) {
        g_game.popupActive = 1;
        g_game.popupPoints = 120;
        g_game.popupX = 140;
        g_game.popupY = 120;
        g_game.popupFrames = frames;
        KGLSetFullRedraw();
        AppDrawGameScreen();
        std::vector<uint16_t> pixels;
        for (int y = 120; y < 135; y++)
            for (int x = 120; x < 160; x++)
                pixels.push_back(BufferPixel(x, y));
        return pixels;
    };
    g_game.popupActive = 0;
    KGLSetFullRedraw();
    AppDrawGameScreen();
    std::vector<uint16_t> plain;
    for (int y = 120; y < 135; y++)
        for (int x = 120; x < 160; x++)
            plain.push_back(BufferPixel(x, y));
    // The frame count runs down, so the full count is the popup's start, with the sparkle, and 5
    // is near its end, without it.
    std::vector<uint16_t> digits = draw(5), sparkling = draw(APP_POPUP_FRAMES);
    int ink = 0;
    for (size_t i = 0; i < plain.size(); i++) {
        // A pixel equal to the plain board holds no digit ink, and there the sparkle is free to
        // show.
        if (digits[i] == plain[i]) continue;
        ink++;
        EXPECT_EQ(sparkling[i], digits[i]) << "pixel " << i;
    }
    // Without a minimum of ink the loop would also pass if no points were drawn.
    EXPECT_GT(ink, 50);
    EXPECT_NE(sparkling, digits); // the sparkle shows round them
}

TEST_F(ScreensTest, TheLiftedPieceHasALightRimRoundItsOutside) {
    for (uint32_t mode : {0u, 1u}) { // tap and drag, tap and drop (drawn in the preview box)
        SCOPED_TRACE(mode);
        g_appPrefs.stylusMode = mode;
        // An L of three cells: the rim runs round its outside and not between its cells.
        g_game.store = MovedPiece{1, 0x1A0, 2, 95, 149, 95, 149}; // below the bar
        g_game.snapped = 1;
        KGLSetFullRedraw();
        AppDrawGameScreen();
        // Read after the draw, so that the checks follow the piece to wherever this mode shows it.
        int x = g_game.store.drawX, y = g_game.store.drawY;
        // Goes through the palette, because the rim has the colour of the entry found for these
        // values, not necessarily the exact values.
        uint16_t rim = Colour565(QVRGBToIndex(255, 236, 170));
        for (int k = 0; k < 15; k++) {
            EXPECT_EQ(BufferPixel(x, y + k), rim) << "left, row " << k;
            EXPECT_EQ(BufferPixel(x + k, y), rim) << "top, column " << k;
            // Two cells of 15 pixels make the piece 30 high, so its bottom row is y + 29.
            EXPECT_EQ(BufferPixel(x + k, y + 29), rim) << "bottom, column " << k;
        }
        // Row y + 14 is the last of the upper cell, where a rim drawn round each cell separately
        // would show.
        EXPECT_NE(BufferPixel(x + 7, y + 14), rim); // between the two cells of the stem
    }
    g_game.store = MovedPiece{};
}

TEST_F(ScreensTest, AOneDigitShareSavedSitsAgainstThePercentSign) {
    // The column just left of the sign holds a digit's ink for 7 % as for 47 %.
    auto column = [](int32_t percent) {
        g_game.phase = APP_PHASE_COMPLETE;
        g_game.percentSaved = percent;
        g_game.bonusPoints = 130;
        KGLSetFullRedraw();
        AppDrawGameScreen();
        std::vector<uint16_t> pixels;
        for (int y = 129; y < 144; y++)
            for (int x = 100; x < 112; x++)
                pixels.push_back(BufferPixel(x, y));
        return pixels;
    };
    // -1 gives the picture without a share, as the baseline. If 7 stood one digit further left,
    // this area would not match that of 27.
    std::vector<uint16_t> none = column(-1), one = column(7), two = column(47);
    EXPECT_NE(one, none);
    EXPECT_EQ(one, column(27)); // the same last digit in the same place
    EXPECT_NE(two, none);
}

// How far apart the board's piece colours stay for the three kinds of colour blindness. Each
// piece's colour is the one most of its pixels show on the drawn board; the simulations are
// the full-severity matrices of Machado, Oliveira and Fernandes (2009) on linear RGB, and the
// distance is CIE76 in CIELAB (D65).
using Rgb = std::array<double, 3>;

double Linear(double c8) {
    double c = c8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Lab(const Rgb& linear) {
    const double m[3][3] = {
        {0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
    double f[3];
    for (int i = 0; i < 3; i++) {
        double white = m[i][0] + m[i][1] + m[i][2], v = 0;
        for (int j = 0; j < 3; j++)
            v += m[i][j] * std::min(1.0, std::max(0.0, linear[j]));
        v /= white;
        const double e = 6.0 / 29.0;
        f[i] = v > e * e * e ? std::cbrt(v) : v / (3 * e * e) + 4.0 / 29.0;
    }
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

struct Vision {
    const char* name;
    double m[3][3];
};

const Vision kVisions[3] = {
    {"protanopia",
     {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.148370},
      {0.004733, 0.691367, 0.303900}}},
};

// One piece of each cell count (1, 2, 3, 4, 5, 6, 7 and 9) below the bar.
const std::vector<std::string> kEveryCount = {
    "............", "............", "............", "............", "............",
    "............", "#.aa.bbb....", "............", "cc..d..eee..", "cc.ddd.eee..",
    "....d.......", "ff.ggg......", "fffggg......", ".ffggg......"};

// The colour most pixels of each cell count's piece show, as 8-bit RGB.
std::map<int, Rgb> PieceColours(void) {
    std::map<int, Rgb> colours;
    for (const PoslistEntry& p : g_game.poslist) {
        if (!p.mask) continue;
        std::map<uint16_t, int> seen;
        for (int cell = 0; cell < 9; cell++) {
            if (!(p.mask & (1u << (8 - cell)))) continue;
            int x0 = p.x + APP_CELL_SIZE * (cell % 3), y0 = p.y + APP_CELL_SIZE * (cell / 3);
            for (int y = y0; y < y0 + APP_CELL_SIZE; y++)
                for (int x = x0; x < x0 + APP_CELL_SIZE; x++)
                    seen[BufferPixel(x, y)]++;
        }
        auto most = seen.begin();
        for (auto it = seen.begin(); it != seen.end(); ++it)
            if (it->second > most->second) most = it;
        uint16_t c = most->first;
        colours[__builtin_popcount(p.mask)] = {double((c >> 11) * 255 / 31),
                                               double(((c >> 5) & 63) * 255 / 63),
                                               double((c & 31) * 255 / 31)};
    }
    return colours;
}

// The smallest distance between two cell counts' colours for one kind of vision.
double Closest(const std::map<int, Rgb>& colours, const Vision& v, std::string* pair) {
    std::vector<std::pair<int, Rgb>> seen;
    for (const auto& [count, rgb] : colours) {
        Rgb lin = {Linear(rgb[0]), Linear(rgb[1]), Linear(rgb[2])}, sim{};
        for (int i = 0; i < 3; i++)
            sim[i] = v.m[i][0] * lin[0] + v.m[i][1] * lin[1] + v.m[i][2] * lin[2];
        seen.push_back({count, Lab(sim)});
    }
    double closest = 1e9;
    for (size_t a = 0; a < seen.size(); a++)
        for (size_t b = a + 1; b < seen.size(); b++) {
            const Rgb &p = seen[a].second, &q = seen[b].second;
            double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                 (p[2] - q[2]) * (p[2] - q[2]));
            if (d < closest) {
                closest = d;
                *pair = std::to_string(seen[a].first) + " and " + std::to_string(seen[b].first);
            }
        }
    return closest;
}

TEST_F(ScreensTest, TheColourBlindPiecesStayApartForEveryKindOfColourBlindness) {
    const double kLeast = 20; // CIE76: clearly different colours at a glance
    TestLayBoard(TestPicture(kEveryCount));
    double worst[2] = {1e9, 1e9};
    for (uint8_t mode : {0, 1}) {
        g_appPrefs.colourBlind = mode;
        KGLSetFullRedraw();
        AppDrawGameScreen();
        std::map<int, Rgb> colours = PieceColours();
        ASSERT_EQ(colours.size(), 8u);
        for (const Vision& v : kVisions) {
            std::string pair;
            double d = Closest(colours, v, &pair);
            worst[mode] = std::min(worst[mode], d);
            if (mode == 1) {
                EXPECT_GE(d, kLeast) << v.name << ": pieces of " << pair << " cells";
            }
        }
    }
    // The standard gems are the ones that merge, which is why the mode exists.
    EXPECT_LT(worst[0], kLeast);
    g_appPrefs.colourBlind = 0;
}

TEST_F(ScreensTest, TheColourBlindPiecesBearTheirMarksAndTheStandardOnesAreUnchanged) {
    TestLayBoard(TestPicture(kEveryCount));
    auto shot = [] {
        KGLSetFullRedraw();
        AppDrawGameScreen();
        const Plane& b = g_qvGraphics.bufferPlane;
        const uint16_t* words = QVPlaneWords(&b, 0);
        return std::vector<uint16_t>(words, words + size_t(b.pitch) * b.height);
    };
    g_appPrefs.colourBlind = 0;
    std::vector<uint16_t> standard = shot();
    g_appPrefs.colourBlind = 2; // an odd stored byte draws the standard pieces
    EXPECT_EQ(shot(), standard);
    g_appPrefs.colourBlind = 1;
    std::vector<uint16_t> marked = shot();
    EXPECT_NE(marked, standard);
    // The single cell's mark: its figure 1 lies in the cell's middle, in ink on the pale gem.
    const PoslistEntry* one = nullptr;
    for (const PoslistEntry& p : g_game.poslist)
        if (p.mask == 256) one = &p;
    ASSERT_NE(one, nullptr);
    uint16_t middle = BufferPixel(one->x + 7, one->y + 5),
             beside = BufferPixel(one->x + 8, one->y + 5);
    EXPECT_NE(middle, beside);
    g_appPrefs.colourBlind = 0;
}

// A picture of resources/art in the screen's 5-6-5 pixels (the art's colours are exact in it).
std::vector<uint16_t> ArtPicture(const char* file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(
        TestReadPng(std::string(PAVONIX_SOURCE_DIR) + "/resources/art/" + file, &w, &h, &rgb));
    std::vector<uint16_t> out;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        out.push_back(uint16_t((rgb[i] >> 3) << 11 | (rgb[i + 1] >> 2) << 5 | rgb[i + 2] >> 3));
    return out;
}

std::vector<uint16_t> GamePlane(void) {
    const Plane* p = QVGetPlane(APP_GAME_PLANE, 0);
    if (!p) return {};
    const uint16_t* words = QVPlaneWords(p, 0);
    return std::vector<uint16_t>(words, words + size_t(p->pitch) * size_t(p->height));
}

TEST_F(ScreensTest, TheFramesLegendShowsTheGemsThePiecesAreDrawnIn) {
    const std::vector<uint16_t> standard = ArtPicture("frame.png"),
                                marked = ArtPicture("frame-marked.png");
    ASSERT_EQ(standard.size(), 240u * 268u);
    ASSERT_EQ(marked.size(), standard.size());
    // The two frames differ in the legend alone, left of the board's rail.
    int differing = 0;
    for (size_t i = 0; i < standard.size(); i++)
        if (standard[i] != marked[i]) {
            differing++;
            EXPECT_LT(i % 240, 38u) << i;
        }
    EXPECT_GT(differing, 0);
    // The plane follows every change of the preference, back and forth; an odd stored byte
    // draws the standard pieces and so shows the standard legend.
    for (uint8_t mode : {1, 0, 1, 2, 1, 1, 0}) {
        SCOPED_TRACE(int(mode));
        g_appPrefs.colourBlind = mode;
        AppUpdateGameFrame();
        EXPECT_EQ(GamePlane(), mode == 1 ? marked : standard);
        EXPECT_EQ(AppCurrentGems()->framePicture,
                  mode == 1 ? APP_PLANE_FRAME_MARKED : APP_PLANE_FRAME);
    }
    // A screen that does not show the frame does not load it.
    QVDeletePlane(APP_GAME_PLANE);
    g_appPrefs.colourBlind = 1;
    AppUpdateGameFrame();
    EXPECT_EQ(QVGetPlane(APP_GAME_PLANE, 0), nullptr);
    g_appPrefs.colourBlind = 0;
}

TEST(GameFrameTest, WithoutItsOwnFrameTheColourBlindModeKeepsTheStandardOne) {
    std::vector<PlatResource> table;
    for (uint32_t i = 0; i < g_pavonixResourceCount; i++) {
        const PlatResource& r = g_pavonixResources[i];
        if (r.type != PLAT_RT_APLN || r.id != APP_PLANE_FRAME_MARKED) table.push_back(r);
    }
    StartGraphicsPlatform(table.data(), uint32_t(table.size()));
    StartGraphicsEngine();
    TestResetGameRecords();
    g_appPrefs.colourBlind = 1;
    EXPECT_EQ(AppLoadGameFrame(), 0);
    EXPECT_EQ(GamePlane(), ArtPicture("frame.png"));
    EXPECT_EQ(g_appGameFrame.picture, APP_PLANE_FRAME);
    g_appPrefs.colourBlind = 0;
    ResetGraphicsEngine();
}

} // namespace
