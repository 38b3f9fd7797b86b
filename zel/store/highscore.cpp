// High score tables. A table is its own stored image; the checksum covers the scores only and
// is raised to a fixed power modulo a fixed prime, so an edited score is noticed at start-up.
#include "zel/store/highscore.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/core/app_hooks.h"
#include "zel/core/qv_app.h"
#include "zel/core/qv_status.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/store/preferences.h"

// Fixed values of the table checksum; the modulus is a prime below 2^31.
enum : uint32_t {
    CHECKSUM_STEP = 0x2C9Du,
    CHECKSUM_SCORE_OFFSET = 0x00B5E3u,
    CHECKSUM_KEY = 0x0001F4A3u,
    CHECKSUM_MODULUS = 0x6E3B5A0Fu,
};

enum { DEFAULT_TEXT_CHARS = 256, SCRAMBLED_ENCODING = 1, PREFS_INDEX_SAVED = 1 };

// The caller owns the table and releases it with QVDeleteHighscoreTable. The application
// configuration must be filled beforehand, because the table version is taken from it. A sortOrder
// of 0 ranks high scores first, other values low scores first.
HighscoreTable* QVCreateHighscoreTable(uint16_t entryCount, uint8_t sortOrder) {
    if (entryCount > QV_HIGHSCORE_MAX_ENTRIES) return nullptr;
    HighscoreTable* table =
        static_cast<HighscoreTable*>(PlatAlloc((entryCount + 2) * sizeof(HighscoreEntry)));
    if (!table) return nullptr;
    table->entryCount = entryCount;
    table->sortOrder = sortOrder;
    table->lastPosition = -1;
    table->tableVersion = g_qvAppConfig.highscoreVersion[0];
    return table;
}

void QVDeleteHighscoreTable(HighscoreTable* table) {
    if (!table) return;
    // The image size depends on the table's own entry count, so it has to be worked out before the
    // clear wipes that count.
    memset(table, 0, QVHighscoreImageSize(table));
    PlatFree(table);
}

// Whether score a ranks before an existing score b (or ties with it, when orEqual is set).
static bool RanksBefore(const HighscoreTable* table, uint32_t a, uint32_t b, bool orEqual) {
    if (orEqual && a == b) return true;
    return table->sortOrder == 0 ? a > b : a < b;
}

int16_t QVGetHighscorePosition(const HighscoreTable* table, uint32_t score) {
    if (!table || table->entryCount == 0) return -1;
    int last = table->entryCount - 1;
    if (!RanksBefore(table, score, table->entries[last].score, false)) return -1;
    // A new score that ties with existing ones goes below all of them.
    for (int i = last - 1; i >= 0; i--)
        if (RanksBefore(table, table->entries[i].score, score, true)) return int16_t(i + 1);
    return 0;
}

void QVCopyHighscoreName(char16_t* field, int cap, const char16_t* text) {
    // Clearing the whole field first leaves no remains of a longer, older name in the stored
    // image, and it supplies the terminator. A null text gives an empty name.
    memset(field, 0, sizeof(char16_t) * size_t(cap));
    for (int i = 0; i < cap - 1 && text && text[i]; i++)
        field[i] = text[i];
}

int16_t QVInsertHighscore(HighscoreTable* table, uint32_t score, const char16_t* name,
                          int32_t extra) {
    int16_t position = QVGetHighscorePosition(table, score);
    if (position < 0) return -1;
    int last = table->entryCount - 1;
    // Moves the entries from position down by one place and drops the last one. At the last
    // position the size is 0 and nothing moves.
    memmove(&table->entries[position + 1], &table->entries[position],
            sizeof(HighscoreEntry) * size_t(last - position));
    HighscoreEntry* entry = &table->entries[position];
    entry->score = score;
    entry->extra = extra;
    // The score is already in place, as it must be; the name can follow later because the checksum
    // does not cover it.
    table->tableChecksum = QVComputeHighscoreChecksum(table);
    QVCopyHighscoreName(entry->name, QV_HIGHSCORE_NAME_CHARS, name);
    return position;
}

