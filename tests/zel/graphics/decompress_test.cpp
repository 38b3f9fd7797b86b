/*
 * Tests the stream expander by building small compressed streams in memory and checking the bytes,
 * counts and flags it hands back. Stream() lays out a header and three byte streams: actions
 * choose the steps, instructions give offsets, distances or lengths, and data supplies literal and
 * fill bytes. Expand() runs the result through QVDecompressChecked on exactly sized heap buffers
 * filled with a known pattern. Hand-written cases fix the meaning of single steps and the stopping
 * point of damaged streams. Seeded random streams are then compared with Reference, a bytewise
 * model of the same format, or just checked for staying in bounds.
 */
#include "zel/graphics/decompress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// A compressed stream with the header every resource carries.
Bytes Stream(uint32_t expanded, const Bytes& act, const Bytes& ins, const Bytes& dat) {
    // Byte 1 is the header's length: 0x1C is 28, these 8 bytes plus five 4-byte fields.
    // Reference's setup reads it to find the action stream, and UnreadableHeaders changes it to
    // move that stream.
    Bytes s = {0x01, 0x1C, 0x01, 0x00, 0x1F, 0x00, 0xEB, 0x51};
    // Fields are least significant byte first: expanded size at offset 8, action size at 12,
    // instruction size at 16, data size at 20, then a zero. Tests that falsify a size write
    // straight to bytes 12 to 23, so the order here must not change.
    for (uint32_t v :
         {expanded, uint32_t(act.size()), uint32_t(ins.size()), uint32_t(dat.size()), 0u})
        for (int i = 0; i < 4; ++i)
            s.push_back(uint8_t(v >> (8 * i)));
    s.insert(s.end(), act.begin(), act.end());
    s.insert(s.end(), ins.begin(), ins.end());
    s.insert(s.end(), dat.begin(), dat.end());
    return s;
}

// Values wrap after 255, so Counting(300) holds 2 at index 258. The most-significant-first offset
// case relies on that.
Bytes Counting(int n, int start = 0) {
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(start + i));
    return b;
}

// What one expansion gave: the returned size, the statistics, and the whole output buffer
// including the part that was not written.
struct Expanded {
    uint32_t result;
    QVDecompressStats stats;
    Bytes out;
};

// What the caller's buffer holds before an expansion: different at every position, so that
// a byte put back in the wrong place shows.
uint8_t Unwritten(size_t i) {
    // 29 is odd, so the pattern runs through 256 different bytes before it repeats: position 0
    // holds 0xEE, position 1 holds 0xF3. A constant fill would hide a byte restored from a
    // neighbouring position.
    return uint8_t(0xEE ^ (i * 29));
}

Bytes UnwrittenBytes(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = Unwritten(i);
    return b;
}

// Expands into a heap buffer of exactly outSize bytes, so any write past it is caught by
// AddressSanitizer; the buffer starts as UnwrittenBytes.
Expanded Expand(const Bytes& s, uint32_t outSize) {
    // outSize is the room given to the expander and is independent of the expanded size in the
    // header, so a caller can offer too much or too little.
    Expanded e;
    e.out = UnwrittenBytes(outSize);
    std::vector<uint8_t> src(s); // its own allocation, so reads past it are caught too
    e.result =
        QVDecompressChecked(src.data(), uint32_t(src.size()), e.out.data(), outSize, &e.stats);
    return e;
}

