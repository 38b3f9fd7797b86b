// Drawing the title, high score, game and pause screens.
#include "app/screens.h"

#include <cstring>

#include "app/bar.h"
#include "app/board.h"
#include "app/buttons.h"
#include "app/drop_preview.h"
#include "app/game_record.h"
#include "app/gems.h"
#include "app/keyboard.h"
#include "app/layout.h"
#include "app/pieces.h"
#include "app/score_focus.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "resources/pavonix_ids.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/colours.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/planes.h"
#include "zel/graphics/text.h"
#include "zel/store/highscore.h"
#include "zel/store/kgl_highscore.h"

AppDrawList g_appDrawList;
AppBoardLayer g_appBoardLayer;
AppTopLine g_appTopLine;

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
    BLOB_PERCENT = 83,
    BLOB_HEADING_FRAME = 84,
    BLOB_ROW_FRAME = 85,
    BLOB_PANEL = 86,
    BLOB_COUNTDOWN = 122, // the countdown's digit d is blob 122 + d
    BLOB_CAPTION_TAP = 126,
    BLOB_PAUSE_FRAME = 128,
};

enum {
    // The height of the English panel words (BONUS and SAVED; GAME OVER), and the rows over
    // the capitals another language's words keep for accents (tools/artgen/blobs.py).
    PANEL_WORD_HEIGHT = 18,
    PANEL_WORD_ACCENTS = 4,
    GAME_OVER_HEIGHT = 16,
    GAME_OVER_ACCENTS = 3,
    BAR_X = 38,
    BAR_WIDTH = 201,
    RED_MIN_WIDTH = 16,
    PAUSE_BOARD_COLOUR = 190,
    SHADOW_COLOUR = 255,
    HIGHSCORE_FONT = 1,
    SCORE_WRAP = 999999,    // the top line has room for six digits
    MARK_BLINK_CS = 40,     // the new entry's rim shows and hides this often
    CAPTION_Y = 180,        // the first tap's caption, in the board's lower half
    PAUSE_CAPTION_GAP = 12, // between the pause buttons and the caption
    PAUSE_HINT_GAP = 6,     // between the caption and the hint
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

static bool Dirty(const QVRect& r) {
    return KGLIsDirty(r.x, r.y, r.width, r.height) != 0;
}

// A picture's box, centred on the board's middle column at height y.
static QVRect CentredOnBoard(uint16_t blob, int32_t y) {
    const Blob* b = QVGetBlob(blob);
    int16_t w = b ? b->width : 0, h = b ? b->height : 0;
    return QVRect{int16_t((APP_BOARD_LEFT + APP_BOARD_RIGHT - w) / 2), int16_t(y), w, h};
}

QVRect AppCaptionRect(void) {
    return CentredOnBoard(BLOB_CAPTION_TAP, CAPTION_Y);
}

void AppClearCaption(void) {
    QVRect r = AppCaptionRect();
    KGLMarkDirty(r.x, r.y, r.width, r.height);
    g_appBar.captionMarked = 0;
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
static void ShadowedText(int16_t id, int16_t x, int16_t y, uint8_t colour) {
    QVDrawTextResource(id, int16_t(x + 1), int16_t(y + 1), 1, SHADOW_COLOUR);
    QVDrawTextResource(id, x, y, 1, colour);
}

// The entry the game just put in the table: its row's frame gets a light rim that blinks.
static void MarkNewEntry(int16_t table) {
    const AppStateTiming& t = g_appStateTiming;
    if (t.markedRow <= 0 || t.markedTable != table || t.markedRow > 5) return;
    if ((QVGetTime() / MARK_BLINK_CS) % 2 != 0) return;
    uint8_t rim = QVRGBToIndex(255, 246, 200);
    int16_t y = int16_t(58 + 30 * (t.markedRow - 1) - 2);
    const QVRect sides[4] = {
        {26, y, 185, 2}, {26, int16_t(y + 25), 185, 2}, {26, y, 2, 27}, {209, y, 2, 27}};
    for (const QVRect& side : sides)
        QVFillRectangle(rim, &side);
}

void AppDrawHighscoreTable(void) {
    QVDebugLog(1, "%s enters", "AppDrawHighscoreTable:");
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
        ShadowedText(int16_t(APP_STR_EASY_GAME + difficulty), 120, 15, text);
        ShadowedText(APP_STR_TAP_TO_PLAY, 120, 235, text);
        QVDrawHighscoreTable(table, -1, 46, 196, 62, 30, SHADOW_COLOUR);
        QVDrawHighscoreTable(table, -1, 45, 195, 61, 30, text);
        MarkNewEntry(int16_t(difficulty));
    }
    AppDrawScoreFocus();
    QVShowBufferPlane(nullptr);
    QVRestoreFont();
    QVDebugLog(1, "%s exits", "AppDrawHighscoreTable:");
}

static void DrawTopLine(bool all);

// The pause screen: the fill that hides the board inside the game's rim, and on it one group
// centred on the board: the three buttons, a caption in the game's gold lettering under them
// and a hint under that; the numbers of the game that waits stay on the top line.
static void DrawPauseScreen(void) {
    QVFillRectangle(PAUSE_BOARD_COLOUR, &kBoard);
    AppQueueBlob(BLOB_PAUSE_FRAME, kBoard.x, kBoard.y, false);
    const QVRect* buttons = kAppScreenLayout.pauseButtons;
    int16_t centre = int16_t((APP_BOARD_LEFT + APP_BOARD_RIGHT) / 2);
    int16_t captionY = int16_t(buttons[0].y + buttons[0].height + PAUSE_CAPTION_GAP);
    uint8_t gold = QVRGBToIndex(244, 185, 5), light = QVRGBToIndex(214, 206, 226);
    QVSetFont(QV_FONT_18_BOLD);
    ShadowedText(APP_STR_PAUSED, centre, captionY, gold);
    int16_t hintY = int16_t(captionY + QVGetFontHeight() + PAUSE_HINT_GAP);
    QVSwitchFont(QV_FONT_14);
    ShadowedText(APP_STR_PAUSE_HINT, centre, hintY, light);
    QVRestoreFont();
    DrawTopLine(true);
    const AppButton* b = g_appButtons.pause;
    bool effectsOff = QVGetSoundEffectMode() == QV_EFFECTS_OFF;
    const uint16_t faces[APP_PAUSE_BUTTONS] = {BLOB_RESUME, BLOB_ABANDON,
                                               effectsOff ? BLOB_SOUND_OFF : BLOB_SOUND_ON};
    for (int i = 0; i < APP_PAUSE_BUTTONS; i++)
        AppQueueBlob(uint16_t(faces[i] + b[i].armed), buttons[i].x, buttons[i].y, false);
}

static uint32_t ShownScore(void) {
    return g_game.score > SCORE_WRAP ? g_game.score - SCORE_WRAP : g_game.score;
}

static uint32_t ShownEnergy(void) {
    return uint32_t(g_game.energy > 0 ? g_game.energy / 20 : 0);
}

// The score, stage and energy; all of them, or those whose fields are to be drawn again.
static void DrawTopLine(bool all) {
    AppTopLine& t = g_appTopLine;
    if (all || Dirty(kAppScoreField)) {
        t.score = ShownScore();
        AppDrawNumber(94, 15, t.score, 2, false);
    }
    if (all || Dirty(kAppEnergyField)) {
        t.energy = ShownEnergy();
        AppDrawNumber(224, 15, t.energy, 2, false);
    }
    if (all || Dirty(kAppLevelField)) {
        t.level = g_game.level;
        AppDrawNumber(156, 15, t.level, 2, false);
    }
}

// Nothing but the numbers is drawn over the top line's fields: the level runs past its
// countdown, with no piece in hand and no points rising.
static bool TopLineAlone(void) {
    return QVGetCurrentState() == APP_STATE_PLAYING && g_game.phase == APP_PHASE_RUNNING &&
           g_appBar.countdownStarted && g_appBar.countdownErased &&
           QVGetTime() - g_game.countdownStart >= APP_COUNTDOWN_CS && !g_game.popupActive &&
           !g_game.selected;
}

static void MarkField(const QVRect& r) {
    KGLMarkDirty(r.x, r.y, r.width, r.height);
}

static int DigitCount(uint32_t value) {
    int n = 1;
    while (value >= 10) {
        value /= 10;
        n++;
    }
    return n;
}

// A field and whatever its number, old or new, covers: a number ends at its field's right
// edge and may run out to the left of it (the full energy's third digit does).
static QVRect NumberRect(const QVRect& field, uint32_t before, uint32_t now) {
    const Blob* zero = QVGetBlob(BLOB_SMALL_DIGITS);
    int w = zero ? zero->width : 0, h = zero ? zero->height : 0;
    int n = DigitCount(before > now ? before : now);
    int right = field.x + field.width, left = right - w * n;
    if (left > field.x) left = field.x;
    return QVRect{int16_t(left), field.y, int16_t(right - left),
                  int16_t(h > field.height ? h : field.height)};
}

// A field drawn whole: marked when its number changed, any of its cells is dirty, or all
// fields are.
static void MarkOwedField(const QVRect& field, uint32_t before, uint32_t now, bool all) {
    QVRect r = NumberRect(field, before, now);
    if (all || before != now || Dirty(r)) MarkField(r);
}

static PlatSurface GameFrameSurface(void) {
    const Plane* background = QVGetPlane(APP_GAME_PLANE, 0);
    return background ? background->image : nullptr;
}

void AppMarkTopLine(void) {
    AppTopLine& t = g_appTopLine;
    if (t.kept && TopLineAlone() && t.background == GameFrameSurface()) {
        t.owed = 1; // the numbers are known only once the step is over
        return;
    }
    t.marked = 1;
    MarkField(kAppScoreField);
    MarkField(kAppLevelField);
    MarkField(kAppEnergyField);
}

// The marks a step left to the frame: a field whose number changed, or any of whose cells is
// dirty, is drawn whole, as every field is when the numbers are not alone on the line.
static void MarkOwedTopLine(void) {
    AppTopLine& t = g_appTopLine;
    if (!t.owed) return;
    t.owed = 0;
    t.marked = 1;
    bool all = !TopLineAlone();
    MarkOwedField(kAppScoreField, t.score, ShownScore(), all);
    MarkOwedField(kAppLevelField, t.level, g_game.level, all);
    MarkOwedField(kAppEnergyField, t.energy, ShownEnergy(), all);
}

// Any cell under a number or its field is dirty.
static bool TopLineTouched(void) {
    const AppTopLine& t = g_appTopLine;
    return Dirty(NumberRect(kAppScoreField, t.score, t.score)) ||
           Dirty(NumberRect(kAppLevelField, t.level, t.level)) ||
           Dirty(NumberRect(kAppEnergyField, t.energy, t.energy));
}

static uint16_t PieceBlob(int32_t shape) {
    return uint16_t(AppCurrentGems()->firstPieceBlob + shape);
}

// The shade tiles and pieces: all of them, or those over dirty cells.
static void DrawTilesAndPieces(bool all) {
    for (int i = 0; i < APP_BOARD_CELLS; i++) {
        const ShadeTile& t = g_game.shade[i];
        if (t.visible &&
            (all || KGLIsDirty(int16_t(t.x), int16_t(t.y), APP_CELL_SIZE, APP_CELL_SIZE)))
            AppQueueBlob(uint16_t(BLOB_TILE + t.tile), t.x, t.y, true);
    }
    AppFlushBlobs();
    for (int id = 0; id < APP_POSLIST_SIZE; id++) {
        const PoslistEntry& p = g_game.poslist[id];
        if (p.mask && (all || KGLIsDirty(int16_t(p.x), int16_t(p.y), APP_PIECE_BOX, APP_PIECE_BOX)))
            AppQueueBlob(PieceBlob(p.shape), p.x, p.y, true);
    }
}

static bool BoardLayerCurrent(const Plane* layer, const Plane* background) {
    const AppBoardLayer& l = g_appBoardLayer;
    return l.drawn && l.image == layer->image && l.background == background->image &&
           l.colourBlind == g_appPrefs.colourBlind &&
           std::memcmp(l.shade, g_game.shade, sizeof l.shade) == 0 &&
           std::memcmp(l.poslist, g_game.poslist, sizeof l.poslist) == 0;
}

// The board layer brought up to date: drawn again when a tile or piece changed since it was
// drawn. False when it cannot be had (no memory for it, no direct access to the planes) or
// would not do: a game frame with a mask would let through what its restore lies on.
static bool BoardLayerReady(void) {
    AppBoardLayer& l = g_appBoardLayer;
    const Plane* background = QVGetPlane(APP_GAME_PLANE, 0);
    if (!background || background->mask || !g_qvGraphics.directAccess || g_appDrawList.count > 0)
        return false;
    const Plane* layer = QVGetPlane(APP_BOARD_PLANE, 0);
    if (!layer) {
        l.drawn = 0;
        if (QVCreatePlane(APP_BOARD_PLANE, uint16_t(background->width),
                          uint16_t(background->height), 0) < 0)
            return false;
        layer = QVGetPlane(APP_BOARD_PLANE, 0);
    }
    if (!layer || !QVPlaneWords(layer, 0) || layer->width != background->width ||
        layer->height != background->height)
        return false;
    if (BoardLayerCurrent(layer, background)) return true;
    QVDrawToPlane(APP_BOARD_PLANE);
    QVDrawPlane(APP_GAME_PLANE);
    DrawTilesAndPieces(true);
    AppFlushBlobs();
    QVDrawToBufferPlane();
    l.drawn = 1;
    l.image = layer->image;
    l.background = background->image;
    l.colourBlind = g_appPrefs.colourBlind;
    std::memcpy(l.shade, g_game.shade, sizeof l.shade);
    std::memcpy(l.poslist, g_game.poslist, sizeof l.poslist);
    return true;
}

// A light rim round the outside of the piece of mask whose 3 by 3 box is at (x, y): it tells
// the piece in the player's hand from those lying on the board. It stays inside the box, so
// it goes wherever the piece's own redraw goes.
static void OutlinePiece(uint16_t mask, int32_t x, int32_t y) {
    auto has = [mask](int i, int j) {
        return i >= 0 && i < 3 && j >= 0 && j < 3 && (mask & (1u << (8 - (3 * i + j))));
    };
    AppFlushBlobs();
    uint8_t rim = QVRGBToIndex(255, 236, 170);
    const int16_t c = APP_CELL_SIZE;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            if (!has(i, j)) continue;
            int16_t cx = int16_t(x + c * j), cy = int16_t(y + c * i);
            const QVRect sides[4] = {{cx, cy, c, 1},
                                     {cx, int16_t(cy + c - 1), c, 1},
                                     {cx, cy, 1, c},
                                     {int16_t(cx + c - 1), cy, 1, c}};
            const bool open[4] = {!has(i - 1, j), !has(i + 1, j), !has(i, j - 1), !has(i, j + 1)};
            for (int k = 0; k < 4; k++)
                if (open[k]) QVFillRectangle(rim, &sides[k]);
        }
}

