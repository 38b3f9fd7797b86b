// Small records live as raw-byte values of the user key, cut into chunks of 2048 bytes; the
// saved game is one file in the installation folder.
#include "zel/store/preferences.h"

#include "platform/plat_files.h"
#include "platform/plat_heap.h"
#include "platform/plat_registry.h"
#include "platform/plat_text.h"
#include "zel/core/qv_app.h"
#include "zel/core/qv_status.h"
#include "zel/core/services.h"

// Fixed values of the saved-game checksum. The multiplier is odd, so a change of any one byte
// always changes the sum.
enum : uint32_t {
    CHECKSUM_SEED = 0x51C0A7E3u,
    CHECKSUM_BYTE_MASK = 0x6Bu,
    CHECKSUM_MULTIPLIER = 13u,
    CHECKSUM_FINAL_MASK = 0xA4D2395Eu,
};

// The installation folder is read into 260 bytes: 129 characters and the terminator.
enum { INSTALL_DIR_CHARS = 130 };

void QVFormatPrefsName(uint16_t id, int index, int chunk, char16_t name[QV_PREFS_NAME_CAP]) {
    // The id's bytes are taken as characters unchanged: the high score tables (ids 900 to
    // 902) are stored under names beginning with the code points 3 and 132 to 134.
    name[0] = char16_t(id >> 8);
    name[1] = char16_t(id & 0xFF);
    PlatFormat16(name + 2, QV_PREFS_NAME_CAP - 2, "-%s#%d", index == 0 ? "unsaved" : "saved",
                 chunk);
}

static bool OpenUserKey(bool create, PlatKey* key) {
    return PlatRegOpenKey(PLAT_REG_CURRENT_USER, g_qvAppGlobals.userKeyPath, create, key) ==
           PLAT_REG_OK;
}

int16_t QVWritePreferences(uint16_t id, int index, const void* record, uint16_t size) {
    // Beyond eight chunks the record would be cut short without a word.
    if (size > QV_PREFS_MAX_SIZE) return QV_ERR_FAILED;
    PlatKey key;
    if (!OpenUserKey(true, &key)) return QV_ERR_FAILED;
    QVDebugLog(1, "QVWritePreferences: writing %hd bytes from %lx to %s prefs id %hx", size,
               (unsigned long)(uintptr_t)record, index == 0 ? "unsaved" : "saved", id);

    char16_t name[QV_PREFS_NAME_CAP];
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    uint32_t remaining = size;
    int16_t status = 0;
    int chunk = 0;
    // The chunks are replaced where they stand, so that a record stored again unchanged
    // leaves the store's text as it was.
    for (; chunk < QV_PREFS_MAX_CHUNKS; chunk++) {
        uint32_t length =
            remaining > QV_PREFS_CHUNK_SIZE ? uint32_t(QV_PREFS_CHUNK_SIZE) : remaining;
        QVFormatPrefsName(id, index, chunk, name);
        if (PlatRegSetValue(key, name, PLAT_REG_BINARY, bytes, length) != PLAT_REG_OK) {
            status = QV_ERR_FAILED;
            break;
        }
        bytes += length;
        remaining -= length;
        if (remaining == 0) break;
    }
    // No chunk of an earlier, longer record may survive.
    for (++chunk; chunk < QV_PREFS_MAX_CHUNKS; chunk++) {
        QVFormatPrefsName(id, index, chunk, name);
        PlatRegDeleteValue(key, name);
    }
    // The key's changes reach the disk only here (or at the next flush while writes are
    // deferred); a failure leaves the old values in place.
    if (PlatRegCloseKey(key) != PLAT_REG_OK) status = QV_ERR_FAILED;
    return status;
}

void QVDeferPreferenceWrites(bool defer) {
    PlatRegDeferWrites(defer);
}

int16_t QVFlushPreferences(QVStoreFlush how) {
    return PlatRegFlush(how == QV_STORE_DURABLE) == PLAT_REG_OK ? QV_OK : QV_ERR_FAILED;
}

// Reads one chunk's value into data: from the current store or its previous generation.
typedef int (*ChunkQuery)(PlatKey key, const char16_t* name, void* data, uint32_t* size);

static int QueryCurrent(PlatKey key, const char16_t* name, void* data, uint32_t* size) {
    return PlatRegQueryValue(key, name, nullptr, data, size);
}

static int QueryPrevious(PlatKey, const char16_t* name, void* data, uint32_t* size) {
    return PlatRegQueryPreviousValue(PLAT_REG_CURRENT_USER, g_qvAppGlobals.userKeyPath, name, data,
                                     size);
}

static int16_t ReadChunks(ChunkQuery query, PlatKey key, uint16_t id, int index, void* record,
                          uint16_t size) {
    uint8_t* bytes = static_cast<uint8_t*>(record);
    uint32_t remaining = size;
    char16_t name[QV_PREFS_NAME_CAP];
    for (int chunk = 0; chunk < QV_PREFS_MAX_CHUNKS; chunk++) {
        uint32_t length =
            remaining > QV_PREFS_CHUNK_SIZE ? uint32_t(QV_PREFS_CHUNK_SIZE) : remaining;
        QVFormatPrefsName(id, index, chunk, name);
        // A value longer than the bytes still expected does not fit and is a failure.
        if (query(key, name, bytes, &length) != PLAT_REG_OK) return QV_ERR_FAILED;
        remaining -= length;
        // A full chunk is followed by the next one, unless it completed the record (the
        // writer stores a record of exactly 2048 · k bytes as k full chunks).
        if (length == QV_PREFS_CHUNK_SIZE && remaining > 0) {
            bytes += length;
            continue;
        }
        return remaining == 0 ? QV_OK : QV_ERR_FAILED;
    }
    return QV_ERR_FAILED;
}