TEST(Decompress, WorkedExampleOfBlobSet3078) {
    // The first ten action bytes of the set's stream, with 32 data bytes for the literals.
    Bytes act = {0x01, 0x19, 0x05, 0x06, 0x06, 0x05, 0x01, 0x07, 0x05, 0x00};
    Bytes ins = {0x08, 0x12, 0x1E, 0x2A, 0x05};
    Bytes dat = Counting(33, 100);
    // The steps' lengths add up to the expanded size: 25 + 5 + 6 + 6 + 5 + 7 + 5 + 1 = 60.
    Expanded e = Expand(Stream(60, act, ins, dat), 60);
    ASSERT_TRUE(e.stats.exact);
    EXPECT_EQ(e.result, 60u);

    Bytes want = Counting(25, 100); // 01 19
    // The vector grows with each push, so subtracting a fixed 8 from its size moves the source
    // forward one byte at a time, as a back reference does.
    for (int i = 0; i < 5; ++i)
        want.push_back(want[want.size() - 8]); // 05, 8 back
    for (int i = 0; i < 6; ++i)
        want.push_back(want[want.size() - 18]); // 06, 18 back
    for (int i = 0; i < 6; ++i)
        want.push_back(want[want.size() - 30]); // 06, 30 back
    for (int i = 0; i < 5; ++i)
        want.push_back(want[want.size() - 42]); // 05, 42 back
    // The first step took 25 data bytes starting at 100, so the next literal is 125. Back
    // references take nothing from the data stream.
    for (int i = 0; i < 7; ++i)
        want.push_back(uint8_t(125 + i)); // 01 07
    for (int i = 0; i < 5; ++i)
        want.push_back(want[want.size() - 5]); // 05, 5 back
    want.push_back(132);                       // 00
    EXPECT_EQ(e.out, want);
}

TEST(Decompress, HeaderFieldsAndTheReturnedSize) {
    // The result is the header's expanded size, not a count of bytes written.
    Expanded empty = Expand(Stream(216, {}, {}, {}), 216);
    // No step ran and no step failed, so the header's 216 is returned although nothing was
    // written. Only the exact flag tells a caller that the output is incomplete.
    EXPECT_EQ(empty.result, 216u);
    EXPECT_EQ(empty.stats.written, 0u);
    EXPECT_FALSE(empty.stats.corrupt);
    EXPECT_FALSE(empty.stats.exact);
    EXPECT_EQ(empty.out, UnwrittenBytes(216));

    // Two literals give 7 and 8. The action pair 01 02 then does nothing, which leaves 2 bytes
    // written where the header promises 4.
    Bytes s = Stream(4, {0x00, 0x00, 0x01, 0x02}, {}, {7, 8});
    Expanded e = Expand(s, 4);
    EXPECT_EQ(e.stats.totalSize, s.size());
    EXPECT_EQ(e.stats.actBytes, 4u);
    EXPECT_EQ(e.stats.datBytes, 2u);
    EXPECT_EQ(e.stats.datUsed, 2u);
    EXPECT_EQ(e.stats.written, 2u);
    EXPECT_FALSE(e.stats.exact); // 2 of 4 bytes
}

// One step or short group of steps, run after a prefix that gives copies something to refer to.
// The act, ins and dat members hold the bytes of the case alone; the test adds the actions and
// data for the prefix.
struct OpCase {
    const char* name;
    Bytes prefix; // data bytes written first as literals (op 1, n = count)
    Bytes act, ins, dat;
    Bytes want;       // the output after the prefix
    uint32_t datUsed; // data bytes the case itself takes
};