uint32_t QVModMultiply(uint32_t a, uint32_t b, uint32_t m) {
    if (m <= 1) return 0;
    int bits = 0;
    for (uint32_t v = a; v; v >>= 1)
        bits++;
    for (uint32_t v = b; v; v >>= 1)
        bits++;
    // Factors with at most 31 bits between them have a product below 2^31, so the plain
    // multiplication cannot overflow.
    if (bits <= 31) return (a * b) % m;
    // Shift-and-add: both the partial product and the sum stay below m, and each addition is
    // done as a subtraction when it would reach m, so nothing ever passes 32 bits.
    a %= m;
    uint32_t result = 0;
    while (b) {
        // Adds a to result modulo m without forming the sum. With m = 7, result = 5 and a = 4, m -
        // a is 3, so the new result is 5 - 3 = 2, which is 9 modulo 7. The next line doubles a in
        // the same way.
        if (b & 1) result = result >= m - a ? result - (m - a) : result + a;
        a = a >= m - a ? a - (m - a) : a + a;
        b >>= 1;
    }
    return result;
}

uint32_t QVModPower(uint32_t data, uint32_t key, uint32_t m) {
    // Square and multiply, from the lowest bit of key upwards. For data 3, key 5 and m 7, result
    // becomes 3, base goes through 2 and 4, and the last bit gives 3 * 4 modulo 7 = 5, which is
    // 3^5 modulo 7.
    uint32_t result = 1;
    uint32_t base = data;
    for (; key; key >>= 1) {
        if (key & 1) result = QVModMultiply(result, base, m);
        base = QVModMultiply(base, base, m);
    }
    return result;
}

uint32_t QVComputeHighscoreChecksum(const HighscoreTable* table) {
    uint32_t t = 0;
    for (int i = 0; i < table->entryCount; i++) {
        // A zero score counts as 1, since in the multiplying variant below it would wipe out what
        // the earlier entries contributed. The running value depends on the order of the scores as
        // well as on their values.
        uint32_t s = table->entries[i].score ? table->entries[i].score : 1;
        t = (t ? t : 1) + CHECKSUM_STEP;
        if (table->encodingVersion >= SCRAMBLED_ENCODING) {
            t ^= s + CHECKSUM_SCORE_OFFSET;
            // Folds the upper half into the lower, leaving 16 bits. A first score of 0 gives
            // 0x2C9E ^ 0xB5E4 = 0x997A, which the fold leaves unchanged.
            t = (t & 0xFFFF) ^ (t >> 16);
        } else {
            t *= s;
        }
    }
    // Keeps 30 bits, which puts the value below the modulus before it is raised to the power.
    t &= 0x3FFFFFFF;
    return QVModPower(t, CHECKSUM_KEY, CHECKSUM_MODULUS);
}

// Scrambling and unscrambling are the same call: the key bytes come from the checksum alone, so a
// second XOR restores the entries. The checksum must therefore not change between the two calls,
// and it stays readable outside the scrambled range. For checksum 0x04030201 the key bytes start
// 4, 5, 7, 10, 14.
void QVScrambleHighscoreEntries(HighscoreTable* table) {
    if (table->encodingVersion != SCRAMBLED_ENCODING) return;
    uint8_t b[4];
    for (int i = 0; i < 4; i++)
        b[i] = uint8_t(table->tableChecksum >> (8 * i));
    uint8_t* bytes = reinterpret_cast<uint8_t*>(table->entries);
    uint32_t size = uint32_t(table->entryCount) * sizeof(HighscoreEntry);
    uint8_t k = b[3];
    for (uint32_t i = 0; i < size; i++) {
        bytes[i] ^= k;
        k = uint8_t(k + b[i % 4]);
    }
}

