// The compressor and the checking expander of the three-stream picture format.
#include "tools/rescomp/compress.h"

#include <gtest/gtest.h>

#include "zel/graphics/decompress.h"

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

namespace {

// Takes the low byte of each draw. The C++ standard fixes the sequence of mt19937 for a seed, so a
// case that fails does so with the same bytes on the next run.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = uint8_t(rng());
    return v;
}

// Reads a little-endian word, as the header stores its sizes. Nothing checks the range, so the
// caller needs at + 4 bytes in s.
uint32_t Get32(const std::vector<uint8_t>& s, size_t at) {
    return uint32_t(s[at]) | uint32_t(s[at + 1]) << 8 | uint32_t(s[at + 2]) << 16 |
           uint32_t(s[at + 3]) << 24;
}

// A stream from its three parts, with the header the program's resources carry.
std::vector<uint8_t> MakeStream(const std::vector<uint8_t>& act, const std::vector<uint8_t>& ins,
                                const std::vector<uint8_t>& dat, uint32_t expanded) {
    // Eight fixed bytes and the five words below make the 28 bytes that the second byte states.
    std::vector<uint8_t> s = {1, 28, 1, 0, 31, 0, 0xEB, 0x51};
    // These words land at offsets 8, 12, 16, 20 and 24. The expanded size is taken as given, not
    // worked out from the steps, so a test can state a wrong one on purpose.
    for (uint32_t v :
         {expanded, uint32_t(act.size()), uint32_t(ins.size()), uint32_t(dat.size()), 0u})
        for (int k = 0; k < 4; ++k)
            s.push_back(uint8_t(v >> (8 * k)));
    s.insert(s.end(), act.begin(), act.end());
    s.insert(s.end(), ins.begin(), ins.end());
    s.insert(s.end(), dat.begin(), dat.end());
    return s;
}

// The lengths a two-byte back reference takes at distance d (0 when it takes none).
void BackReferenceReach(size_t d, size_t* minLength, size_t* maxLength) {
    *minLength = d <= 255 ? 3 : 1;
    *maxLength = d < 3 || d > 508 ? 0 : d <= 255 ? d : 510 - d;
}

// What a parse costs, compared in this order: stream bytes, steps that are not back
// references, steps.
struct ParsePrice {
    // steps counts the back references too; others leaves them out.
    size_t bytes, others, steps;
    // Lexicographic: one byte fewer outweighs any number of steps, and the step counts only decide
    // between streams of equal size.
    bool operator<(const ParsePrice& o) const {
        return std::tie(bytes, others, steps) < std::tie(o.bytes, o.others, o.steps);
    }
    bool operator==(const ParsePrice& o) const {
        return std::tie(bytes, others, steps) == std::tie(o.bytes, o.others, o.steps);
    }
};

// GoogleTest finds this by its name and prints both prices with it when a comparison fails.
void PrintTo(const ParsePrice& p, std::ostream* os) {
    *os << p.bytes << " bytes, " << p.others << " other steps, " << p.steps << " steps";
}

