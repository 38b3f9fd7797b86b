// The recorder: every game from its start to its end, input by input, into its replay file.
#include "app/replay.h"

#include <cstring>

#include "app/bar.h"
#include "app/board.h"
#include "app/daily_table.h"
#include "app/dialogs/options.h"
#include "app/drop_preview.h"
#include "app/game_record.h"
#include "app/keyboard.h"
#include "app/pieces.h"
#include "app/player_record.h"
#include "app/replay_points.h"
#include "app/replay_store.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "platform/plat_heap.h"
#include "platform/plat_program.h"
#include "platform/plat_random.h"
#include "platform/plat_resources.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "resources/pavonix_ids.h"
#include "zel/core/messages.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/shell/entry.h"
#include "zel/store/highscore.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/preferences.h"
#include "zel/store/save_report.h"

AppRecorder g_appRecorder;

void AppResetRecorder(void) {
    AppReplayFreeWriter(&g_appRecorder.writer);
    std::memset(&g_appRecorder, 0, sizeof g_appRecorder);
}

bool AppRecording(void) {
    return g_appRecorder.recording && !AppReplayPlaying();
}

// Inputs are taken from the messages the program's own loop hands out; those a box's loop
// hands out meanwhile are the box's business, and what the box left is recorded by the game's
// own points instead. Frames and the main window's activation are taken from either: frames
// that run while a box is open over a paused game, and the window coming back as the box
// closes, go into the replay between the input that opened the box and what the box
// answered, where a replay played again runs them.
static bool RecordingInput(void) {
    return AppRecording() && QVMessageDepth() <= 1;
}

// --- writing events ------------------------------------------------------------------------

static void WriteNow(const AppReplayEvent& e) {
    AppReplayWriteEvent(&g_appRecorder.writer, e);
}

static void FlushHeld(void) {
    AppRecorder& r = g_appRecorder;
    if (r.moveHeld) WriteNow(r.heldMove);
    if (r.hoverHeld) WriteNow(r.heldHover);
    r.moveHeld = r.hoverHeld = 0;
}

static void Write(const AppReplayEvent& e) {
    FlushHeld();
    WriteNow(e);
}

static AppReplayEvent Event(uint8_t kind, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    AppReplayEvent e{};
    e.kind = kind;
    e.time = QVGetTime();
    e.a = a;
    e.b = b;
    e.c = c;
    return e;
}

// The game's results so far into the header (unless the game is no longer there to give
// them), and the file stored.
static void StoreFile(bool durable, bool results = true) {
    AppRecorder& r = g_appRecorder;
    AppReplayHeader& h = r.header;
    if (results) {
        h.score = g_game.score;
        h.level = g_game.level;
        int32_t energy = g_game.energy;
        h.energy = int16_t(energy < 0 ? 0 : energy > INT16_MAX ? INT16_MAX : energy);
        h.gameHash = AppReplayGameHash();
    }
    if (r.writer.full) return; // too long, or no memory: the file stays as it last was
    uint32_t size = 0;
    const uint8_t* bytes = AppReplaySeal(&r.writer, &h, &size);
    AppWriteReplay(r.number, bytes, size, durable);
}

static void EndRecording(AppReplayEnding ending) {
    AppRecorder& r = g_appRecorder;
    FlushHeld();
    Write(Event(APP_EV_MARK, ending, 0, APP_MARK_END));
    r.header.ending = ending;
    StoreFile(false, ending != APP_REPLAY_LOST);
    const AppReplayHeader& h = r.header;
    AppCountGame(h.difficulty, h.score, h.level, h.playTime, h.flags & APP_REPLAY_DAILY);
    AppReplayEnded(r.number);
    AppDailyGameEnded(h, r.number);
    r.endedNumber = r.number;
    r.endedScore = h.score;
    AppReplayFreeWriter(&r.writer);
    r.recording = 0;
}

// --- the start ------------------------------------------------------------------------------

