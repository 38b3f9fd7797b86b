// The expander of the engine's three-stream compressed format.
//
// The program's own resources are always sound, but the expander is also what reads any
// blob set or image handed to it, so every stream read and every output write is bounded:
// a damaged stream stops the expansion instead of reading or writing out of bounds.
#include "zel/graphics/decompress.h"

#include <cstring>

#include "zel/core/services.h"
#include "zel/graphics/decompress_steps.h"
#include "zel/graphics/moves.h"

// One stream of the three: the next byte to read and the end it may not pass. The end is
// the stream's declared end or the end of the source, whichever comes first.
struct DecompressStream {
    uint64_t pos;
    uint64_t end;
};

// How many of the caller's output bytes the fast steps keep a copy of at a time (see Window),
// and the width of their moves.
enum : uint32_t { DECOMPRESS_WINDOW = 2048, DECOMPRESS_MOVE = 16 };

// The positions of one expansion.
struct DecompressState {
    const uint8_t* source;
    DecompressStream act, ins, dat;
    uint8_t* output;
    uint32_t out;   // next output byte
    uint32_t limit; // the output may not reach this position
    // the caller's bytes of output positions base to windowEnd (see Window), and room for a
    // move's worth past them, which Window reads
    uint32_t base, windowEnd;
    uint8_t window[DECOMPRESS_WINDOW + DECOMPRESS_MOVE];
};

static uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

static uint64_t Within(uint64_t end, uint32_t sourceSize) {
    return end < sourceSize ? end : sourceSize;
}

static bool Take(DecompressState* st, DecompressStream* stream, uint8_t* value) {
    if (stream->pos >= stream->end) return false;
    *value = st->source[stream->pos++];
    return true;
}

// n copies of v, in the moves QVMoveBytes makes.
static inline void Set(uint8_t* d, uint8_t v, uint32_t n) {
    uint8_t pattern[16];
    std::memset(pattern, v, sizeof pattern);
    if (n >= 16) {
        uint32_t i = 0;
        for (; i + 16 <= n; i += 16)
            std::memcpy(d + i, pattern, 16);
        if (i < n) std::memcpy(d + n - 16, pattern, 16);
    } else {
        QVMoveBytes(d, pattern, n);
    }
}

// Copies length bytes from s (below d) to d, as a copy one byte at a time upwards would: when
// the two overlap the bytes repeat with the period d - s. Each move is no longer than the
// distance it reads back, so it reads only bytes already final.
static inline void CopyWithin(uint8_t* d, const uint8_t* s, uint32_t length) {
    size_t distance = size_t(d - s);
    if (distance >= 16 || distance >= length) {
        // 16-byte moves reading 16 or more bytes back, or no overlap at all
        QVMoveBytes(d, s, length);
        return;
    }
    if (distance == 1) {
        Set(d, d[-1], length);
        return;
    }
    // Every byte equals the one a period back, so once the period has been copied, twice the
    // period serves as well, and so on; the source stays where it is.
    while (length > 0) {
        uint32_t n = length < distance ? length : uint32_t(distance);
        QVMoveBytes(d, s, n);
        d += n;
        length -= n;
        distance *= 2;
    }
}

// Copies n bytes of the data stream to the output.
static bool CopyLiterals(DecompressState* st, uint32_t n) {
    // a stream that starts beyond the source has nothing at all
    uint64_t have = st->dat.pos < st->dat.end ? st->dat.end - st->dat.pos : 0;
    uint32_t room = st->limit - st->out;
    uint32_t count = n;
    if (count > have) count = uint32_t(have);
    if (count > room) count = room;
    if (count > 0) QVMoveBytes(st->output + st->out, st->source + st->dat.pos, count);
    st->dat.pos += count;
    st->out += count;
    return count == n;
}

// Writes k copies of one data byte.
static bool Fill(DecompressState* st, uint32_t k) {
    uint8_t v;
    if (!Take(st, &st->dat, &v)) return false;
    uint32_t room = st->limit - st->out;
    uint32_t count = k < room ? k : room;
    Set(st->output + st->out, v, count);
    st->out += count;
    return count == k;
}