// The cheapest possible stream for s, by trying every step the format has at every position.
ParsePrice ExhaustivePrice(const std::vector<uint8_t>& s) {
    // Works from the end: c[i] is the cheapest price of s[i..n), and c[n] is zero. Prices add
    // field by field, which keeps their order, so the best step at i can build on the best price
    // of the rest. Trying everything is slow, so inputs should stay short.
    size_t n = s.size();
    std::vector<ParsePrice> c(n + 1, ParsePrice{0, 0, 0});
    for (size_t i = n; i-- > 0;) {
        // The price of a step that writes s[i..end) and takes this many stream bytes, followed by
        // the cheapest way on from end.
        auto after = [&](size_t bytes, bool back, size_t end) {
            return ParsePrice{bytes + c[end].bytes, c[end].others + (back ? 0 : 1),
                              c[end].steps + 1};
        };
        // A single literal is an action byte and a data byte. It fits at every position, so best
        // starts from a price that can be reached.
        ParsePrice best = after(2, false, i + 1);
        // A literal run is action 1, a count and the k bytes. Counts 1 and 2 write nothing, so
        // runs start at 3, where 5 bytes already beat three single literals at 6.
        for (size_t k = 3; k <= 255 && i + k <= n; ++k)
            best = std::min(best, after(k + 2, false, i + k));
        // A fill is 1, 0, the count and one data byte. The loop starts at 2 to compare each byte
        // of the run with the first, but a price counts from 4 on, since a fill of 3 writes
        // nothing.
        for (size_t k = 2; k <= 255 && i + k <= n && s[i + k - 1] == s[i]; ++k)
            if (k >= 4) best = std::min(best, after(4, false, i + k));
        // A back reference is one action and one instruction byte, whatever its length. At
        // distance 200 it covers 3 to 200 bytes, at 300 it covers 1 to 210.
        for (size_t d = 3; d <= 508 && d <= i; ++d) {
            size_t minLength, maxLength;
            BackReferenceReach(d, &minLength, &maxLength);
            for (size_t L = 1; L <= maxLength && i + L <= n && s[i + L - 1] == s[i - d + L - 1];
                 ++L)
                if (L >= minLength) best = std::min(best, after(2, true, i + L));
        }
        // An absolute copy is action 2, a count and a two-byte offset, 4 bytes in all. Past 255
        // the length needs two more bytes, making 6. The offset's 16-bit limit is not tested here,
        // so s must stay below 64 KiB.
        for (size_t p = 0; p < i; ++p)
            for (size_t L = 1; i + L <= n && s[p + L - 1] == s[i + L - 1]; ++L)
                if (L >= 3) best = std::min(best, after(L <= 255 ? 4 : 6, false, i + L));
        c[i] = best;
    }
    // The header is added once, at the end, so that the price compares directly with the size of a
    // whole stream.
    return ParsePrice{c[0].bytes + STREAM_HEADER_SIZE, c[0].others, c[0].steps};
}

// The name goes into the trace together with the input's size, which tells the cases named
// "repeats" apart.
struct RoundTripCase {
    const char* name;
    std::vector<uint8_t> input;
};

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> cases;
    // data() of an empty vector may be null, so the compressor has to go by the size alone here.
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {0x5A}});
    cases.push_back({"two bytes", {1, 2}});
    // One byte short of the smallest fill that writes anything.
    cases.push_back({"three equal bytes", {9, 9, 9}});
    // More than a one-byte count or a 16-bit length can hold, so no single step covers it.
    cases.push_back({"long fill", std::vector<uint8_t>(70000, 0xC3)});
    std::vector<uint8_t> fills;
    // Lengths run from 1 to 260 and then from 1 to 40, crossing the 255 limit of a fill.
    // Neighbouring runs differ in value, so they do not merge.
    for (int k = 0; k < 300; ++k)
        fills.insert(fills.end(), size_t(1 + k % 260), uint8_t(k));
    cases.push_back({"fills of every length", fills});
    // A block repeated at distances just below, at and beyond the reach of back references.
    for (size_t period : {255u, 256u, 508u, 509u, 1000u}) {
        // One block of noise, then every byte repeats the one a period before it. 255 is the last
        // distance of the short form, 508 the last of the long one, and 509 is out of reach for
        // both.
        std::vector<uint8_t> v = Noise(period, uint32_t(period));
        while (v.size() < 20 * period)
            v.push_back(v[v.size() - period]);
        cases.push_back({"repeats", v});
    }
    cases.push_back({"64 KiB of noise", Noise(65536, 1)});
    // Longer than absolute offsets reach: the tail can copy only from the first 64 KiB.
    std::vector<uint8_t> longer = Noise(3000, 2);
    // Byte i equals byte i % 3000. That period is too far for back references, and it puts a copy
    // of any later stretch near the start, where an absolute offset reaches.
    while (longer.size() < 150000)
        longer.push_back(longer[longer.size() % 3000]);
    cases.push_back({"beyond 64 KiB", longer});
    std::vector<uint8_t> mixed;
    std::mt19937 rng(3);
    // Stretches of 1 to 300 bytes: noise, one repeated value, or bytes each picked from a random
    // place in the last 600. Until more than 600 bytes exist the last kind counts up instead,
    // which keeps the index in range.
    while (mixed.size() < 40000) {
        uint32_t kind = rng() % 4, length = 1 + rng() % 300;
        for (uint32_t k = 0; k < length; ++k) {
            if (kind == 0)
                mixed.push_back(uint8_t(rng()));
            else if (kind == 1)
                mixed.push_back(uint8_t(length));
            else if (mixed.size() > 600)
                mixed.push_back(mixed[mixed.size() - 1 - rng() % 600]);
            else
                mixed.push_back(uint8_t(k));
        }
    }
    cases.push_back({"mixed", mixed});
    return cases;
}

