// The expander of the engine's three-stream compressed format.
//
// The program's own resources are always sound, but the expander is also what reads any
// blob set or image handed to it, so every stream read and every output write is bounded:
// a damaged stream stops the expansion instead of reading or writing out of bounds.
#include "zel/graphics/decompress.h"

#include <cstring>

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
    uint32_t out;     // next output byte
    uint32_t limit;   // the output may not reach this position
    uint32_t high;    // one past the furthest byte a fast step has written
    uint8_t ring[80]; // the caller's bytes from out to high (see _Keep)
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

// One step, every read and write checked on its own: what a step near the end of a stream,
// or one that fails a check, goes through, so that a damaged stream stops exactly where it
// becomes unsound. False when it does.
static bool _Step(DecompressState* st) {
    uint8_t op;
    if (!_Take(st, &st->act, &op)) return false;
    if (op == 0) return _CopyLiterals(st, 1); // one literal
    if (op == 1) {
        // literals or a fill
        uint8_t n, k;
        if (!_Take(st, &st->act, &n)) return false;
        if (n == 0) {
            if (!_Take(st, &st->act, &k)) return false;
            // a fill of 3 or fewer writes nothing and takes no data byte
            return k > 3 ? _Fill(st, k) : true;
        }
        // n = 1 or 2: nothing
        return n >= 3 ? _CopyLiterals(st, n) : true;
    }
    if (op == 2) {
        // a copy from an absolute position of the output, most significant byte first
        uint8_t n, p1, p2, q1 = 0, q2 = 0;
        bool sound =
            _Take(st, &st->act, &n) && _Take(st, &st->ins, &p1) && _Take(st, &st->ins, &p2);
        if (sound && n <= 2) sound = _Take(st, &st->act, &q1) && _Take(st, &st->act, &q2);
        uint32_t length = n > 2 ? n : uint32_t(q1) * 256 + q2;
        return sound && _CopyOutput(st, uint32_t(p1) * 256 + p2, length);
    }
    // a back reference: length op at distance b, or length b at distance 511 - op
    uint8_t b;
    if (!_Take(st, &st->ins, &b)) return false;
    uint32_t length = op <= b ? op : b;
    uint32_t distance = op <= b ? b : 511u - op;
    if (length > 0 && distance > st->out) return false;
    return _CopyOutput(st, st->out - distance, length);
}

// Copies n bytes between places that do not overlap, in 16-, 8- and 4-byte moves: a tail
// shorter than a move is taken by one that ends where the copy ends (overlapping the bytes
// just copied), so nothing past d + n is written.
static inline void _Move(uint8_t* d, const uint8_t* s, uint32_t n) {
    if (n >= 16) {
        uint32_t i = 0;
        for (; i + 16 <= n; i += 16)
            std::memcpy(d + i, s + i, 16);
        if (i < n) std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            d[i] = s[i];
    }
}

// n copies of v, in the same moves.
static inline void _Set(uint8_t* d, uint8_t v, uint32_t n) {
    uint8_t pattern[16];
    std::memset(pattern, v, sizeof pattern);
    if (n >= 16) {
        uint32_t i = 0;
        for (; i + 16 <= n; i += 16)
            std::memcpy(d + i, pattern, 16);
        if (i < n) std::memcpy(d + n - 16, pattern, 16);
    } else {
        _Move(d, pattern, n);
    }
}

// Copies length bytes to output position to from from (below it), as a copy one byte at a
// time upwards would: when the two overlap the bytes repeat with the period to - from. Each
// move is no longer than the distance it reads back, so it reads only bytes already final.
static inline void _CopyWithin(uint8_t* output, uint32_t to, uint32_t from, uint32_t length) {
    uint8_t* d = output + to;
    uint32_t distance = to - from;
    if (distance >= 16 || distance >= length) {
        // 16-byte moves reading 16 or more bytes back, or no overlap at all
        _Move(d, output + from, length);
        return;
    }
    if (distance == 1) {
        _Set(d, d[-1], length);
        return;
    }
    // Every byte equals the one a period back, so once the period has been copied, twice the
    // period serves as well, and so on; the source stays at from.
    while (length > 0) {
        uint32_t n = length < distance ? length : distance;
        _Move(d, output + from, n);
        d += n;
        length -= n;
        distance *= 2;
    }
}

// The fast steps write in whole 16-byte moves, past the end of a short step (at most 16 bytes
// past the output position). The later steps overwrite those bytes; should the expansion stop
// before they do, the caller's bytes there are put back from a ring kept as the moves advance.
// ring[32 + (p & 31)] holds the caller's byte of output position p for every p between the
// output position and the furthest byte written.
enum : uint32_t {
    DECOMPRESS_MOVE = 16,
    // the room a fast step leaves beyond its own bytes: its last move and the 16 bytes kept
    DECOMPRESS_SLACK = 32,
};

// One 16-byte move; d may lie above s within the 16 bytes, as in a back reference shorter
// than its distance, where the bytes read past the source's end only land past the copy's.
static inline void _Move16(uint8_t* d, const uint8_t* s) {
    uint8_t t[DECOMPRESS_MOVE];
    std::memcpy(t, s, DECOMPRESS_MOVE);
    std::memcpy(d, t, DECOMPRESS_MOVE);
}

