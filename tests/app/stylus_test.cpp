// The stylus handlers: the title screen's and the pause screen's buttons, and the board in
// both stylus modes.
#include "app/buttons.h"
#include "app/commands.h"
#include "app/level.h"
#include "app/pieces.h"
#include "app/stylus.h"
#include "platform/backends/headless/headless.h"
#include "tests/app/game_fixture.h"
#include "zel/audio/sound_effects.h"

namespace {

// Calls the stylus handlers directly, without running the program, and checks what they leave in
// the button records, the requested state and g_game. On the title and pause screens a press arms
// a button, and a release acts only on the armed one and disarms. The board tests derive from this
// fixture, lay a small known board and send the same three actions to the board handler. Where a
// release opens a question, the answering key has to be loaded first, because the box is answered
// before the handler returns.
class StylusTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The handlers find a button by its rectangle, so both sets are laid out before any press.
        AppSetTitleButtonRects();
        AppSetPauseButtonRects();
    }
    static bool AnyArmed(const AppButton* b, int n) {
        for (int i = 0; i < n; i++)
            if (b[i].armed) return true;
        return false;
    }
};

const PlatStylusAction UP = PLAT_STYLUS_UP, DOWN = PLAT_STYLUS_DOWN, MOVE = PLAT_STYLUS_MOVE;

TEST_F(StylusTest, ATitleButtonStartsItsGameOnlyWhenReleasedWhereItWasPressed) {
    AppTitleStylus(DOWN, 30, 215); // Easy
    EXPECT_EQ(g_appButtons.title[APP_TITLE_EASY].armed, 1);
    AppTitleStylus(MOVE, 150, 215);
    AppTitleStylus(UP, 150, 215); // on Hard
    // The release was on Hard but the press on Easy, so neither starts, and the armed button is
    // let go.
    EXPECT_FALSE(AnyArmed(g_appButtons.title, APP_TITLE_BUTTONS));
    EXPECT_NE(g_qvTimerBlock.requestedState, APP_STATE_PLAYING);
    AppTitleStylus(DOWN, 150, 215);
    EXPECT_EQ(g_appButtons.title[APP_TITLE_HARD].armed, 1);
    AppTitleStylus(DOWN, 120, 100); // outside every button: nothing changes
    EXPECT_EQ(g_appButtons.title[APP_TITLE_HARD].armed, 1);
    // Some way from the press at (150, 215) but still on Hard, so it counts as the same button.
    AppTitleStylus(UP, 176, 231);
    EXPECT_EQ(g_appPrefs.difficulty, 2u);
    EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_PLAYING);
    // Difficulty 2 begins at level 21, while the tutorial on Easy begins at level 1.
    EXPECT_EQ(g_game.level, 21);
    EXPECT_FALSE(AnyArmed(g_appButtons.title, APP_TITLE_BUTTONS));
}

TEST_F(StylusTest, TheHelpButtonStartsTheTutorialOnEasy) {
    // Starts from another difficulty, so the zero below shows that the button changed it.
    g_appPrefs.difficulty = 1;
    AppTitleStylus(DOWN, 200, 220);
    AppTitleStylus(UP, 200, 220);
    EXPECT_EQ(g_appPrefs.difficulty, 0u);
    EXPECT_EQ(g_appPrefs.tutorialRequested, 1);
    EXPECT_EQ(g_game.phase, APP_PHASE_TUTORIAL);
    EXPECT_EQ(g_game.level, 1);
}

TEST_F(StylusTest, ThePauseScreensButtonsResumeAbandonAndSwitchTheSound) {
    QVSetCurrentState(APP_STATE_PAUSED);
    AppPauseStylus(DOWN, 78, 116);
    EXPECT_EQ(g_appButtons.pause[APP_PAUSE_RESUME].armed, 1);
    // Pressed at (78, 116) and released at (112, 141): two far points of one button.
    AppPauseStylus(UP, 112, 141);
    EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_PLAYING);
    // The bar's clock starts again at the resume, so the time spent paused is not counted as bar
    // movement.
    EXPECT_EQ(g_game.lastBarStep, QVGetTime());
    // Abandon, then No: still paused.
    QVRequestState(APP_STATE_PAUSED);
    HeadlessLoadScript("key escape\n");
    AppPauseStylus(DOWN, 128, 116);
    AppPauseStylus(UP, 128, 116);
    EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_PAUSED);
    // Abandon, then Yes: the high score screen, with the score gone.
    g_game.score = 700;
    HeadlessLoadScript("key enter\n");
    AppPauseStylus(DOWN, 128, 116);
    AppPauseStylus(UP, 128, 116);
    EXPECT_EQ(g_qvTimerBlock.requestedState, APP_STATE_HIGHSCORES);
    EXPECT_EQ(g_game.score, 0u);
    // Sound switches the effects and the music off, then on again.
    for (int32_t mode : {QV_EFFECTS_OFF, QV_EFFECTS_ON}) {
        // The same button is pressed in both passes: the first finds the sound on and turns it
        // off, the second turns it on again.
        AppPauseStylus(DOWN, 178, 126);
        EXPECT_EQ(g_appButtons.pause[APP_PAUSE_SOUND].armed, 1);
        AppPauseStylus(UP, 178, 126);
        EXPECT_EQ(QVGetSoundEffectMode(), mode);
        EXPECT_EQ(g_qvSettings.musicMuted, mode == QV_EFFECTS_OFF ? 1 : 0);
        EXPECT_EQ(g_appButtons.pause[APP_PAUSE_SOUND].armed, 0);
        EXPECT_EQ(g_appMenuBar.shown.effectsImage, mode == QV_EFFECTS_OFF ? 3 : 2);
    }
    AppPauseStylus(DOWN, 178, 126);
    AppPauseStylus(UP, 20, 20); // a release elsewhere disarms them all
    EXPECT_FALSE(AnyArmed(g_appButtons.pause, APP_PAUSE_BUTTONS));
}

