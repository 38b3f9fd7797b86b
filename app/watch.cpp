// Watching a replay: the game's records put aside, the replay played into them at the speed
// asked for under the strip's dialog, and the records given back when the player leaves.
#include "app/watch.h"

#include <cstring>

#include "app/bar.h"
#include "app/board.h"
#include "app/buttons.h"
#include "app/commands.h"
#include "app/dialogs/button_keys.h"
#include "app/drop_preview.h"
#include "app/game_record.h"
#include "app/keyboard.h"
#include "app/level.h"
#include "app/music.h"
#include "app/play.h"
#include "app/replay.h"
#include "app/replay_player.h"
#include "app/replay_store.h"
#include "app/saved_state.h"
#include "app/score_focus.h"
#include "app/states.h"
#include "app/text.h"
#include "app/tutorial.h"
#include "platform/plat_dialog.h"
#include "platform/plat_files.h"
#include "platform/plat_heap.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_program.h"
#include "platform/plat_random.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "resources/pavonix_ids.h"
#include "zel/audio/sound_buffer.h"
#include "zel/core/app_hooks.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/graphics/colours.h"
#include "zel/graphics/dirty_grid.h"
#include "zel/graphics/graphics.h"
#include "zel/store/kgl_highscore.h"

AppWatch g_appWatch;

enum {
    WATCH_FRAME_INTERVAL = 1, // a frame every 10 ms, however fast the replay goes
    DONE_LINGER_CS = 1000,    // the last screen stays ten seconds unless the player leaves
    TEXT_CHARS = 600,
    STRIP_TOP = 30, // the strip's top in the main window: below the top line's numbers
};

// The records the game plays in, which a replay plays in too: put aside while it does. The
// ones that only say what the screen shows (drawing caches, the game frame's picture) keep
// what the replay left, since that is what the screen shows.
struct KeptRecord {
    void* record;
    size_t size;
};
static const KeptRecord kKept[] = {
    {&g_game, sizeof g_game},
    {&g_appPrefs, sizeof g_appPrefs},
    {&g_appBoard, sizeof g_appBoard},
    {&g_appLevel, sizeof g_appLevel},
    {&g_appStateTiming, sizeof g_appStateTiming},
    {&g_appBar, sizeof g_appBar},
    {&g_appTutorial, sizeof g_appTutorial},
    {&g_appButtons, sizeof g_appButtons},
    {&g_appKeyboard, sizeof g_appKeyboard},
    {&g_appDropPreview, sizeof g_appDropPreview},
    {&g_appSavedState, sizeof g_appSavedState}, // when the game was last stored
};

static void StripChanged(void);

static size_t KeptBytes(void) {
    size_t n = 0;
    for (const KeptRecord& k : kKept)
        n += k.size;
    return n;
}

void AppResetWatch(void) {
    PlatFree(g_appWatch.file);
    PlatFree(g_appWatch.kept);
    std::memset(&g_appWatch, 0, sizeof g_appWatch);
}

bool AppWatching(void) {
    return g_appWatch.active != 0;
}

// --- putting the game aside and back -------------------------------------------------------

static bool PutGameAside(void) {
    AppWatch& w = g_appWatch;
    w.kept = static_cast<uint8_t*>(PlatAlloc(KeptBytes()));
    if (!w.kept) return false;
    uint8_t* at = w.kept;
    for (const KeptRecord& k : kKept) {
        std::memcpy(at, k.record, k.size);
        at += k.size;
    }
    w.random = PlatRandomState();
    w.currentState = g_qvTimerBlock.currentState;
    w.requestedState = g_qvTimerBlock.requestedState;
    w.frameInterval = g_qvTimerBlock.frameInterval;
    w.frameHint = g_qvTimerBlock.frameHint;
    w.lastFrameTime = g_qvAppGlobals.lastFrameTime;
    w.screenSuspended = g_qvAppGlobals.screenSuspended;
    return true;
}