// Copies length bytes (at least one move's worth is written) in 16-byte moves from the lower
// address upwards, so that a source at least 16 bytes below d repeats as a byte loop would.
// Returns the bytes written.
static inline uint32_t _WildMove(uint8_t* d, const uint8_t* s, uint32_t length) {
    uint32_t k = 0;
    do {
        _Move16(d + k, s + k);
        k += DECOMPRESS_MOVE;
    } while (k < length);
    return k;
}

static inline uint32_t _WildSet(uint8_t* d, uint8_t v, uint32_t length) {
    uint8_t pattern[DECOMPRESS_MOVE];
    std::memset(pattern, v, sizeof pattern);
    uint32_t k = 0;
    do {
        std::memcpy(d + k, pattern, DECOMPRESS_MOVE);
        k += DECOMPRESS_MOVE;
    } while (k < length);
    return k;
}

// Keeps the caller's 16 bytes at output position at, which no move has written yet. Written
// twice, so that a stretch wrapping round the ring still lands at 32 + (p & 31).
static inline void _Keep(uint8_t* ring, const uint8_t* output, uint32_t at) {
    uint8_t t[DECOMPRESS_MOVE];
    std::memcpy(t, output + at, DECOMPRESS_MOVE);
    std::memcpy(ring + (at & 31), t, DECOMPRESS_MOVE);
    std::memcpy(ring + 32 + (at & 31), t, DECOMPRESS_MOVE);
}

// Steps with their bounds checked once each, for as long as the action stream has the
// longest step's four bytes and the instruction stream its two, and each step's data, source
// and output room (its own bytes and the slack) are all there. Stops before anything else,
// which _Step then takes.
static void _FastSteps(DecompressState* st) {
    const uint8_t* source = st->source;
    uint8_t* output = st->output;
    uint8_t* ring = st->ring;
    uint64_t act = st->act.pos, ins = st->ins.pos, dat = st->dat.pos;
    const uint64_t actStop = st->act.end >= 4 ? st->act.end - 4 : 0;
    const uint64_t insEnd = st->ins.end, datEnd = st->dat.end;
    uint32_t out = st->out, high = st->high;
    const uint32_t limit = st->limit;
    const bool actLong = st->act.end >= 4;
    while (actLong && act <= actStop && ins + 2 <= insEnd) {
        const uint8_t* a = source + act;
        const uint8_t* in = source + ins;
        uint32_t room = limit - out;
        uint8_t op = a[0];
        if (op >= 3) {
            // back references, the commonest step; never longer than their distance
            uint32_t b = in[0];
            uint32_t length = op <= b ? op : b;
            uint32_t distance = op <= b ? b : 511u - op;
            if (distance > out || room < length + DECOMPRESS_SLACK) break;
            uint32_t keep = high > out + length ? high : out + length;
            _Keep(ring, output, keep);
            high = out + _WildMove(output + out, output + out - distance, length);
            out += length;
            act += 1;
            ins += 1;
        } else if (op == 0) {
            if (dat >= datEnd || room < 1) break;
            output[out++] = source[dat++];
            act += 1;
        } else if (op == 1) {
            uint32_t n = a[1];
            if (n == 0) {
                uint32_t k = a[2];
                if (k > 3) {
                    if (dat >= datEnd || room < k + DECOMPRESS_SLACK) break;
                    uint32_t keep = high > out + k ? high : out + k;
                    _Keep(ring, output, keep);
                    high = out + _WildSet(output + out, source[dat++], k);
                    out += k;
                }
                act += 3;
            } else {
                if (n >= 3) {
                    uint64_t data = dat < datEnd ? datEnd - dat : 0;
                    if (data < n || room < n) break;
                    if (data >= n + DECOMPRESS_MOVE && room >= n + DECOMPRESS_SLACK) {
                        uint32_t keep = high > out + n ? high : out + n;
                        _Keep(ring, output, keep);
                        high = out + _WildMove(output + out, source + dat, n);
                    } else {
                        _Move(output + out, source + dat, n);
                    }
                    dat += n;
                    out += n;
                }
                act += 2;
            }
        } else {
            // op 2
            uint32_t n = a[1];
            uint32_t length = n > 2 ? n : uint32_t(a[2]) * 256 + a[3];
            uint32_t from = uint32_t(in[0]) * 256 + in[1];
            if (length > 0) {
                if (from >= out || room < length + DECOMPRESS_SLACK) break;
                uint32_t distance = out - from;
                if (distance >= DECOMPRESS_MOVE || distance >= length) {
                    uint32_t keep = high > out + length ? high : out + length;
                    _Keep(ring, output, keep);
                    high = out + _WildMove(output + out, output + from, length);
                } else {
                    _CopyWithin(output, out, from, length);
                }
                out += length;
            }
            act += n > 2 ? 2 : 4;
            ins += 2;
        }
    }
    st->act.pos = act;
    st->ins.pos = ins;
    st->dat.pos = dat;
    st->out = out;
    st->high = high;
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
    st.high = 0;
    st.limit = output == nullptr                  ? 0
               : outputSize < result.expandedSize ? outputSize
                                                  : result.expandedSize;

    bool sound = true;
    while (sound && st.act.pos < actEnd) {
        _FastSteps(&st);
        if (st.act.pos < actEnd) sound = _Step(&st);
    }

    // bytes past the stop that only a fast step's last move wrote get the caller's back
    for (uint32_t p = st.out; p < st.high; ++p)
        output[p] = st.ring[32 + (p & 31)];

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
