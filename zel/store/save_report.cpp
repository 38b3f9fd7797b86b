// Telling the player about saves that fail. The game goes on either way: nothing stored is
// replaced by a partial write, so the player only needs to know that this run's progress is
// not being kept, and where and why.
#include "zel/store/save_report.h"

#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_text.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/qv_status.h"

enum { FOLDER_CHARS = 512, REASON_CHARS = 160, TEXT_CHARS = 1024 };

bool g_qvSaveReported[QV_SAVE_KINDS];

void QVResetSaveReports(void) {
    for (bool& r : g_qvSaveReported)
        r = false;
}

static const char* _What(QVSaveKind kind) {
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

// The message box and the log line of a failure to save what (a short phrase) to folder.
static void _Tell(const char* what, bool box, const char16_t* folder, const char16_t* reason) {
    char folder8[FOLDER_CHARS * 3], reason8[REASON_CHARS * 3];
    PlatUtf16To8(folder8, sizeof folder8, folder);
    PlatUtf16To8(reason8, sizeof reason8, reason);
    PlatReportProblem("could not save %s to %s: %s", what, folder8, reason8);
    if (!box) return;
    char16_t text[TEXT_CHARS];
    PlatFormat16(text, TEXT_CHARS,
                 "Pavonix could not save %s to %ls: %ls. Your game goes on; free some space or "
                 "choose another folder with --home.",
                 what, folder, reason);
    PlatMessageBox(QVGetMainWindow(), text, u"Pavonix",
                   PLAT_MB_OK | PLAT_MB_ICONEXCLAMATION | PLAT_MB_FOREGROUND);
}

static void _TellLastFailure(const char* what, bool box) {
    char16_t folder[FOLDER_CHARS], reason[REASON_CHARS];
    PlatGetWriteFailure(folder, FOLDER_CHARS, reason, REASON_CHARS);
    _Tell(what, box, folder, reason);
}

int16_t QVReportSaveFailure(QVSaveKind kind, int16_t status, const char16_t* folder,
                            const char16_t* reason) {
    if (kind < 0 || kind >= QV_SAVE_KINDS) return status;
    if (status >= 0) {
        g_qvSaveReported[kind] = false;
        return status;
    }
    // A replay's failure has no box of its own while another store's failure is standing:
    // the player was told of that folder's trouble already.
    bool box = !g_qvSaveReported[kind];
    for (int k = 0; k < QV_SAVE_KINDS && kind == QV_SAVE_REPLAY; k++)
        box = box && !g_qvSaveReported[k];
    // Marked before the box shows: the frames that go on under it may report again.
    g_qvSaveReported[kind] = true;
    if (folder && reason)
        _Tell(_What(kind), box, folder, reason);
    else
        _TellLastFailure(_What(kind), box);
    return status;
}

int16_t QVReportSave(QVSaveKind kind, int16_t status) {
    return QVReportSaveFailure(kind, status, nullptr, nullptr);
}

int16_t QVCheckStoreFolders(void) {
    char16_t folder[FOLDER_CHARS], reason[REASON_CHARS];
    if (PlatCheckStoreFolders(folder, FOLDER_CHARS, reason, REASON_CHARS)) return QV_OK;
    // One box for the whole folder; each kind's later failures only go to the log.
    _Tell("anything", true, folder, reason);
    for (bool& r : g_qvSaveReported)
        r = true;
    return QV_ERR_FAILED;
}