TEST(CompressStream, RoundTripsVariedInputs) {
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.input.size()) + " bytes");
        std::vector<uint8_t> stream =
            CompressStream(c.input.data(), c.input.size(), STREAM_TAG_PLN);
        std::vector<uint8_t> out;
        StreamCheck check;
        std::string error;
        ASSERT_TRUE(ExpandStreamChecked(stream.data(), stream.size(), &out, &check, &error))
            << error;
        EXPECT_TRUE(out == c.input);
        EXPECT_EQ(check.expandedSize, c.input.size());
        // Each part must be used to its last byte; a remainder would be bytes the compressor wrote
        // for no step.
        EXPECT_EQ(check.actUsed, check.actBytes);
        EXPECT_EQ(check.insUsed, check.insBytes);
        EXPECT_EQ(check.datUsed, check.datBytes);
        // The program's own expander agrees.
        std::vector<uint8_t> program(c.input.size() + 1, 0xEE);
        QVDecompressStats stats;
        // The capacity passed is the input's size, one less than the buffer, so the last 0xEE lies
        // just outside what the expander may write.
        EXPECT_EQ(QVDecompressChecked(stream.data(), uint32_t(stream.size()), program.data(),
                                      uint32_t(c.input.size()), &stats),
                  c.input.size());
        EXPECT_TRUE(stats.exact);
        EXPECT_EQ(stats.actUsed, stats.actBytes);
        EXPECT_EQ(stats.insUsed, stats.insBytes);
        EXPECT_EQ(stats.datUsed, stats.datBytes);
        // Still 0xEE: nothing was written past the capacity. The guard is then dropped so that the
        // rest compares with the input.
        EXPECT_EQ(program.back(), 0xEE);
        program.pop_back();
        EXPECT_TRUE(program == c.input);
    }
}

TEST(CompressStream, WritesTheHeaderTheProgramsResourcesCarry) {
    std::vector<uint8_t> input = Noise(1000, 4);
    for (uint16_t tag : {uint16_t(STREAM_TAG_BLOBSET), uint16_t(STREAM_TAG_PLN)}) {
        std::vector<uint8_t> s = CompressStream(input.data(), input.size(), tag);
        // An ASSERT, because the checks below index the header without testing the size.
        ASSERT_GE(s.size(), 28u);
        EXPECT_EQ(s[0], 1);
        EXPECT_EQ(s[1], 28);
        EXPECT_EQ(s[2] | s[3] << 8, 1);
        EXPECT_EQ(s[4] | s[5] << 8, 31);
        EXPECT_EQ(s[6] | s[7] << 8, tag);
        EXPECT_EQ(Get32(s, 8), 1000u);
        EXPECT_EQ(28 + Get32(s, 12) + Get32(s, 16) + Get32(s, 20), s.size());
        EXPECT_EQ(Get32(s, 24), 0u);
    }
}

