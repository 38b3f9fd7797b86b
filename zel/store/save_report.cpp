// Telling the player about saves that fail. The game goes on either way: nothing stored is
// replaced by a partial write, so the player only needs to know that this run's progress is
// not being kept, and where and why.
#include "zel/store/save_report.h"

#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/core/qv_app.h"
#include "zel/core/qv_status.h"
#include "zel/store/preferences.h"

enum { PATH_CHARS = 512, REASON_CHARS = 160, TEXT_CHARS = 2048 };

bool g_qvSaveReported[QV_SAVE_KINDS];

void QVResetSaveReports(void) {
    for (bool& r : g_qvSaveReported)
        r = false;
}

// What failed to be saved, as a short phrase: in English for the log, and as the player's
// language has it for the box (QV_SAVE_KINDS: anything at all).
static const char* What(QVSaveKind kind, bool shown) {
    switch (kind) {
    case QV_SAVE_SETTINGS:
        return shown ? PlatTranslate("the settings") : "the settings";
    case QV_SAVE_GAME:
        return shown ? PlatTranslate("the saved game") : "the saved game";
    case QV_SAVE_REPLAY:
        return shown ? PlatTranslate("the replay of this game") : "the replay of this game";
    case QV_SAVE_KINDS:
        return "anything";
    default:
        return shown ? PlatTranslate("the high scores") : "the high scores";
    }
}

static void ShowBox(const char16_t* text) {
    PlatMessageBox(QVGetMainWindow(), text, u"Pavonix",
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
}

// The message box and the log line of a failure to save (QV_SAVE_KINDS: anything at all,
// found at the start): the path that failed and the host's reason for it. The log keeps the
// English; the box says it in the player's language.
static void Tell(QVSaveKind kind, bool box, const char16_t* path, const char16_t* reason) {
    char path8[PATH_CHARS * 3], reason8[REASON_CHARS * 3];
    PlatUtf16To8(path8, sizeof path8, path);
    PlatUtf16To8(reason8, sizeof reason8, reason);
    PlatReportProblem("could not save %s: %s: %s", What(kind, false), path8, reason8);
    if (!box) return;
    char16_t text[TEXT_CHARS];
    if (kind == QV_SAVE_KINDS)
        PlatFormat16(text, TEXT_CHARS,
                     PlatTranslate("Pavonix cannot save anything (%ls: %ls). You can play, but "
                                   "your settings, high scores and games will not be kept."),
                     path, reason);
    else
        PlatFormat16(text, TEXT_CHARS,
                     PlatTranslate("Pavonix could not save %s (%ls: %ls). Your game goes on; it "
                                   "is saved again as soon as that can be done."),
                     What(kind, true), path, reason);
    ShowBox(text);
}

static void TellLastFailure(QVSaveKind kind, bool box) {
    char16_t path[PATH_CHARS], reason[REASON_CHARS];
    PlatGetWriteFailure(path, PATH_CHARS, reason, REASON_CHARS);
    Tell(kind, box, path, reason);
}

int16_t QVReportSaveFailure(QVSaveKind kind, int16_t status, const char16_t* path,
                            const char16_t* reason) {
    if (kind < 0 || kind >= QV_SAVE_KINDS) return status;
    if (status >= 0) {
        g_qvSaveReported[kind] = false;
        return status;
    }
    // Marked before the box opens: a save failing again while it is open only goes to the log.
    // A replay's failure has no box of its own while another store's failure stands: the
    // player was told of that trouble already.
    bool box = !g_qvSaveReported[kind];
    for (int k = 0; k < QV_SAVE_KINDS && kind == QV_SAVE_REPLAY; k++)
        box = box && !g_qvSaveReported[k];
    g_qvSaveReported[kind] = true;
    if (path && reason)
        Tell(kind, box, path, reason);
    else
        TellLastFailure(kind, box);
    return status;
}

int16_t QVReportSave(QVSaveKind kind, int16_t status) {
    return QVReportSaveFailure(kind, status, nullptr, nullptr);
}

void QVReportStoreDamage(void) {
    char16_t text[TEXT_CHARS];
    // The store has said it in the log already; the player hears it once, as of a failed save.
    if (QVTakePreferencesDamage(text, TEXT_CHARS)) ShowBox(text);
}

int16_t QVCheckStoreFolders(void) {
    char16_t path[PATH_CHARS], reason[REASON_CHARS];
    if (PlatCheckStoreFolders(path, PATH_CHARS, reason, REASON_CHARS)) return QV_OK;
    // One box for the whole folder; each kind's later failures only go to the log.
    Tell(QV_SAVE_KINDS, true, path, reason);
    for (bool& r : g_qvSaveReported)
        r = true;
    return QV_ERR_FAILED;
}