static void CaptureWorkingValues(AppReplayHeader* h) {
    const AppBarLatches& b = g_appBar;
    const uint8_t bar[6] = {b.countdownStarted, b.countdownErased, b.bonusAdded,
                            b.recoveryToggle,   b.introDirection,  b.introDrawn};
    std::memcpy(h->bar, bar, sizeof bar);
    h->tutorial[0] = g_appTutorial.lesson3Marker;
    h->tutorial[1] = g_appTutorial.energyLatch;
    h->tutorialEnergy = g_appTutorial.recordedEnergy;
    const AppKeyboard& k = g_appKeyboard;
    const int8_t keys[8] = {
        int8_t(k.cursorShown), k.row,           k.column,     int8_t(k.releasePending),
        k.releaseRow,          k.releaseColumn, k.titleFocus, k.pauseFocus};
    std::memcpy(h->keyboard, keys, sizeof keys);
    const AppDropPreview& p = g_appDropPreview;
    h->hovering = p.hovering;
    h->cursorShown = p.cursorShown;
    h->hoverX = int16_t(p.hoverX);
    h->hoverY = int16_t(p.hoverY);
    h->cursorX = int16_t(p.cursorX);
    h->cursorY = int16_t(p.cursorY);
}

static bool RecordingAllowed(bool tutorial) {
    // The tutorial is a lesson, and a demo (--autoplay) plays in a world of its own.
    const PlatOptions* options = PlatGetOptions();
    return !tutorial && !(options && (options->autoplay || options->verifyReplay[0]));
}

static void BeginRecording(void) {
    AppRecorder& r = g_appRecorder;
    AppReplayFreeWriter(&r.writer);
    uint32_t now = QVGetTime();
    if (!AppReplayBeginWriting(&r.writer, now)) return;
    AppReplayHeader& h = r.header;
    std::memset(&h, 0, sizeof h);
    const PlatProgramInfo* info = PlatGetProgramInfo();
    AppReplaySetVersion(&h, info && info->version ? info->version : "");
    h.resources = PlatResourcesHash();
    h.seed = PlatRandomState();
    h.startTime = now;
    h.startState = QVGetCurrentState();
    h.difficulty = uint8_t(g_appPrefs.difficulty);
    h.stylusMode = uint8_t(g_appPrefs.stylusMode);
    h.shadingOff = uint8_t(g_appPrefs.shadingOff);
    h.colourBlind = uint8_t(g_appPrefs.colourBlind);
    h.dailyDate = AppDailyDateOfNewGame();
    if (h.dailyDate) h.flags |= APP_REPLAY_DAILY;
    PlatDate today{};
    if (PlatTodayUtc(&today))
        h.playedDate = uint32_t(today.year * 10000 + today.month * 100 + today.day);
    h.playedClock = PlatClockUtc();
    CaptureWorkingValues(&h);
    r.number = AppNewReplayNumber();
    r.recording = 1;
    r.abandoned = 0;
    r.moveHeld = r.hoverHeld = 0;
    r.frameState = QVGetCurrentState();
    r.frameTime = now;
}

static bool NewGame(bool tutorial) {
    if (g_appRecorder.recording) EndRecording(APP_REPLAY_REPLACED);
    if (RecordingAllowed(tutorial)) BeginRecording();
    return true;
}

// --- the inputs ----------------------------------------------------------------------------

void AppRecordFrame(void) {
    if (!AppRecording()) return;
    AppRecorder& r = g_appRecorder;
    uint32_t now = QVGetTime();
    // Play time: the gaps between frames that found the game being played.
    if (r.frameState == APP_STATE_PLAYING && QVGetCurrentState() == APP_STATE_PLAYING)
        r.header.playTime += now - r.frameTime;
    r.header.frames++;
    Write(Event(APP_EV_FRAME));
}