TEST(Decompress, Opcodes) {
    // Long enough for the reference that reaches 271 bytes back, and for an absolute offset above
    // 255.
    Bytes pre300 = Counting(300);
    std::vector<OpCase> cases = {
        {"literal", {}, {0x00}, {}, {9}, {9}, 1},
        {"fill of 3 writes nothing", {}, {0x01, 0x00, 0x03}, {}, {}, {}, 0},
        {"fill of 0 writes nothing", {}, {0x01, 0x00, 0x00}, {}, {}, {}, 0},
        {"fill of 4", {}, {0x01, 0x00, 0x04}, {}, {0x5A}, {0x5A, 0x5A, 0x5A, 0x5A}, 1},
        {"literals n=1 do nothing", {}, {0x01, 0x01}, {}, {}, {}, 0},
        {"literals n=2 do nothing", {}, {0x01, 0x02}, {}, {}, {}, 0},
        {"three literals", {}, {0x01, 0x03}, {}, {1, 2, 3}, {1, 2, 3}, 3},
        {"absolute copy n=5", Counting(8), {0x02, 0x05}, {0x00, 0x02}, {}, {2, 3, 4, 5, 6}, 0},
        {"absolute copy 16-bit length (n=0)",
         Counting(8),
         {0x02, 0x00, 0x00, 0x03},
         {0x00, 0x04},
         {},
         {4, 5, 6},
         0},
        {"absolute copy 16-bit length (n=1)",
         Counting(8),
         {0x02, 0x01, 0x00, 0x02},
         {0x00, 0x00},
         {},
         {0, 1},
         0},
        {"absolute copy 16-bit length (n=2)",
         Counting(8),
         {0x02, 0x02, 0x00, 0x01},
         {0x00, 0x07},
         {},
         {7},
         0},
        {"absolute copy of length 0 takes its offset",
         Counting(8),
         {0x02, 0x00, 0x00, 0x00},
         {0x12, 0x34},
         {},
         {},
         0},
        {"absolute offset is most significant first",
         pre300,
         {0x02, 0x03},
         {0x01, 0x02},
         {},
         {2, 3, 4},
         0}, // 0x0102 = 258
        {"absolute copy overlapping its own output",
         {1, 2},
         {0x02, 0x06},
         {0x00, 0x00},
         {},
         {1, 2, 1, 2, 1, 2},
         0},
        {"5 from 5 back", Counting(5), {0x05}, {0x05}, {}, {0, 1, 2, 3, 4}, 0},
        {"back reference at its shortest distance", {7, 8, 9}, {0x03}, {0x03}, {}, {7, 8, 9}, 0},
    };
    // Opcode 0xF0 with 0x10: 16 bytes from 271 back; opcode 0x10 with 0xF0: 16 from 240 back.
    Bytes from271(pre300.end() - 271, pre300.end() - 255);
    Bytes from240(pre300.end() - 240, pre300.end() - 224);
    // The smaller of the two bytes is the length, 16 in both cases, and their order selects the
    // distance. An action byte above the instruction byte means 511 minus the action byte: 511 -
    // 240 = 271. Otherwise the instruction byte is the distance itself, 240.
    cases.push_back({"0xF0 with 0x10", pre300, {0xF0}, {0x10}, {}, from271, 0});
    cases.push_back({"0x10 with 0xF0", pre300, {0x10}, {0xF0}, {}, from240, 0});

    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes act, dat = c.prefix;
        // the prefix as literals, in pieces of at most 255
        for (size_t done = 0; done < c.prefix.size();) {
            size_t n = c.prefix.size() - done;
            if (n > 255) n = 255;
            // Opcode 1 with a count of 1 or 2 writes nothing, so a piece that short has to be sent
            // as single literals with opcode 0. A 300-byte prefix becomes pieces of 255 and 45.
            if (n >= 3) {
                act.push_back(0x01);
                act.push_back(uint8_t(n));
            } else {
                for (size_t i = 0; i < n; ++i)
                    act.push_back(0x00);
            }
            done += n;
        }
        act.insert(act.end(), c.act.begin(), c.act.end());
        dat.insert(dat.end(), c.dat.begin(), c.dat.end());
        uint32_t size = uint32_t(c.prefix.size() + c.want.size());
        Expanded e = Expand(Stream(size, act, c.ins, dat), size);
        EXPECT_TRUE(e.stats.exact);
        // Both streams must be used up exactly. That is how the zero-length absolute copy is shown
        // to take its two offset bytes although it writes nothing.
        EXPECT_EQ(e.stats.datUsed, c.prefix.size() + c.datUsed);
        EXPECT_EQ(e.stats.insUsed, c.ins.size());
        EXPECT_EQ(Bytes(e.out.begin() + c.prefix.size(), e.out.end()), c.want);
    }
}

