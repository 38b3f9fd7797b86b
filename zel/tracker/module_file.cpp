// Reading an S3M file into memory and converting what the player uses.
#include "zel/tracker/module_file.h"

#include <cstddef>
#include <cstring>

#include "platform/plat_debug.h"
#include "platform/plat_files.h"
#include "platform/plat_heap.h"

enum {
    S3M_HEADER_SIZE = 0x60,
    S3M_SIGNATURE_AT = 0x2C,
    S3M_ORDERS_AT = 0x60,
    // The instrument header fields the loader reads end with C2Spd at 0x20..0x23.
    S3M_INSTRUMENT_READ = 0x24,
    S3M_INSTRUMENT_SAMPLE = 1, // instrument type of a sampled instrument
    S3M_LOOP_FLAG = 0x01,
    S3M_FAST_SLIDES_FLAG = 0x40,
    S3M_VERSION_300 = 0x1300,    // Scream Tracker 3.00 always slid volumes on the first tick
    S3M_LAST_LEFT_OR_RIGHT = 15, // channel settings 16 and up are AdLib or unused
    S3M_DEFAULT_TEMPO = 125,
    // The player's divisor (2 x tempo) / 5 is 0 below this.
    ATRAK_MIN_TEMPO = 3,
};

// 8363 x 4096: a C2Spd of 8363 gives the base period 4096.
static const int32_t ATRAK_BASE_PERIOD_CLOCK = 34254848;

AtrakModule g_atrakModule;

static uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Whether bytes at..at+count lie inside the image (no overflow on the way).
static bool Inside(const AtrakModule* module, uint32_t at, uint32_t count) {
    return at <= module->fileSize && count <= module->fileSize - at;
}

void AtrakFreeModule(AtrakModule* module) {
    if (module->fileImage) PlatFree(module->fileImage);
    std::memset(module, 0, sizeof *module);
}

int32_t AtrakCountModuleChannels(const AtrakModule* module) {
    if (!module) return 0;
    for (int32_t i = ATRAK_CHANNEL_SETTINGS - 1; i >= 0; --i) {
        if (module->channelEnabled[i]) return i + 1;
    }
    return 0;
}

static void ParseChannels(AtrakModule* module) {
    const uint8_t* settings = module->fileImage + 0x40;
    bool dropped = false;
    for (int i = 0; i < ATRAK_CHANNEL_SETTINGS; ++i) {
        module->channelEnabled[i] = settings[i] <= S3M_LAST_LEFT_OR_RIGHT;
        // The mixer has room for 28 music channels; later ones are silenced.
        if (module->channelEnabled[i] && i >= ATRAK_MAX_MUSIC_CHANNELS) {
            module->channelEnabled[i] = 0;
            dropped = true;
        }
    }
    if (dropped) {
        PlatReportProblem("music module: channels from %d on are silenced (at most %d play)",
                          ATRAK_MAX_MUSIC_CHANNELS + 1, ATRAK_MAX_MUSIC_CHANNELS);
    }
}

