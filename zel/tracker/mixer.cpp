// The sample mixer: channels of 8-bit unsigned samples mixed into 16-bit mono.
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/plat_thread.h"
#include "zel/core/services.h"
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

void AtrakClearMixer(AtrakMixer* mixer) {
    std::memset(mixer, 0, sizeof *mixer);
}

bool AtrakCreateMixerLock(AtrakMixer* mixer) {
    if (!mixer->lock) mixer->lock = PlatCreateLock();
    return mixer->lock != nullptr;
}

void AtrakDeleteMixerLock(AtrakMixer* mixer) {
    PlatDeleteLock(mixer->lock);
    mixer->lock = nullptr;
}

void AtrakEnterMixerLock(AtrakMixer* mixer) {
    if (mixer) PlatEnterLock(mixer->lock);
}

void AtrakLeaveMixerLock(AtrakMixer* mixer) {
    if (mixer) PlatLeaveLock(mixer->lock);
}

AtrakChannel* AtrakGetChannel(AtrakMixer* mixer, int32_t index) {
    int32_t channels = mixer->channels;
    if (!ATRAK_CHECK(index < channels, "index < channels")) return nullptr;
    if (index < 0 || index >= ATRAK_MAX_CHANNELS) return nullptr;
    return &mixer->channel[index];
}

void AtrakSetSampleRate(AtrakChannel* channel, uint16_t rate) {
    if (!channel) return;
    uint16_t sps = rate;
    ATRAK_CHECK(sps > 0 && sps <= 44100, "sps > 0 && sps <= 44100");
    channel->sps = sps;
}