int16_t QVWriteHighscoreTable(HighscoreTable* table, uint16_t prefsId) {
    if (!table) return QV_ERR_FAILED;
    QVScrambleHighscoreEntries(table);
    int16_t status =
        QVWritePreferences(prefsId, PREFS_INDEX_SAVED, table, QVHighscoreImageSize(table));
    // The table was scrambled in place, so it is turned back whether or not the write succeeded.
    QVScrambleHighscoreEntries(table);
    return status;
}

// Whether a name field holds text: a terminator within the field, and no control character
// before it.
static bool NameIsText(const char16_t* name, int cap) {
    for (int i = 0; i < cap; i++) {
        if (name[i] == 0) return true;
        if (name[i] < 0x20 || (name[i] >= 0x7F && name[i] < 0xA0)) return false;
    }
    return false;
}

bool QVHighscoreNamesAreText(const HighscoreTable* table) {
    if (!NameIsText(table->lastName, QV_HIGHSCORE_LAST_NAME_CHARS)) return false;
    for (int i = 0; i < table->entryCount; i++)
        if (!NameIsText(table->entries[i].name, QV_HIGHSCORE_NAME_CHARS)) return false;
    return true;
}

// Reads the table stored under prefsId, or the one the store's previous generation holds.
static int16_t ReadTable(HighscoreTable* table, uint16_t prefsId, bool previous) {
    if (!table) return QV_ERR_FAILED;
    // Read into a copy first: a stored record of another entry count, or one that cannot be
    // read whole, must leave the table as it was (its count gives the table's size).
    uint16_t size = QVHighscoreImageSize(table);
    HighscoreTable* stored = static_cast<HighscoreTable*>(PlatAlloc(size));
    if (!stored) return QV_ERR_FAILED;
    int16_t read = previous ? QVReadPreviousPreferences(prefsId, PREFS_INDEX_SAVED, stored, size)
                            : QVReadPreferences(prefsId, PREFS_INDEX_SAVED, stored, size);
    bool readWhole = read == 0 && stored->entryCount == table->entryCount;
    if (readWhole) memcpy(table, stored, size);
    PlatFree(stored);
    if (!readWhole) return QV_ERR_FAILED;

    QVScrambleHighscoreEntries(table);
    uint32_t checksum = QVComputeHighscoreChecksum(table);
    if (checksum != table->tableChecksum) {
        QVDebugLog(1, "QVReadHighscoreTable: table checksum %lx doesn't match saved checksum %lx",
                   (unsigned long)checksum, (unsigned long)table->tableChecksum);
        return QV_ERR_BAD_CHECKSUM;
    }
    if (table->tableVersion != g_qvAppConfig.highscoreVersion[0] ||
        table->encodingVersion < g_qvAppConfig.highscoreVersion[1])
        return QV_ERR_BAD_VERSION;
    // The checksum guards the scores only: a name must still be text that ends in the field,
    // or it would be drawn from past its end.
    if (!QVHighscoreNamesAreText(table)) {
        QVDebugLog(1, "QVReadHighscoreTable: a stored name is not text");
        return QV_ERR_BAD_CHECKSUM;
    }
    return 0;
}

int16_t QVReadHighscoreTable(HighscoreTable* table, uint16_t prefsId) {
    return ReadTable(table, prefsId, false);
}

int16_t QVReadPreviousHighscoreTable(HighscoreTable* table, uint16_t prefsId) {
    return ReadTable(table, prefsId, true);
}

// Parses one "name,score[,extra]" line of a default table text; false when it is malformed.
static bool ParseDefaultEntry(const char16_t** cursor, HighscoreEntry* entry) {
    const char16_t* p = *cursor;
    const char16_t* name = p;
    while (*p && *p != u',' && *p != u'\n')
        p++;
    if (*p != u',') return false;
    // A longer name is cut to the 11 characters an entry holds.
    memset(entry->name, 0, sizeof entry->name);
    for (int i = 0; i < QV_HIGHSCORE_NAME_CHARS - 1 && name + i < p; i++)
        entry->name[i] = name[i];
    p++;
    entry->score = uint32_t(PlatParseLong16(p, &p));
    entry->extra = 0;
    if (*p == u',') {
        p++;
        entry->extra = int32_t(PlatParseLong16(p, &p));
    }
    while (*p && *p != u'\n')
        p++;
    if (*p == u'\n') p++;
    *cursor = p;
    return true;
}

