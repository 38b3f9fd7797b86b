// High score tables: ranking, insertion, default contents from text resources, the checksum
// that detects edited tables, scrambled storage through the preferences store, and drawing.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    QV_HIGHSCORE_NAME_CHARS = 12,      // 11 characters and the terminator
    QV_HIGHSCORE_LAST_NAME_CHARS = 11, // 10 characters and the terminator
    QV_HIGHSCORE_MAX_ENTRIES = 510,    // the most whose image fits the preferences store
};

struct HighscoreEntry {
    uint32_t score; // 0: an empty entry
    char16_t name[QV_HIGHSCORE_NAME_CHARS];
    int32_t extra; // this game stores the difficulty
};
static_assert(sizeof(HighscoreEntry) == 32, "a stored entry is 32 bytes");
static_assert(offsetof(HighscoreEntry, name) == 4, "stored layout");
static_assert(offsetof(HighscoreEntry, extra) == 28, "stored layout");

// A table is one block, both the in-memory record and the stored image (little-endian): the
// 64-byte header, then entryCount entries, best first; (entryCount + 2) × 32 bytes in all.
struct HighscoreTable {
    uint16_t entryCount;
    int16_t lastPosition; // -1: no name entered yet
    char16_t lastName[QV_HIGHSCORE_LAST_NAME_CHARS];
    uint8_t reserved0[22]; // room for a second name slot
    uint8_t sortOrder;     // 0: a higher score ranks first
    uint8_t reserved1[3];
    uint32_t tableChecksum;
    uint8_t tableVersion;
    uint8_t encodingVersion; // 0 plain entries, multiplicative checksum; 1 scrambled, folded
    uint8_t reserved2[6];
    HighscoreEntry entries[]; // entryCount of them follow the header
};
static_assert(sizeof(HighscoreTable) == 64, "the header is 64 bytes");
static_assert(offsetof(HighscoreTable, lastPosition) == 2, "stored layout");
static_assert(offsetof(HighscoreTable, lastName) == 4, "stored layout");
static_assert(offsetof(HighscoreTable, reserved0) == 26, "stored layout");
static_assert(offsetof(HighscoreTable, sortOrder) == 48, "stored layout");
static_assert(offsetof(HighscoreTable, tableChecksum) == 52, "stored layout");
static_assert(offsetof(HighscoreTable, tableVersion) == 56, "stored layout");
static_assert(offsetof(HighscoreTable, encodingVersion) == 57, "stored layout");
static_assert(offsetof(HighscoreTable, entries) == 64, "stored layout");

// The stored size of a table: (entryCount + 2) × 32 bytes.
inline uint16_t QVHighscoreImageSize(const HighscoreTable* table) {
    return uint16_t((table->entryCount + 2) * sizeof(HighscoreEntry));
}

// A new table from the platform heap; none when there is no memory or entryCount is above
// QV_HIGHSCORE_MAX_ENTRIES.
HighscoreTable* QVCreateHighscoreTable(uint16_t entryCount, uint8_t sortOrder);
void QVDeleteHighscoreTable(HighscoreTable* table);

// The position a score would take (0 .. entryCount - 1), -1 when it does not qualify. A score
// equal to existing ones ranks below them.
int16_t QVGetHighscorePosition(const HighscoreTable* table, uint32_t score);
int16_t QVInsertHighscore(HighscoreTable* table, uint32_t score, const char16_t* name,
                          int32_t extra);

// A new table from default text resource id ("5\nName,score,extra\n..."), or none.
HighscoreTable* QVGetDefaultHighscoreTable(int16_t resourceId);
// 0; -5 when the default text is missing or malformed; -1 when its entry count differs.
int16_t QVResetHighscoreTable(HighscoreTable* table, int16_t resourceId);

// 0; -1 when the stored record cannot be read; -13 checksum mismatch (or a name that is not
// text ending within its field); -14 version mismatch.
int16_t QVReadHighscoreTable(HighscoreTable* table, uint16_t prefsId);
// The same, from the previous generation of the store (the table as it was before the store's
// last write).
int16_t QVReadPreviousHighscoreTable(HighscoreTable* table, uint16_t prefsId);
// Whether every name of the table (and its last name) is text ending within its field.
bool QVHighscoreNamesAreText(const HighscoreTable* table);
int16_t QVWriteHighscoreTable(HighscoreTable* table, uint16_t prefsId);

uint32_t QVComputeHighscoreChecksum(const HighscoreTable* table);
// a × b mod m, exactly, in 32-bit arithmetic.
uint32_t QVModMultiply(uint32_t a, uint32_t b, uint32_t m);
// data ^ key mod m by repeated squaring; a key of 0 gives 1.
uint32_t QVModPower(uint32_t data, uint32_t key, uint32_t m);
// XORs the entry area with a byte stream drawn from tableChecksum; its own inverse. Only
// tables of encoding version 1 are scrambled.
void QVScrambleHighscoreEntries(HighscoreTable* table);

// Copies text into a fixed name field of cap characters, cut to fit, the rest zero-filled.
void QVCopyHighscoreName(char16_t* field, int cap, const char16_t* text);

// Offers score to the table: when it qualifies, asks for a name with the name dialog and
// inserts it. The dialog offers the name offered (none: null or empty). Returns 0.
int16_t QVEnterHighscore(HighscoreTable* table, uint32_t score, int16_t dialogId,
                         bool acceptEmptyName, int nameSlot, int32_t extra,
                         const char16_t* offered);

// Draws the entries up to the first empty one as text lines: the rank centred at rankX
// (none when rankX < 0), the name from nameX, the score ending at scoreX.
void QVDrawHighscoreTable(const HighscoreTable* table, int16_t rankX, int16_t nameX, int16_t scoreX,
                          int16_t topY, int16_t lineHeight, uint8_t colour);