void AtrakSetSample(AtrakChannel* channel, const uint8_t* start, const uint8_t* end,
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

void AtrakSetVolume(AtrakChannel* channel, int16_t volume) {
    if (channel) PlatAtomicStore(&channel->volume, volume);
}

// Plays the channel's sample from offset on, within that sample's bounds; silent when the
// offset is not inside it.
static void StartAt(AtrakChannel* channel, uintptr_t offset) {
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

void AtrakPlayNote(AtrakChannel* channel, int32_t octave, int32_t note) {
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
    AtrakPlayPeriod(channel, (int32_t(table[note]) * 16) >> octave);
}

void AtrakPlayPeriod(AtrakChannel* channel, int32_t period) {
    if (!channel) return;
    int32_t sampleBasePeriod = channel->sampleBasePeriod;
    if (!ATRAK_CHECK(sampleBasePeriod, "sampleBasePeriod")) {
        channel->currentPtr = nullptr;
        return;
    }
    AtrakSetPeriod(channel, period);
    StartAt(channel, 0);
    channel->previousValue = 0;
}

void AtrakSetPeriod(AtrakChannel* channel, int32_t period) {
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

void AtrakSetSampleOffset(AtrakChannel* channel, uint32_t offset) {
    if (!channel) return;
    uintptr_t length = uintptr_t(channel->endPtr) - uintptr_t(channel->startPtr);
    if (uintptr_t(channel->startPtr) <= uintptr_t(channel->endPtr) && offset < length) {
        StartAt(channel, offset);
    }
}

void AtrakStopChannel(AtrakChannel* channel) {
    if (channel) channel->currentPtr = nullptr;
}

void AtrakStopAllChannels(AtrakMixer* mixer) {
    for (AtrakChannel& channel : mixer->channel)
        channel.currentPtr = nullptr;
}

void AtrakResetMixer(AtrakMixer* mixer, int32_t count) {
    // Only 32 records exist, whatever a module asks for.
    mixer->channels = count < 0 ? 0 : count > ATRAK_MAX_CHANNELS ? ATRAK_MAX_CHANNELS : count;
    for (AtrakChannel& channel : mixer->channel) {
        std::memset(&channel, 0, sizeof channel);
        if (mixer->sps) AtrakSetSampleRate(&channel, mixer->sps);
        channel.notePeriods = g_atrakNotePeriods;
    }
}

void AtrakSetMixerRate(AtrakMixer* mixer, uint16_t rate) {
    mixer->sps = rate;
    for (AtrakChannel& channel : mixer->channel) {
        AtrakSetSampleRate(&channel, rate);
        channel.notePeriods = g_atrakNotePeriods;
    }
}

void AtrakSetTickCallback(AtrakMixer* mixer, AtrakTickCallback callback, void* user) {
    mixer->tickCallback = callback;
    mixer->tickUser = user;
    mixer->samplesUntilTick = 0;
    mixer->samplesSinceTick = 0;
}

void AtrakRenderSamples(AtrakMixer* mixer, int16_t* outPtr, int32_t outSamples) {
    bool ok = ATRAK_CHECK(outSamples > 0, "outSamples > 0");
    ok = ATRAK_CHECK(outPtr, "outPtr") && ok;
    if (!ok) return;
    while (outSamples > 0) {
        // A callback may remove itself; the rest is then mixed without ticks.
        if (!mixer->tickCallback) {
            AtrakPlayInterpolatedMono(mixer, outPtr, outSamples);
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
        AtrakPlayInterpolatedMono(mixer, outPtr, n);
        mixer->samplesUntilTick -= n;
        mixer->samplesSinceTick += n;
        outPtr += n;
        outSamples -= n;
    }
}

enum { ATRAK_MIX_BLOCK = 1024 };

// The channel's position of play or loop start, unless it lies outside the sample being
// played (reported once, and the channel then falls silent). A fixed lowest address would
// say nothing where data may sit anywhere from address 0, as in wasm.
static const uint8_t* CheckedPlayPointer(const AtrakChannel* c, const uint8_t* p) {
    if (p && !ATRAK_CHECK(uintptr_t(p) < uintptr_t(c->playingEndPtr),
                          "channelPtr->currentPtr < channelPtr->playingEndPtr"))
        return nullptr;
    return p;
}

// How many more output samples the channel can take before one would step onto or past its
// end: those may advance without looking at the end.
static inline int32_t SamplesBeforeEnd(const uint8_t* p, const uint8_t* end, int32_t fraction,
                                       int32_t step, int32_t count) {
    if (step <= 0) return count;
    // The sample that reaches the end is the first with fraction + j x step >= left x 65536.
    int64_t left = (int64_t(end - p) << 16) - fraction - 1;
    if (left < 0) return 0; // a position already past the end
    // Mostly the whole block fits, which a multiplication shows without a division.
    if (left >= int64_t(count) * step) return count;
    return int32_t(left <= INT32_MAX ? int32_t(left) / step : left / step);
}

// The share of a sample at a byte whose value is a, the byte passed before it being b:
// (3 (a - 128) v + (b - 128) v) / 4, with one multiplication. 3a + b - 512 and the volume
// both fit 16 bits, which lets the loops below multiply eight at a time in vector registers.
static inline __attribute__((always_inline)) int32_t Share(int32_t a, int32_t b, int16_t volume) {
    return int32_t(int16_t(3 * a + b - 512)) * volume / 4;
}

// The loops over bytes in order below run 32 at a time as far as they can and then one by one:
// -O2 lets the vectorizer take a loop only when no remainder is left for scalar code, and 32
// bytes fill a vector register of the widest kind the mixer uses.
enum { ATRAK_VECTOR_GROUP = 32 };

// share[j] for the bytes b[0..count-1], each after the one before it.
static inline __attribute__((always_inline)) void
Shares(const uint8_t* __restrict b, int32_t* __restrict share, int32_t count, int16_t volume) {
    int32_t grouped = count & ~int32_t(ATRAK_VECTOR_GROUP - 1);
    for (int32_t j = 0; j < grouped; ++j)
        share[j] = Share(b[j], b[j - 1], volume);
    if (grouped == count) return;
    if (grouped == 0) {
        for (int32_t j = 0; j < count; ++j)
            share[j] = Share(b[j], b[j - 1], volume);
        return;
    }
    // The rest as one more group ending at the last, over shares already worked out: each is
    // written again with the same value.
    const uint8_t* tail = b + count - ATRAK_VECTOR_GROUP;
    int32_t* to = share + count - ATRAK_VECTOR_GROUP;
    for (int32_t j = 0; j < ATRAK_VECTOR_GROUP; ++j)
        to[j] = Share(tail[j], tail[j - 1], volume);
}

// The same shares added into acc.
static inline __attribute__((always_inline)) void
AddShares(const uint8_t* __restrict b, int32_t* __restrict acc, int32_t count, int16_t volume) {
    int32_t grouped = count & ~int32_t(ATRAK_VECTOR_GROUP - 1);
    for (int32_t j = 0; j < grouped; ++j)
        acc[j] += Share(b[j], b[j - 1], volume);
    for (int32_t j = grouped; j < count; ++j)
        acc[j] += Share(b[j], b[j - 1], volume);
}

// sum[j] += added[(position + j x step) >> 16] for j below count, the step below one byte;
// returns the position after them.
static inline __attribute__((always_inline)) uint32_t
Spread(const int32_t* added, int32_t* sum, int32_t count, uint32_t position, uint32_t step) {
    const uint32_t step2 = 2 * step, step3 = 3 * step;
    int32_t* const end = sum + count;
    for (int32_t fours = count / 4; fours > 0; --fours, sum += 4, position += 4 * step) {
        sum[0] += added[position >> 16];
        sum[1] += added[(position + step) >> 16];
        sum[2] += added[(position + step2) >> 16];
        sum[3] += added[(position + step3) >> 16];
    }
    for (; sum < end; ++sum, position += step)
        *sum += added[position >> 16];
    return position;
}

// Slower than the output, over count samples that pass no end: the position passes at most
// one byte per sample, so a sample at byte k of the stretch adds (3 s(k) + s(k - 1)) / 4, the
// previous value standing in for s(-1). Those are worked out once per byte rather than once
// per sample, into added, and then spread over the samples.
static inline __attribute__((always_inline)) void SlowShares(const uint8_t* p, int32_t* added,
                                                             int32_t count, uint32_t fraction,
                                                             uint32_t step, int32_t previous,
                                                             int16_t volume) {
    uint32_t last = (fraction + uint32_t(count - 1) * step) >> 16;
    added[0] = (3 * (int32_t(p[0]) - 128) * volume + previous) / 4;
    Shares(p + 1, added + 1, int32_t(last), volume);
}

// Faster than the output, over count samples that pass no end: every sample passes a byte, so
// each one's byte is the next one's previous. The bytes are gathered first (bytes[0..count-1])
// and then mixed in order.
static inline __attribute__((always_inline)) void
FastMix(const uint8_t* bytes, int32_t* acc, int32_t count, int32_t previous, int16_t volume) {
    acc[0] += (3 * (int32_t(bytes[0]) - 128) * volume + previous) / 4;
    AddShares(bytes + 1, acc + 1, count - 1, volume);
}

// The byte of each sample from i on, from position on; returns the position after them.
static inline __attribute__((always_inline)) uint64_t Gather(const uint8_t* p, uint8_t* bytes,
                                                             int32_t i, int32_t count,
                                                             uint64_t position, uint32_t step) {
    for (; i < count; ++i, position += step)
        bytes[i] = p[position >> 16];
    return position;
}

// The block scaled to the output and clamped. Groups of a fixed eight let the compiler move
// them in vector registers; the rest go one by one.
static inline int16_t Scaled(int32_t sum, int32_t scale) {
    int32_t v = (sum * scale) >> 6;
    return int16_t(v > 32767 ? 32767 : v < -32767 ? -32767 : v);
}

static void StoreScaled(int16_t* out, const int32_t* acc, int32_t scale, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (int32_t j = 0; j < 8; ++j)
            out[i + j] = Scaled(acc[i + j], scale);
    for (; i < count; ++i)
        out[i] = Scaled(acc[i], scale);
}

// The two kinds of stretch, and the block's store, with the instructions every x86-64 has, or
// with the wider ones of the machine at hand (ChooseStretches). Each returns the position reached:
// the slow one in bytes from p (high half) and the fraction, the fast one as bytes times 65536 plus
// the fraction.
struct AtrakStretches {
    uint32_t (*slow)(const uint8_t* p, int32_t* acc, int32_t count, uint32_t fraction,
                     uint32_t step, int32_t previous, int16_t volume);
    // The sample's bytes end at end, which the stretch does not reach.
    uint64_t (*fast)(const uint8_t* p, const uint8_t* end, int32_t* acc, int32_t count,
                     uint32_t fraction, uint32_t step, int32_t previous, int16_t volume);
    void (*store)(int16_t* out, const int32_t* acc, int32_t scale, int32_t count);
};

static uint32_t MixSlow(const uint8_t* p, int32_t* acc, int32_t count, uint32_t fraction,
                        uint32_t step, int32_t previous, int16_t volume) {
    int32_t added[ATRAK_MIX_BLOCK + 1];
    SlowShares(p, added, count, fraction, step, previous, volume);
    return Spread(added, acc, count, fraction, step);
}

static uint64_t MixFast(const uint8_t* p, const uint8_t*, int32_t* acc, int32_t count,
                        uint32_t fraction, uint32_t step, int32_t previous, int16_t volume) {
    uint8_t bytes[ATRAK_MIX_BLOCK];
    uint64_t position = Gather(p, bytes, 0, count, fraction, step);
    FastMix(bytes, acc, count, previous, volume);
    return position;
}

#if defined(__x86_64__) && defined(__GNUC__)
// With AVX2 the loops above run eight words to a register, and the spread takes eight samples
// at a time: their bytes lie among eight consecutive entries from the first one's, so one load
// and a permutation of its lanes fetch them. The rest of the mixer is SSE code, which is slow
// while the registers' upper halves are in use: they are cleared before going back to it.
__attribute__((target("avx2"))) static uint32_t MixSlowAvx2(const uint8_t* p, int32_t* acc,
                                                            int32_t count, uint32_t fraction,
                                                            uint32_t step, int32_t previous,
                                                            int16_t volume) {
    // Room for eight entries past the last, which the spread may load but never adds.
    int32_t added[ATRAK_MIX_BLOCK + 8];
    SlowShares(p, added, count, fraction, step, previous, volume);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i advance = _mm256_set1_epi32(int32_t(8 * step));
    __m256i at = _mm256_add_epi32(_mm256_set1_epi32(int32_t(fraction)),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int32_t(step))));
    int32_t j = 0;
    for (; j + 8 <= count; j += 8, at = _mm256_add_epi32(at, advance)) {
        __m256i byte = _mm256_srli_epi32(at, 16);
        int32_t first = _mm_cvtsi128_si32(_mm256_castsi256_si128(byte));
        __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(added + first));
        __m256i pick = _mm256_sub_epi32(byte, _mm256_set1_epi32(first));
        __m256i* to = reinterpret_cast<__m256i*>(acc + j);
        _mm256_storeu_si256(
            to, _mm256_add_epi32(_mm256_loadu_si256(to), _mm256_permutevar8x32_epi32(near, pick)));
    }
    uint32_t position = Spread(added, acc + j, count - j, fraction + uint32_t(j) * step, step);
    _mm256_zeroupper();
    return position;
}

// Below two bytes a sample, eight samples' bytes lie within sixteen from the first one's: one
// load and a shuffle of its bytes fetch them, where those sixteen lie inside the sample; below
// four bytes, four samples' bytes do.
__attribute__((target("avx2"))) static uint64_t MixFastAvx2(const uint8_t* p, const uint8_t* end,
                                                            int32_t* acc, int32_t count,
                                                            uint32_t fraction, uint32_t step,
                                                            int32_t previous, int16_t volume) {
    uint8_t bytes[ATRAK_MIX_BLOCK];
    uint64_t position = fraction;
    int32_t i = 0;
    const uint64_t room = uint64_t(end - p);
    const __m128i low = _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(int32_t(step)));
    if (step < 2 * 65536) {
        const __m128i high = _mm_add_epi32(low, _mm_set1_epi32(int32_t(4 * step)));
        for (; i + 8 <= count && (position >> 16) + 16 <= room; i += 8, position += 8 * step) {
            __m128i part = _mm_set1_epi32(int32_t(position & 0xFFFF));
            __m128i pick = _mm_packus_epi32(_mm_srli_epi32(_mm_add_epi32(part, low), 16),
                                            _mm_srli_epi32(_mm_add_epi32(part, high), 16));
            __m128i near = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (position >> 16)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + i),
                             _mm_shuffle_epi8(near, _mm_packus_epi16(pick, pick)));
        }
    } else if (step < 4 * 65536) {
        // Below four bytes a sample, four samples' bytes lie within sixteen.
        for (; i + 4 <= count && (position >> 16) + 16 <= room; i += 4, position += 4 * step) {
            __m128i part = _mm_set1_epi32(int32_t(position & 0xFFFF));
            __m128i pick = _mm_srli_epi32(_mm_add_epi32(part, low), 16);
            pick = _mm_packus_epi32(pick, pick);
            __m128i near = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (position >> 16)));
            int32_t four = _mm_cvtsi128_si32(_mm_shuffle_epi8(near, _mm_packus_epi16(pick, pick)));
            std::memcpy(bytes + i, &four, sizeof four);
        }
    }
    position = Gather(p, bytes, i, count, position, step);
    // The shares: in groups of 32 as far as they go, then of eight, then one by one.
    acc[0] += (3 * (int32_t(bytes[0]) - 128) * volume + previous) / 4;
    const uint8_t* b = bytes + 1;
    int32_t* sum = acc + 1;
    int32_t n = count - 1, grouped = n & ~int32_t(ATRAK_VECTOR_GROUP - 1);
    for (int32_t j = 0; j < grouped; ++j)
        sum[j] += Share(b[j], b[j - 1], volume);
    const __m256i times = _mm256_set1_epi32(volume), silence = _mm256_set1_epi32(512);
    for (; grouped + 8 <= n; grouped += 8) {
        __m256i at =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + grouped)));
        __m256i before = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + grouped - 1)));
        __m256i x = _mm256_add_epi32(_mm256_add_epi32(at, _mm256_add_epi32(at, at)), before);
        __m256i share = _mm256_mullo_epi32(_mm256_sub_epi32(x, silence), times);
        // divided by 4, rounded toward zero as the division of the shares above
        share = _mm256_srai_epi32(
            _mm256_add_epi32(share, _mm256_srli_epi32(_mm256_srai_epi32(share, 31), 30)), 2);
        __m256i* to = reinterpret_cast<__m256i*>(sum + grouped);
        _mm256_storeu_si256(to, _mm256_add_epi32(_mm256_loadu_si256(to), share));
    }
    for (int32_t j = grouped; j < n; ++j)
        sum[j] += Share(b[j], b[j - 1], volume);
    _mm256_zeroupper();
    return position;
}