static void GiveGameBack(void) {
    AppWatch& w = g_appWatch;
    // The blobs made meanwhile stay made: the cursor's is the same whoever made it, and the
    // ghost's is made again from the piece it shows.
    int16_t cursor = g_appKeyboard.cursorBlob;
    const uint8_t* at = w.kept;
    for (const KeptRecord& k : kKept) {
        std::memcpy(k.record, at, k.size);
        at += k.size;
    }
    g_appKeyboard.cursorBlob = cursor;
    g_appDropPreview.shown = 0;
    g_appDropPreview.ghostOf = 0;
    PlatSetRandomState(w.random);
    g_qvTimerBlock.currentState = w.currentState;
    g_qvTimerBlock.requestedState = w.requestedState;
    g_qvTimerBlock.frameHint = w.frameHint;
    g_qvAppGlobals.lastFrameTime = w.lastFrameTime;
    g_qvAppGlobals.screenSuspended = w.screenSuspended;
    QVClearSoundBuffer();
    AppLoadStatePlanes(w.currentState);
    AppUpdateGameFrame();
    AppRestartMusic(g_appPrefs.musicOrder);
    // The screen it was on starts its time anew, so a high score screen does not time out
    // at once.
    AppMarkStateEntry();
    KGLSetFullRedraw();
    AppDrawCurrentScreen();
    AppUpdateCommandButtons();
    QVSetFrameInterval(w.frameInterval);
}

// --- telling the player ----------------------------------------------------------------------

// A box over the strip while it is open (it has the keys then), else over the game.
static PlatWindow BoxOwner(void) {
    return g_appWatch.strip ? g_appWatch.strip : QVGetMainWindow();
}

static void Tell(const char16_t* text) {
    char16_t title[64];
    PlatLoadString(APP_STR_REPLAY_TITLE, title, 64);
    PlatMessageBox(BoxOwner(), text, title,
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
}

static void TellRefused(AppReplayStatus status, const char16_t* name) {
    char16_t text[TEXT_CHARS];
    int16_t id = status == APP_REPLAY_NOT_A_REPLAY ? APP_STR_REPLAY_NOT_A_REPLAY
                 : status == APP_REPLAY_NEWER      ? APP_STR_REPLAY_NEWER
                                                   : APP_STR_REPLAY_DAMAGED;
    PlatLoadString(id, text, TEXT_CHARS);
    AppFillText(text, TEXT_CHARS, u"%FILE%", name ? name : u"");
    Tell(text);
}

// --- the watch -------------------------------------------------------------------------------

static bool StartPlaying(void) {
    AppWatch& w = g_appWatch;
    if (AppPlayerLoad(w.file, w.size) != APP_REPLAY_OK) return false;
    AppPlayerBegin();
    w.clock = g_appPlayer.header.startTime;
    w.realLast = QVGetTime();
    w.done = 0;
    return true;
}

void AppWatchReplay(const uint8_t* bytes, uint32_t size, const char16_t* name) {
    AppWatch& w = g_appWatch;
    if (w.active) return;
    AppReplayStatus status = AppPlayerLoad(bytes, size);
    if (status != APP_REPLAY_OK) {
        AppPlayerStop();
        TellRefused(status, name);
        return;
    }
    char16_t because[400];
    if (!AppPlayerSameProgram(because, 400)) {
        AppPlayerStop();
        char16_t text[TEXT_CHARS];
        PlatLoadString(APP_STR_REPLAY_OTHER_PROGRAM, text, TEXT_CHARS);
        AppFillText(text, TEXT_CHARS, u"%WHY%", because);
        Tell(text);
        return;
    }
    AppPlayerStop();
    // A game being played is paused and stored first, as when the window is left.
    if (QVGetCurrentState() == APP_STATE_PLAYING) {
        AppRecordActivate(false);
        AppGameActivate(false);
    }
    w.file = static_cast<uint8_t*>(PlatAlloc(size));
    if (!w.file || !PutGameAside()) {
        AppResetWatch();
        return;
    }
    std::memcpy(w.file, bytes, size);
    w.size = size;
    w.speed = 1;
    w.paused = 0;
    w.active = 1;
    if (!StartPlaying()) {
        AppLeaveWatch();
        return;
    }
    QVSetFrameInterval(WATCH_FRAME_INTERVAL);
    PlatDialogBox(APP_WATCH_DIALOG, QVGetMainWindow(), AppWatchStripProc, 0);
    AppLeaveWatch();
}

void AppWatchReplayNumber(uint32_t number) {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!AppReadReplay(number, &bytes, &size)) {
        char16_t text[TEXT_CHARS];
        PlatLoadString(APP_STR_REPLAY_MISSING, text, TEXT_CHARS);
        Tell(text);
        return;
    }
    AppWatchReplay(bytes, size, nullptr);
    PlatFree(bytes);
}