// The search above is only as good as its table of steps: every opcode and instruction byte
// of a back reference, as the program's expander carries it out, must be a (length, distance)
// the table allows, and the table must allow nothing else.
TEST(CompressStream, PricesExactlyTheBackReferencesTheProgramExpands) {
    // More than 508, the farthest distance a back reference can name, so every source lies inside
    // the prefix.
    const uint32_t before = 600;
    std::vector<uint8_t> prefix = Noise(before, 12), act;
    for (uint32_t done = 0; done < before; done += 200)
        act.insert(act.end(), {1, 200});
    std::set<std::pair<size_t, size_t>> expanded, allowed;
    std::vector<uint8_t> out(before + 255);
    for (uint32_t op = 3; op <= 255; ++op)
        for (uint32_t b = 0; b <= 255; ++b) {
            // The smaller byte is the length. With op 8 and b 200 that is 8 bytes from 200 back;
            // with op 111 and b 8 it is 8 bytes from 511 - 111 = 400 back.
            size_t length = op <= b ? op : b, distance = op <= b ? b : 511 - op;
            std::vector<uint8_t> a = act;
            a.push_back(uint8_t(op));
            // The stated size includes exactly this length, so a step that wrote more or less
            // would not come out as exact.
            std::vector<uint8_t> s = MakeStream(a, {uint8_t(b)}, prefix, before + uint32_t(length));
            QVDecompressStats stats;
            QVDecompressChecked(s.data(), uint32_t(s.size()), out.data(), uint32_t(out.size()),
                                &stats);
            ASSERT_TRUE(stats.exact) << op << " " << b;
            ASSERT_TRUE(std::equal(out.begin() + before, out.begin() + long(before + length),
                                   out.begin() + long(before - distance)))
                << op << " " << b;
            // An instruction byte of 0 copies nothing, and the table has no length 0, so those
            // pairs stay out of the set.
            if (length > 0) expanded.insert({length, distance});
        }
    // Goes on past 508 to show that the table allows nothing there: the longest length is 0 and
    // the inner loop does not run.
    for (size_t d = 1; d <= before; ++d) {
        size_t minLength, maxLength;
        BackReferenceReach(d, &minLength, &maxLength);
        for (size_t length = minLength; length <= maxLength; ++length)
            allowed.insert({length, d});
    }
    EXPECT_TRUE(expanded == allowed);
}

// The smallest parse and, of the parses that small, the one with the fewest steps other than
// back references, then the fewest steps.
TEST(CompressStream, FindsTheSmallestParseWithTheFewestSteps) {
    // One generator serves all 60 cases, so an added or removed draw changes every case after it.
    std::mt19937 rng(7);
    for (int t = 0; t < 60; ++t) {
        size_t n = rng() % 700;
        // One to four different values make fills and repeats frequent, so many parses compete.
        uint32_t alphabet = 1 + rng() % 4;
        std::vector<uint8_t> v(n);
        for (uint8_t& b : v)
            b = uint8_t(rng() % alphabet);
        // Some inputs echo themselves from 280..320 bytes back, where long references pay.
        if (t % 3 == 0)
            for (size_t i = 320; i < n; ++i)
                if (rng() % 8) v[i] = v[i - 280 - size_t(t % 40)];
        SCOPED_TRACE("case " + std::to_string(t));
        std::vector<uint8_t> stream = CompressStream(v.data(), v.size(), STREAM_TAG_BLOBSET), out;
        StreamCheck check;
        std::string error;
        ASSERT_TRUE(ExpandStreamChecked(stream.data(), stream.size(), &out, &check, &error));
        // The expander's count of steps by kind gives the price of the parse the compressor chose.
        size_t backs = check.steps[STREAM_SHORT] + check.steps[STREAM_LONG], steps = 0;
        for (uint32_t count : check.steps)
            steps += count;
        // Compares prices, not bytes: several parses can share the lowest price, and any of them
        // passes.
        EXPECT_EQ((ParsePrice{stream.size(), steps - backs, steps}), ExhaustivePrice(v));
    }
}