HighscoreTable* QVGetDefaultHighscoreTable(int16_t resourceId) {
    char16_t text[DEFAULT_TEXT_CHARS];
    if (PlatLoadString(resourceId, text, DEFAULT_TEXT_CHARS) == 0) return nullptr;
    const char16_t* p = text;
    long count = PlatParseLong16(p, &p);
    while (*p && *p != u'\n')
        p++;
    if (*p != u'\n' || count < 0 || count > QV_HIGHSCORE_MAX_ENTRIES) return nullptr;
    p++;
    HighscoreTable* table = QVCreateHighscoreTable(uint16_t(count), 0);
    if (!table) return nullptr;
    for (int i = 0; i < count; i++) {
        if (!*p || !ParseDefaultEntry(&p, &table->entries[i])) {
            QVDeleteHighscoreTable(table);
            return nullptr;
        }
    }
    return table;
}

int16_t QVResetHighscoreTable(HighscoreTable* table, int16_t resourceId) {
    if (!table) return QV_ERR_FAILED;
    HighscoreTable* defaults = QVGetDefaultHighscoreTable(resourceId);
    if (!defaults) {
        QVDebugLog(1, "QVResetHighscoreTable: resource id %hd type tSTL could not be loaded",
                   resourceId);
        return QV_ERR_NOT_FOUND;
    }
    if (defaults->entryCount != table->entryCount) {
        QVDeleteHighscoreTable(defaults);
        return QV_ERR_FAILED;
    }
    // Entries and version are replaced; the sort order and the last position stay the table's own.
    memcpy(table->entries, defaults->entries, sizeof(HighscoreEntry) * table->entryCount);
    table->tableVersion = defaults->tableVersion;
    // Set before the checksum, because the encoding version selects how the checksum is computed.
    table->encodingVersion = SCRAMBLED_ENCODING;
    table->tableChecksum = QVComputeHighscoreChecksum(table);
    QVDeleteHighscoreTable(defaults);
    QVDebugLog(1, "QVResetHighscoreTable: loaded highscore table is version %hd",
               int16_t(table->tableVersion));
    return 0;
}

int16_t QVEnterHighscore(HighscoreTable* table, uint32_t score, int16_t dialogId,
                         bool acceptEmptyName, int nameSlot, int32_t extra,
                         const char16_t* offered) {
    int16_t position = QVGetHighscorePosition(table, score);
    if (position < 0) return 0;

    bool wasSuspended = QVIsScreenSuspended();
    QVSuspendScreen(true);
    QVNameDialogData data = {};
    data.score = score;
    if (offered) QVCopyHighscoreName(data.name, QV_NAME_DIALOG_NAME_CHARS, offered);
    int result = g_qvAppHooks.runNameDialog ? g_qvAppHooks.runNameDialog(dialogId, &data) : -1;
    QVSuspendScreen(wasSuspended);

    data.name[QV_NAME_DIALOG_NAME_CHARS - 1] = 0;
    if (result != 1 || (!data.name[0] && !acceptEmptyName)) return 0;
    table->lastPosition = position;
    QVInsertHighscore(table, score, data.name, extra);
    // Name slots follow each other from header offset 4; only two fit before sortOrder.
    if (nameSlot >= 0 && nameSlot <= 1) {
        char16_t field[QV_HIGHSCORE_LAST_NAME_CHARS];
        QVCopyHighscoreName(field, QV_HIGHSCORE_LAST_NAME_CHARS, data.name);
        memcpy(reinterpret_cast<uint8_t*>(table) + 4 + sizeof field * size_t(nameSlot), field,
               sizeof field);
    }
    return 0;
}