// Sixteen samples at a time: multiplied, shifted and clamped in 32 bits, then packed.
__attribute__((target("avx2"))) static void StoreScaledAvx2(int16_t* out, const int32_t* acc,
                                                            int32_t scale, int32_t count) {
    const __m256i times = _mm256_set1_epi32(scale), least = _mm256_set1_epi32(-32767),
                  most = _mm256_set1_epi32(32767);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i + 8));
        a = _mm256_srai_epi32(_mm256_mullo_epi32(a, times), 6);
        b = _mm256_srai_epi32(_mm256_mullo_epi32(b, times), 6);
        a = _mm256_min_epi32(_mm256_max_epi32(a, least), most);
        b = _mm256_min_epi32(_mm256_max_epi32(b, least), most);
        // the packing takes the two registers' halves in turn: put them back in order
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
    }
    for (; i < count; ++i)
        out[i] = Scaled(acc[i], scale);
    _mm256_zeroupper();
}

static AtrakStretches ChooseStretches(void) {
    if (__builtin_cpu_supports("avx2"))
        return AtrakStretches{MixSlowAvx2, MixFastAvx2, StoreScaledAvx2};
    return AtrakStretches{MixSlow, MixFast, StoreScaled};
}
#else
static AtrakStretches ChooseStretches(void) {
    return AtrakStretches{MixSlow, MixFast, StoreScaled};
}
#endif

