// The player: each event of a replay given to the game at its own time, through the same
// code the program's messages go through.
#include "app/replay_player.h"

#include <cstring>

#include "app/bar.h"
#include "app/buttons.h"
#include "app/commands.h"
#include "app/drop_preview.h"
#include "app/game_record.h"
#include "app/keyboard.h"
#include "app/layout.h"
#include "app/level.h"
#include "app/play.h"
#include "app/replay_points.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "platform/plat_heap.h"
#include "platform/plat_program.h"
#include "platform/plat_random.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"

AppPlayer g_appPlayer;

// What the game asks for at its replay points while a replay plays (at the end of the file).
static int16_t Answer(int16_t id);
static void Release(void);
static void Prefs(void);
static void Stored(void);
static void Level(void);
static bool NewGame(bool tutorial);
static void Abandoned(void);
static bool StoreFailed(bool failed);
static bool StoreDue(bool due);
static const AppReplayPoints kPlayerPoints = {Answer,  Release,   Prefs,       Stored,   Level,
                                              NewGame, Abandoned, StoreFailed, StoreDue, nullptr};

void AppResetPlayer(void) {
    PlatFree(g_appPlayer.bytes);
    std::memset(&g_appPlayer, 0, sizeof g_appPlayer);
    g_appReplayHooks.player = nullptr;
}

static void Mismatch(const char* what) {
    AppPlayer& p = g_appPlayer;
    if (!p.mismatch) {
        size_t n = 0;
        for (; what[n] && n + 1 < sizeof p.why; n++)
            p.why[n] = what[n];
        p.why[n] = 0;
    }
    p.mismatch = 1;
}

static void Advance(void) {
    AppPlayer& p = g_appPlayer;
    // The events were all checked when the file was loaded: none is damaged.
    p.haveNext = int8_t(AppReplayNextEvent(&p.reader, &p.next) > 0 ? 1 : 0);
}

static void Play(const AppReplayEvent& e);

// Plays one event at its own time; the time of the event it came in goes on after it.
static void PlayAtItsTime(const AppReplayEvent& e) {
    QVTimeLatch outer = QVLatchTimeAt(e.time);
    Play(e);
    QVRestoreTime(outer);
}

// The next event when it is of the kind (and mark) asked for: taken.
static bool Take(uint8_t kind, int mark, AppReplayEvent* e) {
    AppPlayer& p = g_appPlayer;
    if (p.haveNext != 1 || p.next.kind != kind || (mark >= 0 && p.next.c != mark)) return false;
    *e = p.next;
    Advance();
    return true;
}

// What a box or dialog left when it closed. What the game took while it was open comes before
// it (frames, when the game behind the box was paused or about to be, and the window coming
// back as the box went): it runs now, as it did then.
static bool TakeAfterBox(uint8_t kind, AppReplayEvent* e) {
    AppPlayer& p = g_appPlayer;
    while (p.haveNext == 1 && (p.next.kind == APP_EV_FRAME || p.next.kind == APP_EV_ACTIVATE) &&
           !p.ended) {
        AppReplayEvent meanwhile = p.next;
        Advance();
        PlayAtItsTime(meanwhile);
    }
    return Take(kind, -1, e);
}

AppReplayStatus AppPlayerLoad(const uint8_t* bytes, uint32_t size) {
    AppResetPlayer();
    AppPlayer& p = g_appPlayer;
    AppReplayStatus status = AppReplayOpen(bytes, size, &p.header, &p.reader);
    if (status == APP_REPLAY_OK) status = AppReplayCheckEvents(bytes, size);
    if (status != APP_REPLAY_OK) return status;
    p.bytes = static_cast<uint8_t*>(PlatAlloc(size ? size : 1));
    if (!p.bytes) return APP_REPLAY_DAMAGED;
    std::memcpy(p.bytes, bytes, size);
    p.size = size;
    AppReplayOpen(p.bytes, size, &p.header, &p.reader);
    return APP_REPLAY_OK;
}

