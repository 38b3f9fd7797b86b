// Telling the player about saves that fail. The game goes on either way: nothing stored is
// replaced by a partial write, so the player only needs to know that this run's progress is
// not being kept, and where and why.
#include "zel/store/save_report.h"

#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_msgbox.h"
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

static const char* What(QVSaveKind kind) {
    switch (kind) {
    case QV_SAVE_SETTINGS:
        return "the settings";
    case QV_SAVE_GAME:
        return "the saved game";
    case QV_SAVE_REPLAY:
        return "the replay of this game";
    default:
        return "the high scores";
    }
}

static void ShowBox(const char16_t* text) {
    PlatMessageBox(QVGetMainWindow(), text, u"Pavonix",
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
}

// The message box and the log line of a failure to save what (a short phrase): the path that
// failed and the host's reason for it.
static void Tell(const char* what, bool box, bool atStart, const char16_t* path,
                 const char16_t* reason) {
    char path8[PATH_CHARS * 3], reason8[REASON_CHARS * 3];
    PlatUtf16To8(path8, sizeof path8, path);
    PlatUtf16To8(reason8, sizeof reason8, reason);
    PlatReportProblem("could not save %s: %s: %s", what, path8, reason8);
    if (!box) return;
    char16_t text[TEXT_CHARS];
    if (atStart)
        PlatFormat16(text, TEXT_CHARS,
                     "Pavonix cannot save anything (%ls: %ls). You can play, but your settings, "
                     "high scores and games will not be kept.",
                     path, reason);
    else
        PlatFormat16(text, TEXT_CHARS,
                     "Pavonix could not save %s (%ls: %ls). Your game goes on; it is saved again "
                     "as soon as that can be done.",
                     what, path, reason);
    ShowBox(text);
}

static void TellLastFailure(const char* what, bool box, bool atStart) {
    char16_t path[PATH_CHARS], reason[REASON_CHARS];
    PlatGetWriteFailure(path, PATH_CHARS, reason, REASON_CHARS);
    Tell(what, box, atStart, path, reason);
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
        Tell(What(kind), box, false, path, reason);
    else
        TellLastFailure(What(kind), box, false);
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
    Tell("anything", true, true, path, reason);
    for (bool& r : g_qvSaveReported)
        r = true;
    return QV_ERR_FAILED;
}
