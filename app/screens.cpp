// Drawing the title, high score, game and pause screens.
#include "app/screens.h"

#include <cstring>

#include "app/bar.h"
#include "app/board.h"
#include "app/buttons.h"
#include "app/game_record.h"
#include "app/layout.h"
#include "app/pieces.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "resources/pavonix_ids.h"
#include "zel/audio/sound_effects.h"
#include "zel/graphics/colours.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/planes.h"
#include "zel/graphics/text.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/services.h"
#include "zel/shell/state.h"
#include "zel/store/highscore.h"
#include "zel/store/kgl_highscore.h"

AppDrawList g_appDrawList;

// Blob ids of the game's sprites.
enum : uint16_t {
    BLOB_TILE = 1, // shade tile t is blob t + 1
    BLOB_BAR = 8,
    BLOB_BAR_RED = 9,
    BLOB_SMALL_DIGITS = 10,
    BLOB_LARGE_DIGITS = 20,
    BLOB_BONUS = 30,
    BLOB_SAVED = 31,
    BLOB_GAME_OVER = 33,
    BLOB_SPARKLE = 34,
    BLOB_RESUME = 35, // each pause button: normal, then pressed
    BLOB_ABANDON = 37,
    BLOB_SOUND_ON = 39,
    BLOB_SOUND_OFF = 41,
    BLOB_TITLE_PRESSED = 43, // Easy, Med, Hard, Help
    BLOB_PIECES = 47,        // shape s is blob 47 + s
    BLOB_PERCENT = 83,
    BLOB_HEADING_FRAME = 84,
    BLOB_ROW_FRAME = 85,
    BLOB_PANEL = 86,
};

enum {
    BAR_X = 38,
    BAR_WIDTH = 201,
    RED_MIN_WIDTH = 16,
    PAUSE_BOARD_COLOUR = 190,
    SHADOW_COLOUR = 255,
    HIGHSCORE_FONT = 1,
    SCORE_WRAP = 999999, // the top line has room for six digits
};

static const QVRect kBoard = {APP_BOARD_LEFT, APP_BOARD_TOP, APP_BOARD_RIGHT - APP_BOARD_LEFT,
                              APP_BOARD_BOTTOM - APP_BOARD_TOP};
static const QVRect kPreview = {APP_PREVIEW_X, APP_PREVIEW_Y, APP_PIECE_BOX, APP_PIECE_BOX};
static const int16_t kTitlePressedX[4] = {13, 73, 131, 191};

void AppFlushBlobs(void) {
    if (g_appDrawList.count > 0) QVDrawBlobs(g_appDrawList.count, g_appDrawList.entries);
    g_appDrawList.count = 0;
}

void AppQueueBlob(uint16_t id, int32_t x, int32_t y, bool clipped) {
    AppDrawList& list = g_appDrawList;
    if (list.count == APP_DRAW_LIST_SIZE) AppFlushBlobs();
    list.entries[list.count++] =
        QVBlobDrawEntry{uint16_t(clipped ? id : id | QV_BLOB_UNCLIPPED), int16_t(x), int16_t(y)};
}

void AppDrawNumber(int32_t x, int32_t y, uint32_t value, int alignment, bool large) {
    uint16_t base = large ? BLOB_LARGE_DIGITS : BLOB_SMALL_DIGITS;
    const Blob* zero = QVGetBlob(base);
    int32_t w = zero ? zero->width : 0;
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char(value % 10);
        value /= 10;
    } while (value);
    if (alignment == 1)
        x -= w * n / 2;
    else if (alignment == 2)
        x -= w * n;
    while (n > 0) {
        AppQueueBlob(uint16_t(base + digits[--n]), x, y, true);
        x += w;
    }
}

static bool _Dirty(const QVRect& r) {
    return KGLIsDirty(r.x, r.y, r.width, r.height) != 0;
}

void AppDrawTitleScreen(void) {
    QVDrawToBufferPlane();
    QVDrawPlane(APP_TITLE_PLANE);
    for (int i = 0; i < APP_TITLE_BUTTONS; i++)
        if (g_appButtons.title[i].armed) {
            AppQueueBlob(uint16_t(BLOB_TITLE_PRESSED + i), kTitlePressedX[i], 210, false);
            break;
        }
    AppFlushBlobs();
    QVShowBufferPlane(nullptr);
}