void AppLeaveWatch(void) {
    AppWatch& w = g_appWatch;
    if (!w.active) return;
    if (w.strip) PlatEndDialog(w.strip, PLAT_ID_CANCEL);
    AppPlayerStop();
    w.active = 0;
    if (w.kept) GiveGameBack();
    AppResetWatch();
}

int16_t AppWatchFrame(void) {
    AppWatch& w = g_appWatch;
    uint32_t now = QVGetTime();
    uint32_t passed = now - w.realLast;
    w.realLast = now;
    if (!w.paused && !w.done) {
        w.clock += passed * w.speed;
        // A replay that waited long (the player away) goes on where it was, not all at once.
        uint32_t next = AppPlayerNextTime();
        if (int32_t(next - w.clock) > 0 && next - w.clock > 100 * 60) w.clock = next;
        if (!AppPlayerPlayUntil(w.clock)) {
            w.done = 1;
            w.doneSince = now;
            StripChanged();
        }
        // The replay's frames set the pace for its own game; the watch keeps its own.
        QVSetFrameInterval(WATCH_FRAME_INTERVAL);
    }
    if (w.done && now - w.doneSince >= DONE_LINGER_CS && w.strip)
        PlatEndDialog(w.strip, PLAT_ID_CANCEL);
    return 1;
}

void AppWatchTogglePause(void) {
    AppWatch& w = g_appWatch;
    if (w.done) {
        AppWatchRestart();
        return;
    }
    w.paused = !w.paused;
    w.realLast = QVGetTime();
    StripChanged();
}

void AppWatchSetSpeed(int speed) {
    AppWatch& w = g_appWatch;
    if (speed == 1 || speed == 2 || speed == 4 || speed == 8) w.speed = uint8_t(speed);
    StripChanged();
}

void AppWatchRestart(void) {
    AppWatch& w = g_appWatch;
    if (!w.active) return;
    AppPlayerStop();
    // From the game's records as they were, so that nothing of the last run carries over.
    const uint8_t* at = w.kept;
    int16_t cursor = g_appKeyboard.cursorBlob;
    for (const KeptRecord& k : kKept) {
        std::memcpy(k.record, at, k.size);
        at += k.size;
    }
    g_appKeyboard.cursorBlob = cursor;
    QVClearSoundBuffer();
    w.paused = 0;
    StartPlaying();
    StripChanged();
}

// "pavonix-daily-2027-01-05-stage-14-8420.pvr", "pavonix-easy-stage-20-14620.pvr".
static void ExportName(const AppReplayHeader& h, char* out, size_t cap) {
    static const char* const kDifficulty[] = {"easy", "medium", "hard"};
    char16_t name[96];
    if (h.dailyDate)
        PlatFormat16(name, 96, "pavonix-daily-%04lu-%02lu-%02lu-stage-%u-%lu.pvr",
                     (unsigned long)(h.dailyDate / 10000), (unsigned long)(h.dailyDate / 100 % 100),
                     (unsigned long)(h.dailyDate % 100), unsigned(h.level), (unsigned long)h.score);
    else
        PlatFormat16(name, 96, "pavonix-%s-stage-%u-%lu.pvr",
                     h.difficulty < 3 ? kDifficulty[h.difficulty] : "game", unsigned(h.level),
                     (unsigned long)h.score);
    PlatUtf16To8(out, cap, name);
}

