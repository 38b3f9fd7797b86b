// Sound output: a wave-out device that plays queued blocks of 16-bit mono PCM and reports
// each finished block, and the one-shot sound service.
//
// A program opens the device with a notification function, prepares its block headers and
// writes them; the device plays them in the order written. When a block has been played its
// header gets PLAT_WAVE_DONE (and loses PLAT_WAVE_QUEUED), and the notification function is
// called with PLAT_WAVE_MSG_DONE on the platform's audio thread. The notification may
// unprepare, prepare and write headers again from inside; it must not close the device.
// Notifications never run at the same time as each other.
//
// The header flags change on the audio thread while the program may be looking at them from
// its own: read and write them with PlatAtomicLoad/PlatAtomicStore (plat_thread.h).
#pragma once

#include <cstdint>

typedef struct PlatWaveOutRec* PlatWaveOut;

enum : uint16_t { PLAT_WAVE_FORMAT_PCM = 1 };

struct PlatWaveFormat {
    uint16_t formatTag; // PLAT_WAVE_FORMAT_PCM
    uint16_t channels;  // 1
    uint32_t samplesPerSecond;
    uint32_t bytesPerSecond; // samplesPerSecond x blockAlign
    uint16_t blockAlign;     // 2
    uint16_t bitsPerSample;  // 16
};

enum : uint32_t {
    PLAT_WAVE_DONE = 0x01,     // played (or returned by a reset); cleared by a write
    PLAT_WAVE_PREPARED = 0x02, // prepared, until unprepared
    PLAT_WAVE_QUEUED = 0x10,   // written and not yet played
};

struct PlatWaveHeader {
    uint8_t* data;         // the samples, little-endian 16-bit
    uint32_t bufferLength; // bytes
    uint32_t flags;        // PLAT_WAVE_*
    uintptr_t user;        // the program's own
    // The device's own while the header is queued.
    PlatWaveHeader* next;
    uint32_t played; // bytes
};

// The notification message for a finished block; param1 is its header.
enum : uint32_t { PLAT_WAVE_MSG_DONE = 0x3BD };

typedef void (*PlatWaveOutProc)(PlatWaveOut device, uint32_t message, uintptr_t instance,
                                uintptr_t param1, uintptr_t param2);

enum PlatWaveResult : int32_t {
    PLAT_WAVE_OK = 0,
    PLAT_WAVE_ERR_NO_DEVICE = 1,     // no such device, or the host has no sound output
    PLAT_WAVE_ERR_IN_USE = 2,        // the device is open already
    PLAT_WAVE_ERR_BAD_HANDLE = 3,    // not an open device
    PLAT_WAVE_ERR_BAD_FORMAT = 4,    // only 16-bit mono PCM is played
    PLAT_WAVE_ERR_BAD_PARAM = 5,     // no header, no data, no notification function
    PLAT_WAVE_ERR_STILL_PLAYING = 6, // a header is queued
    PLAT_WAVE_ERR_UNPREPARED = 7,    // written before being prepared
};

// How many output devices there are (0 or 1).
uint32_t PlatWaveOutDeviceCount(void);
// The wave buffers the host's output would have the program queue: count buffers of samples
// samples each, chosen by the backend for its latency (a desktop wants more, shorter ones);
// false when the backend leaves the choice to the program.
bool PlatWaveOutBufferLayout(uint32_t* count, uint32_t* samples);
// Opens device id for format; the notification function gets instance with every message.
PlatWaveResult PlatWaveOutOpen(PlatWaveOut* device, uint32_t id, const PlatWaveFormat* format,
                               PlatWaveOutProc proc, uintptr_t instance);
PlatWaveResult PlatWaveOutPrepareHeader(PlatWaveOut device, PlatWaveHeader* header);
// Fails with PLAT_WAVE_ERR_STILL_PLAYING while the header is queued.
PlatWaveResult PlatWaveOutUnprepareHeader(PlatWaveOut device, PlatWaveHeader* header);
// Queues a prepared header behind the others.
PlatWaveResult PlatWaveOutWrite(PlatWaveOut device, PlatWaveHeader* header);
// Stops playing and returns every queued header: each is marked done and notified, in order,
// before the call returns.
PlatWaveResult PlatWaveOutReset(PlatWaveOut device);
// Fails with PLAT_WAVE_ERR_STILL_PLAYING while a header is queued.
PlatWaveResult PlatWaveOutClose(PlatWaveOut device);
