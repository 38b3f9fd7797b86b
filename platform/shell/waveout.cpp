// The wave-out device over the backend's audio pull.
//
// The backend calls the pull on its audio thread whenever it wants samples; the pull copies
// them from the queued headers in the order they were written and notifies each header as it
// runs out. With nothing queued it plays silence. Two locks keep the threads apart: the queue
// lock guards the queue and the headers' playing positions and is never held while the
// program's notification runs; the notification lock lets one notification run at a time
// (the pull's and a reset's).
#include "platform/plat_audio.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/plat_thread.h"
#include "platform/platform_internal.h"

struct PlatWaveOutRec {
    PlatLock queueLock; // made when the device is first opened, kept for the program's life
    PlatLock notifyLock;
    bool open;
    PlatWaveOutProc proc;
    uintptr_t instance;
    PlatWaveHeader* head;
    PlatWaveHeader* tail;
};

// The host has one sound output.
static PlatWaveOutRec s_device;
// Its output stage, on the audio thread; a new one with every open.
static PlatOutputStage s_stage;
// The backend's wish for the program's buffers; 0 when it has none.
static uint32_t s_layoutCount, s_layoutSamples;

void PlatSetAudioBufferLayout(uint32_t count, uint32_t samples) {
    s_layoutCount = count;
    s_layoutSamples = samples;
}

void PlatResetWaveOutLayout(void) {
    PlatSetAudioBufferLayout(0, 0);
    s_stage = PlatOutputStage{};
}

bool PlatWaveOutBufferLayout(uint32_t* count, uint32_t* samples) {
    if (s_layoutCount == 0 || s_layoutSamples == 0) return false;
    *count = s_layoutCount;
    *samples = s_layoutSamples;
    return true;
}

static bool IsOpenDevice(PlatWaveOut device) {
    return device == &s_device && s_device.open;
}

static void SetFlags(PlatWaveHeader* header, uint32_t set, uint32_t clear) {
    uint32_t flags = PlatAtomicLoad(&header->flags);
    PlatAtomicStore(&header->flags, (flags & ~clear) | set);
}

static void Notify(PlatWaveOut device, PlatWaveHeader* header) {
    PlatEnterLock(device->notifyLock);
    device->proc(device, PLAT_WAVE_MSG_DONE, device->instance, uintptr_t(header), 0);
    PlatLeaveLock(device->notifyLock);
}

// Takes the head off the queue and marks it done. Called with the queue lock held.
static PlatWaveHeader* PopHead(PlatWaveOut device) {
    PlatWaveHeader* header = device->head;
    device->head = header->next;
    if (!device->head) device->tail = nullptr;
    header->next = nullptr;
    SetFlags(header, PLAT_WAVE_DONE, PLAT_WAVE_QUEUED);
    return header;
}

// The output stage, between the program's mix and every backend: the mix raised to the
// loudness players expect of a game (about -18 LUFS at the default volumes; the mix itself
// keeps the headroom its mixer needs), with a limiter that holds the loudest moments (both
// sliders at the top, every effect at once) under full scale instead of clipping them. The
// limiter's gain drops at once to what a sample needs and comes back over about 50 ms.
enum {
    OUTPUT_GAIN_Q8 = 809,       // +10 dB
    OUTPUT_LIMIT = 26029,       // -2 dBFS, room for the peaks between the samples
    LIMITER_UNITY = 1 << 16,    // the limiter's gain in 16.16 fixed point
    LIMITER_RELEASE_SHIFT = 10, // a time constant of 1024 samples
};