void AppWatchExport(void) {
    AppWatch& w = g_appWatch;
    if (!w.active || !w.file) return;
    AppReplayHeader h;
    std::memcpy(&h, w.file, sizeof h);
    char name[96];
    ExportName(h, name, sizeof name);
    char16_t where[512], text[TEXT_CHARS];
    bool paused = w.paused;
    w.paused = 1;
    if (PlatExportFile(name, w.file, w.size, where, 512)) {
        PlatLoadString(APP_STR_REPLAY_EXPORTED, text, TEXT_CHARS);
        AppFillText(text, TEXT_CHARS, u"%FILE%", where);
        char16_t title[64];
        PlatLoadString(APP_STR_REPLAY_TITLE, title, 64);
        PlatMessageBox(BoxOwner(), text, title, PLAT_MB_OK | PLAT_MB_ICONINFORMATION);
    } else {
        char16_t folder[256] = u"", reason[256] = u"";
        PlatGetWriteFailure(folder, 256, reason, 256);
        PlatLoadString(APP_STR_REPLAY_EXPORT_FAILED, text, TEXT_CHARS);
        AppFillText(text, TEXT_CHARS, u"%WHY%", reason);
        Tell(text);
    }
    w.paused = paused;
    w.realLast = QVGetTime();
}

// --- the files the program is asked to open ------------------------------------------------

void AppTakeOpenRequests(void) {
    if (AppWatching()) return;
    char path[4096];
    while (PlatTakeOpenRequest(path, sizeof path)) {
        char16_t name[1024];
        PlatUtf8To16(name, 1024, path);
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        int read = PlatReadNamedFile(path, APP_REPLAY_MOST_BYTES, &bytes, &size);
        if (read < 0) {
            char16_t text[TEXT_CHARS];
            PlatLoadString(read == -2 ? APP_STR_REPLAY_NOT_A_REPLAY : APP_STR_REPLAY_UNREADABLE,
                           text, TEXT_CHARS);
            AppFillText(text, TEXT_CHARS, u"%FILE%", name);
            Tell(text);
            continue;
        }
        AppWatchReplay(bytes, size, name);
        PlatFree(bytes);
    }
}

// --- the high score screen ---------------------------------------------------------------

bool AppHighscoreStylus(int kind, int32_t x, int32_t y) {
    AppScoreFocus& f = g_appScoreFocus;
    // A demo that plays itself leaves the screen by a tap, not into a replay.
    if (PlatAutoplayOn()) return false;
    int row = AppScoreRowAt(x, y);
    if (kind == PLAT_STYLUS_DOWN) {
        f.pressedRow = uint8_t(row >= 0 && AppScoreRowReplay(row) ? row + 1 : 0);
        return f.pressedRow != 0;
    }
    if (kind != PLAT_STYLUS_UP || !f.pressedRow) return false;
    int pressed = f.pressedRow - 1;
    f.pressedRow = 0;
    // Let go elsewhere, the tap leaves the screen as any other would.
    if (row != pressed) {
        QVRequestState(APP_STATE_TITLE);
        return true;
    }
    AppWatchReplayNumber(AppScoreRowReplay(row));
    return true;
}

bool AppHighscoreKey(uint32_t key) {
    AppScoreFocus& f = g_appScoreFocus;
    int step = key == PLAT_KEY_UP ? -1 : key == PLAT_KEY_DOWN ? 1 : 0;
    if (step) {
        if (!AppMoveScoreFocus(step)) return false;
        AppMarkStateEntry(); // the screen stays while the player chooses
        KGLSetFullRedraw();
        return true;
    }
    if (key == PLAT_KEY_ENTER && f.row) {
        int row = f.row - 1;
        f.row = 0;
        AppWatchReplayNumber(AppScoreRowReplay(row));
        return true;
    }
    if (key == PLAT_KEY_ESCAPE && f.row) {
        f.row = 0;
        KGLSetFullRedraw();
        return true;
    }
    return false;
}

