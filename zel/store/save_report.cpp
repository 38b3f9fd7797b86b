// Telling the player about saves that fail. The game goes on either way: nothing stored is
// replaced by a partial write, so the player only needs to know that this run's progress is
// not being kept, and where and why.
#include "zel/store/save_report.h"

#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/qv_status.h"

enum { FOLDER_CHARS = 512, REASON_CHARS = 160, TEXT_CHARS = 1024 };

bool g_qvSaveReported[QV_SAVE_KINDS];

void QVResetSaveReports(void) {
    for (bool& r : g_qvSaveReported)
        r = false;
}

// What failed to be saved, as a short phrase: in English for the log, and as the player's
// language has it for the box.
static const char* _What(QVSaveKind kind, bool shown) {
    switch (kind) {
    case QV_SAVE_SETTINGS:
        return shown ? PlatTranslate("the settings") : "the settings";
    case QV_SAVE_GAME:
        return shown ? PlatTranslate("the saved game") : "the saved game";
    case QV_SAVE_KINDS:
        return "anything";
    default:
        return shown ? PlatTranslate("the high scores") : "the high scores";
    }
}

// The message box and the log line of a failure to save (QV_SAVE_KINDS: anything at all).
static void _Tell(QVSaveKind kind, bool box) {
    const char* what = _What(kind, false);
    char16_t folder[FOLDER_CHARS], reason[REASON_CHARS];
    PlatGetWriteFailure(folder, FOLDER_CHARS, reason, REASON_CHARS);
    char folder8[FOLDER_CHARS * 3], reason8[REASON_CHARS * 3];
    PlatUtf16To8(folder8, sizeof folder8, folder);
    PlatUtf16To8(reason8, sizeof reason8, reason);
    PlatReportProblem("could not save %s to %s: %s", what, folder8, reason8);
    if (!box) return;
    char16_t text[TEXT_CHARS];
    if (kind == QV_SAVE_KINDS)
        PlatFormat16(text, TEXT_CHARS,
                     PlatTranslate("Pavonix could not save anything to %ls: %ls. Your game goes "
                                   "on; free some space or choose another folder with --home."),
                     folder, reason);
    else
        PlatFormat16(text, TEXT_CHARS,
                     PlatTranslate("Pavonix could not save %s to %ls: %ls. Your game goes on; "
                                   "free some space or choose another folder with --home."),
                     _What(kind, true), folder, reason);
    PlatMessageBox(QVGetMainWindow(), text, u"Pavonix",
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
}

int16_t QVReportSave(QVSaveKind kind, int16_t status) {
    if (kind < 0 || kind >= QV_SAVE_KINDS) return status;
    if (status >= 0) {
        g_qvSaveReported[kind] = false;
        return status;
    }
    _Tell(kind, !g_qvSaveReported[kind]);
    g_qvSaveReported[kind] = true;
    return status;
}

int16_t QVCheckStoreFolders(void) {
    char16_t folder[FOLDER_CHARS], reason[REASON_CHARS];
    if (PlatCheckStoreFolders(folder, FOLDER_CHARS, reason, REASON_CHARS)) return QV_OK;
    // One box for the whole folder; each kind's later failures only go to the log.
    _Tell(QV_SAVE_KINDS, true);
    for (bool& r : g_qvSaveReported)
        r = true;
    return QV_ERR_FAILED;
}