TEST(CompressStream, UsesEveryKindOfStep) {
    struct Case {
        const char* name;
        std::vector<uint8_t> input;
        StreamStep step;
    };
    std::vector<uint8_t> nearRepeat = Noise(40, 5), farRepeat = Noise(3000, 6),
                         longFar = Noise(3000, 7), echoes = Noise(600, 8);
    nearRepeat.insert(nearRepeat.end(), nearRepeat.begin(), nearRepeat.begin() + 30);
    farRepeat.insert(farRepeat.end(), farRepeat.begin() + 10, farRepeat.begin() + 110);
    longFar.insert(longFar.end(), longFar.begin(), longFar.begin() + 2000);
    // Ten bytes as they were 300 bytes back, then a few new ones: a long reference (2 bytes)
    // beats an absolute copy (4).
    for (int k = 0; k < 40; ++k) {
        for (int j = 0; j < 10; ++j)
            echoes.push_back(echoes[echoes.size() - 300]);
        // A round is 15 bytes, so 300 back is the same place 20 rounds earlier. There these bytes
        // differ by 20 * 37 = 740, which is 228 modulo 256, so the match ends after ten bytes.
        for (int j = 0; j < 5; ++j)
            echoes.push_back(uint8_t(k * 37 + j * 11));
    }
    std::vector<Case> cases = {
        {"single literal", {42}, STREAM_LITERAL},
        {"literal run", Noise(100, 9), STREAM_LITERALS},
        {"fill", std::vector<uint8_t>(200, 7), STREAM_FILL},
        {"near repeat", nearRepeat, STREAM_SHORT},
        {"runs from 300 back", echoes, STREAM_LONG},
        {"far repeat", farRepeat, STREAM_ABSOLUTE},
        {"long far repeat", longFar, STREAM_ABSOLUTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> s = CompressStream(c.input.data(), c.input.size(), STREAM_TAG_PLN),
                             out;
        StreamCheck check;
        std::string error;
        ASSERT_TRUE(ExpandStreamChecked(s.data(), s.size(), &out, &check, &error)) << error;
        // The step has to occur at least once; the stream may use other kinds beside it.
        EXPECT_GT(check.steps[c.step], 0u);
        EXPECT_TRUE(out == c.input);
    }
    // 2000 bytes from 3000 back take one copy with a 16-bit length: 2 0 q1 q2.
    std::vector<uint8_t> s = CompressStream(longFar.data(), longFar.size(), STREAM_TAG_PLN);
    std::vector<uint8_t> act(s.begin() + 28, s.begin() + 28 + Get32(s, 12));
    // 0x07D0 is 2000. Lengths in the action stream have the high byte first, unlike the header's
    // words.
    const uint8_t copy2000[] = {2, 0, 0x07, 0xD0};
    EXPECT_NE(std::search(act.begin(), act.end(), std::begin(copy2000), std::end(copy2000)),
              act.end());
}

// Eight bytes that were also copied 20 bytes before them: the reference takes the farther
// copy, whose bytes the expander wrote longest ago, in either kind of back reference.
TEST(CompressStream, RefersToTheFarthestCopy) {
    struct Case {
        size_t far;
        uint8_t op, b; // the last step's action and instruction bytes
    };
    // Up to 255 the action byte is the length and the instruction byte the distance; beyond, they
    // are 511 minus the distance and the length. 502 is the farthest distance that still allows 8
    // bytes, as 510 - 502 = 8.
    const Case cases[] = {{200, 8, 200}, {255, 8, 255}, {400, 511 - 400, 8}, {502, 511 - 502, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.far) + " back");
        // For 200 the vector has 228 bytes: the eight at 20 are copied to 200 and to 220, the end,
        // which is then 200 and 20 bytes after its two copies.
        std::vector<uint8_t> v = Noise(c.far + 20 + 8, uint32_t(c.far));
        size_t at = v.size() - 8;
        std::copy(v.begin() + long(at - c.far), v.begin() + long(at - c.far + 8),
                  v.begin() + long(at - 20));
        std::copy(v.begin() + long(at - c.far), v.begin() + long(at - c.far + 8),
                  v.begin() + long(at));
        std::vector<uint8_t> s = CompressStream(v.data(), v.size(), STREAM_TAG_PLN), out;
        StreamCheck check;
        std::string error;
        ASSERT_TRUE(ExpandStreamChecked(s.data(), s.size(), &out, &check, &error)) << error;
        EXPECT_TRUE(out == v);
        // The reference is the last step, so its two bytes end the action and instruction parts.
        size_t actEnd = 28 + Get32(s, 12), insEnd = actEnd + Get32(s, 16);
        EXPECT_EQ(s[actEnd - 1], c.op);
        EXPECT_EQ(s[insEnd - 1], c.b);
    }
}