class BoardStylusTest : public StylusTest {
  protected:
    void SetUp() override {
        StylusTest::SetUp();
        std::vector<std::string> rows(APP_BOARD_ROWS, "############");
        // Piece A covers columns 1 and 2 of rows 5 and 6, with a blank area in columns 3 to 5
        // beside it. Set down at column 4, it fills columns 4 and 5.
        rows[5] = "#AA...######";
        rows[6] = "#AA...######";
        TestLayBoard(TestPicture(rows));
        QVSetCurrentState(APP_STATE_PLAYING);
        g_game.level = 1;
        g_game.phase = APP_PHASE_RUNNING;
        g_game.inputEnabled = 1;
    }
    // One pixel inside the cell, since the outermost pixels of the board do not count as a hit.
    static int32_t X(int column) { return AppXOfColumn(column) + 1; }
    static int32_t Y(int row) { return AppYOfRow(row) + 1; }
};

TEST_F(BoardStylusTest, TapAndDragLiftsOnPressFollowsTheStylusAndSetsDownOnRelease) {
    AppBoardStylus(DOWN, X(1), Y(5));
    EXPECT_EQ(g_game.selected, 1);
    AppBoardStylus(DOWN, X(8), Y(8)); // a press while a piece is lifted does nothing
    // Home is still column 1, so the second press did not lift the piece at (8, 8) in its place.
    EXPECT_EQ(g_game.store.homeX, AppXOfColumn(1));
    AppBoardStylus(MOVE, X(4), Y(5));
    EXPECT_EQ(g_game.stylusX, X(4));
    // A move only records the stylus position; finding the cell for the piece is a separate step,
    // done by hand here before the release.
    AppSnapPiece(g_game.stylusX, g_game.stylusY);
    AppBoardStylus(UP, X(4), Y(5));
    EXPECT_EQ(g_game.selected, 0);
    EXPECT_NE(AppPieceAt(5, 4), 0);
    EXPECT_EQ(g_game.score, 40u);
}

TEST_F(BoardStylusTest, DraggingOffTheTopOrBottomSetsThePieceDownButSidewaysDoesNot) {
    AppBoardStylus(DOWN, X(1), Y(5));
    AppBoardStylus(MOVE, 239, Y(5));
    EXPECT_EQ(g_game.selected, 1);
    for (int32_t y : {43, 255}) {
        // The pass before has already set the piece down, so the board is laid anew for each edge.
        SetUp();
        AppBoardStylus(DOWN, X(1), Y(5));
        AppBoardStylus(MOVE, X(1), y);
        EXPECT_EQ(g_game.selected, 0) << y;
        EXPECT_NE(AppPieceAt(5, 1), 0) << y; // not snapped anywhere else: back home
        EXPECT_TRUE(KGLIsFullRedraw());
    }
}

TEST_F(BoardStylusTest, TapAndDropSetsTheFirstPieceDownWhereTheSecondTapLands) {
    g_appPrefs.stylusMode = 1;
    AppBoardStylus(DOWN, X(1), Y(5));
    AppBoardStylus(UP, X(1), Y(5));
    // In this mode a release over the board leaves the piece lifted, waiting for the second tap.
    EXPECT_EQ(g_game.selected, 1);
    AppBoardStylus(MOVE, X(4), Y(5)); // moves mean nothing in this mode
    EXPECT_EQ(g_game.stylusX, X(1));
    // A tap on another piece does not lift it: it sets the first one down there.
    AppBoardStylus(DOWN, X(4) + 20, Y(5) + 20);
    // The second press finds the place by itself; no AppSnapPiece is called here as in the drag.
    EXPECT_EQ(g_game.selected, 0);
    EXPECT_NE(AppPieceAt(5, 4), 0);
    EXPECT_EQ(g_game.store.id, 0);
}

TEST_F(BoardStylusTest, TapAndDropPutsThePieceBackWhenTheTapIsReleasedOffTheBoard) {
    g_appPrefs.stylusMode = 1;
    AppBoardStylus(DOWN, X(1), Y(5));
    AppBoardStylus(UP, 20, 200);
    EXPECT_EQ(g_game.selected, 0);
    EXPECT_NE(AppPieceAt(5, 1), 0);
    EXPECT_EQ(g_game.score, 0u);
}

TEST_F(BoardStylusTest, TheFirstTapStartsTheLevelAndLiftsThePieceUnderIt) {
    g_game.phase = APP_PHASE_FIRST_TAP;
    // Set beforehand, so that the first tap can be seen to clear it.
    g_appBar.countdownStarted = 1;
    AppBoardStylus(DOWN, X(1), Y(5));
    EXPECT_EQ(g_game.phase, APP_PHASE_RUNNING);
    EXPECT_EQ(g_appBar.countdownStarted, 0);
    EXPECT_EQ(g_game.selected, 1);
}

TEST_F(BoardStylusTest, TheBoardIgnoresTheStylusWhileInputIsOffAndAtItsEdges) {
    g_game.inputEnabled = 0;
    AppBoardStylus(DOWN, X(1), Y(5));
    EXPECT_EQ(g_game.selected, 0);
    // Input is on again, so the presses below are refused for their position alone.
    g_game.inputEnabled = 1;
    AppBoardStylus(DOWN, 50, Y(5)); // the board's first pixel column does not count
    AppBoardStylus(DOWN, X(1), 44);
    EXPECT_EQ(g_game.selected, 0);
}

} // namespace