// Adds count samples of one channel into acc, voice by voice: between its end checks, as many
// samples as it takes to get near its end or loop point go through a loop with neither.
// Each sample adds (3 s + previous) / 4, s the source byte times the volume, and moves the
// position on by the step; when the position passes a byte, s becomes the previous value.
// Stepping onto or past the end restarts a looped sample at its loop start, the overshoot
// dropped, and silences any other.
void AtrakUsePlainMixing(AtrakMixer* mixer, bool plain) {
    mixer->plainMixing = plain ? 1 : 0;
}

static void MixChannel(AtrakChannel* c, int32_t* acc, int32_t count,
                       const AtrakStretches& stretches) {
    const uint8_t* p = c->currentPtr;
    const uint8_t* end = c->playingEndPtr;
    int32_t fraction = c->fraction, step = c->step, previous = c->previousValue;
    const int16_t volume = PlatAtomicLoad(&c->volume);
    int32_t i = 0;
    while (p && i < count) {
        int32_t run = i + SamplesBeforeEnd(p, end, fraction, step, count - i);
        if (volume == 0 && previous == 0) {
            // Silent: every s is 0 and so stays the previous value; only the position moves.
            int64_t moved = int64_t(fraction) + int64_t(run - i) * step;
            p += moved >> 16;
            fraction = int32_t(moved & 0xFFFF);
            i = run;
        } else if (step < 65536 && run > i) {
            uint32_t position = stretches.slow(p, acc + i, run - i, uint32_t(fraction),
                                               uint32_t(step), previous, volume);
            i = run;
            uint32_t moved = position >> 16;
            // The previous value is that of the last byte passed, if the stretch passed one.
            if (moved > 0) previous = (int32_t(p[moved - 1]) - 128) * volume;
            p += moved;
            fraction = int32_t(position & 0xFFFF);
        } else if (run > i) {
            uint64_t position = stretches.fast(p, end, acc + i, run - i, uint32_t(fraction),
                                               uint32_t(step), previous, volume);
            previous = (int32_t(p[(position - uint64_t(step)) >> 16]) - 128) * volume;
            i = run;
            p += position >> 16;
            fraction = int32_t(position & 0xFFFF);
        }
        if (i == count) break;
        // The sample that reaches the end.
        int32_t s = (int32_t(*p) - 128) * volume;
        acc[i++] += (3 * s + previous) / 4;
        fraction += step;
        if (fraction >= 65536) {
            previous = s;
            uintptr_t advance = uintptr_t(fraction >> 16);
            fraction &= 0xFFFF;
            if (advance < uintptr_t(end - p))
                p += advance;
            else
                p = CheckedPlayPointer(c, c->playingLoopPtr);
        }
    }
    c->currentPtr = p;
    c->fraction = fraction;
    c->previousValue = previous;
}