static void DrawLiftedPiece(void) {
    const MovedPiece& s = g_game.store;
    if (s.id == 0) return;
    uint16_t blob = PieceBlob(s.shape);
    if (AppTapAndDrop()) {
        if (Dirty(kPreview)) {
            AppQueueBlob(blob, s.drawX, s.drawY, true);
            OutlinePiece(s.mask, s.drawX, s.drawY);
        }
    } else if (KGLIsDirty(int16_t(s.drawX), int16_t(s.drawY), APP_PIECE_BOX, APP_PIECE_BOX)) {
        int32_t x = g_game.snapped ? s.drawX : g_game.stylusX - g_game.handleX;
        int32_t y = g_game.snapped ? s.drawY : g_game.stylusY - g_game.handleY;
        AppQueueBlob(blob, x, y, true);
        OutlinePiece(s.mask, x, y);
    }
}

// The bar, with its red part growing from the left as energy is lost. The sprites queued so
// far are flushed before the red part, so that what the phase draws afterwards (the tutorial's
// text panel) lies over the pieces. The red part lies on the bar: when no dirty cell is under
// the bar, it would land where nothing is presented, and is left out.
static void DrawBar(void) {
    int32_t y = g_game.barY;
    bool dirty = KGLIsDirty(BAR_X, int16_t(y), APP_SCREEN_WIDTH, APP_BAR_HEIGHT) != 0;
    if (dirty) AppQueueBlob(BLOB_BAR, BAR_X, y, true);
    int32_t w = RED_MIN_WIDTH + (APP_MAX_ENERGY - g_game.energy) / 12;
    if (w > BAR_WIDTH) w = BAR_WIDTH;
    if (g_game.phase == APP_PHASE_ENERGY_OUT) {
        // All red; clipped to the screen, which changes nothing while the bar lies on it.
        AppQueueBlob(BLOB_BAR_RED, BAR_X, y, true);
    } else if (w > 0 && y < APP_SCREEN_HEIGHT) {
        AppFlushBlobs();
        if (!dirty) return;
        QVClipBlobsToRectangle(BAR_X, 0, int16_t(w), APP_SCREEN_HEIGHT);
        AppQueueBlob(BLOB_BAR_RED, BAR_X, y, true);
        AppFlushBlobs();
        QVClipBlobsToPlane();
    }
}