// One instrument from its header; a damaged one is left empty (length 0), so it never plays.
static void ParseInstrument(AtrakModule* module, int i, uint32_t headerAt) {
    AtrakInstrument* ins = &module->instruments[i];
    if (!Inside(module, headerAt, S3M_INSTRUMENT_READ)) {
        PlatReportProblem("music module: instrument %d lies outside the file; it is silenced",
                          i + 1);
        return;
    }
    const uint8_t* h = module->fileImage + headerAt;
    uint32_t offset = uint32_t(Read16(h + 0x0E)) * 16;
    uint32_t length = Read16(h + 0x10);
    uint32_t loopBegin = Read16(h + 0x14);
    bool loops = (h[0x1F] & S3M_LOOP_FLAG) != 0;
    if (length == 0) return;
    // AdLib instruments keep synthesiser settings where a sample's length and offset would be.
    if (h[0] != S3M_INSTRUMENT_SAMPLE) {
        PlatReportProblem("music module: instrument %d is not a sample; it is silenced", i + 1);
        return;
    }
    if (!Inside(module, offset, length)) {
        PlatReportProblem("music module: the sample of instrument %d runs past the end of the "
                          "file; it is silenced",
                          i + 1);
        return;
    }
    // Without a rate the sample cannot be played; starting it would only raise a report.
    if (Read16(h + 0x20) == 0) {
        PlatReportProblem("music module: instrument %d has no C2Spd; it is silenced", i + 1);
        return;
    }
    if (loops && loopBegin >= length) {
        PlatReportProblem("music module: the loop of instrument %d starts past its sample; it "
                          "plays without the loop",
                          i + 1);
        loops = false;
    }
    ins->dataOffset = offset;
    ins->length = length;
    ins->defaultVolume = h[0x1C];
    ins->c2spd = Read16(h + 0x20);
    ins->sampleBasePeriod = ATRAK_BASE_PERIOD_CLOCK / ins->c2spd;
    ins->startPtr = module->fileImage + offset;
    ins->endPtr = ins->startPtr + length;
    ins->loopStartPtr = loops ? ins->startPtr + loopBegin : nullptr;
}

// Walks a pattern's 64 packed rows: where the 64th ends, or null when they run past end.
static const uint8_t* PatternRowsEnd(const uint8_t* p, const uint8_t* end) {
    for (int row = 0; row < ATRAK_ROWS; ++row) {
        for (;;) {
            if (p >= end) return nullptr;
            uint8_t b = *p++;
            if (b == 0) break;
            ptrdiff_t need = ((b & 0x20) ? 2 : 0) + ((b & 0x40) ? 1 : 0) + ((b & 0x80) ? 2 : 0);
            if (end - p < need) return nullptr;
            p += need;
        }
    }
    return p;
}

// Returns whether the pattern's 64 rows run past its stored packed length. Other players
// read the rows themselves, up to the 64th, and so do we: files whose stored lengths come out
// a few bytes short are common, and they play whole. Only the file's end bounds the rows.
static bool ParsePattern(AtrakModule* module, int i, uint32_t at) {
    // A parapointer of 0 is a pattern without data: 64 empty rows.
    if (at == 0) return false;
    if (!Inside(module, at, 2)) {
        PlatReportProblem("music module: pattern %d lies outside the file; it is silent", i);
        return false;
    }
    const uint8_t* start = module->fileImage + at;
    const uint8_t* fileEnd = module->fileImage + module->fileSize;
    // The packed length counts the length word too.
    uint32_t packed = Read16(start);
    const uint8_t* rowsEnd = PatternRowsEnd(start + 2, fileEnd);
    module->patterns[i] = start;
    module->patternEnd[i] = rowsEnd ? rowsEnd : fileEnd;
    if (!rowsEnd) {
        PlatReportProblem("music module: pattern %d runs past the end of the file; the rest of "
                          "it is silent",
                          i);
        return false;
    }
    return uint64_t(rowsEnd - start) > packed;
}

static void CheckOrders(const AtrakModule* module) {
    for (int i = 0; i < module->orderCount; ++i) {
        uint8_t entry = module->orderList[i];
        if (entry < ATRAK_ORDER_MARKER && entry >= module->patternCount) {
            PlatReportProblem("music module: order %d names pattern %d, which the module does "
                              "not have; it plays as silence",
                              i, entry);
        }
    }
}

