// The sample mixer: channels of 8-bit unsigned samples mixed into 16-bit mono.
#include <cstring>

#include "platform/plat_thread.h"
#include "zel/shell/services.h"
#include "zel/tracker/atrak.h"

// A failed check is shown with the condition's text and the caller goes on with its fallback.
#define ATRAK_CHECK(cond, text)                                                                    \
    ((cond) ? true : (QVReportAssertion(__FILE__, __LINE__, text), false))

// The rate constant of the step computation: periods are in units of 1/14317056 s per source
// byte for a base period of 4096.
static const int64_t ATRAK_PERIOD_CLOCK = 14317056;

AtrakMixer g_atrakMixer;

const int16_t g_atrakNotePeriods[ATRAK_NOTES] = {1712, 1616, 1524, 1440, 1356, 1280,
                                                 1208, 1140, 1076, 1016, 960,  907};

void atrakClearMixer(AtrakMixer* mixer) {
    std::memset(mixer, 0, sizeof *mixer);
}

AtrakChannel* getChannel(AtrakMixer* mixer, int32_t index) {
    int32_t channels = mixer->channels;
    if (!ATRAK_CHECK(index < channels, "index < channels")) return nullptr;
    if (index < 0 || index >= ATRAK_MAX_CHANNELS) return nullptr;
    return &mixer->channel[index];
}

void setSampleRate(AtrakChannel* channel, uint16_t rate) {
    if (!channel) return;
    uint16_t sps = rate;
    ATRAK_CHECK(sps > 0 && sps <= 44100, "sps > 0 && sps <= 44100");
    channel->sps = sps;
}

void setSample(AtrakChannel* channel, const uint8_t* start, const uint8_t* end,
               const uint8_t* loopStart, int32_t basePeriod) {
    if (!channel) return;
    uintptr_t startPtr = uintptr_t(start), endPtr = uintptr_t(end);
    uintptr_t loopStartPtr = uintptr_t(loopStart);
    // A reversed sample is taken as empty and a loop before the start as none, so that
    // playing never reads outside start..end.
    if (!ATRAK_CHECK(startPtr <= endPtr, "(long)startPtr <= (long)endPtr")) end = start;
    if (!ATRAK_CHECK(loopStartPtr == 0 || loopStartPtr >= startPtr,
                     "loopStartPtr == 0 || (long)loopStartPtr >= (long)startPtr")) {
        loopStart = nullptr;
    }
    channel->startPtr = start;
    channel->endPtr = end;
    channel->loopStartPtr = loopStart;
    channel->sampleBasePeriod = basePeriod;
}

void setVolume(AtrakChannel* channel, int16_t volume) {
    if (channel) PlatAtomicStore(&channel->volume, volume);
}

// Plays the channel's sample from offset on, within that sample's bounds; silent when the
// offset is not inside it.
static void _StartAt(AtrakChannel* channel, uintptr_t offset) {
    uintptr_t length = uintptr_t(channel->endPtr) - uintptr_t(channel->startPtr);
    if (uintptr_t(channel->startPtr) > uintptr_t(channel->endPtr) || offset >= length) {
        channel->currentPtr = nullptr;
        return;
    }
    const uint8_t* loop = channel->loopStartPtr;
    bool loops = loop && uintptr_t(loop) < uintptr_t(channel->endPtr);
    channel->currentPtr = channel->startPtr + offset;
    channel->playingEndPtr = channel->endPtr;
    channel->playingLoopPtr = loops ? loop : nullptr;
}

void playNote(AtrakChannel* channel, int32_t octave, int32_t note) {
    if (!channel) return;
    int32_t sampleBasePeriod = channel->sampleBasePeriod;
    if (!ATRAK_CHECK(sampleBasePeriod, "sampleBasePeriod")) {
        channel->currentPtr = nullptr;
        return;
    }
    // The check allows 16 notes but the table has 12; the others have no period.
    if (!ATRAK_CHECK(note >= 0 && note < 16, "note >= 0 && note < 16") || note >= ATRAK_NOTES) {
        return;
    }
    if (!ATRAK_CHECK(octave >= 1 && octave <= 9, "octave >= 1 && octave <= 9")) return;
    const int16_t* table = channel->notePeriods ? channel->notePeriods : g_atrakNotePeriods;
    playPeriod(channel, (int32_t(table[note]) * 16) >> octave);
}

void playPeriod(AtrakChannel* channel, int32_t period) {
    if (!channel) return;
    int32_t sampleBasePeriod = channel->sampleBasePeriod;
    if (!ATRAK_CHECK(sampleBasePeriod, "sampleBasePeriod")) {
        channel->currentPtr = nullptr;
        return;
    }
    setPeriod(channel, period);
    _StartAt(channel, 0);
    channel->previousValue = 0;
}

void setPeriod(AtrakChannel* channel, int32_t period) {
    if (!channel) return;
    int64_t x = (int64_t(channel->sampleBasePeriod) * period) >> 12;
    int32_t divisor = channel->sps >> 5;
    // No rate at all (x = 0), a negative one, or a channel without an output rate: the
    // channel keeps its pitch.
    if (x <= 0 || divisor == 0) return;
    // The quotient times 1024 exceeds 32 bits for the highest rates; the step itself never
    // does (at most 21278179).
    channel->period = period;
    channel->step = int32_t(((ATRAK_PERIOD_CLOCK / x) * 1024) / divisor);
}