// A word of the panels at the place of the English one (h high). Another language's word is
// a picture of another height, with rows for accents over its capitals (and perhaps a tail
// below): drawn that many rows higher, its capitals stand where the English ones do.
static void QueuePanelWord(uint16_t id, int32_t x, int32_t y, int32_t h, int32_t accentRows) {
    const Blob* word = QVGetBlob(id);
    AppQueueBlob(id, x, word && word->height != h ? y - accentRows : y, true);
}

static void DrawPhase(void) {
    switch (g_game.phase) {
    case APP_PHASE_COMPLETE:
        AppQueueBlob(BLOB_PANEL, kAppLevelPanel.x, kAppLevelPanel.y, true);
        QueuePanelWord(BLOB_BONUS, 87, 96, PANEL_WORD_HEIGHT, PANEL_WORD_ACCENTS);
        QueuePanelWord(BLOB_SAVED, 141, 129, PANEL_WORD_HEIGHT, PANEL_WORD_ACCENTS);
        AppFlushBlobs();
        AppDrawNumber(165, 96, uint32_t(g_game.bonusPoints), 0, true);
        // Two digits fill the room before the percent sign; one takes the second's place, by
        // the sign, rather than leaving a gap.
        if (g_game.percentSaved >= 0 && g_game.percentSaved < 10) {
            const Blob* digit = QVGetBlob(BLOB_LARGE_DIGITS);
            AppDrawNumber(87 + (digit ? digit->width : 0), 129, uint32_t(g_game.percentSaved), 0,
                          true);
        } else {
            AppDrawNumber(87, 129, uint32_t(g_game.percentSaved), 0, true);
        }
        AppQueueBlob(BLOB_PERCENT, 112, 129, true);
        break;
    case APP_PHASE_ENERGY_OUT:
        DrawBar();
        AppQueueBlob(BLOB_PANEL, kAppLevelPanel.x, kAppLevelPanel.y, true);
        QueuePanelWord(BLOB_GAME_OVER, 83, 119, GAME_OVER_HEIGHT, GAME_OVER_ACCENTS);
        AppFlushBlobs();
        break;
    case APP_PHASE_TUTORIAL:
        AppDrawLessonText();
        break;
    case APP_PHASE_RUNNING: {
        uint32_t elapsed = QVGetTime() - g_game.countdownStart;
        if (elapsed < APP_COUNTDOWN_CS)
            AppQueueBlob(uint16_t(BLOB_COUNTDOWN + 3 - elapsed / 100), kAppCountdown.x,
                         kAppCountdown.y, true);
        break;
    }
    case APP_PHASE_FIRST_TAP: {
        QVRect r = AppCaptionRect();
        if (Dirty(r)) AppQueueBlob(BLOB_CAPTION_TAP, r.x, r.y, true);
        break;
    }
    default:
        break;
    }
}