// Damaged streams: each stops where it goes wrong, keeps what it wrote, never reads or
// writes out of bounds (the buffers are exactly sized heap blocks) and reports the count.
TEST(Decompress, CorruptStreamsStopSafely) {
    struct Case {
        const char* name;
        Bytes stream;
        uint32_t outSize;
        uint32_t written;
    };
    // The last number of each case is the count of bytes kept. A step that fails midway keeps what
    // it had already put out: five literals with only two data bytes give 2, and a fill of 9 into
    // an expanded size of 5 gives 5.
    std::vector<Case> cases = {
        {"back reference before the start", Stream(8, {0x00, 0x05}, {0x06}, {1}), 8, 1},
        {"long-distance reference before the start", Stream(20, {0xF0}, {0x10}, {}), 20, 0},
        {"absolute copy of bytes not yet written", Stream(8, {0x00, 0x02, 0x03}, {0x00, 0x01}, {1}),
         8, 1},
        {"absolute copy far past the output", Stream(8, {0x00, 0x02, 0x03}, {0xFF, 0xFF}, {1}), 8,
         1},
        {"literals past the data stream", Stream(10, {0x01, 0x05}, {}, {1, 2}), 10, 2},
        {"literal with no data", Stream(4, {0x00}, {}, {}), 4, 0},
        {"fill with no data byte", Stream(8, {0x01, 0x00, 0x08}, {}, {}), 8, 0},
        {"opcode 1 cut after its first byte", Stream(8, {0x01}, {}, {}), 8, 0},
        {"fill cut before its count", Stream(8, {0x01, 0x00}, {}, {}), 8, 0},
        {"reference with no instruction byte", Stream(8, {0x00, 0x00, 0x00, 0x03}, {}, {1, 2, 3}),
         8, 3},
        {"absolute copy cut before its length", Stream(8, {0x00, 0x02, 0x00}, {0x00, 0x00}, {1}), 8,
         1},
        {"fill beyond the expanded size", Stream(5, {0x01, 0x00, 0x09}, {}, {3}), 100, 5},
        {"copy beyond the output buffer", Stream(100, {0x01, 0x03, 0x03}, {0x03}, {1, 2, 3}), 4, 4},
        {"literals beyond the output buffer", Stream(100, {0x01, 0x08}, {}, Counting(8)), 6, 6},
        {"16-bit length past the end", Stream(10, {0x00, 0x02, 0x00, 0xFF, 0xFF}, {0, 0}, {1}), 10,
         10},
    };
    // Short references, each written with a move that runs past its end, then a step that
    // fails: the bytes past the last sound step are the caller's again.
    Bytes shortAct = {0x01, 0x10}, shortIns;
    // 16 literals and 150 references of 3 bytes, each from 16 back, make 16 + 450 = 466 bytes. The
    // final absolute copy starts at 65535, far beyond them, and so fails.
    for (int i = 0; i < 150; ++i)
        shortAct.push_back(0x03), shortIns.push_back(0x10);
    shortAct.insert(shortAct.end(), {0x02, 0x03});
    shortIns.insert(shortIns.end(), {0xFF, 0xFF});
    cases.push_back({"absolute copy of bytes not yet written after short references",
                     Stream(2000, shortAct, shortIns, Counting(16)), 2000, 466});
    Bytes hugeAct = Stream(4, {0x00, 0x00}, {}, {1, 2});
    // Bytes 12 to 15 are the action size. The other two streams start where the action stream
    // ends, so this size puts them beyond the source and the first literal finds no data byte.
    hugeAct[12] = hugeAct[13] = hugeAct[14] = hugeAct[15] = 0xFF;
    cases.push_back({"action stream far past the source", hugeAct, 4, 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expanded e = Expand(c.stream, c.outSize);
        EXPECT_TRUE(e.stats.corrupt);
        EXPECT_FALSE(e.stats.exact);
        // For a corrupt stream the result is the number of bytes written, not the header's
        // expanded size as in the case of the empty stream.
        EXPECT_EQ(e.result, c.written);
        EXPECT_EQ(e.stats.written, c.written);
        // Everything past the reported count must still hold the caller's own bytes, even where a
        // quick move ran beyond the end of its step.
        for (uint32_t i = c.written; i < c.outSize; ++i)
            ASSERT_EQ(e.out[i], Unwritten(i)) << i;
    }
}

TEST(Decompress, DataStreamLongerThanTheSource) {
    // The data stream claims more bytes than the source holds; the steps never need them, so
    // the expansion is sound but not exact.
    Bytes lying = Stream(4, {0x00, 0x00, 0x00, 0x00}, {}, {1, 2, 3, 4});
    // Bytes 20 to 23 are the data size. The data stream is the last one, so a false size there
    // leaves the start of every stream where it was, and the four literals are still found.
    lying[20] = lying[21] = lying[22] = lying[23] = 0xFF;
    Expanded e = Expand(lying, 4);
    EXPECT_FALSE(e.stats.corrupt);
    EXPECT_FALSE(e.stats.exact);
    EXPECT_EQ(e.result, 4u);
    EXPECT_EQ(e.out, (Bytes{1, 2, 3, 4}));
}

TEST(Decompress, UnreadableHeaders) {
    Bytes good = Stream(3, {0x01, 0x03}, {}, {1, 2, 3});
    // Every length below the 28-byte header must be refused with a result of 0, including an empty
    // source.
    for (uint32_t cut = 0; cut < 28; ++cut) {
        Bytes s(good.begin(), good.begin() + cut);
        Expanded e = Expand(s, 3);
        EXPECT_EQ(e.result, 0u) << cut;
        EXPECT_TRUE(e.stats.corrupt);
    }
    Bytes longHeader = good;
    longHeader[1] = 0xF0; // the action stream would start past the source
    EXPECT_EQ(Expand(longHeader, 3).result, 0u);
    uint8_t out[4];
    EXPECT_EQ(QVDecompress(nullptr, 100, out, sizeof out), 0u);
}

// The bound readers allocate by holds for the format's most expanding stream: one literal,
// then copies of 65535 bytes from the start of the output.
TEST(Decompress, NoStreamExpandsBeyondItsMostOutput) {
    EXPECT_EQ(QVDecompressMostOutput(0), 0u);
    EXPECT_EQ(QVDecompressMostOutput(QV_DECOMPRESS_HEADER_BYTES - 1), 0u);
    for (int copies : {0, 1, 10}) {
        SCOPED_TRACE(copies);
        Bytes act = {0x00}, ins;
        for (int i = 0; i < copies; ++i) {
            // A zero count selects the 16-bit length, here 0xFFFF, and the offset is 0. Each copy
            // costs 6 stream bytes and overlaps its own output, repeating the single literal 7.
            // Ten copies turn a 90-byte stream into 655351 bytes.
            act.insert(act.end(), {0x02, 0x00, 0xFF, 0xFF});
            ins.insert(ins.end(), {0x00, 0x00});
        }
        uint32_t expanded = 1 + 65535u * uint32_t(copies);
        Bytes s = Stream(expanded, act, ins, {7});
        Bytes out(expanded);
        QVDecompressStats stats;
        QVDecompressChecked(s.data(), uint32_t(s.size()), out.data(), expanded, &stats);
        ASSERT_TRUE(stats.exact);
        EXPECT_LE(uint64_t(expanded), QVDecompressMostOutput(uint32_t(s.size())));
    }
}

TEST(Decompress, EveryTruncationOfASoundStream) {
    Bytes act = {0x01, 0x19, 0x05, 0x06, 0x06, 0x05, 0x01, 0x07, 0x05, 0x00, 0x01, 0x00, 0x08};
    Bytes ins = {0x08, 0x12, 0x1E, 0x2A, 0x05};
    Bytes dat = Counting(34, 100);
    Bytes full = Stream(68, act, ins, dat);
    ASSERT_TRUE(Expand(full, 68).stats.exact);
    // Cuts begin after the header, so the recorded sizes stay readable and the loss starts at the
    // end of the data stream. The last action is a fill that needs the 34th and last data byte, so
    // even a cut of one byte makes the stream corrupt.
    for (size_t cut = 28; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes s(full.begin(), full.begin() + cut);
        Expanded e = Expand(s, 68);
        EXPECT_FALSE(e.stats.exact);
        EXPECT_TRUE(e.stats.corrupt);
        EXPECT_LE(e.result, 68u);
    }
}

// The format's steps one byte at a time, as plainly as they can be written: what the
// expander must do, on any stream, byte for byte.
struct Reference {
    // Held by reference, so the stream must outlive this object. Index 0 of pos and end is the
    // action stream, 1 the instruction stream and 2 the data stream.
    const Bytes& s;
    uint64_t pos[3], end[3];
    Bytes out;
    uint32_t limit;
    bool Take(int k, uint8_t* v) {
        if (pos[k] >= end[k]) return false;
        *v = s[pos[k]++];
        return true;
    }
    // The limit is tested before each byte, so a step that runs out of room leaves the bytes that
    // did fit in the output.
    bool Put(uint8_t v) {
        if (out.size() >= limit) return false;
        out.push_back(v);
        return true;
    }
    // Runs one action and returns false if it cannot be completed; the caller must then stop.
    // Bytes written before the failure stay in out, because the expander is expected to keep them
    // as well.
    bool Step() {
        uint8_t op, n, k, b, p1, p2, q1 = 0, q2 = 0, v;
        if (!Take(0, &op)) return false;
        if (op == 0) return Take(2, &v) && Put(v);
        if (op == 1) {
            if (!Take(0, &n)) return false;
            if (n == 0) {
                if (!Take(0, &k)) return false;
                // A fill of 3 or less ends here, before the data byte is taken. Taking it first
                // would shift every later literal by one.
                if (k <= 3) return true;
                if (!Take(2, &v)) return false;
                for (int i = 0; i < k; ++i)
                    if (!Put(v)) return false;
                return true;
            }
            for (int i = 0; n >= 3 && i < n; ++i)
                if (!Take(2, &v) || !Put(v)) return false;
            return true;
        }
        uint32_t from, length;
        if (op == 2) {
            if (!Take(0, &n) || !Take(1, &p1) || !Take(1, &p2)) return false;
            // The 16-bit length lies in the action stream behind the count, while the offset comes
            // from the instruction stream. Counts 0, 1 and 2 all select this form, so a direct
            // length starts at 3.
            if (n <= 2 && (!Take(0, &q1) || !Take(0, &q2))) return false;
            length = n > 2 ? n : q1 * 256u + q2;
            from = p1 * 256u + p2;
        } else {
            if (!Take(1, &b)) return false;
            length = op <= b ? op : b;
            // Opcodes here are 3 or more. The near form reaches up to 255 back; the far form
            // covers 256 (opcode 255) to 508 (opcode 3), so the two ranges do not meet.
            uint32_t distance = op <= b ? b : 511u - op;
            // This comes before the distance test, so a reference of length 0 succeeds even when
            // its distance points before the start of the output.
            if (length == 0) return true;
            if (distance > out.size()) return false;
            from = uint32_t(out.size()) - distance;
        }
        if (length == 0) return true;
        // Only the start of the copy must already be written. The loop below reads out again for
        // each byte, so a longer copy repeats bytes it has just produced: from 0 with output 1, 2
        // and length 6 it adds 1, 2, 1, 2, 1, 2.
        if (from >= out.size()) return false;
        for (uint32_t i = 0; i < length; ++i)
            if (!Put(out[from + i])) return false;
        return true;
    }
};

// The expander against the reference on random streams: long sound ones of every step kind
// (where the expander takes its quickest paths), then each cut short, lied about or given too
// little room. The same result and the same bytes, and nothing written past them.
TEST(Decompress, AgreesWithAOneByteAtATimeReference) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        Bytes act, ins, dat;
        uint32_t out = 0;
        // A drawn kind whose condition does not hold adds nothing, and the loop draws again. The
        // running total in out becomes the header's expanded size and limits how far back
        // references may be chosen.
        while (act.size() < 400) {
            int kind = int(rng() % 6);
            uint32_t n = 1 + rng() % (rng() % 4 == 0 ? 255 : 20);
            if (kind == 0) {
                act.push_back(0), dat.push_back(uint8_t(rng())), out += 1;
            } else if (kind == 1 && n >= 3) {
                act.insert(act.end(), {1, uint8_t(n)});
                for (uint32_t i = 0; i < n; ++i)
                    dat.push_back(uint8_t(rng() % 4));
                out += n;
            } else if (kind == 2 && n > 3) {
                act.insert(act.end(), {1, 0, uint8_t(n)}), dat.push_back(uint8_t(rng())), out += n;
            } else if (kind == 3 && out > 0) {
                uint32_t from = rng() % out;
                if (rng() % 2) {
                    // Raised to at least 3, since a smaller count would be read as the sign of a
                    // 16-bit length and take two more action bytes.
                    act.insert(act.end(), {2, uint8_t(n < 3 ? 3 : n)});
                    out += n < 3 ? 3 : n;
                } else {
                    uint32_t length = rng() % 600;
                    act.insert(act.end(), {2, 0, uint8_t(length >> 8), uint8_t(length)});
                    out += length;
                }
                ins.insert(ins.end(), {uint8_t(from >> 8), uint8_t(from)});
            } else if (kind == 4 && out >= 3) {
                uint32_t distance = 3 + rng() % (out < 255 ? out - 2 : 253);
                // The length lies between 3 and the distance, so the action byte is never above
                // the instruction byte and the pair is read as a near reference.
                uint32_t length = 3 + rng() % (distance - 2);
                act.push_back(uint8_t(length)), ins.push_back(uint8_t(distance)), out += length;
            } else if (kind == 5 && out >= 256) {
                // Distances 256 to 508 give action bytes 255 down to 3. The length stays below the
                // action byte, which marks the far form: distance 256 gives action 255 and a
                // length of at most 253.
                uint32_t distance = 256 + rng() % 253, length = rng() % (510 - distance);
                act.push_back(uint8_t(511 - distance)), ins.push_back(uint8_t(length));
                out += length;
            }
        }
        Bytes s = Stream(out, act, ins, dat);
        uint32_t outSize = out;
        // Of every four rounds, one is left as built, one is cut somewhere after the header, one
        // gets a random byte in its three stream sizes, and one is given an output buffer of
        // random size up to the full one.
        if (round % 4 == 1) s.resize(28 + rng() % (s.size() - 28));
        if (round % 4 == 2) s[12 + rng() % 12] = uint8_t(rng());
        if (round % 4 == 3) outSize = rng() % (out + 1);
        Expanded e = Expand(s, outSize);

        uint32_t headerBytes = s.size() >= 28 ? s[1] : 0;
        // The top byte is widened before the shift. As an int, a value of 0x80 or more shifted by
        // 24 would reach the sign bit and spoil the 64-bit sum.
        auto field = [&](int at) {
            return s.size() >= 28 ? uint64_t(s[at] | s[at + 1] << 8 | s[at + 2] << 16) |
                                        uint64_t(s[at + 3]) << 24
                                  : 0;
        };
        Reference r{s, {}, {}, {}, 0};
        uint64_t at = headerBytes;
        for (int k = 0; k < 3; ++k) {
            // Starts are not cut to the source, only ends are. A stream that a false size pushes
            // past the source has pos at or above end, so its first Take fails instead of reading
            // out of range.
            r.pos[k] = at;
            at += field(12 + 4 * k);
            r.end[k] = std::min<uint64_t>(at, s.size());
        }
        r.limit = uint32_t(std::min<uint64_t>(outSize, field(8)));
        bool sound = true;
        // Kept at the claimed end, not the cut one. When the action stream is shorter than its
        // header says, the loop runs one more Step, whose Take fails, and the stream counts as
        // corrupt.
        uint64_t actEnd = headerBytes + field(12);
        while (sound && r.pos[0] < actEnd)
            sound = r.Step();
        ASSERT_EQ(e.stats.corrupt, !sound);
        ASSERT_EQ(e.stats.written, r.out.size());
        ASSERT_TRUE(std::equal(r.out.begin(), r.out.end(), e.out.begin()));
        for (size_t i = r.out.size(); i < outSize; ++i)
            ASSERT_EQ(e.out[i], Unwritten(i)) << i;
    }
}

TEST(Decompress, RandomStreamsStayInBounds) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        auto bytes = [&](size_t n) {
            Bytes b(n);
            for (auto& x : b)
                x = uint8_t(rng());
            return b;
        };
        Bytes s = Stream(rng() % 600, bytes(rng() % 64), bytes(rng() % 32), bytes(rng() % 64));
        // The cut may fall inside the header or leave nothing at all, unlike in the comparison
        // with the reference.
        if (round % 3 == 0) s.resize(rng() % (s.size() + 1));                     // cut anywhere
        // The size test keeps the write, at offsets 12 to 23, inside a stream that has just been
        // cut.
        if (round % 5 == 0 && s.size() > 24) s[12 + rng() % 12] = uint8_t(rng()); // lie
        uint32_t outSize = rng() % 700;
        Expanded e = Expand(s, outSize);
        ASSERT_LE(e.stats.written, outSize);
        // Only a corrupt stream returns its written count. For the others the result is the
        // header's expanded size, which random steps need not reach.
        if (e.stats.corrupt) {
            ASSERT_EQ(e.result, e.stats.written);
        }
    }
}

} // namespace
