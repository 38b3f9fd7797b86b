// The tutorial's steps, its taps and its text panels.
#include "app/tutorial.h"

#include <cstring>

#include "app/bar.h"
#include "app/board.h"
#include "app/game_record.h"
#include "app/pieces.h"
#include "platform/plat_text.h"
#include "resources/pavonix_ids.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/colours.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/text.h"

// Runs the tutorial as a state machine on g_game.tutorialStep, driven by presses on the board and
// by a step in each frame. Presses lead from 1 to 2, from 4 to 5 and out of 7; the frame step
// moves the bar and leads from 2 to 3 and from 5 to 6. Steps 3 and 6 end with a scoring drop,
// which reaches AppAdvanceTutorial from here or from the stylus code. The panel is chosen by the
// step number alone.
AppTutorialState g_appTutorial;

enum {
    GAP_ROW_TOP_Y = 74,    // above this: the top two rows of the board
    GAP_ROW_BOTTOM_Y = 89, // below this: under the gap's row
    STEP2_BAR_STOP_Y = 76,
    STEP5_BAR_STEP = 5,
    TEXT_X = 124,
    PROMPT_Y = 203,
    SHADOW_COLOUR = 255,
    BLOB_LESSON_PANEL = 127,
};

// The panel, and its lines inside the panel's rim.
static const QVRect kPanelOuter = {18, 156, 211, 67};
static const int16_t kLineY[3] = {161, 175, 189};

// Each step's text lines and prompt, as string ids (0: none).
struct Lesson {
    int16_t lines[3];
    int16_t prompt;
};
// Indexed directly by tutorialStep, so entry 0 only fills the place before step 1. A zero first
// line means no panel at all, so a step with text must use lines[0].
static const Lesson kLessons[8] = {
    {{0, 0, 0}, 0},
    {{APP_STR_TUTORIAL_GOAL_1, APP_STR_TUTORIAL_GOAL_2, APP_STR_TUTORIAL_GOAL_3},
     APP_STR_TUTORIAL_NEXT},
    {{APP_STR_TUTORIAL_HITS_1, APP_STR_TUTORIAL_HITS_2, 0}, 0},
    {{APP_STR_TUTORIAL_FILL_1, APP_STR_TUTORIAL_FILL_2, APP_STR_TUTORIAL_FILL_3}, 0},
    {{APP_STR_TUTORIAL_FILLED_1, APP_STR_TUTORIAL_FILLED_2, APP_STR_TUTORIAL_FILLED_3},
     APP_STR_TUTORIAL_NEXT},
    {{0, 0, 0}, 0},
    {{APP_STR_TUTORIAL_SELECT_1, APP_STR_TUTORIAL_SELECT_2, APP_STR_TUTORIAL_SELECT_3}, 0},
    {{APP_STR_TUTORIAL_READY_1, APP_STR_TUTORIAL_READY_2, APP_STR_TUTORIAL_READY_3},
     APP_STR_TUTORIAL_START},
};

void AppStartLessonFonts(void) {
    for (int bold = 0; bold < 2; bold++) {
        PlatFontDesc desc;
        std::memset(&desc, 0, sizeof desc);
        desc.height = 14;
        desc.weight = bold ? 700 : 0;
        desc.crisp = 1;
        PlatStrCopy16(desc.face, sizeof desc.face / sizeof desc.face[0], u"Tahoma");
        QVCreateFontIndirect(bold ? APP_FONT_PIXEL_BOLD : APP_FONT_PIXEL, &desc);
    }
}

// AppAdvanceTutorial reads the marker without clearing it, so one left set would send the next
// scoring drop straight to step 7.
void AppClearLessonMarker(void) {
    g_appTutorial.lesson3Marker = 0;
}

static int BlankCells(void) {
    int n = 0;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (g_game.board[i] == 0) n++;
    return n;
}

// Lifts the piece under the tap, or sets the lifted one down there. The tap counts as a lift
// even when it finds no piece; the next one then sets nothing down.
static void LiftOrLay(int32_t x, int32_t y, const char* layLog, const char* liftLog) {
    if (g_game.selected) {
        if (layLog) QVDebugLog(1, "%s", layLog);
        if (AppDropPiece(x, y)) AppAdvanceTutorial();
        g_game.selected = 0;
    } else {
        if (liftLog) QVDebugLog(1, "%s", liftLog);
        AppSelectPiece(x, y);
        g_game.selected = 1;
    }
}