void AppRecordFrameDone(void) {
    if (!AppRecording()) return;
    AppRecorder& r = g_appRecorder;
    int32_t state = QVGetCurrentState();
    r.frameState = state;
    r.frameTime = QVGetTime();
    if (AppIsInGame(state)) return;
    bool over = state == APP_STATE_GAME_OVER && !r.abandoned;
    EndRecording(over ? APP_REPLAY_GAME_OVER : APP_REPLAY_ABANDONED);
}

// A move that only says where the stylus is now: over the board's rows it sets the point the
// dragged piece snaps to, and nothing else, so the next such move may stand for it.
static bool MoveOnlyPlaces(int32_t y) {
    return APP_BOARD_TOP <= y && y <= APP_BOARD_BOTTOM;
}

static void RecordStylus(uint32_t message, uintptr_t wparam, int32_t x, int32_t y) {
    AppRecorder& r = g_appRecorder;
    PlatStylusAction action = message == PLAT_MSG_STYLUS_DOWN ? PLAT_STYLUS_DOWN
                              : message == PLAT_MSG_STYLUS_UP ? PLAT_STYLUS_UP
                                                              : PLAT_STYLUS_MOVE;
    if (wparam & APP_KEYBOARD_STYLUS) {
        Write(Event(APP_EV_KEY_STYLUS, x, y, action));
        return;
    }
    uint8_t kind = action == PLAT_STYLUS_DOWN ? APP_EV_DOWN
                   : action == PLAT_STYLUS_UP ? APP_EV_UP
                                              : APP_EV_MOVE;
    AppReplayEvent e = Event(kind, x, y);
    if (kind != APP_EV_MOVE || !MoveOnlyPlaces(y)) {
        Write(e);
        return;
    }
    if (r.hoverHeld) FlushHeld();
    r.heldMove = e;
    r.moveHeld = 1;
}

static void RecordHover(int32_t x, int32_t y) {
    AppRecorder& r = g_appRecorder;
    // Only the ghost of a piece in hand follows the hovering pointer.
    if (!AppTapAndDrop()) return;
    if (r.moveHeld) FlushHeld();
    r.heldHover = Event(APP_EV_HOVER, x, y);
    r.hoverHeld = 1;
}

void AppRecordMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (!RecordingInput()) return;
    int32_t x = int16_t(PLAT_POINT_X(lparam)), y = int16_t(PLAT_POINT_Y(lparam));
    switch (message) {
    case PLAT_MSG_MENU_OPENING:
        Write(Event(APP_EV_MENU));
        break;
    case PLAT_MSG_HELP:
        Write(Event(APP_EV_COMMAND, APP_REPLAY_COMMAND_HELP));
        break;
    case PLAT_MSG_KEYDOWN:
        // Keys with Ctrl or Alt are the menus' and the accelerators', not the game's.
        if (!(uint32_t(lparam) & (PLAT_MOD_CTRL | PLAT_MOD_ALT)))
            Write(Event(APP_EV_KEY, int32_t(wparam & 0xFFFF), int32_t(lparam & 0xFF)));
        break;
    case PLAT_MSG_STYLUS_DOWN:
    case PLAT_MSG_STYLUS_UP:
        RecordStylus(message, wparam, x, y);
        break;
    case PLAT_MSG_STYLUS_MOVE:
        if (wparam & PLAT_MK_LBUTTON)
            RecordStylus(message, wparam, x, y);
        else
            RecordHover(x, y);
        break;
    default:
        break;
    }
}

void AppRecordChar(uint16_t c) {
    // Only these characters do anything to a game (M mutes the program, not the game).
    if (RecordingInput() && (c == ' ' || c == 'p' || c == 'P' || c == 'a' || c == 'e'))
        Write(Event(APP_EV_CHAR, c));
}

void AppRecordCommand(uint16_t command) {
    // Exit ends the program: the resume goes on from what was stored.
    if (RecordingInput() && command != APP_CMD_EXIT) Write(Event(APP_EV_COMMAND, command));
}