void PlatShapeOutput(PlatOutputStage* stage, int16_t* samples, int count) {
    int32_t g = stage->limiterGain ? stage->limiterGain : LIMITER_UNITY;
    for (int i = 0; i < count; i++) {
        int32_t x = samples[i] * OUTPUT_GAIN_Q8 / 256;
        int32_t magnitude = x < 0 ? -x : x;
        int64_t y = int64_t(magnitude) * g >> 16;
        if (y > OUTPUT_LIMIT) {
            g = int32_t((int64_t(OUTPUT_LIMIT) << 16) / magnitude);
            y = int64_t(magnitude) * g >> 16;
        }
        samples[i] = int16_t(x < 0 ? -y : y);
        // Rounded up, so that the gain comes all the way back to unity.
        g += (LIMITER_UNITY - g + (1 << LIMITER_RELEASE_SHIFT) - 1) >> LIMITER_RELEASE_SHIFT;
    }
    stage->limiterGain = g;
}

static void PullQueued(int16_t* out, int samples, PlatWaveOut device);

static void PullSamples(int16_t* out, int samples, void* user) {
    PullQueued(out, samples, static_cast<PlatWaveOut>(user));
    PlatShapeOutput(&s_stage, out, samples);
}

static void PullQueued(int16_t* out, int samples, PlatWaveOut device) {
    PlatEnterLock(device->queueLock);
    for (;;) {
        PlatWaveHeader* header = device->head;
        if (!header) {
            std::memset(out, 0, size_t(samples) * sizeof(int16_t));
            break;
        }
        uint32_t left = (header->bufferLength - header->played) / 2;
        uint32_t n = left < uint32_t(samples) ? left : uint32_t(samples);
        if (n > 0) {
            std::memcpy(out, header->data + header->played, n * sizeof(int16_t));
            header->played += n * 2;
            out += n;
            samples -= int(n);
        }
        // A header with nothing left is done at once, even when no sample is wanted now.
        if (n == left) {
            // The notification may queue again, so it runs without the queue lock and the
            // pull goes on with whatever is queued when it returns.
            PlatWaveHeader* done = PopHead(device);
            PlatLeaveLock(device->queueLock);
            Notify(device, done);
            PlatEnterLock(device->queueLock);
        } else {
            break; // all that was wanted came from this header
        }
    }
    PlatLeaveLock(device->queueLock);
}

uint32_t PlatWaveOutDeviceCount(void) {
    const PlatBackend* backend = PlatGetBackend();
    return backend && backend->audioOpen && backend->audioClose ? 1 : 0;
}

static bool IsPlayableFormat(const PlatWaveFormat* f) {
    return f->formatTag == PLAT_WAVE_FORMAT_PCM && f->channels == 1 && f->bitsPerSample == 16 &&
           f->blockAlign == 2 && f->samplesPerSecond > 0 &&
           f->bytesPerSecond == f->samplesPerSecond * 2;
}

PlatWaveResult PlatWaveOutOpen(PlatWaveOut* device, uint32_t id, const PlatWaveFormat* format,
                               PlatWaveOutProc proc, uintptr_t instance) {
    if (!device || !format || !proc) return PLAT_WAVE_ERR_BAD_PARAM;
    *device = nullptr;
    if (id >= PlatWaveOutDeviceCount()) return PLAT_WAVE_ERR_NO_DEVICE;
    if (s_device.open) return PLAT_WAVE_ERR_IN_USE;
    if (!IsPlayableFormat(format)) return PLAT_WAVE_ERR_BAD_FORMAT;
    if (!s_device.queueLock) s_device.queueLock = PlatCreateLock();
    if (!s_device.notifyLock) s_device.notifyLock = PlatCreateLock();
    if (!s_device.queueLock || !s_device.notifyLock) return PLAT_WAVE_ERR_NO_DEVICE;
    s_device.proc = proc;
    s_device.instance = instance;
    s_device.head = s_device.tail = nullptr;
    s_device.open = true;
    s_stage = PlatOutputStage{};
    if (!PlatGetBackend()->audioOpen(format->samplesPerSecond, PullSamples, &s_device)) {
        s_device.open = false;
        return PLAT_WAVE_ERR_NO_DEVICE;
    }
    *device = &s_device;
    return PLAT_WAVE_OK;
}