TEST(ExpandStreamChecked, FollowsEachOpcode) {
    struct Case {
        const char* name;
        std::vector<uint8_t> act, ins, dat;
        uint32_t expanded;
        std::vector<uint8_t> prefix; // written before the case's step by a literal run
        std::vector<uint8_t> expect; // the bytes the step adds
    };
    // Byte i holds i modulo 256, so a copy from the wrong offset shows in the values.
    std::vector<uint8_t> ramp(300);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i);
    auto slice = [&](size_t from, size_t n) {
        return std::vector<uint8_t>(ramp.begin() + long(from), ramp.begin() + long(from + n));
    };
    // With the 300-byte ramp written first, a distance d starts at 300 - d: 271 back is slice(29,
    // 16). In the 16-bit copy, 1 and 4 give 1 * 256 + 4 = 260 bytes, and 0 and 5 the offset 5.
    std::vector<Case> cases = {
        {"fill of 4", {1, 0, 4}, {}, {0xAB}, 4, {}, {0xAB, 0xAB, 0xAB, 0xAB}},
        {"fill of 3 reads no data", {1, 0, 3}, {}, {}, 0, {}, {}},
        {"literal count 1 does nothing", {1, 1}, {}, {}, 0, {}, {}},
        {"literal count 2 does nothing", {1, 2}, {}, {}, 0, {}, {}},
        {"absolute copy of 0 takes its offset", {2, 0, 0, 0}, {0, 0}, {}, 0, {}, {}},
        {"absolute copy, 16-bit length", {2, 1, 1, 4}, {0, 5}, {}, 0, ramp, slice(5, 260)},
        {"F0 with 10: 16 bytes from 271 back", {0xF0}, {0x10}, {}, 0, ramp, slice(29, 16)},
        {"10 with F0: 16 bytes from 240 back", {0x10}, {0xF0}, {}, 0, ramp, slice(60, 16)},
        {"05 with 05: 5 bytes from 5 back", {5}, {5}, {}, 0, ramp, slice(295, 5)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> act, dat = c.prefix;
        for (size_t done = 0; done < c.prefix.size(); done += 250) {
            size_t n = std::min<size_t>(250, c.prefix.size() - done);
            // Runs of 1 or 2 would write nothing, so such a remainder goes out as single literals,
            // whose action byte is 0.
            if (n < 3)
                act.insert(act.end(), n, 0);
            else
                act.insert(act.end(), {1, uint8_t(n)});
        }
        // The case's own step follows the prefix in both parts, since data bytes are used up in
        // the order of the steps.
        act.insert(act.end(), c.act.begin(), c.act.end());
        dat.insert(dat.end(), c.dat.begin(), c.dat.end());
        std::vector<uint8_t> want = c.prefix;
        want.insert(want.end(), c.expect.begin(), c.expect.end());
        std::vector<uint8_t> s = MakeStream(act, c.ins, dat, uint32_t(want.size())), out;
        StreamCheck check;
        std::string error;
        ASSERT_TRUE(ExpandStreamChecked(s.data(), s.size(), &out, &check, &error)) << error;
        EXPECT_TRUE(out == want);
    }
}

TEST(ExpandStreamChecked, RefusesUnsoundStreams) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
    };
    // Whole until its last data byte is removed; the header still states two.
    std::vector<uint8_t> truncated = MakeStream({0, 0}, {}, {1, 2}, 2);
    truncated.pop_back();
    // In the first case, 5 with 3 asks for 3 bytes from 506 back when one byte has been written.
    // In the second, offset 0 is already ahead of an empty output.
    std::vector<Case> cases = {
        {"reference before the output", MakeStream({0, 5}, {3}, {1}, 6)},
        {"absolute copy from ahead", MakeStream({2, 3}, {0, 0}, {}, 3)},
        {"data stream runs out", MakeStream({1, 4}, {}, {1, 2, 3}, 4)},
        {"instruction stream runs out", MakeStream({1, 3, 3}, {}, {1, 2, 3}, 6)},
        {"action stream runs out", MakeStream({1}, {}, {}, 0)},
        {"output beyond the expanded size", MakeStream({1, 0, 9}, {}, {7}, 8)},
        {"output short of the expanded size", MakeStream({0}, {}, {7}, 2)},
        {"data bytes left over", MakeStream({0}, {}, {7, 8}, 1)},
        {"instruction bytes left over", MakeStream({0}, {4}, {7}, 1)},
        {"stream shorter than its header says", truncated},
        {"header cut short", {1, 28, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        StreamCheck check;
        std::string error;
        // A refusal must also give a reason, but its wording is left open.
        EXPECT_FALSE(ExpandStreamChecked(c.stream.data(), c.stream.size(), &out, &check, &error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