bool AppDoTutorialTap(int32_t x, int32_t y) {
    QVDebugLog(1, "DoTutorialTap(%d,%d)", int(x), int(y));
    uint16_t id = AppPieceAt(AppRowOfY(y), AppColumnOfX(x));
    int n = id != 0 ? AppPieceCells(id) : BlankCells();
    switch (g_game.tutorialStep) {
    case 1:
    case 4:
        g_game.tutorialStep += 1;
        break;
    case 3:
        if (n < 2) break; // single cells fill no gap
        if (y > GAP_ROW_BOTTOM_Y) {
            LiftOrLay(x, y, "laying piece in tutorial 3", "selecting piece in tutorial 3 ");
        } else if (y < GAP_ROW_TOP_Y) {
            bool lifting = !g_game.selected;
            LiftOrLay(x, y, "laying a piece in tutorial 3", "selecting a piece in tutorial 3 ");
            if (lifting) g_appTutorial.lesson3Marker = 1;
        }
        break;
    case 6:
        if (n >= 2) LiftOrLay(x, y, nullptr, nullptr);
        break;
    case 7:
        return true;
    default:
        break;
    }
    return false;
}

static void MarkPanel(void) {
    KGLMarkDirty(kPanelOuter.x, kPanelOuter.y, kPanelOuter.width, kPanelOuter.height);
}

void AppTutorialStep(void) {
    switch (g_game.tutorialStep) {
    case 2:
        // No countdown: the bar sets off at once.
        g_game.countdownStart = QVGetTime() - APP_COUNTDOWN_CS;
        g_appBar.countdownStarted = 1;
        AppBarStep(1, true);
        if (g_game.barY >= STEP2_BAR_STOP_Y) g_game.tutorialStep = 3;
        MarkPanel();
        break;
    case 4:
        MarkPanel();
        break;
    case 5:
        if (!g_appTutorial.energyLatch) {
            g_appTutorial.recordedEnergy = g_game.energy;
            g_appTutorial.energyLatch = 1;
        } else if (g_game.energy < g_appTutorial.recordedEnergy) {
            // The bar has reached the blank area left below.
            g_game.tutorialStep = 6;
            g_appTutorial.energyLatch = 0;
            g_appTutorial.recordedEnergy = 0;
            MarkPanel();
            break;
        }
        AppBarStep(STEP5_BAR_STEP, true);
        MarkPanel();
        break;
    case 7:
        MarkPanel();
        KGLSetFullRedraw();
        break;
    default:
        break;
    }
}

// From step 3 this leads to 4, or to 7 when the marker is set, which skips the bar's second run
// and the second drop. From step 6 both branches give 7.
void AppAdvanceTutorial(void) {
    if (g_appTutorial.lesson3Marker)
        g_game.tutorialStep = 7;
    else
        g_game.tutorialStep += 1;
}

static void ShadowedLine(int16_t id, int16_t y, uint8_t colour) {
    QVDrawTextResource(id, TEXT_X + 1, int16_t(y + 1), QV_ALIGN_CENTRE, SHADOW_COLOUR);
    QVDrawTextResource(id, TEXT_X, y, QV_ALIGN_CENTRE, colour);
}

void AppDrawLessonText(void) {
    int32_t step = g_game.tutorialStep;
    if (step < 1 || step > 7) return;
    const Lesson& lesson = kLessons[step];
    if (lesson.lines[0] == 0) return; // step 5 has no panel
    // The panel is the game's own picture; the words on it are drawn crisp, pixel by pixel, in
    // the high score screen's manner: a shadow one pixel right and down, then the text.
    const QVBlobDrawEntry panel = {BLOB_LESSON_PANEL, kPanelOuter.x, kPanelOuter.y};
    QVDrawBlobs(1, &panel);
    uint8_t light = QVRGBToIndex(236, 230, 250), gold = QVRGBToIndex(244, 185, 5);
    QVSetFont(APP_FONT_PIXEL);
    for (int i = 0; i < 3; i++)
        if (lesson.lines[i]) ShadowedLine(lesson.lines[i], kLineY[i], light);
    if (lesson.prompt) {
        QVSetFont(APP_FONT_PIXEL_BOLD);
        ShadowedLine(lesson.prompt, PROMPT_Y, gold);
        QVRestoreFont();
    }
    QVRestoreFont();
}