PlatWaveResult PlatWaveOutPrepareHeader(PlatWaveOut device, PlatWaveHeader* header) {
    if (!IsOpenDevice(device)) return PLAT_WAVE_ERR_BAD_HANDLE;
    if (!header || !header->data) return PLAT_WAVE_ERR_BAD_PARAM;
    PlatEnterLock(device->queueLock);
    PlatWaveResult result = PLAT_WAVE_ERR_STILL_PLAYING;
    if (!(PlatAtomicLoad(&header->flags) & PLAT_WAVE_QUEUED)) {
        SetFlags(header, PLAT_WAVE_PREPARED, 0);
        result = PLAT_WAVE_OK;
    }
    PlatLeaveLock(device->queueLock);
    return result;
}

PlatWaveResult PlatWaveOutUnprepareHeader(PlatWaveOut device, PlatWaveHeader* header) {
    if (!IsOpenDevice(device)) return PLAT_WAVE_ERR_BAD_HANDLE;
    if (!header) return PLAT_WAVE_ERR_BAD_PARAM;
    PlatEnterLock(device->queueLock);
    PlatWaveResult result = PLAT_WAVE_ERR_STILL_PLAYING;
    if (!(PlatAtomicLoad(&header->flags) & PLAT_WAVE_QUEUED)) {
        SetFlags(header, 0, PLAT_WAVE_PREPARED);
        result = PLAT_WAVE_OK;
    }
    PlatLeaveLock(device->queueLock);
    return result;
}

// Puts a header at the end of the queue. Called with the queue lock held.
static PlatWaveResult Enqueue(PlatWaveOut device, PlatWaveHeader* header) {
    uint32_t flags = PlatAtomicLoad(&header->flags);
    if (!(flags & PLAT_WAVE_PREPARED)) return PLAT_WAVE_ERR_UNPREPARED;
    if (flags & PLAT_WAVE_QUEUED) return PLAT_WAVE_ERR_STILL_PLAYING;
    header->next = nullptr;
    header->played = 0;
    SetFlags(header, PLAT_WAVE_QUEUED, PLAT_WAVE_DONE);
    if (device->tail)
        device->tail->next = header;
    else
        device->head = header;
    device->tail = header;
    return PLAT_WAVE_OK;
}

PlatWaveResult PlatWaveOutWrite(PlatWaveOut device, PlatWaveHeader* header) {
    if (!IsOpenDevice(device)) return PLAT_WAVE_ERR_BAD_HANDLE;
    if (!header || !header->data) return PLAT_WAVE_ERR_BAD_PARAM;
    PlatEnterLock(device->queueLock);
    PlatWaveResult result = Enqueue(device, header);
    PlatLeaveLock(device->queueLock);
    return result;
}

PlatWaveResult PlatWaveOutReset(PlatWaveOut device) {
    if (!IsOpenDevice(device)) return PLAT_WAVE_ERR_BAD_HANDLE;
    // Holding the notification lock keeps the pull from notifying in between, so the
    // returned headers are notified in their queue order.
    PlatEnterLock(device->notifyLock);
    for (;;) {
        PlatEnterLock(device->queueLock);
        PlatWaveHeader* done = device->head ? PopHead(device) : nullptr;
        PlatLeaveLock(device->queueLock);
        if (!done) break;
        Notify(device, done);
    }
    PlatLeaveLock(device->notifyLock);
    return PLAT_WAVE_OK;
}

PlatWaveResult PlatWaveOutClose(PlatWaveOut device) {
    if (!IsOpenDevice(device)) return PLAT_WAVE_ERR_BAD_HANDLE;
    PlatEnterLock(device->queueLock);
    bool playing = device->head != nullptr;
    PlatLeaveLock(device->queueLock);
    if (playing) return PLAT_WAVE_ERR_STILL_PLAYING;
    // The backend waits for a pull in progress to end, so nothing runs on the audio thread
    // once this returns.
    PlatGetBackend()->audioClose();
    device->open = false;
    device->proc = nullptr;
    device->instance = 0;
    return PLAT_WAVE_OK;
}