void AppRecordActivate(bool active) {
    // The main window comes back when a box over it closes: that is part of the box.
    if (AppRecording()) Write(Event(APP_EV_ACTIVATE, active ? 1 : 0));
}

// --- what the game's replay points give the recording -------------------------------------

static void Abandoned(void) {
    if (AppRecording()) g_appRecorder.abandoned = 1;
}

static int16_t Ask(int16_t id) {
    int16_t answer = QVShowMessage(id);
    if (AppRecording()) Write(Event(APP_EV_ANSWER, answer));
    return answer;
}

static void Release(void) {
    QVLatchTime();
    if (AppRecording()) Write(Event(APP_EV_RELEASE));
}

static void Options(void) {
    AppShowOptions();
    if (AppRecording())
        Write(Event(APP_EV_PREFS, g_appPrefs.stylusMode == 1, g_appPrefs.shadingOff == 1,
                    g_appPrefs.colourBlind == 1));
}

static void Stored(void) {
    if (!AppRecording()) return;
    AppRecorder& r = g_appRecorder;
    AppReplayEvent e =
        Event(APP_EV_MARK, int32_t(r.header.frames), int32_t(r.header.playTime), APP_MARK_SAVED);
    e.hash = AppReplayGameHash();
    e.random = PlatRandomState();
    Write(e);
    StoreFile(false);
}

static void Level(void) {
    if (!AppRecording()) return;
    AppReplayEvent e = Event(APP_EV_MARK, 0, 0, APP_MARK_LEVEL);
    e.hash = AppReplayGameHash();
    Write(e);
}

static bool StoreFailed(bool failed) {
    if (failed && AppRecording()) Write(Event(APP_EV_MARK, 0, 0, APP_MARK_HELD));
    return failed;
}

// The replay goes on from the store that left this game; the window coming and going under
// a box the start shows may change it before recording starts again.
static void Loaded(void) {
    g_appRecorder.loadedHash = AppReplayGameHash();
}

static const AppReplayPoints kRecorderPoints = {Ask,     Release,   Options,     Stored,  Level,
                                                NewGame, Abandoned, StoreFailed, nullptr, Loaded};

void AppInstallRecorder(void) {
    g_appReplayHooks.recorder = &kRecorderPoints;
}

void AppOfferScore(void) {
    uint32_t d = g_appPrefs.difficulty;
    int16_t table = int16_t(d == 1 || d == 2 ? d : 0);
    const HighscoreTable* t = KGLGetHighscoreTable(table);
    int16_t position = t ? QVGetHighscorePosition(t, g_game.score) : int16_t(-1);
    uint32_t before = t && position >= 0 ? t->entries[position].score : 0;
    AppOfferHighscore();
    // A score that went in moved the entries below it down, and knows its replay: the last
    // game's, when that was this one.
    if (!t || position < 0 || position >= APP_TABLE_ENTRIES || t->entries[position].score == before)
        return;
    const AppRecorder& r = g_appRecorder;
    uint32_t replay = r.endedNumber && r.endedScore == g_game.score ? r.endedNumber : 0;
    // As the score itself, on the disk before the program goes on: the replay, then the entry
    // that names it.
    if (replay) AppKeepReplay(replay);
    AppLinkEntryReplay(table, position, g_game.score, replay);
    QVReportSave(QV_SAVE_HIGHSCORES, QVFlushPreferences(QV_STORE_DURABLE));
}

// --- the program's stop and start ------------------------------------------------------------

void AppRecordProgramStops(void) {
    AppRecorder& r = g_appRecorder;
    if (!r.recording) return;
    FlushHeld();
    StoreFile(true);
    AppReplayFreeWriter(&r.writer);
    r.recording = 0;
}

