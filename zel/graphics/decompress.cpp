// The expander of the engine's three-stream compressed format.
//
// The program's own resources are always sound, but the expander is also what reads any
// blob set or image handed to it, so every stream read and every output write is bounded:
// a damaged stream stops the expansion instead of reading or writing out of bounds.
#include "zel/graphics/decompress.h"

#include "zel/shell/services.h"

// One stream of the three: the next byte to read and the end it may not pass. The end is
// the stream's declared end or the end of the source, whichever comes first.
struct DecompressStream {
    uint64_t pos;
    uint64_t end;
};

// The positions of one expansion.
struct DecompressState {
    const uint8_t* source;
    DecompressStream act, ins, dat;
    uint8_t* output;
    uint32_t out;   // next output byte
    uint32_t limit; // the output may not reach this position
};

static uint32_t _ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

static uint64_t _Within(uint64_t end, uint32_t sourceSize) {
    return end < sourceSize ? end : sourceSize;
}

static bool _Take(DecompressState* st, DecompressStream* stream, uint8_t* value) {
    if (stream->pos >= stream->end) return false;
    *value = st->source[stream->pos++];
    return true;
}

// Copies n bytes of the data stream to the output.
static bool _CopyLiterals(DecompressState* st, uint32_t n) {
    // a stream that starts beyond the source has nothing at all
    uint64_t have = st->dat.pos < st->dat.end ? st->dat.end - st->dat.pos : 0;
    uint32_t room = st->limit - st->out;
    uint32_t count = n;
    if (count > have) count = uint32_t(have);
    if (count > room) count = room;
    const uint8_t* from = st->source + st->dat.pos;
    uint8_t* to = st->output + st->out;
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i];
    st->dat.pos += count;
    st->out += count;
    return count == n;
}

// Writes k copies of one data byte.
static bool _Fill(DecompressState* st, uint32_t k) {
    uint8_t v;
    if (!_Take(st, &st->dat, &v)) return false;
    uint32_t room = st->limit - st->out;
    uint32_t count = k < room ? k : room;
    uint8_t* to = st->output + st->out;
    for (uint32_t i = 0; i < count; ++i)
        to[i] = v;
    st->out += count;
    return count == k;
}

// Copies length bytes from output position from (which must already be written) to the
// current position, one byte at a time upwards, so an overlapping copy repeats a pattern.
static bool _CopyOutput(DecompressState* st, uint32_t from, uint32_t length) {
    if (length == 0) return true;
    if (from >= st->out) return false;
    uint32_t room = st->limit - st->out;
    uint32_t count = length < room ? length : room;
    uint8_t* out = st->output;
    uint32_t to = st->out;
    for (uint32_t i = 0; i < count; ++i)
        out[to + i] = out[from + i];
    st->out += count;
    return count == length;
}

uint32_t decompressChecked(const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                           uint32_t outputSize, DecompressStats* stats) {
    DecompressStats result = {};
    if (source == nullptr || sourceSize < DECOMPRESS_HEADER_BYTES || source[1] > sourceSize) {
        result.corrupt = true;
        if (stats) *stats = result;
        return 0;
    }
    uint32_t headerBytes = source[1];
    result.expandedSize = _ReadU32(source + 8);
    result.actBytes = _ReadU32(source + 12);
    result.insBytes = _ReadU32(source + 16);
    result.datBytes = _ReadU32(source + 20);
    uint32_t reserved = _ReadU32(source + 24); // kept by the format, used by nothing
    (void)reserved;
    QVDebugLog(1, "decompress: actBytes=%ld, insBytes=%ld, datBytes=%ld", long(result.actBytes),
               long(result.insBytes), long(result.datBytes));

    uint64_t actEnd = uint64_t(headerBytes) + result.actBytes;
    uint64_t insEnd = actEnd + result.insBytes;
    uint64_t datEnd = insEnd + result.datBytes;
    result.totalSize = datEnd > UINT32_MAX ? UINT32_MAX : uint32_t(datEnd);

    DecompressState st;
    st.source = source;
    st.act = DecompressStream{headerBytes, _Within(actEnd, sourceSize)};
    st.ins = DecompressStream{actEnd, _Within(insEnd, sourceSize)};
    st.dat = DecompressStream{insEnd, _Within(datEnd, sourceSize)};
    st.output = output;
    st.out = 0;
    st.limit = output == nullptr                  ? 0
               : outputSize < result.expandedSize ? outputSize
                                                  : result.expandedSize;

    bool sound = true;
    while (sound && st.act.pos < actEnd) {
        uint8_t op;
        if (!_Take(&st, &st.act, &op)) {
            sound = false;
        } else if (op == 0) {
            // one literal
            sound = _CopyLiterals(&st, 1);
        } else if (op == 1) {
            // literals or a fill
            uint8_t n, k;
            if (!_Take(&st, &st.act, &n)) {
                sound = false;
            } else if (n == 0) {
                if (!_Take(&st, &st.act, &k))
                    sound = false;
                else if (k > 3)
                    sound = _Fill(&st, k);
                // a fill of 3 or fewer writes nothing and takes no data byte
            } else if (n >= 3) {
                sound = _CopyLiterals(&st, n);
            }
            // n = 1 or 2: nothing
        } else if (op == 2) {
            // a copy from an absolute position of the output, most significant byte first
            uint8_t n, p1, p2, q1 = 0, q2 = 0;
            sound = _Take(&st, &st.act, &n) && _Take(&st, &st.ins, &p1) && _Take(&st, &st.ins, &p2);
            if (sound && n <= 2) sound = _Take(&st, &st.act, &q1) && _Take(&st, &st.act, &q2);
            uint32_t length = n > 2 ? n : uint32_t(q1) * 256 + q2;
            if (sound) sound = _CopyOutput(&st, uint32_t(p1) * 256 + p2, length);
        } else {
            // a back reference: length op at distance b, or length b at distance 511 - op
            uint8_t b;
            if (!_Take(&st, &st.ins, &b)) {
                sound = false;
            } else {
                uint32_t length = op <= b ? op : b;
                uint32_t distance = op <= b ? b : 511u - op;
                if (length > 0 && distance > st.out)
                    sound = false;
                else
                    sound = _CopyOutput(&st, st.out - distance, length);
            }
        }
    }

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

uint32_t decompress(const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                    uint32_t outputSize) {
    return decompressChecked(source, sourceSize, output, outputSize, nullptr);
}

uint64_t decompressMostOutput(uint32_t sourceSize) {
    if (sourceSize < DECOMPRESS_HEADER_BYTES) return 0;
    // The streams may start inside the header, so every byte counts; a last, shorter step is
    // counted as a whole one.
    uint64_t steps = sourceSize / DECOMPRESS_LEAST_STEP_BYTES + 1;
    return steps * DECOMPRESS_MOST_STEP_OUTPUT;
}