bool AtrakParseModule(AtrakModule* module) {
    const uint8_t* image = module->fileImage;
    if (!image || module->fileSize < S3M_HEADER_SIZE ||
        std::memcmp(image + S3M_SIGNATURE_AT, "SCRM", 4) != 0) {
        PlatReportProblem("music module: not a Scream Tracker 3 module");
        return false;
    }
    module->orderCount = Read16(image + 0x20);
    module->instrumentCount = Read16(image + 0x22);
    module->patternCount = Read16(image + 0x24);
    module->flags = Read16(image + 0x26);
    module->trackerVersion = Read16(image + 0x28);
    module->globalVolume = image[0x30];
    module->initialSpeed = image[0x31];
    module->initialTempo = image[0x32];
    if (module->instrumentCount > ATRAK_MAX_INSTRUMENTS ||
        module->patternCount > ATRAK_MAX_PATTERNS || module->orderCount == 0) {
        PlatReportProblem("music module: %u orders, %u instruments and %u patterns do not fit (at "
                          "least one order, at most %d instruments and %d patterns)",
                          module->orderCount, module->instrumentCount, module->patternCount,
                          ATRAK_MAX_INSTRUMENTS, ATRAK_MAX_PATTERNS);
        return false;
    }
    uint32_t insTable = S3M_ORDERS_AT + module->orderCount;
    uint32_t patTable = insTable + 2u * module->instrumentCount;
    if (!Inside(module, S3M_ORDERS_AT, patTable + 2u * module->patternCount - S3M_ORDERS_AT)) {
        PlatReportProblem("music module: its order list and tables run past the end of the file");
        return false;
    }
    ParseChannels(module);
    module->orderList = image + S3M_ORDERS_AT;
    for (int i = 0; i < module->instrumentCount; ++i) {
        ParseInstrument(module, i, uint32_t(Read16(image + insTable + 2 * i)) * 16);
    }
    int shortPatterns = 0;
    for (int i = 0; i < module->patternCount; ++i) {
        if (ParsePattern(module, i, uint32_t(Read16(image + patTable + 2 * i)) * 16))
            shortPatterns += 1;
    }
    // Once for the module: such files are common, and they play as they should.
    if (shortPatterns > 0) {
        PlatReportProblem("music module: %d pattern(s) store a packed length shorter than their "
                          "rows; they are read to their 64th row",
                          shortPatterns);
    }
    CheckOrders(module);
    if (module->initialTempo < ATRAK_MIN_TEMPO) {
        PlatReportProblem("music module: initial tempo %d is too slow to play; it plays at %d",
                          module->initialTempo, S3M_DEFAULT_TEMPO);
        module->initialTempo = S3M_DEFAULT_TEMPO;
    }
    module->fastVolumeSlides =
        module->trackerVersion == S3M_VERSION_300 || (module->flags & S3M_FAST_SLIDES_FLAG);
    return true;
}

bool AtrakLoadModuleFile(AtrakModule* module, const char16_t* path) {
    PlatFile file = PlatFileOpen(path, PLAT_FILE_READ);
    AtrakFreeModule(module);
    if (!file) return false;
    int64_t size = PlatFileSize(file);
    if (size < 0) {
        PlatFileClose(file);
        return false;
    }
    // Nothing past what the module's offsets can reach is read or allocated.
    if (size > ATRAK_MOST_MODULE_BYTES) {
        PlatReportProblem("music module: %lld bytes, more than a module can address; only the "
                          "first %d are read",
                          (long long)size, int(ATRAK_MOST_MODULE_BYTES));
        size = ATRAK_MOST_MODULE_BYTES;
    }
    // An empty file still gets a block of its own, which the checks then refuse.
    uint8_t* image = static_cast<uint8_t*>(PlatAlloc(size_t(size ? size : 1)));
    if (!image) {
        PlatReportProblem("Failed to allocate %ld bytes", long(size));
        PlatFileClose(file);
        return false;
    }
    int32_t got = size ? PlatFileRead(file, image, uint32_t(size)) : 0;
    PlatFileClose(file);
    module->fileImage = image;
    // A short read leaves the image shorter than the file said: only what was read counts.
    module->fileSize = got > 0 ? uint32_t(got) : 0;
    module->loaded = 1;
    if (!AtrakParseModule(module)) {
        AtrakFreeModule(module);
        return false;
    }
    return true;
}