// Copies a stored replay's events into a new recording: all of them, or (toStore) up to and
// with the last store of the game as it is now, found by its hash; false when there is none.
static bool CopyEvents(const uint8_t* bytes, uint32_t size, bool toStore, uint32_t hash,
                       uint32_t* random) {
    AppRecorder& r = g_appRecorder;
    AppReplayReader reader;
    if (AppReplayOpen(bytes, size, &r.header, &reader) != APP_REPLAY_OK ||
        AppReplayCheckEvents(bytes, size) != APP_REPLAY_OK)
        return false;
    // The events up to the store the game came back from; those after it (a crash came
    // later) are the game that was lost with the program.
    uint32_t cut = 0, at = 0, frames = 0, playTime = 0;
    AppReplayEvent e;
    AppReplayReader scan = reader;
    while (AppReplayNextEvent(&scan, &e) > 0) {
        at++;
        if (!toStore || (e.kind == APP_EV_MARK && e.c == APP_MARK_SAVED && e.hash == hash)) {
            cut = at;
            *random = e.random;
            frames = uint32_t(e.a);
            playTime = uint32_t(e.b);
        }
    }
    // The file may have been stored after that store, just before a kill kept the game from
    // being stored: its counts are the ones of the store gone on from.
    if (toStore) {
        r.header.frames = frames;
        r.header.playTime = playTime;
    }
    // A replay that already ended has nothing to go on with.
    if (r.header.ending != APP_REPLAY_IN_PROGRESS) return false;
    if (!cut || !AppReplayBeginWriting(&r.writer, r.header.startTime)) return false;
    Game* resumed = static_cast<Game*>(PlatAlloc(sizeof(Game)));
    if (!resumed) return false;
    for (uint32_t i = 0; i < cut && AppReplayNextEvent(&reader, &e) > 0; i++) {
        if (e.kind == APP_EV_MARK && e.c == APP_MARK_RESUME) {
            AppReplayUnpackGame(&reader, e.gameAt, resumed);
            e.game = resumed;
        }
        AppReplayWriteEvent(&r.writer, e);
    }
    PlatFree(resumed);
    return !r.writer.full;
}

// Frames and play time up to the cut come back with the header; the ones after it are
// counted again as the game goes on.
static void Resume(uint32_t random) {
    AppRecorder& r = g_appRecorder;
    // The random numbers go on where they were, so that the next levels are the same as if
    // the program had never stopped.
    PlatSetRandomState(random);
    AppReplayEvent e =
        Event(APP_EV_MARK, QVGetCurrentState(), int32_t(r.loadedHash), APP_MARK_RESUME);
    e.hash = AppReplayGameHash();
    e.random = random;
    e.game = &g_game;
    WriteNow(e);
    WriteNow(Event(APP_EV_PREFS, g_appPrefs.stylusMode == 1, g_appPrefs.shadingOff == 1,
                   g_appPrefs.colourBlind == 1));
    r.recording = 1;
    r.abandoned = 0;
    r.moveHeld = r.hoverHeld = 0;
    r.frameState = QVGetCurrentState();
    r.frameTime = QVGetTime();
    StoreFile(false);
}

void AppRecordProgramStarts(bool resumed) {
    AppRecorder& r = g_appRecorder;
    uint32_t number = g_appPlayerRecord.currentReplay;
    if (!number || r.recording) return;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    bool read = AppReadReplay(number, &bytes, &size);
    uint32_t random = 0;
    r.number = number;
    bool copied = read && CopyEvents(bytes, size, resumed, r.loadedHash, &random);
    PlatFree(bytes);
    if (copied && resumed) {
        Resume(random);
        return;
    }
    if (!copied) {
        // Nothing of it can go on: the game (if it came back) plays on unrecorded.
        AppReplayFreeWriter(&r.writer);
        g_appPlayerRecord.currentReplay = 0;
        AppSavePlayerRecord();
        return;
    }
    // The game did not come back: its replay is kept as far as it went.
    r.recording = 1;
    EndRecording(APP_REPLAY_LOST);
}