void setSampleOffset(AtrakChannel* channel, uint32_t offset) {
    if (!channel) return;
    uintptr_t length = uintptr_t(channel->endPtr) - uintptr_t(channel->startPtr);
    if (uintptr_t(channel->startPtr) <= uintptr_t(channel->endPtr) && offset < length) {
        _StartAt(channel, offset);
    }
}

void stopChannel(AtrakChannel* channel) {
    if (channel) channel->currentPtr = nullptr;
}

void stopAllChannels(AtrakMixer* mixer) {
    for (AtrakChannel& channel : mixer->channel)
        channel.currentPtr = nullptr;
}

void resetMixer(AtrakMixer* mixer, int32_t count) {
    // Only 32 records exist, whatever a module asks for.
    mixer->channels = count < 0 ? 0 : count > ATRAK_MAX_CHANNELS ? ATRAK_MAX_CHANNELS : count;
    for (AtrakChannel& channel : mixer->channel) {
        std::memset(&channel, 0, sizeof channel);
        if (mixer->sps) setSampleRate(&channel, mixer->sps);
        channel.notePeriods = g_atrakNotePeriods;
    }
}

void setMixerRate(AtrakMixer* mixer, uint16_t rate) {
    mixer->sps = rate;
    for (AtrakChannel& channel : mixer->channel) {
        setSampleRate(&channel, rate);
        channel.notePeriods = g_atrakNotePeriods;
    }
}

void setTickCallback(AtrakMixer* mixer, AtrakTickCallback callback, void* user) {
    mixer->tickCallback = callback;
    mixer->tickUser = user;
    mixer->samplesUntilTick = 0;
    mixer->samplesSinceTick = 0;
}

void renderSamples(AtrakMixer* mixer, int16_t* outPtr, int32_t outSamples) {
    bool ok = ATRAK_CHECK(outSamples > 0, "outSamples > 0");
    ok = ATRAK_CHECK(outPtr, "outPtr") && ok;
    if (!ok) return;
    while (outSamples > 0) {
        // A callback may remove itself; the rest is then mixed without ticks.
        if (!mixer->tickCallback) {
            playInterpolatedMono(mixer, outPtr, outSamples);
            return;
        }
        if (mixer->samplesUntilTick <= 0) {
            int32_t next = mixer->tickCallback(mixer, mixer->tickUser, mixer->samplesSinceTick);
            // A callback asking for no samples would stall the render; it gets one.
            mixer->samplesUntilTick = next > 0 ? next : 1;
            mixer->samplesSinceTick = 0;
            continue;
        }
        int32_t n = outSamples < mixer->samplesUntilTick ? outSamples : mixer->samplesUntilTick;
        playInterpolatedMono(mixer, outPtr, n);
        mixer->samplesUntilTick -= n;
        mixer->samplesSinceTick += n;
        outPtr += n;
        outSamples -= n;
    }
}

// Moves the channel on by one output sample's step, looping or falling silent at the end.
static inline void _AdvanceChannel(AtrakChannel* c, int32_t s) {
    c->fraction += c->step;
    if (c->fraction < 65536) return;
    c->previousValue = s;
    uintptr_t advance = uintptr_t(c->fraction >> 16);
    c->fraction &= 0xFFFF;
    if (advance < uintptr_t(c->playingEndPtr - c->currentPtr)) {
        c->currentPtr += advance;
        return;
    }
    // Looped samples restart exactly at the loop start; the overshoot is dropped.
    c->currentPtr = c->playingLoopPtr;
}

void playInterpolatedMono(AtrakMixer* mixer, int16_t* out, int32_t count) {
    int32_t channels = mixer->channels;
    ATRAK_CHECK(channels >= 0 && channels <= 32, "channels >= 0 && channels <= 32");
    if (channels > ATRAK_MAX_CHANNELS) channels = ATRAK_MAX_CHANNELS;
    if (channels < 1) {
        std::memset(out, 0, size_t(count > 0 ? count : 0) * sizeof *out);
        return;
    }
    int32_t scale = 256 / channels;
    for (int32_t i = 0; i < count; ++i) {
        int32_t acc = 0;
        for (int32_t k = 0; k < channels; ++k) {
            AtrakChannel* channelPtr = &mixer->channel[k];
            if (!channelPtr->currentPtr) continue;
            // A playing position lies inside the sample being played. (A fixed lowest address
            // would say nothing where data may sit anywhere from address 0, as in wasm.)
            if (!ATRAK_CHECK(uintptr_t(channelPtr->currentPtr) <
                                 uintptr_t(channelPtr->playingEndPtr),
                             "channelPtr->currentPtr < channelPtr->playingEndPtr")) {
                channelPtr->currentPtr = nullptr; // reported once, then treated as silent
                continue;
            }
            int32_t s = (int32_t(*channelPtr->currentPtr) - 128) *
                        int32_t(PlatAtomicLoad(&channelPtr->volume));
            acc += (3 * s + channelPtr->previousValue) / 4;
            _AdvanceChannel(channelPtr, s);
        }
        int32_t v = (acc * scale) >> 6;
        out[i] = int16_t(v > 32767 ? 32767 : v < -32767 ? -32767 : v);
    }
}