void AtrakPlayInterpolatedMono(AtrakMixer* mixer, int16_t* out, int32_t count) {
    int32_t channels = mixer->channels;
    ATRAK_CHECK(channels >= 0 && channels <= 32, "channels >= 0 && channels <= 32");
    if (channels > ATRAK_MAX_CHANNELS) channels = ATRAK_MAX_CHANNELS;
    if (channels < 1) {
        std::memset(out, 0, size_t(count > 0 ? count : 0) * sizeof *out);
        return;
    }
    int32_t scale = 256 / channels;
    static const AtrakStretches chosen = ChooseStretches();
    const AtrakStretches stretches =
        mixer->plainMixing ? AtrakStretches{MixSlow, MixFast, StoreScaled} : chosen;
    int32_t acc[ATRAK_MIX_BLOCK];
    for (int32_t done = 0; done < count; done += ATRAK_MIX_BLOCK) {
        int32_t n = count - done < ATRAK_MIX_BLOCK ? count - done : int32_t(ATRAK_MIX_BLOCK);
        std::memset(acc, 0, size_t(n) * sizeof acc[0]);
        for (int32_t k = 0; k < channels; ++k) {
            AtrakChannel* c = &mixer->channel[k];
            // Silent channels cost nothing.
            if (!c->currentPtr) continue;
            c->currentPtr = CheckedPlayPointer(c, c->currentPtr);
            if (c->currentPtr) MixChannel(c, acc, n, stretches);
        }
        stretches.store(out + done, acc, scale, n);
    }
}