// --- the strip -------------------------------------------------------------------------------

// The play button says what it does now: pause, play, or play again at the end.
static void StripChanged(void) {
    const AppWatch& w = g_appWatch;
    if (!w.strip) return;
    char16_t label[32];
    PlatLoadString(w.done     ? APP_STR_WATCH_AGAIN
                   : w.paused ? APP_STR_WATCH_PLAY
                              : APP_STR_WATCH_PAUSE,
                   label, 32);
    PlatSetDlgItemText(w.strip, APP_WATCH_PLAY, label);
    static const int kSpeeds[4] = {1, 2, 4, 8};
    static const int kButtons[4] = {APP_WATCH_SPEED_1, APP_WATCH_SPEED_2, APP_WATCH_SPEED_4,
                                    APP_WATCH_SPEED_8};
    for (int i = 0; i < 4; i++)
        PlatEnableDlgItem(w.strip, kButtons[i], kSpeeds[i] != w.speed);
}

// Over the game's left-hand column, below the top line, so the board stays in view.
static void PlaceStrip(PlatWindow dialog) {
    PlatRect main, strip;
    if (!PlatGetWindowRect(PlatGetParent(dialog), &main) || !PlatGetWindowRect(dialog, &strip))
        return;
    strip.x = main.x;
    strip.y = main.y + STRIP_TOP;
    PlatMoveWindow(dialog, &strip);
}

static bool StripCommand(PlatWindow dialog, int id) {
    switch (id) {
    case APP_WATCH_PLAY:
        AppWatchTogglePause();
        return true;
    case APP_WATCH_SPEED_1:
    case APP_WATCH_SPEED_2:
    case APP_WATCH_SPEED_4:
    case APP_WATCH_SPEED_8:
        AppWatchSetSpeed(id == APP_WATCH_SPEED_1   ? 1
                         : id == APP_WATCH_SPEED_2 ? 2
                         : id == APP_WATCH_SPEED_4 ? 4
                                                   : 8);
        return true;
    case APP_WATCH_RESTART:
        AppWatchRestart();
        return true;
    case APP_WATCH_EXPORT:
        AppWatchExport();
        return true;
    case PLAT_ID_CANCEL: // Leave, and Escape
        PlatEndDialog(dialog, PLAT_ID_CANCEL);
        return true;
    default:
        return false;
    }
}

// The keys beside the buttons': P pauses and plays, 1 2 4 8 set the speed, R restarts.
static bool StripChar(char16_t c) {
    switch (c) {
    case u'p':
    case u'P':
        AppWatchTogglePause();
        return true;
    case u'1':
    case u'2':
    case u'4':
    case u'8':
        AppWatchSetSpeed(c - u'0');
        return true;
    case u'r':
    case u'R':
        AppWatchRestart();
        return true;
    default:
        return false;
    }
}

bool AppWatchStripProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    AppWatch& w = g_appWatch;
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        w.strip = dialog;
        PlaceStrip(dialog);
        StripChanged();
        return true;
    case PLAT_MSG_DESTROY:
        w.strip = 0;
        return false;
    case PLAT_MSG_COMMAND:
        return StripCommand(dialog, int(wparam & 0xFFFF));
    case PLAT_MSG_CHAR:
        return StripChar(char16_t(wparam));
    case PLAT_MSG_KEYDOWN:
        return AppButtonKeys(dialog, message, wparam);
    case PLAT_MSG_ACTIVATE:
        // Another program in front: the replay waits for the player.
        if ((wparam & 0xFFFF) == PLAT_WA_INACTIVE && !lparam && !w.paused && !w.done) {
            w.paused = 1;
            StripChanged();
        }
        return false;
    default:
        return false;
    }
}
