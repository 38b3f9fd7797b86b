// The sound buffer: a ring of segments, one played every 40 ms.
#include "zel/audio/sound_buffer.h"
#include "resources/zel_ids.h"

#include <cstring>

#include "platform/plat_audio.h"
#include "platform/plat_heap.h"
#include "platform/plat_time.h"
#include "zel/audio/sound_effects.h"
#include "zel/core/qv_status.h"
#include "zel/core/services.h"

enum {
    QV_DEFAULT_SEGMENTS = 100,
    QV_SOUND_STEP = QV_SOUND_STEP_MS / 10, // 10 ms units between steps
};

QVSoundBuffer g_qvSoundBuffer = {nullptr, QV_DEFAULT_SEGMENTS, 0, 0, 0, 0};

void QVResetSoundBuffer(void) {
    PlatFree(g_qvSoundBuffer.ring);
    g_qvSoundBuffer = QVSoundBuffer{nullptr, QV_DEFAULT_SEGMENTS, 0, 0, 0, 0};
}

void QVSetPromptSound(bool prompt) {
    g_qvSoundBuffer.prompt = prompt ? 1 : 0;
}

int16_t QVSetSoundBufferLength(int16_t segments) {
    PlatFree(g_qvSoundBuffer.ring);
    g_qvSoundBuffer.ring = nullptr;
    // segmentCount keeps its old value here and on failure, so it does not become 0.
    if (segments == 0) return 1;
    // A negative length asks for more memory than there is.
    SoundNote* ring = segments > 0
                          ? static_cast<SoundNote*>(PlatAlloc(size_t(segments) * sizeof(SoundNote)))
                          : nullptr;
    if (!ring) {
        QVDebugLog(1, "QVSetSoundBufferLength: failed to create sound buffer of %hd segments",
                   segments);
        return QV_ERR_NO_MEMORY;
    }
    g_qvSoundBuffer.ring = ring;
    QVDebugLog(1, "QVSetSoundBufferLength: sound buffer of %hd segments created at %lx", segments,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ring)));
    // Must be set before the clear, which takes the number of bytes to zero from it.
    g_qvSoundBuffer.segmentCount = segments;
    QVClearSoundBuffer();
    return 0;
}

int16_t QVClearSoundBuffer(void) {
    QVSoundBuffer* b = &g_qvSoundBuffer;
    if (!b->ring) return 0;
    b->soundBufferPosition = 0;
    QVDebugLog(1, "QVSetSoundBufferLength: clearing sound buffer at %lx",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(b->ring)));
    std::memset(b->ring, 0, size_t(b->segmentCount) * sizeof(SoundNote));
    return 0;
}

int16_t QVQueueSoundNotes(const SoundNote* notes, int32_t count, int32_t offset) {
    QVSoundBuffer* b = &g_qvSoundBuffer;
    // Notes go into the present or the future only; a negative offset would land before
    // the ring.
    if (!b->ring || !notes || count <= 0 || offset < 0) return 0;
    // Added in 64 bits so that a large offset cannot overflow, then wrapped: position 98 plus
    // offset 5 in 100 segments gives index 3.
    int32_t index = int32_t((int64_t(b->soundBufferPosition) + offset) % b->segmentCount);
    for (int32_t i = 0; i < count; ++i) {
        SoundNote* segment = &b->ring[index];
        // On equal priority the note queued earlier stays. Empty segments have priority 0, so a
        // note needs at least 1 to be stored.
        if (notes[i].priority > segment->priority) *segment = notes[i];
        index = index + 1 == b->segmentCount ? 0 : index + 1;
    }
    return 0;
}

// A step before its time: on an output that holds only a few milliseconds of sound (the
// desktop's), the wait for the next 40 ms step would be most of the time between a tap and
// its sound, so a note that finds the last step silent is played at once and the steps go on
// from it. Notes close behind a sounding one still wait for their step, so that of two notes
// in one step the one of higher priority is heard, as ever.
static bool StepEarly(const QVSoundBuffer* b) {
    return b->prompt && !b->lastStepSounded && b->ring && b->ring[b->soundBufferPosition].note > 0;
}

int16_t QVRunSound(void) {
    QVSoundBuffer* b = &g_qvSoundBuffer;
    uint32_t now = PlatGetTickCount() / 10;
    if (now < b->lastSoundStep + QV_SOUND_STEP && !StepEarly(b)) return 0;
    // One segment per step, however long the gap: late steps do not catch up.
    b->lastSoundStep = now;
    if (!b->ring) return 0;
    SoundNote* segment = &b->ring[b->soundBufferPosition];
    b->lastStepSounded = segment->note > 0 ? 1 : 0;
    if (segment->note > 0) {
        QVDebugLog(1, "RunSound: new note(%hd,%hd)", short(segment->note), short(segment->value));
        uint16_t id = uint16_t(segment->note);
        if (id >= QV_EFFECT_WAVE) QVStartEffectSample(id - QV_EFFECT_WAVE);
    }
    *segment = SoundNote{0, 0, 0};
    b->soundBufferPosition += 1;
    if (b->soundBufferPosition >= b->segmentCount) b->soundBufferPosition = 0;
    return 0;
}