// Copies length bytes from output position from (which must already be written) to the
// current position as a copy one byte at a time upwards would, so an overlapping copy
// repeats a pattern.
static bool CopyOutput(DecompressState* st, uint32_t from, uint32_t length) {
    if (length == 0) return true;
    if (from >= st->out) return false;
    uint32_t room = st->limit - st->out;
    uint32_t count = length < room ? length : room;
    CopyWithin(st->output + st->out, st->output + from, count);
    st->out += count;
    return count == length;
}

// The bytes of a stream from its position to its end; none for one that starts beyond the
// source.
static uint64_t Left(const DecompressStream& stream) {
    return stream.pos < stream.end ? stream.end - stream.pos : 0;
}

// One step, every read and write checked on its own: what a step near the end of a stream,
// or one that fails a check, goes through, so that a damaged stream stops exactly where it
// becomes unsound. False when it does. A step that a stream's end cuts short takes nothing.
static bool Step(DecompressState* st) {
    // The step's bytes, with zeros past the streams' ends.
    uint8_t act[DECOMPRESS_STEP_ACT_BYTES] = {}, ins[DECOMPRESS_STEP_INS_BYTES] = {};
    uint64_t actLeft = Left(st->act), insLeft = Left(st->ins);
    for (uint32_t i = 0; i < DECOMPRESS_STEP_ACT_BYTES && i < actLeft; ++i)
        act[i] = st->source[st->act.pos + i];
    for (uint32_t i = 0; i < DECOMPRESS_STEP_INS_BYTES && i < insLeft; ++i)
        ins[i] = st->source[st->ins.pos + i];
    DecompressStep s = DecompressDecodeStep(act, ins);
    if (s.actBytes > actLeft || s.insBytes > insLeft) return false;
    st->act.pos += s.actBytes;
    st->ins.pos += s.insBytes;
    switch (s.kind) {
    case DECOMPRESS_LITERAL:
    case DECOMPRESS_LITERALS:
        return CopyLiterals(st, s.length);
    case DECOMPRESS_FILL:
        return Fill(st, s.length);
    case DECOMPRESS_NOTHING:
        return true;
    case DECOMPRESS_ABSOLUTE:
        return CopyOutput(st, s.from, s.length);
    default:
        // a back reference: nothing before the output's start
        if (s.length > 0 && s.from > st->out) return false;
        return CopyOutput(st, st->out - s.from, s.length);
    }
}

// The fast steps write in whole 16-byte moves, up to 16 bytes past the end of their own bytes.
// The later steps overwrite those; should the expansion stop before they do, the caller's
// bytes there are put back from the window: a copy of the caller's output bytes from base to
// windowEnd, taken before any move passed over them. The moves stay inside it.
enum : uint32_t {
    // the most a step writes (but for a long absolute copy, which is tested on its own)
    DECOMPRESS_STEP = 255,
};

// One 16-byte move; d may lie above s within the 16 bytes, as in a back reference shorter
// than its distance, where the bytes read past the source's end only land past the copy's.
static inline void Move16(uint8_t* d, const uint8_t* s) {
    uint8_t t[DECOMPRESS_MOVE];
    std::memcpy(t, s, DECOMPRESS_MOVE);
    std::memcpy(d, t, DECOMPRESS_MOVE);
}

// Copies length bytes in 16-byte moves from the lower address upwards, so that a source at
// least 16 bytes below d repeats as a byte loop would. At least one move is made, and the
// last ends less than a move past d + length.
static inline void WildMove(uint8_t* d, const uint8_t* s, uint32_t length) {
    Move16(d, s);
    for (uint32_t k = DECOMPRESS_MOVE; k < length; k += DECOMPRESS_MOVE)
        Move16(d + k, s + k);
}

// Writes length copies of v in 16-byte moves; more than 16 end on a move that ends with them.
static inline void WildSet(uint8_t* d, uint8_t v, uint32_t length) {
    uint8_t pattern[DECOMPRESS_MOVE];
    std::memset(pattern, v, sizeof pattern);
    std::memcpy(d, pattern, DECOMPRESS_MOVE);
    if (length > DECOMPRESS_MOVE) {
        uint32_t k = DECOMPRESS_MOVE;
        for (; k + DECOMPRESS_MOVE < length; k += DECOMPRESS_MOVE)
            std::memcpy(d + k, pattern, DECOMPRESS_MOVE);
        std::memcpy(d + length - DECOMPRESS_MOVE, pattern, DECOMPRESS_MOVE);
    }
}

