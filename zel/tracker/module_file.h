// The music module: a Scream Tracker 3 module (S3M) read whole into memory, and the parts of
// it the player uses. Sample and pattern data stay in the file image; the record points into
// it.
//
// A module file comes from outside the program, so nothing in it is trusted: the signature,
// the counts, every parapointer and every sample range are checked against the file before
// the player may follow them. A file that fails a check of its header is refused; a damaged
// instrument, pattern or order entry is silenced. Each problem is reported in one line.
#pragma once

#include <cstdint>

enum {
    ATRAK_MAX_INSTRUMENTS = 100,
    ATRAK_MAX_PATTERNS = 120,
    ATRAK_CHANNEL_SETTINGS = 32,
    // The mixer has 32 channels and the first four are the sound effects'.
    ATRAK_MAX_MUSIC_CHANNELS = 28,
    ATRAK_ROWS = 64,
    // Order list entries that name no pattern.
    ATRAK_ORDER_MARKER = 254,
    ATRAK_ORDER_END = 255,
};

struct AtrakInstrument {
    uint32_t dataOffset; // of the sample in the file
    uint32_t length;     // in bytes; 0: never started
    int16_t defaultVolume;
    uint16_t c2spd;
    int32_t sampleBasePeriod; // 34254848 / C2Spd; 0 when the length or C2Spd is 0
    const uint8_t* startPtr;
    const uint8_t* loopStartPtr; // null: no loop
    const uint8_t* endPtr;
};

// The furthest byte a sound module reaches: a 16-bit parapointer (x 16) with a 16-bit sample
// length after it, or 64 rows of 32 full entries (6 bytes) and their ends (only a damaged row
// names a channel twice). A longer file is read only this far.
enum : uint32_t { ATRAK_MOST_MODULE_BYTES = 0xFFFF * 16 + 0xFFFF + 64 * (32 * 6 + 1) };

struct AtrakModule {
    uint16_t orderCount;
    uint16_t instrumentCount;
    uint16_t patternCount;
    uint16_t flags;
    uint16_t trackerVersion;
    uint8_t globalVolume;
    uint8_t initialSpeed;
    uint8_t initialTempo;
    uint8_t channelEnabled[ATRAK_CHANNEL_SETTINGS];
    const uint8_t* orderList; // orderCount entries in the file image
    // Each pattern's packed data, starting with its 16-bit packed length; null for a pattern
    // without data, which plays as 64 empty rows. patternEnd bounds what the player may read:
    // the end of the 64th row, or the file's end when the rows run past it.
    const uint8_t* patterns[ATRAK_MAX_PATTERNS];
    const uint8_t* patternEnd[ATRAK_MAX_PATTERNS];
    AtrakInstrument instruments[ATRAK_MAX_INSTRUMENTS];
    uint8_t fastVolumeSlides;
    uint8_t* fileImage; // PlatAlloc'd, fileSize bytes
    uint32_t fileSize;
    uint8_t loaded;
};

// The program's one module.
extern AtrakModule g_atrakModule;

// Reads and parses one file (a device path). The record is cleared first, also when the file
// cannot be opened; false when it could not be read or was refused.
bool AtrakLoadModuleFile(AtrakModule* module, const char16_t* path);
// Fills the record from its file image; false when the module is refused (the record then
// keeps only its image, which the caller releases).
bool AtrakParseModule(AtrakModule* module);
// The index of the last enabled channel setting plus one; 0 when none is enabled.
int32_t AtrakCountModuleChannels(const AtrakModule* module);
// Frees the file image and clears the record. A module a player may be playing is released
// through the player instead (AtrakReleaseModule, player.h), which silences it first.
void AtrakFreeModule(AtrakModule* module);