int16_t QVReadPreferences(uint16_t id, int index, void* record, uint16_t size) {
    if (size > QV_PREFS_MAX_SIZE) return QV_ERR_FAILED;
    PlatKey key;
    if (!OpenUserKey(false, &key)) return QV_ERR_FAILED;
    int16_t status = ReadChunks(QueryCurrent, key, id, index, record, size);
    PlatRegCloseKey(key);
    return status;
}

int16_t QVReadPreviousPreferences(uint16_t id, int index, void* record, uint16_t size) {
    if (size > QV_PREFS_MAX_SIZE) return QV_ERR_FAILED;
    return ReadChunks(QueryPrevious, nullptr, id, index, record, size);
}

int16_t QVSetPreferencesAside(char16_t* keptAt, int cap) {
    return PlatRegSetFileAside(PLAT_REG_CURRENT_USER, keptAt, cap) ? QV_OK : QV_ERR_FAILED;
}

bool QVTakePreferencesDamage(char16_t* text, int cap) {
    return PlatRegTakeDamageReport(text, cap);
}

void QVGetDataFilePath(uint16_t id, char16_t* path, int cap) {
    char16_t folder[INSTALL_DIR_CHARS];
    QVGetDataFolder(folder, INSTALL_DIR_CHARS);
    PlatFormat16(path, size_t(cap), "%ls\\%c%c-DATA.ADF", folder, id >> 8, id & 0xFF);
}

void QVGetDataFolder(char16_t* out, int cap) {
    char16_t folder[INSTALL_DIR_CHARS] = u".";
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_LOCAL_MACHINE, g_qvAppGlobals.machineKeyPath, false, &key) ==
        PLAT_REG_OK) {
        char16_t value[INSTALL_DIR_CHARS] = {};
        uint32_t bytes = sizeof(value);
        if (PlatRegQueryValue(key, u"InstallDir", nullptr, value, &bytes) == PLAT_REG_OK) {
            value[INSTALL_DIR_CHARS - 1] = 0;
            PlatStrCopy16(folder, INSTALL_DIR_CHARS, value);
        }
        PlatRegCloseKey(key);
    }
    PlatStrCopy16(out, size_t(cap), folder);
}

// The data file's path with suffix (empty, ".bak" or ".bad").
static void DataFilePath(uint16_t id, const char* suffix, char16_t* path, int cap) {
    char16_t base[INSTALL_DIR_CHARS + 16];
    QVGetDataFilePath(id, base, INSTALL_DIR_CHARS + 16);
    PlatFormat16(path, size_t(cap), "%ls%s", base, suffix);
}

// Reads size bytes from the file at path; 0 when it held at least that many.
static int16_t ReadFile(const char16_t* path, void* data, uint32_t size) {
    PlatFile file = PlatFileOpen(path, PLAT_FILE_READ);
    if (!file) return QV_ERR_FAILED;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    uint32_t got = 0;
    while (got < size) {
        int32_t n = PlatFileRead(file, bytes + got, size - got);
        if (n <= 0) break;
        got += uint32_t(n);
    }
    PlatFileClose(file);
    return got == size ? QV_OK : QV_ERR_FAILED;
}

int16_t QVStoreDataFile(uint16_t id, const void* data, uint32_t size, QVStoreFlush how) {
    char16_t path[INSTALL_DIR_CHARS + 24];
    DataFilePath(id, "", path, INSTALL_DIR_CHARS + 24);
    uint32_t flags = PLAT_FILE_KEEP_PREVIOUS;
    if (how == QV_STORE_DURABLE) flags |= PLAT_FILE_DURABLE;
    return PlatFileReplace(path, data, size, flags) ? QV_OK : QV_ERR_FAILED;
}

int16_t QVWriteDataFile(uint16_t id, const void* data, uint32_t size) {
    return QVStoreDataFile(id, data, size, QV_STORE_DURABLE);
}

int16_t QVReadDataFile(uint16_t id, void* data, uint32_t size) {
    char16_t path[INSTALL_DIR_CHARS + 24];
    DataFilePath(id, "", path, INSTALL_DIR_CHARS + 24);
    return ReadFile(path, data, size);
}

bool QVDataFileExists(uint16_t id) {
    char16_t path[INSTALL_DIR_CHARS + 24];
    DataFilePath(id, "", path, INSTALL_DIR_CHARS + 24);
    PlatFile file = PlatFileOpen(path, PLAT_FILE_READ);
    if (!file) return false;
    PlatFileClose(file);
    return true;
}

int16_t QVReadPreviousDataFile(uint16_t id, void* data, uint32_t size) {
    char16_t path[INSTALL_DIR_CHARS + 24];
    DataFilePath(id, ".bak", path, INSTALL_DIR_CHARS + 24);
    return ReadFile(path, data, size);
}

int16_t QVSetDamagedDataFileAside(uint16_t id, char16_t* keptAt, int cap) {
    char16_t current[INSTALL_DIR_CHARS + 24];
    DataFilePath(id, "", current, INSTALL_DIR_CHARS + 24);
    return PlatFileSetAside(current, keptAt, cap) ? QV_OK : QV_ERR_FAILED;
}

uint32_t QVComputeChecksum(const void* record, uint32_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    uint32_t sum = CHECKSUM_SEED;
    for (uint32_t i = 4; i < size; i++)
        sum += i + CHECKSUM_MULTIPLIER * (i ^ bytes[i] ^ CHECKSUM_BYTE_MASK);
    return sum ^ CHECKSUM_FINAL_MASK;
}