// The game picture over the restored background; layered: the restore came from the board
// layer, which holds the tiles and pieces already.
static void DrawGamePicture(bool layered) {
    DrawTopLine(false);
    if (!layered) DrawTilesAndPieces(false);
    DrawLiftedPiece();
    AppFlushBlobs();
    AppDrawDropPreview(PieceBlob(g_game.store.shape));
    DrawBar();
    DrawPhase();
    if (g_game.popupActive) {
        // The sparkle goes under the points, so that it never hides a digit; the digits' dark
        // outline keeps them legible over it and over any piece.
        if (g_game.popupFrames >= 9) AppQueueBlob(BLOB_SPARKLE, g_game.popupX, g_game.popupY, true);
        AppDrawNumber(g_game.popupX, g_game.popupY, uint32_t(g_game.popupPoints), 1, false);
    }
    AppFlushBlobs();
}

void AppDrawGameScreen(void) {
    if (QVGetCurrentState() != APP_STATE_PAUSED) AppUpdateDropPreview();
    QVDrawToBufferPlane();
    bool whole = KGLIsFullRedraw() || QVGetCurrentState() == APP_STATE_PAUSED;
    bool layered = false;
    AppTopLine& top = g_appTopLine;
    // The fields come out holding only their numbers when they are drawn whole, or kept from
    // the last frame with none of their cells restored in part.
    bool clean = whole;
    if (whole) {
        top.owed = 0;
        QVDrawPlane(APP_GAME_PLANE);
    } else {
        MarkOwedTopLine();
        clean = top.marked || (top.kept && !TopLineTouched());
        KGLCalculateDirtyRects();
        // Inside the dirty rectangles the layer holds what the background and the tiles and
        // pieces over dirty cells would leave there: those are the ones that reach into them.
        layered = BoardLayerReady();
        KGLDrawPlaneToDirtyRects(layered ? APP_BOARD_PLANE : APP_GAME_PLANE);
    }
    if (QVGetCurrentState() == APP_STATE_PAUSED)
        DrawPauseScreen();
    else
        DrawGamePicture(layered);
    AppFlushBlobs();
    AppDrawCursor();
    if (whole)
        QVShowBufferPlane(nullptr);
    else
        KGLShowDirtyRects();
    KGLEndFrame();
    top.kept = clean && TopLineAlone();
    top.marked = 0;
    top.background = GameFrameSurface();
}