bool AppPlayerSameProgram(char16_t* why, int cap) {
    const AppReplayHeader& h = g_appPlayer.header;
    const PlatProgramInfo* info = PlatGetProgramInfo();
    const char* version = info && info->version ? info->version : "";
    char recorded[sizeof h.version + 1];
    std::memcpy(recorded, h.version, sizeof h.version);
    recorded[sizeof h.version] = 0;
    uint32_t resources = PlatResourcesHash();
    if (!std::strcmp(recorded, version) && h.resources == resources) return true;
    char16_t then[sizeof h.version + 1], now[64];
    PlatUtf8To16(then, sizeof h.version + 1, recorded[0] ? recorded : "of no version");
    PlatUtf8To16(now, 64, version);
    PlatFormat16(why, size_t(cap),
                 "it was recorded by Pavonix %ls (resources %08lx); this is Pavonix %ls "
                 "(resources %08lx)",
                 then, (unsigned long)h.resources, now, (unsigned long)resources);
    return false;
}

// The working values outside the game record, as the recorded game found them.
static void ApplyWorkingValues(const AppReplayHeader& h) {
    AppBarLatches& b = g_appBar;
    b.countdownStarted = h.bar[0];
    b.countdownErased = h.bar[1];
    b.bonusAdded = h.bar[2];
    b.recoveryToggle = h.bar[3];
    b.introDirection = h.bar[4];
    b.introDrawn = h.bar[5];
    g_appTutorial.lesson3Marker = h.tutorial[0];
    g_appTutorial.energyLatch = h.tutorial[1];
    g_appTutorial.recordedEnergy = h.tutorialEnergy;
    // The cursor's cells and the foci as the keyboard keeps them, on the board and the buttons.
    auto within = [](int8_t v, int8_t most) { return int8_t(v < 0 ? 0 : v > most ? most : v); };
    AppKeyboard& k = g_appKeyboard;
    k.cursorShown = uint8_t(h.keyboard[0] ? 1 : 0);
    k.row = within(h.keyboard[1], APP_BOARD_ROWS - 1);
    k.column = within(h.keyboard[2], APP_BOARD_COLS - 1);
    k.releasePending = uint8_t(h.keyboard[3] ? 1 : 0);
    k.releaseRow = within(h.keyboard[4], APP_BOARD_ROWS - 1);
    k.releaseColumn = within(h.keyboard[5], APP_BOARD_COLS - 1);
    k.titleFocus = within(h.keyboard[6], APP_TITLE_BUTTONS);
    k.pauseFocus = within(h.keyboard[7], APP_PAUSE_BUTTONS);
    if (k.cursorShown) AppKeyboardMakeCursor();
    AppDropPreview& d = g_appDropPreview;
    d.hovering = h.hovering;
    d.cursorShown = h.cursorShown;
    d.hoverX = h.hoverX;
    d.hoverY = h.hoverY;
    d.cursorX = h.cursorX;
    d.cursorY = h.cursorY;
    d.shown = 0;
    d.ghostOf = 0; // the ghost's blob is made again from the piece it shows
}

void AppPlayerBegin(void) {
    AppPlayer& p = g_appPlayer;
    const AppReplayHeader& h = p.header;
    p.active = 1;
    g_appReplayHooks.player = &kPlayerPoints;
    p.ended = p.mismatch = 0;
    p.frames = 0;
    p.haveStored = 0;
    p.why[0] = 0;
    g_appPrefs.difficulty = h.difficulty;
    g_appPrefs.stylusMode = h.stylusMode;
    g_appPrefs.shadingOff = h.shadingOff;
    g_appPrefs.colourBlind = h.colourBlind;
    g_appLevel.startTutorialNext = 0;
    PlatSetRandomState(h.seed);
    QVSetCurrentState(h.startState);
    QVRequestState(h.startState);
    ApplyWorkingValues(h);
    AppUpdateGameFrame();
    Advance();
    QVTimeLatch outer = QVLatchTimeAt(h.startTime);
    p.starting = 1;
    AppNewGame(false);
    p.starting = 0;
    QVRestoreTime(outer);
}

