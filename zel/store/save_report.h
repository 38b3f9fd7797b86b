// Telling the player about saves that fail: the first failure of a kind in a run shows one
// message box and a line in the log; later failures of that kind go to the log only, until a
// save of the kind succeeds again. A replay's failure shows no box while another kind's failure
// stands. A store folder that cannot be written at all is reported once, at the start.
#pragma once

#include <cstdint>

enum QVSaveKind {
    QV_SAVE_SETTINGS,   // the framework's settings
    QV_SAVE_GAME,       // the saved game and the game's preferences
    QV_SAVE_HIGHSCORES, // the high score tables
    QV_SAVE_REPLAY,     // the replay of the game being played
    QV_SAVE_KINDS,
};

// Reports the outcome of one save of kind: status 0 is a success, negative a failure (whose
// folder and reason the platform keeps). Returns status.
int16_t QVReportSave(QVSaveKind kind, int16_t status);
// The same for a failure reported later than it happened, with the path and the reason kept
// from then (PlatGetWriteFailure's).
int16_t QVReportSaveFailure(QVSaveKind kind, int16_t status, const char16_t* path,
                            const char16_t* reason);
// At the start: reports a settings or saved-game folder that cannot be written, once, and
// then counts every kind as reported. Returns 0, or -1 when a folder cannot be written.
int16_t QVCheckStoreFolders(void);
// Shows, in one box, what the settings store found wrong with its files when it read them (a
// damaged, empty or oversized file, and what was done about it); nothing when it found nothing.
void QVReportStoreDamage(void);
// Whether a failure of each kind was shown to the player and not yet followed by a success.
extern bool g_qvSaveReported[QV_SAVE_KINDS];
// Forgets what this run has reported (for tests).
void QVResetSaveReports(void);