// The bytes past the output position that a move may have passed over: none beyond the
// window, and no more than one move's worth.
static uint32_t Passed(const DecompressState* st) {
    if (st->windowEnd <= st->out) return 0;
    uint32_t passed = st->windowEnd - st->out;
    return passed < DECOMPRESS_MOVE ? passed : uint32_t(DECOMPRESS_MOVE);
}

// Starts the window at the output position, carrying over the caller's bytes that moves may
// already have passed over.
static void Window(DecompressState* st) {
    uint32_t out = st->out;
    uint32_t room = st->limit - out;
    uint32_t size = room < DECOMPRESS_WINDOW ? room : uint32_t(DECOMPRESS_WINDOW);
    uint32_t carried = Passed(st);
    // a whole move's worth in fixed-size moves, cheaper than a call for a few bytes: what
    // lies past the carried bytes is overwritten below or never read back
    uint8_t passed[DECOMPRESS_MOVE];
    uint32_t from = carried > 0 ? out - st->base : 0;
    std::memcpy(passed, st->window + from, DECOMPRESS_MOVE);
    std::memcpy(st->window, passed, DECOMPRESS_MOVE);
    std::memcpy(st->window + carried, st->output + out + carried, size - carried);
    st->base = out;
    st->windowEnd = out + size;
}

// How many steps may run with no test of the action and instruction streams' ends: a step
// takes at most four action bytes and two instruction bytes.
static size_t Budget(const uint8_t* a, const uint8_t* aEnd, const uint8_t* in,
                     const uint8_t* inEnd) {
    size_t steps = size_t(aEnd - a) / 4;
    size_t byIns = size_t(inEnd - in) / 2;
    return byIns < steps ? byIns : steps;
}