// The program started again on the stored game: the game record as it was stored (checked
// to be the one the last store recorded), and every working value as a new run has it.
static void Resume(const AppReplayEvent& e) {
    AppPlayer& p = g_appPlayer;
    Game* stored = static_cast<Game*>(PlatAlloc(sizeof(Game)));
    bool whole = stored && AppReplayUnpackGame(&p.reader, e.gameAt, stored);
    // The game the program read is the one the replay last stored; what the start did to it
    // before recording went on (the window coming and going under a box) is in the record.
    if (!whole || AppReplayGameHashOf(stored) != e.hash || !p.haveStored ||
        p.storedHash != uint32_t(e.b) || !AppGameRecordIsSound(stored)) {
        PlatFree(stored);
        Mismatch("the game resumed after a restart is not the one stored before it");
        p.ended = 1;
        return;
    }
    g_game = *stored;
    PlatFree(stored);
    g_game.programRunning = 1;
    g_appBar = AppBarLatches{};
    g_appTutorial = AppTutorialState{};
    int16_t cursor = g_appKeyboard.cursorBlob;
    g_appKeyboard = AppKeyboard{};
    g_appKeyboard.cursorBlob = cursor;
    g_appDropPreview = AppDropPreview{};
    AppResetStateTiming();
    AppSetTitleButtonRects();
    AppSetPauseButtonRects();
    PlatSetRandomState(e.random);
    QVSetCurrentState(e.a);
    QVRequestState(APP_STATE_PAUSED);
    KGLSetFullRedraw();
    AppMarkStateEntry();
    // The preferences the program started with.
    AppReplayEvent prefs;
    if (Take(APP_EV_PREFS, -1, &prefs)) {
        g_appPrefs.stylusMode = uint32_t(prefs.a);
        g_appPrefs.shadingOff = uint32_t(prefs.b);
        g_appPrefs.colourBlind = uint8_t(prefs.c);
    }
}

static void PlayMark(const AppReplayEvent& e) {
    AppPlayer& p = g_appPlayer;
    switch (e.c) {
    case APP_MARK_SAVED:
        if (e.hash != AppReplayGameHash()) Mismatch("the game went otherwise before it was stored");
        p.storedHash = e.hash;
        p.haveStored = 1;
        break;
    case APP_MARK_LEVEL:
        Mismatch("the replay sets up a level the game did not");
        break;
    case APP_MARK_RESUME:
        Resume(e);
        break;
    case APP_MARK_HELD:
        Mismatch("the replay holds the game where it was not stored");
        break;
    default: // APP_MARK_END
        p.ended = 1;
        break;
    }
}

static void PlayStylus(PlatStylusAction action, int32_t x, int32_t y, bool keyboard) {
    uintptr_t flags = (keyboard ? uintptr_t(APP_KEYBOARD_STYLUS) : 0) |
                      (action == PLAT_STYLUS_UP ? 0 : uintptr_t(PLAT_MK_LBUTTON));
    AppKeyboardSawStylus(flags);
    AppGameStylus(action, int16_t(x), int16_t(y));
}

static void Play(const AppReplayEvent& e) {
    switch (e.kind) {
    case APP_EV_FRAME:
        g_appPlayer.frames++;
        AppRunFrame();
        break;
    case APP_EV_DOWN:
        PlayStylus(PLAT_STYLUS_DOWN, e.a, e.b, false);
        break;
    case APP_EV_MOVE:
        PlayStylus(PLAT_STYLUS_MOVE, e.a, e.b, false);
        break;
    case APP_EV_UP:
        PlayStylus(PLAT_STYLUS_UP, e.a, e.b, false);
        break;
    case APP_EV_KEY_STYLUS:
        PlayStylus(PlatStylusAction(e.c), e.a, e.b, true);
        break;
    case APP_EV_HOVER:
        AppDropPreviewHover(e.a, e.b);
        break;
    case APP_EV_KEY:
        AppKeyboardKey(uint32_t(e.a), uint32_t(e.b));
        break;
    case APP_EV_CHAR:
        AppGameChar(uint16_t(e.a));
        break;
    case APP_EV_COMMAND:
        if (e.a == APP_REPLAY_COMMAND_HELP)
            AppGameHelp();
        else
            AppGameCommand(uint16_t(e.a));
        break;
    case APP_EV_ACTIVATE:
        AppGameActivate(e.a != 0);
        break;
    case APP_EV_MENU:
        AppGameMenuOpening();
        break;
    case APP_EV_MARK:
        PlayMark(e);
        break;
    default: // an answer, a release or preferences no box or dialog asked for
        Mismatch("the replay answers a box the game did not show");
        break;
    }
}

