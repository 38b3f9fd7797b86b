// The game layer's glue around the high score tables.
#include "zel/store/kgl_highscore.h"
#include "resources/zel_ids.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "zel/core/messages.h"
#include "zel/core/qv_status.h"
#include "zel/core/services.h"
#include "zel/store/preferences.h"
#include "zel/store/save_report.h"

// Keeps an array of high score tables in one global record and moves them between memory and the
// preferences store. KGLStartHighscore must run first: it creates the tables and fills each from
// its stored record or its defaults. Scores and resets then act on the tables in memory, and
// KGLStopHighscore stores them all and frees them. Until a start, and after a stop, the table
// count is 0, so lookups give null and the loops do nothing.
KGLHighscoreGlue g_kglHighscore;

// Stores every table; 0, or the first failure.
static int16_t StoreTables(QVStoreFlush how) {
    int16_t status = 0;
    for (int i = 0; i < g_kglHighscore.tableCount; i++) {
        int16_t written =
            QVWriteHighscoreTable(g_kglHighscore.tables[i], uint16_t(g_kglHighscore.baseId + i));
        if (written < 0 && status == 0) status = written;
    }
    int16_t flushed = QVFlushPreferences(how);
    return status < 0 ? status : flushed;
}

// Frees the tables and the array without storing anything.
static void FreeTables(void) {
    for (int i = 0; i < g_kglHighscore.tableCount; i++)
        QVDeleteHighscoreTable(g_kglHighscore.tables[i]);
    PlatFree(g_kglHighscore.tables);
    memset(&g_kglHighscore, 0, sizeof g_kglHighscore);
}

void KGLResetHighscore(void) {
    FreeTables();
}

void KGLStartHighscore(int16_t count, uint16_t entries, int16_t baseId) {
    QVDebugLog(1, "KGLStartHighscore: enters");
    FreeTables();
    // The base is kept first, so that whatever tables get made are stored under their own ids.
    g_kglHighscore.baseId = baseId;
    if (count > 0)
        g_kglHighscore.tables =
            static_cast<HighscoreTable**>(PlatAlloc(sizeof(HighscoreTable*) * size_t(count)));
    if (!g_kglHighscore.tables) {
        QVDebugLog(1, "KGLStartHighscore: MemPtrNew failed");
        return;
    }
    for (int i = 0; i < count; i++) {
        HighscoreTable* table = QVCreateHighscoreTable(entries, 0);
        if (!table) {
            QVDebugLog(1, "KGLStartHighscore: QVCreateHighscoreTable failed");
            break;
        }
        g_kglHighscore.tables[i] = table;
        g_kglHighscore.tableCount = int16_t(i + 1);
    }
    for (int i = 0; i < g_kglHighscore.tableCount; i++) {
        HighscoreTable* table = g_kglHighscore.tables[i];
        uint16_t id = uint16_t(baseId + i);
        int16_t status = QVReadHighscoreTable(table, id);
        if (status == 0) continue;
        // Nothing stored (a first start, or a value lost with its line): the defaults.
        if (status == QV_ERR_FAILED || i >= 32) {
            QVResetHighscoreTable(table, int16_t(id));
            continue;
        }
        g_kglHighscore.damaged |= 1u << i;
        if (QVReadPreviousHighscoreTable(table, id) == 0) {
            g_kglHighscore.restored |= 1u << i;
        } else {
            QVResetHighscoreTable(table, int16_t(id));
            // The reset keeps the last name entered, which may be the damage itself.
            table->lastPosition = -1;
            memset(table->lastName, 0, sizeof table->lastName);
        }
    }
    if (g_kglHighscore.damaged) {
        if (QVSetPreferencesAside(g_kglHighscore.keptAt, 512) < 0) g_kglHighscore.keptAt[0] = 0;
        // Stored at once, so that the damage is never read again.
        StoreTables(QV_STORE_DURABLE);
    }
    QVDebugLog(1, "KGLStartHighscore: leaves");
}

void KGLStopHighscore(void) {
    QVDebugLog(1, "KGLStopeHighscore: enters");
    int16_t status = 0;
    // Into the store only: the exit writes the store once, with everything else, after this.
    for (int i = 0; i < g_kglHighscore.tableCount; i++) {
        int16_t written =
            QVWriteHighscoreTable(g_kglHighscore.tables[i], uint16_t(g_kglHighscore.baseId + i));
        if (written < 0 && status == 0) status = written;
    }
    QVReportSave(QV_SAVE_HIGHSCORES, status);
    FreeTables();
    QVDebugLog(1, "KGLStopHighscore: leaves");
}

HighscoreTable* KGLGetHighscoreTable(int16_t index) {
    if (index < 0 || index >= g_kglHighscore.tableCount) return nullptr;
    return g_kglHighscore.tables[index];
}

// The name last typed for a table, this one's first: each table keeps the last one entered
// into it.
static const char16_t* LastName(int16_t index) {
    const HighscoreTable* table = KGLGetHighscoreTable(index);
    if (table && table->lastPosition >= 0 && table->lastName[0]) return table->lastName;
    for (int16_t i = 0; i < g_kglHighscore.tableCount; i++) {
        const HighscoreTable* other = g_kglHighscore.tables[i];
        if (i != index && other && other->lastPosition >= 0 && other->lastName[0])
            return other->lastName;
    }
    return nullptr;
}

void KGLDoEnterHighscore(int16_t index, uint32_t score, int32_t extra) {
    QVDebugLog(1, "KGLDoEnterHighscore: enters");
    HighscoreTable* table = KGLGetHighscoreTable(index);
    if (table) {
        // The game takes an empty name as a name; the dialog offers the last one typed.
        char16_t offered[QV_HIGHSCORE_LAST_NAME_CHARS + 1] = {};
        if (const char16_t* last = LastName(index))
            QVCopyHighscoreName(offered, QV_HIGHSCORE_LAST_NAME_CHARS, last);
        QVEnterHighscore(table, score, QV_NAME_DIALOG, true, 0, extra, offered);
        int16_t written = QVWriteHighscoreTable(table, uint16_t(g_kglHighscore.baseId + index));
        // A new score is not left to the end of the run, nor to the system's cache.
        int16_t flushed = QVFlushPreferences(QV_STORE_DURABLE);
        QVReportSave(QV_SAVE_HIGHSCORES, written < 0 ? written : flushed);
    }
    QVDebugLog(1, "KGLDoEnterHighscore: leaves");
}

void KGLDoResetHighscore(void) {
    QVDebugLog(1, "KGLDoResetHighscore: enters");
    if (QVShowMessage(QV_MSG_CONFIRM_RESET) == 0) {
        for (int i = 0; i < g_kglHighscore.tableCount; i++)
            QVResetHighscoreTable(g_kglHighscore.tables[i], int16_t(g_kglHighscore.baseId + i));
        // What the player asked for is kept now, not only at the exit.
        QVReportSave(QV_SAVE_HIGHSCORES, StoreTables(QV_STORE_SNAPSHOT));
        QVShowMessage(QV_MSG_RESET_DONE);
    }
    QVDebugLog(1, "KGLDoResetHighscore: leaves");
}