// Steps within the budget and the window: a back reference (the commonest step) is tested
// only for reaching before the output, the other steps for their data and source. Stops
// before a step that fails a test, within a move and a step of the output's end, and where
// the budget runs out near a stream's end, leaving those steps to TailSteps and Step.
//
// One loop whose tests of the budget and the window come first and are seldom taken: the
// back references go straight through it in one 16-byte move, or more for the long ones. A
// move made of smaller pieces, or through a spare place so as to write less past the copy,
// is slower: every step would then wait on the one before it. The loop is a function of its
// own, aligned to a cache line: where its branches fall within the lines changes its speed
// by a tenth, and so would any change elsewhere in the file that moved it.
__attribute__((noinline, aligned(64))) static void FastSteps(DecompressState* st) {
    if (st->act.pos + 4 > st->act.end || st->ins.pos + 2 > st->ins.end) return;
    const uint8_t* const source = st->source;
    uint8_t* const output = st->output;
    const uint8_t* a = source + st->act.pos;
    const uint8_t* const aEnd = source + st->act.end;
    const uint8_t* in = source + st->ins.pos;
    const uint8_t* const inEnd = source + st->ins.end;
    // a data stream that starts beyond the source has nothing at all
    const uint8_t* const dEnd = source + st->dat.end;
    const uint8_t* const dStart = st->dat.pos < st->dat.end ? source + st->dat.pos : dEnd;
    const uint8_t* dp = dStart;
    uint8_t* d = output + st->out;
    uint8_t* const end = output + st->limit;
    // A step may start below wLast: its bytes and a move past them stay in the window.
    const size_t stepBytes = DECOMPRESS_STEP + DECOMPRESS_MOVE;
    uint8_t* wLast = st->windowEnd >= st->out + stepBytes ? output + st->windowEnd - stepBytes : d;
    // the steps may run on without a look at the streams' ends while a < aRun
    const uint8_t* aRun = a;
    for (;;) {
        if (__builtin_expect(a >= aRun, 0)) {
            size_t budget = Budget(a, aEnd, in, inEnd);
            if (budget == 0) break;
            aRun = a + budget;
        }
        if (__builtin_expect(d >= wLast, 0)) {
            // a new window here, unless the output's end is too near for one
            if (size_t(end - d) <= stepBytes) break;
            st->out = uint32_t(d - output);
            Window(st);
            wLast = output + st->windowEnd - stepBytes;
        }
        const DecompressStep s = DecompressDecodeStep(a, in);
        if (__builtin_expect(s.kind >= DECOMPRESS_NEAR, 1)) {
            // a reference reads no nearer than its length, so each move reads final bytes
            const uint8_t* from = d - s.from;
            if (__builtin_expect(from < output, 0)) break;
            Move16(d, from);
            if (__builtin_expect(s.length > DECOMPRESS_MOVE, 0))
                for (uint32_t k = DECOMPRESS_MOVE; k < s.length; k += DECOMPRESS_MOVE)
                    Move16(d + k, from + k);
            d += s.length;
            // (a back reference takes one byte of each stream)
            a += 1;
            in += 1;
            continue;
        }
        if (s.kind == DECOMPRESS_LITERAL) {
            if (dp >= dEnd) break;
            *d++ = *dp++;
        } else if (s.kind == DECOMPRESS_FILL) {
            if (dp >= dEnd) break;
            WildSet(d, *dp++, s.length);
            d += s.length;
        } else if (s.kind == DECOMPRESS_LITERALS) {
            // the data stream's last bytes are left to Step
            if (size_t(dEnd - dp) < s.length + DECOMPRESS_MOVE) break;
            WildMove(d, dp, s.length);
            dp += s.length;
            d += s.length;
        } else if (s.kind == DECOMPRESS_ABSOLUTE) {
            uint32_t length = s.length;
            size_t from = s.from, at = size_t(d - output);
            if (length > 0) {
                // a copy longer than a step may not fit the window; in exact moves it needs
                // only the output's room
                size_t wEnd = st->windowEnd;
                bool wild = length <= DECOMPRESS_STEP || wEnd - at >= length + DECOMPRESS_MOVE;
                if (from >= at || (!wild && size_t(end - d) < length)) break;
                // a long copy with no overlap goes to the library's copy, which moves wider
                // at a time and writes nothing past its end
                if (at - from >= length && length > 4 * DECOMPRESS_MOVE)
                    std::memcpy(d, output + from, length);
                else if (wild && (at - from >= DECOMPRESS_MOVE || at - from >= length))
                    WildMove(d, output + from, length);
                else
                    CopyWithin(d, output + from, length);
                d += length;
            }
            a += s.actBytes;
            in += s.insBytes;
            // the budget counted on no more than a step's bytes: count again
            if (length > DECOMPRESS_STEP) aRun = a;
            continue;
        }
        a += s.actBytes;
        in += s.insBytes;
    }
    st->act.pos = uint64_t(a - source);
    st->ins.pos = uint64_t(in - source);
    st->dat.pos += uint64_t(dp - dStart);
    st->out = uint32_t(d - output);
}

// The steps near the output's end, and any the fast steps leave for want of data, each
// tested on its own and copied exactly. Stops before a step it cannot take, and after one
// that leaves room for the fast steps again. True when it took any.
static bool TailSteps(DecompressState* st) {
    if (st->act.pos + 4 > st->act.end || st->ins.pos + 2 > st->ins.end) return false;
    const uint8_t* const source = st->source;
    uint8_t* const output = st->output;
    const uint8_t* a = source + st->act.pos;
    const uint8_t* in = source + st->ins.pos;
    const uint8_t* const aRun = a + Budget(a, source + st->act.end, in, source + st->ins.end);
    const uint8_t* const dEnd = source + st->dat.end;
    const uint8_t* const dStart = st->dat.pos < st->dat.end ? source + st->dat.pos : dEnd;
    const uint8_t* dp = dStart;
    uint8_t* d = output + st->out;
    uint8_t* const end = output + st->limit;
    bool took = false;
    while (a < aRun && !(took && size_t(end - d) > DECOMPRESS_STEP + DECOMPRESS_MOVE)) {
        size_t room = size_t(end - d), at = size_t(d - output), data = size_t(dEnd - dp);
        const DecompressStep s = DecompressDecodeStep(a, in);
        if (s.kind >= DECOMPRESS_NEAR) {
            if (s.from > at || room < s.length) break;
            QVMoveBytes(d, d - s.from, s.length);
        } else if (s.kind == DECOMPRESS_LITERAL || s.kind == DECOMPRESS_LITERALS) {
            if (data < s.length || room < s.length) break;
            QVMoveBytes(d, dp, s.length);
            dp += s.length;
        } else if (s.kind == DECOMPRESS_FILL) {
            if (data < 1 || room < s.length) break;
            Set(d, *dp++, s.length);
        } else if (s.kind == DECOMPRESS_ABSOLUTE && s.length > 0) {
            if (s.from >= at || room < s.length) break;
            CopyWithin(d, output + s.from, s.length);
        }
        d += s.length;
        a += s.actBytes;
        in += s.insBytes;
        took = true;
    }
    st->act.pos = uint64_t(a - source);
    st->ins.pos = uint64_t(in - source);
    st->dat.pos += uint64_t(dp - dStart);
    st->out = uint32_t(d - output);
    return took;
}