bool AppPlayerPlayUntil(uint32_t time) {
    AppPlayer& p = g_appPlayer;
    while (p.active && !p.ended && p.haveNext == 1 && int32_t(p.next.time - time) <= 0) {
        AppReplayEvent e = p.next;
        Advance();
        PlayAtItsTime(e);
    }
    if (p.haveNext != 1) p.ended = 1;
    return !p.ended;
}

uint32_t AppPlayerNextTime(void) {
    const AppPlayer& p = g_appPlayer;
    return p.haveNext == 1 ? p.next.time : p.reader.time;
}

void AppPlayerStop(void) {
    AppResetPlayer();
}

bool AppPlayerMatches(void) {
    const AppPlayer& p = g_appPlayer;
    const AppReplayHeader& h = p.header;
    return !p.mismatch && h.ending != APP_REPLAY_IN_PROGRESS && p.frames == h.frames &&
           g_game.score == h.score && g_game.level == h.level && AppReplayGameHash() == h.gameHash;
}

// --- what the game asks for at its replay points ------------------------------------------

static int16_t Answer(int16_t) {
    AppReplayEvent e;
    if (TakeAfterBox(APP_EV_ANSWER, &e)) return int16_t(e.a);
    Mismatch("the game shows a box the replay has no answer for");
    return 1; // as No or Cancel would
}

static void Release(void) {
    AppReplayEvent e;
    if (TakeAfterBox(APP_EV_RELEASE, &e)) {
        QVLatchTimeAt(e.time);
        return;
    }
    Mismatch("the game was held by a box the replay does not let go");
}

static void Prefs(void) {
    AppReplayEvent e;
    if (!TakeAfterBox(APP_EV_PREFS, &e)) {
        Mismatch("the replay has no preferences for its Options dialog");
        return;
    }
    g_appPrefs.stylusMode = uint32_t(e.a);
    g_appPrefs.shadingOff = uint32_t(e.b);
    g_appPrefs.colourBlind = uint8_t(e.c);
}

static void Stored(void) {
    AppReplayEvent e;
    // The game may be stored where the recording did not store it; only the recorded
    // stores are checked.
    if (!Take(APP_EV_MARK, APP_MARK_SAVED, &e)) return;
    if (e.hash != AppReplayGameHash()) Mismatch("the game went otherwise before it was stored");
    g_appPlayer.storedHash = e.hash;
    g_appPlayer.haveStored = 1;
}

static void Level(void) {
    AppReplayEvent e;
    if (!Take(APP_EV_MARK, APP_MARK_LEVEL, &e)) {
        Mismatch("the game set up a level the replay does not have");
        return;
    }
    if (e.hash != AppReplayGameHash()) Mismatch("a level came out otherwise than recorded");
}

static bool NewGame(bool) {
    if (g_appPlayer.starting) return true;
    g_appPlayer.ended = 1;
    return false;
}

static void Abandoned(void) {}

// A store whose failure held the game when it was recorded holds it now, for as long.
static bool StoreFailed(bool) {
    AppReplayEvent e;
    return Take(APP_EV_MARK, APP_MARK_HELD, &e);
}

// The stores of play come where the recording has them.
static bool StoreDue(bool) {
    const AppPlayer& p = g_appPlayer;
    return p.haveNext == 1 && p.next.kind == APP_EV_MARK && p.next.c == APP_MARK_SAVED;
}
