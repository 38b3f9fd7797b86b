// The preferences store (registry values in chunks of 2048 bytes), the data file, the
// saved-game checksum and the framework's stored blocks.
#pragma once

#include <cstdint>

// A stored record is named by a 16-bit id whose high and low bytes are its two name
// characters ("pr" is 0x7072) and by an index: 0 "unsaved", 1 "saved".
constexpr uint16_t QVPrefsId(char high, char low) {
    return uint16_t((uint16_t(uint8_t(high)) << 8) | uint8_t(low));
}

enum {
    QV_PREFS_CHUNK_SIZE = 2048,
    QV_PREFS_MAX_CHUNKS = 8,
    QV_PREFS_MAX_SIZE = QV_PREFS_CHUNK_SIZE * QV_PREFS_MAX_CHUNKS,
    QV_PREFS_NAME_CAP = 24, // "%c%c-unsaved#%d" and its terminator fit
};

// Builds the value name of chunk `chunk` of record (id, index): "%c%c-%s#%d".
void QVFormatPrefsName(uint16_t id, int index, int chunk, char16_t name[QV_PREFS_NAME_CAP]);

// Both return 0 or -1. Records are at most QV_PREFS_MAX_SIZE bytes.
int16_t QVWritePreferences(uint16_t id, int index, const void* record, uint16_t size);
int16_t QVReadPreferences(uint16_t id, int index, void* record, uint16_t size);
// Reads a record as the previous generation of the store holds it; 0 or -1.
int16_t QVReadPreviousPreferences(uint16_t id, int index, void* record, uint16_t size);
// Keeps the settings store's file as it is now aside for the user (a record in it was found
// damaged) and gives the host path it is kept at; 0 or -1.
int16_t QVSetPreferencesAside(char16_t* keptAt, int cap);
// What was found wrong with the store's files when they were read (UTF-16, for the player);
// false when nothing. Told once.
bool QVTakePreferencesDamage(char16_t* text, int cap);
// How far a store goes. A snapshot survives a crash of the program (the system keeps what was
// written) but maybe not a power cut: for the stores made often during play. A durable store
// waits until it is on the disk: at the exit, after a new high score, for the first-run mark.
enum QVStoreFlush { QV_STORE_SNAPSHOT, QV_STORE_DURABLE };

// While deferred, a write of records changes them in memory (reads see them at once) and the
// settings store reaches the disk at the next QVFlushPreferences: one write for many records.
void QVDeferPreferenceWrites(bool defer);
// Writes the records changed since the last flush; 0, or -1 when the store could not be
// written (the changes are kept for the next flush).
int16_t QVFlushPreferences(QVStoreFlush how);

// The data file "<InstallDir>\<id>-DATA.ADF". Both return 0 or -1. A write keeps the file it
// replaces as the previous generation "<id>-DATA.ADF.bak"; the file is there at every moment.
int16_t QVWriteDataFile(uint16_t id, const void* data, uint32_t size); // durable
int16_t QVStoreDataFile(uint16_t id, const void* data, uint32_t size, QVStoreFlush how);
int16_t QVReadDataFile(uint16_t id, void* data, uint32_t size);
// Whether the data file is there at all (read or not).
bool QVDataFileExists(uint16_t id);
// Reads the previous generation; 0 or -1.
int16_t QVReadPreviousDataFile(uint16_t id, void* data, uint32_t size);
// Moves a damaged data file aside to "<id>-DATA.ADF.bad" (the newest three are kept) and gives
// the host path it was kept at; 0 or -1.
int16_t QVSetDamagedDataFileAside(uint16_t id, char16_t* keptAt, int cap);
// The device path of id's data file, from the "InstallDir" value ("." when it is missing).
void QVGetDataFilePath(uint16_t id, char16_t* path, int cap);
// The folder the data files are in (the "InstallDir" value, "." when it is missing).
void QVGetDataFolder(char16_t* folder, int cap);

// Guards the saved game against editing; the first four bytes (the checksum itself) are left
// out.
uint32_t QVComputeChecksum(const void* record, uint32_t size);

void QVLoadFrameworkSettings(void);
// 0, or the first failure of the two writes.
int16_t QVSaveFrameworkSettings(void);