uint32_t QVDecompressChecked(const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                             uint32_t outputSize, QVDecompressStats* stats) {
    QVDecompressStats result = {};
    if (source == nullptr || sourceSize < QV_DECOMPRESS_HEADER_BYTES || source[1] > sourceSize) {
        result.corrupt = true;
        if (stats) *stats = result;
        return 0;
    }
    uint32_t headerBytes = source[1];
    result.expandedSize = ReadU32(source + 8);
    result.actBytes = ReadU32(source + 12);
    result.insBytes = ReadU32(source + 16);
    result.datBytes = ReadU32(source + 20);
    uint32_t reserved = ReadU32(source + 24); // kept by the format, used by nothing
    (void)reserved;
    QVDebugLog(1, "decompress: actBytes=%ld, insBytes=%ld, datBytes=%ld", long(result.actBytes),
               long(result.insBytes), long(result.datBytes));

    uint64_t actEnd = uint64_t(headerBytes) + result.actBytes;
    uint64_t insEnd = actEnd + result.insBytes;
    uint64_t datEnd = insEnd + result.datBytes;
    result.totalSize = datEnd > UINT32_MAX ? UINT32_MAX : uint32_t(datEnd);

    DecompressState st;
    st.source = source;
    st.act = DecompressStream{headerBytes, Within(actEnd, sourceSize)};
    st.ins = DecompressStream{actEnd, Within(insEnd, sourceSize)};
    st.dat = DecompressStream{insEnd, Within(datEnd, sourceSize)};
    st.output = output;
    st.out = 0;
    st.base = 0;
    st.windowEnd = 0;
    st.limit = output == nullptr                  ? 0
               : outputSize < result.expandedSize ? outputSize
                                                  : result.expandedSize;

    bool sound = true;
    while (sound && st.act.pos < actEnd) {
        FastSteps(&st);
        if (TailSteps(&st)) continue;
        if (st.act.pos < actEnd) sound = Step(&st);
    }

    // the bytes past the stop that a fast step's last move may have written get the caller's
    // back
    uint32_t passed = Passed(&st);
    if (passed > 0) std::memcpy(output + st.out, st.window + (st.out - st.base), passed);

    result.written = st.out;
    result.actUsed = uint32_t(st.act.pos - headerBytes);
    result.insUsed = uint32_t(st.ins.pos - actEnd);
    result.datUsed = uint32_t(st.dat.pos - insEnd);
    result.corrupt = !sound;
    result.exact = sound && result.actUsed == result.actBytes &&
                   result.insUsed == result.insBytes && result.datUsed == result.datBytes &&
                   result.written == result.expandedSize;
    if (stats) *stats = result;
    return sound ? result.expandedSize : st.out;
}

uint32_t QVDecompress(const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                      uint32_t outputSize) {
    return QVDecompressChecked(source, sourceSize, output, outputSize, nullptr);
}

uint64_t QVDecompressMostOutput(uint32_t sourceSize) {
    if (sourceSize < QV_DECOMPRESS_HEADER_BYTES) return 0;
    // The streams may start inside the header, so every byte counts; a last, shorter step is
    // counted as a whole one.
    uint64_t steps = sourceSize / QV_DECOMPRESS_LEAST_STEP_BYTES + 1;
    return steps * QV_DECOMPRESS_MOST_STEP_OUTPUT;
}