// Text in the high score screen's manner: a shadow one pixel right and down, then the text.
static void _ShadowedText(int16_t id, int16_t x, int16_t y, uint8_t colour) {
    QVDrawTextResource(id, int16_t(x + 1), int16_t(y + 1), 1, SHADOW_COLOUR);
    QVDrawTextResource(id, x, y, 1, colour);
}

void AppDraw_HighscoreTable(void) {
    QVDebugLog(1, "%s enters", "AppDraw_HighscoreTable:");
    QVSetFont(HIGHSCORE_FONT);
    uint8_t background = QVRGBToIndex(115, 56, 165);
    uint8_t text = QVRGBToIndex(244, 185, 5);
    QVDrawToBufferPlane();
    QVFillPlane(background);
    AppQueueBlob(BLOB_HEADING_FRAME, 28, 12, false);
    AppQueueBlob(BLOB_HEADING_FRAME, 28, 233, false);
    for (int i = 0; i < 5; i++)
        AppQueueBlob(BLOB_ROW_FRAME, 28, 58 + 30 * i, false);
    AppFlushBlobs();
    uint32_t difficulty = g_appPrefs.difficulty;
    const HighscoreTable* table =
        difficulty <= 2 ? KGLGetHighscoreTable(int16_t(difficulty)) : nullptr;
    if (table) {
        _ShadowedText(int16_t(APP_STR_EASY_GAME + difficulty), 120, 15, text);
        _ShadowedText(APP_STR_TAP_TO_PLAY, 120, 235, text);
        QVDrawHighscoreTable(table, -1, 46, 196, 62, 30, SHADOW_COLOUR);
        QVDrawHighscoreTable(table, -1, 45, 195, 61, 30, text);
    }
    QVShowBufferPlane(nullptr);
    QVRestoreFont();
    QVDebugLog(1, "%s exits", "AppDraw_HighscoreTable:");
}

static void _DrawPauseScreen(void) {
    QVFillRectangle(PAUSE_BOARD_COLOUR, &kBoard);
    const AppButton* b = g_appButtons.pause;
    bool effectsOff = QVGetSoundEffectMode() == QV_EFFECTS_OFF;
    uint16_t sound = effectsOff ? BLOB_SOUND_OFF : BLOB_SOUND_ON;
    AppQueueBlob(uint16_t(BLOB_RESUME + b[APP_PAUSE_RESUME].armed), 99, 50, false);
    AppQueueBlob(uint16_t(BLOB_ABANDON + b[APP_PAUSE_ABANDON].armed), 144, 50, false);
    AppQueueBlob(uint16_t(sound + b[APP_PAUSE_SOUND].armed), 189, 50, false);
}

static void _DrawTopLine(void) {
    uint32_t score = g_game.score > SCORE_WRAP ? g_game.score - SCORE_WRAP : g_game.score;
    if (_Dirty(kAppScoreField)) AppDrawNumber(94, 15, score, 2, false);
    int32_t energy = g_game.energy > 0 ? g_game.energy : 0;
    if (_Dirty(kAppEnergyField)) AppDrawNumber(224, 15, uint32_t(energy / 20), 2, false);
    if (_Dirty(kAppLevelField)) AppDrawNumber(156, 15, g_game.level, 2, false);
}

static void _DrawTilesAndPieces(void) {
    for (int i = 0; i < APP_BOARD_CELLS; i++) {
        const ShadeTile& t = g_game.shade[i];
        if (t.visible && KGLIsDirty(int16_t(t.x), int16_t(t.y), APP_CELL_SIZE, APP_CELL_SIZE))
            AppQueueBlob(uint16_t(BLOB_TILE + t.tile), t.x, t.y, true);
    }
    AppFlushBlobs();
    for (int id = 0; id < APP_POSLIST_SIZE; id++) {
        const PoslistEntry& p = g_game.poslist[id];
        if (p.mask && KGLIsDirty(int16_t(p.x), int16_t(p.y), APP_PIECE_BOX, APP_PIECE_BOX))
            AppQueueBlob(uint16_t(BLOB_PIECES + p.shape), p.x, p.y, true);
    }
}

static void _DrawLiftedPiece(void) {
    const MovedPiece& s = g_game.store;
    if (s.id == 0) return;
    uint16_t blob = uint16_t(BLOB_PIECES + s.shape);
    if (AppTapAndDrop()) {
        if (_Dirty(kPreview)) AppQueueBlob(blob, s.drawX, s.drawY, true);
    } else if (KGLIsDirty(int16_t(s.drawX), int16_t(s.drawY), APP_PIECE_BOX, APP_PIECE_BOX)) {
        if (g_game.snapped)
            AppQueueBlob(blob, s.drawX, s.drawY, true);
        else
            AppQueueBlob(blob, g_game.stylusX - g_game.handleX, g_game.stylusY - g_game.handleY,
                         true);
    }
}

// The bar, with its red part growing from the left as energy is lost. The red part is drawn
// every frame; drawing it first flushes the sprites queued so far, so that what the phase
// draws afterwards (the tutorial's text panel) lies over the pieces.
static void _DrawBar(void) {
    int32_t y = g_game.barY;
    if (KGLIsDirty(BAR_X, int16_t(y), APP_SCREEN_WIDTH, APP_BAR_HEIGHT))
        AppQueueBlob(BLOB_BAR, BAR_X, y, true);
    int32_t w = RED_MIN_WIDTH + (APP_MAX_ENERGY - g_game.energy) / 12;
    if (w > BAR_WIDTH) w = BAR_WIDTH;
    if (g_game.phase == APP_PHASE_ENERGY_OUT) {
        // All red; clipped to the screen, which changes nothing while the bar lies on it.
        AppQueueBlob(BLOB_BAR_RED, BAR_X, y, true);
    } else if (w > 0 && y < APP_SCREEN_HEIGHT) {
        AppFlushBlobs();
        QVClipBlobsToRectangle(BAR_X, 0, int16_t(w), APP_SCREEN_HEIGHT);
        AppQueueBlob(BLOB_BAR_RED, BAR_X, y, true);
        AppFlushBlobs();
        QVClipBlobsToPlane();
    }
}

static void _DrawPhase(void) {
    switch (g_game.phase) {
    case APP_PHASE_COMPLETE:
        AppQueueBlob(BLOB_PANEL, kAppLevelPanel.x, kAppLevelPanel.y, true);
        AppQueueBlob(BLOB_BONUS, 87, 96, true);
        AppQueueBlob(BLOB_SAVED, 141, 129, true);
        AppFlushBlobs();
        AppDrawNumber(165, 96, uint32_t(g_game.bonusPoints), 0, true);
        AppDrawNumber(87, 129, uint32_t(g_game.percentSaved), 0, true);
        AppQueueBlob(BLOB_PERCENT, 112, 129, true);
        break;
    case APP_PHASE_ENERGY_OUT:
        _DrawBar();
        AppQueueBlob(BLOB_PANEL, kAppLevelPanel.x, kAppLevelPanel.y, true);
        AppQueueBlob(BLOB_GAME_OVER, 83, 119, true);
        AppFlushBlobs();
        break;
    case APP_PHASE_TUTORIAL:
        AppDrawLessonText();
        break;
    case APP_PHASE_RUNNING: {
        uint32_t elapsed = QVGetTime() - g_game.countdownStart;
        if (elapsed < APP_COUNTDOWN_CS) AppDrawNumber(135, 7, 3 - elapsed / 100, 1, true);
        break;
    }
    default:
        break;
    }
}

static void _DrawGamePicture(void) {
    _DrawTopLine();
    _DrawTilesAndPieces();
    _DrawLiftedPiece();
    _DrawBar();
    _DrawPhase();
    if (g_game.popupActive) {
        AppDrawNumber(g_game.popupX, g_game.popupY, uint32_t(g_game.popupPoints), 1, false);
        if (g_game.popupFrames >= 9) AppQueueBlob(BLOB_SPARKLE, g_game.popupX, g_game.popupY, true);
    }
    AppFlushBlobs();
}

void AppDrawGameScreen(void) {
    QVDrawToBufferPlane();
    bool whole = KGLIsFullRedraw() || QVGetCurrentState() == StatePaused;
    if (whole) {
        QVDrawPlane(APP_GAME_PLANE);
    } else {
        KGLCalculateDirtyRects();
        KGLDrawPlaneToDirtyRects(APP_GAME_PLANE);
    }
    if (QVGetCurrentState() == StatePaused)
        _DrawPauseScreen();
    else
        _DrawGamePicture();
    AppFlushBlobs();
    if (whole)
        QVShowBufferPlane(nullptr);
    else
        KGLShowDirtyRects();
    KGLEndFrame();
}
