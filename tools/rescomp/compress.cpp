// The compressor: a parse of minimal total size over every opcode of the three-stream
// format, found by dynamic programming from the end of the input, and the checking expander.
// Of the parses of that size it takes one with the fewest steps other than back references,
// then the fewest steps, and each back reference copies from the farthest distance it can.
//
// Cost of each step in bytes (action + instruction + data):
//   one literal 2; n literals (3..255) n + 2; fill of 4..255 bytes 4;
//   back reference 2 (length 3..255 at distance length..255, or length 1..510 - d at
//   distance d of 256..508); absolute copy 4 (length 3..255) or 6 (length up to 65535) from
//   any earlier offset below 65536, overlapping allowed.
// For every back-reference kind the reachable lengths at a position form a range from the
// shortest allowed length up to the longest match, so the parse needs only the longest
// match per kind and a range minimum over the costs of the positions it can reach.
#include "tools/rescomp/compress.h"

#include <algorithm>
#include <cstring>

#include "zel/graphics/decompress_steps.h"

namespace {

enum : uint32_t {
    MAX_SHORT_DISTANCE = 255,
    MAX_LONG_DISTANCE = 508,
    MAX_RUN = 255,          // longest literal run, fill or short copy
    ABSOLUTE_LIMIT = 65536, // absolute offsets and long lengths are 16-bit
    SWEEP = 512,            // distances 0..511 looked at together; 3..508 can be referred to
};

enum StepKind : uint8_t {
    STEP_LITERAL,
    STEP_LITERALS,
    STEP_FILL,
    STEP_SHORT,
    STEP_LONG,
    STEP_ABSOLUTE,
};

struct Step {
    uint8_t kind;
    uint32_t length;
    // offset for absolute copies; a back reference's distance is chosen as the steps are
    // written (FarthestDistance)
    uint32_t param;
};

struct Match {
    uint32_t length;
    uint32_t offset;
};

// Suffix array by prefix doubling with counting sorts. Ranks and positions are int32_t;
// the inputs are far below 2^31 bytes.
std::vector<int32_t> SuffixArray(const uint8_t* s, int32_t n) {
    const size_t count = size_t(n);
    std::vector<int32_t> sa(count), rank(count), next(count), order(count);
    std::vector<int32_t> bucket(std::max<size_t>(256, count) + 1);
    for (int32_t i = 0; i < n; ++i)
        ++bucket[s[i]];
    for (size_t c = 1; c < bucket.size(); ++c)
        bucket[c] += bucket[c - 1];
    for (int32_t i = n - 1; i >= 0; --i)
        sa[--bucket[s[i]]] = i;
    for (int32_t i = 0; i < n; ++i)
        rank[i] = s[i];
    for (int32_t k = 1; k < n; k <<= 1) {
        // Order by the second half first (suffixes without one come first), then stably by
        // the first half.
        int32_t p = 0;
        for (int32_t i = n - k; i < n; ++i)
            order[p++] = i;
        for (int32_t j = 0; j < n; ++j)
            if (sa[j] >= k) order[p++] = sa[j] - k;
        std::fill(bucket.begin(), bucket.end(), 0);
        for (int32_t i = 0; i < n; ++i)
            ++bucket[rank[i]];
        for (size_t c = 1; c < bucket.size(); ++c)
            bucket[c] += bucket[c - 1];
        for (int32_t j = n - 1; j >= 0; --j)
            sa[--bucket[rank[order[j]]]] = order[j];
        auto second = [&](int32_t i) { return i + k < n ? rank[i + k] : -1; };
        next[sa[0]] = 0;
        for (int32_t j = 1; j < n; ++j) {
            int32_t a = sa[j - 1], b = sa[j];
            bool same = rank[a] == rank[b] && second(a) == second(b);
            next[b] = next[a] + (same ? 0 : 1);
        }
        rank.swap(next);
        if (rank[sa[n - 1]] == n - 1) break;
    }
    return sa;
}

// lcp[r] = common prefix of the suffixes at ranks r - 1 and r (Kasai).
std::vector<int32_t> CommonPrefixes(const uint8_t* s, int32_t n, const std::vector<int32_t>& sa) {
    const size_t count = size_t(n);
    std::vector<int32_t> rank(count), lcp(count, 0);
    for (int32_t r = 0; r < n; ++r)
        rank[sa[r]] = r;
    int32_t h = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t r = rank[i];
        if (r == 0) {
            h = 0;
            continue;
        }
        int32_t j = sa[r - 1];
        while (i + h < n && j + h < n && s[i + h] == s[j + h])
            ++h;
        lcp[r] = h;
        if (h > 0) --h;
    }
    return lcp;
}

// For every position the longest match that an absolute copy can take: from an earlier
// offset below 65536 (copies may overlap the bytes they write). Among the suffixes that start
// earlier, the ones nearest in suffix order on either side share the longest prefix; past
// 65536 the candidates are the nearest suffixes that start below it.
std::vector<Match> LongestAbsoluteMatches(const uint8_t* s, int32_t n) {
    const size_t count = size_t(n);
    std::vector<Match> best(count, Match{0, 0});
    if (n < 2) return best;
    std::vector<int32_t> sa = SuffixArray(s, n);
    std::vector<int32_t> lcp = CommonPrefixes(s, n, sa);
    const int32_t limit = int32_t(ABSOLUTE_LIMIT);
    auto offer = [&](int32_t position, int32_t from, int32_t length) {
        Match& m = best[size_t(position)];
        uint32_t len = uint32_t(std::min<int32_t>(length, limit - 1));
        if (len > m.length) m = Match{len, uint32_t(from)};
    };
    // The common prefix between rank r and its neighbour towards the scan's start.
    auto stepLcp = [&](int pass, int32_t r) {
        return pass == 0 ? lcp[r] : (r + 1 < n ? lcp[r + 1] : 0);
    };
    // Nearest earlier-starting suffix on the left, then on the right, in suffix order; the
    // stack holds that chain, and the common prefix is carried along it as entries are popped.
    std::vector<int32_t> stack, chainLcp(count);
    for (int pass = 0; pass < 2; ++pass) {
        stack.clear();
        for (int32_t k = 0; k < n; ++k) {
            int32_t r = pass == 0 ? k : n - 1 - k;
            int32_t h = stepLcp(pass, r);
            while (!stack.empty() && sa[stack.back()] > sa[r]) {
                h = std::min(h, chainLcp[stack.back()]);
                stack.pop_back();
            }
            chainLcp[r] = stack.empty() ? 0 : h;
            if (!stack.empty() && sa[r] < limit) offer(sa[r], sa[stack.back()], h);
            stack.push_back(r);
        }
    }
    if (n > limit) {
        // Positions from 65536 on can only copy from below 65536.
        for (int pass = 0; pass < 2; ++pass) {
            int32_t from = -1, h = 0;
            for (int32_t k = 0; k < n; ++k) {
                int32_t r = pass == 0 ? k : n - 1 - k;
                if (from >= 0) h = std::min(h, stepLcp(pass, r));
                if (sa[r] >= limit) {
                    if (from >= 0) offer(sa[r], from, h);
                } else {
                    from = sa[r];
                    h = n;
                }
            }
        }
    }
    return best;
}

// What a parse from a position on costs, as one number: its size in bytes first; among
// parses of the same size, fewer steps that are not back references, then fewer steps. The
// expander picks each step's kind with a branch that favours back references: every other
// step is a likely misprediction, dearer than a step more. The three fit their fields while
// the input is below PRICE_COUNT_LIMIT bytes; a larger one is parsed for its size alone.
typedef uint64_t Price;
enum : uint32_t { PRICE_FIELD_BITS = 21, PRICE_COUNT_LIMIT = 1u << 20 };

Price MakePrice(uint64_t bytes, uint64_t others, uint64_t steps) {
    return bytes << (2 * PRICE_FIELD_BITS) | others << PRICE_FIELD_BITS | steps;
}

// Range minimum over prices: the cheapest reachable position, the nearest one on ties.
struct MinEntry {
    Price price;
    uint32_t position;
};

bool Before(const MinEntry& a, const MinEntry& b) {
    return a.price < b.price || (a.price == b.price && a.position < b.position);
}

const MinEntry NO_ENTRY = {UINT64_MAX, UINT32_MAX};

struct MinTree {
    size_t leaves;
    std::vector<MinEntry> node;
};

MinTree MakeMinTree(size_t count) {
    MinTree t{1, {}};
    while (t.leaves < count)
        t.leaves <<= 1;
    t.node.assign(2 * t.leaves, NO_ENTRY);
    return t;
}

void SetMin(MinTree* t, size_t i, Price price) {
    size_t k = t->leaves + i;
    t->node[k] = MinEntry{price, uint32_t(i)};
    // Above the first node that keeps its minimum nothing changes.
    for (k >>= 1; k >= 1; k >>= 1) {
        const MinEntry& l = t->node[2 * k];
        const MinEntry& r = t->node[2 * k + 1];
        const MinEntry& m = Before(r, l) ? r : l;
        if (t->node[k].price == m.price && t->node[k].position == m.position) break;
        t->node[k] = m;
    }
}

// Minimum over positions lo..hi (inclusive); NO_ENTRY when every one is unset.
MinEntry QueryMin(const MinTree& t, size_t lo, size_t hi) {
    MinEntry m = NO_ENTRY;
    for (size_t l = lo + t.leaves, r = hi + t.leaves + 1; l < r; l >>= 1, r >>= 1) {
        if ((l & 1) && Before(t.node[l], m)) m = t.node[l];
        if (l & 1) ++l;
        if ((r & 1) && Before(t.node[r - 1], m)) m = t.node[r - 1];
        if (r & 1) --r;
    }
    return m;
}

// The runs of one position from those of the next: at each distance d of the sweep, one more
// where the byte d back equals c (at most 255), else 0; and the longest back reference each
// distance gives, the run cut to its reach. Of fixed length and without branches, so that the
// compiler makes vector loops of these: they are the parse's inner loops. Their reads and
// writes stay within the sweep's arrays and the padded input by construction; the sanitizers'
// check of every byte would keep them from being vector loops and make a sanitized build
// compile the resources ten times slower, so they are left out here.
#define PARSE_SWEEP __attribute__((no_sanitize("address", "undefined")))

PARSE_SWEEP void SweepRuns(const uint8_t* __restrict back, uint8_t c, uint8_t* __restrict run,
                           const uint8_t* __restrict reach, uint8_t* __restrict reference) {
    for (uint32_t d = 0; d < SWEEP; ++d) {
        uint8_t grown = uint8_t(run[d] + (run[d] != MAX_RUN));
        run[d] = back[d] == c ? grown : 0;
    }
    for (uint32_t d = 0; d < SWEEP; ++d)
        reference[d] = run[d] < reach[d] ? run[d] : reach[d];
}

// The longest back reference over the half of the sweep from d = from.
PARSE_SWEEP uint32_t Longest(const uint8_t* reference, uint32_t from) {
    uint8_t best = 0;
    for (uint32_t d = from; d < from + SWEEP / 2; ++d)
        best = reference[d] > best ? reference[d] : best;
    return best;
}

std::vector<Step> ChooseSteps(const uint8_t* in, uint32_t n) {
    std::vector<Match> absolute = LongestAbsoluteMatches(in, int32_t(n));
    std::vector<Step> step(n);
    std::vector<Price> cost(size_t(n) + 1, 0);
    const uint64_t counted = n < PRICE_COUNT_LIMIT ? 1 : 0;
    // byCostAndPosition: a literal run's size grows with its end, so its ends are ranked by
    // their size plus their position.
    MinTree byCost = MakeMinTree(size_t(n) + 1);
    MinTree byCostAndPosition = MakeMinTree(size_t(n) + 1);
    SetMin(&byCost, n, cost[n]);
    SetMin(&byCostAndPosition, n, MakePrice(n, 0, 0));
    // run[d]: how many bytes from the current position on equal those d bytes earlier (at most
    // 255); reach[d]: the longest reference distance d allows (0 where there is none). The
    // input reversed, with room behind it, puts the bytes d back from a position at ascending
    // d for every d of the sweep.
    uint8_t run[SWEEP] = {}, reach[SWEEP] = {}, reference[SWEEP];
    for (uint32_t d = 3; d <= MAX_LONG_DISTANCE; ++d)
        reach[d] = uint8_t(d <= MAX_SHORT_DISTANCE ? d : 510 - d);
    std::vector<uint8_t> reversed(size_t(n) + SWEEP, 0);
    std::reverse_copy(in, in + n, reversed.begin());
    uint32_t fillRun = 0;
    for (uint32_t i = n; i-- > 0;) {
        uint8_t c = in[i];
        uint32_t left = n - i;
        fillRun = (i + 1 < n && in[i + 1] == c) ? std::min<uint32_t>(fillRun + 1, MAX_RUN) : 1;
        SweepRuns(reversed.data() + (n - 1 - i), c, run, reach, reference);
        // Distances beyond the start of the input match nothing.
        if (i + 1 < SWEEP) {
            std::fill(run + i + 1, run + SWEEP, 0);
            std::fill(reference + i + 1, reference + SWEEP, 0);
        }
        uint32_t shortLen = Longest(reference, 0), longLen = Longest(reference, SWEEP / 2);

        Step best{STEP_LITERAL, 1, 0};
        Price bestCost = cost[i + 1] + MakePrice(2, counted, counted);
        auto consider = [&](const MinEntry& q, uint32_t extra, uint8_t kind, uint32_t param) {
            if (q.position == UINT32_MAX) return;
            uint32_t end = q.position;
            bool back = kind == STEP_SHORT || kind == STEP_LONG;
            Price total = cost[end] + MakePrice(extra, back ? 0 : counted, counted);
            if (total < bestCost) {
                bestCost = total;
                best = Step{kind, end - i, param};
            }
        };
        if (left >= 3) {
            MinEntry q = QueryMin(byCostAndPosition, i + 3, i + std::min<uint32_t>(left, MAX_RUN));
            consider(q, q.position - i + 2, STEP_LITERALS, 0);
        }
        if (fillRun >= 4) consider(QueryMin(byCost, i + 4, i + fillRun), 4, STEP_FILL, 0);
        if (shortLen >= 3) consider(QueryMin(byCost, i + 3, i + shortLen), 2, STEP_SHORT, 0);
        if (longLen >= 1) consider(QueryMin(byCost, i + 1, i + longLen), 2, STEP_LONG, 0);
        const Match& a = absolute[i];
        if (a.length >= 3) {
            uint32_t upTo = std::min<uint32_t>(a.length, MAX_RUN);
            consider(QueryMin(byCost, i + 3, i + upTo), 4, STEP_ABSOLUTE, a.offset);
            if (a.length > MAX_RUN)
                consider(QueryMin(byCost, i + MAX_RUN + 1, i + a.length), 6, STEP_ABSOLUTE,
                         a.offset);
        }
        step[i] = best;
        cost[i] = bestCost;
        SetMin(&byCost, i, bestCost);
        SetMin(&byCostAndPosition, i, bestCost + MakePrice(i, 0, 0));
    }
    return step;
}

// The farthest distance a back reference of length bytes at position i can copy from. Any
// distance costs the same two bytes, and the expander's read of bytes written many steps
// before needs no wait for a write still on its way to the cache, as a read of the last few
// steps' output may.
uint32_t FarthestDistance(const uint8_t* in, uint32_t i, uint32_t length) {
    uint32_t most = std::min<uint32_t>(i, MAX_LONG_DISTANCE);
    for (uint32_t d = most; d >= 3; --d) {
        bool reaches = d <= MAX_SHORT_DISTANCE ? length >= 3 && length <= d : length <= 510 - d;
        if (reaches && in[i - d] == in[i] && std::memcmp(in + i, in + i - d, length) == 0) return d;
    }
    return 0;
}

void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        (*out)[at + size_t(k)] = uint8_t(v >> (8 * k));
}

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

std::vector<uint8_t> CompressStream(const uint8_t* data, size_t size, uint16_t tag) {
    uint32_t n = uint32_t(size);
    std::vector<uint8_t> act, ins, dat;
    if (n > 0) {
        std::vector<Step> steps = ChooseSteps(data, n);
        for (uint32_t i = 0; i < n;) {
            Step s = steps[i];
            // any distance the parse's match reaches serves; its kind follows from it
            if (s.kind == STEP_SHORT || s.kind == STEP_LONG) {
                s.param = FarthestDistance(data, i, s.length);
                s.kind = s.param <= MAX_SHORT_DISTANCE ? STEP_SHORT : STEP_LONG;
            }
            switch (s.kind) {
            case STEP_LITERAL:
                act.push_back(0);
                dat.push_back(data[i]);
                break;
            case STEP_LITERALS:
                act.push_back(1);
                act.push_back(uint8_t(s.length));
                dat.insert(dat.end(), data + i, data + i + s.length);
                break;
            case STEP_FILL:
                act.push_back(1);
                act.push_back(0);
                act.push_back(uint8_t(s.length));
                dat.push_back(data[i]);
                break;
            case STEP_SHORT:
                act.push_back(uint8_t(s.length));
                ins.push_back(uint8_t(s.param));
                break;
            case STEP_LONG:
                act.push_back(uint8_t(511 - s.param));
                ins.push_back(uint8_t(s.length));
                break;
            case STEP_ABSOLUTE:
                act.push_back(2);
                ins.push_back(uint8_t(s.param >> 8));
                ins.push_back(uint8_t(s.param));
                if (s.length <= MAX_RUN) {
                    act.push_back(uint8_t(s.length));
                } else {
                    act.push_back(0);
                    act.push_back(uint8_t(s.length >> 8));
                    act.push_back(uint8_t(s.length));
                }
                break;
            }
            i += s.length;
        }
    }
    std::vector<uint8_t> out(STREAM_HEADER_SIZE, 0);
    out[0] = 1;
    out[1] = uint8_t(STREAM_HEADER_SIZE);
    out[2] = 1;
    out[4] = 31;
    out[6] = uint8_t(tag);
    out[7] = uint8_t(tag >> 8);
    Put32(&out, 8, n);
    Put32(&out, 12, uint32_t(act.size()));
    Put32(&out, 16, uint32_t(ins.size()));
    Put32(&out, 20, uint32_t(dat.size()));
    out.insert(out.end(), act.begin(), act.end());
    out.insert(out.end(), ins.begin(), ins.end());
    out.insert(out.end(), dat.begin(), dat.end());
    return out;
}

bool ExpandStreamChecked(const uint8_t* stream, size_t size, std::vector<uint8_t>* out,
                         StreamCheck* check, std::string* error) {
    *check = StreamCheck{};
    out->clear();
    if (size < 2 || stream[1] < STREAM_HEADER_SIZE || size < stream[1]) {
        *error = "stream header is cut short";
        return false;
    }
    uint32_t h = stream[1];
    check->expandedSize = Get32(stream + 8);
    check->actBytes = Get32(stream + 12);
    check->insBytes = Get32(stream + 16);
    check->datBytes = Get32(stream + 20);
    uint64_t total = uint64_t(h) + check->actBytes + check->insBytes + check->datBytes;
    if (total != size) {
        *error = "stream is " + std::to_string(size) + " bytes, its header gives " +
                 std::to_string(total);
        return false;
    }
    const uint8_t* act = stream + h;
    const uint8_t* ins = act + check->actBytes;
    const uint8_t* dat = ins + check->insBytes;
    uint32_t a = 0, in = 0, d = 0;
    out->assign(check->expandedSize, 0);
    uint8_t* o = out->data();
    uint32_t w = 0;
    bool ok = true;
    auto D = [&]() -> uint32_t { return d < check->datBytes ? dat[d++] : (ok = false, 0u); };
    auto put = [&](uint32_t v) {
        if (w < check->expandedSize)
            o[w++] = uint8_t(v);
        else
            ok = false;
    };
    auto copy = [&](uint32_t from, uint32_t length) {
        for (uint32_t k = 0; k < length && ok; ++k) {
            if (from + k >= w)
                ok = false;
            else
                put(o[from + k]);
        }
    };
    while (ok && a < check->actBytes) {
        // The step's bytes, with zeros past the streams' ends; a step they cut short is refused.
        uint8_t actNext[DECOMPRESS_STEP_ACT_BYTES] = {}, insNext[DECOMPRESS_STEP_INS_BYTES] = {};
        for (uint32_t i = 0; i < DECOMPRESS_STEP_ACT_BYTES && a + i < check->actBytes; ++i)
            actNext[i] = act[a + i];
        for (uint32_t i = 0; i < DECOMPRESS_STEP_INS_BYTES && in + i < check->insBytes; ++i)
            insNext[i] = ins[in + i];
        DecompressStep s = DecompressDecodeStep(actNext, insNext);
        if (a + s.actBytes > check->actBytes || in + s.insBytes > check->insBytes) {
            ok = false;
            break;
        }
        a += s.actBytes;
        in += s.insBytes;
        switch (s.kind) {
        case DECOMPRESS_LITERAL:
            ++check->steps[STREAM_LITERAL];
            put(D());
            break;
        case DECOMPRESS_LITERALS:
            ++check->steps[STREAM_LITERALS];
            for (uint32_t j = 0; j < s.length && ok; ++j)
                put(D());
            break;
        case DECOMPRESS_FILL: {
            ++check->steps[STREAM_FILL];
            uint32_t v = D();
            for (uint32_t j = 0; j < s.length && ok; ++j)
                put(v);
            break;
        }
        case DECOMPRESS_NOTHING:
            // opcode 1 with a count of 1 or 2, or a fill of 3 or fewer
            ++check->steps[s.actBytes == 2 ? STREAM_LITERALS : STREAM_FILL];
            break;
        case DECOMPRESS_ABSOLUTE:
            ++check->steps[STREAM_ABSOLUTE];
            copy(s.from, s.length);
            break;
        default:
            ++check->steps[s.kind == DECOMPRESS_NEAR ? STREAM_SHORT : STREAM_LONG];
            // nothing may lie before the output's start, however short the copy
            if (s.from > w)
                ok = false;
            else
                copy(w - s.from, s.length);
            break;
        }
    }
    check->actUsed = a;
    check->insUsed = in;
    check->datUsed = d;
    check->written = w;
    if (!ok) {
        *error =
            "stream refers outside its parts or its output (action byte " + std::to_string(a) + ")";
        return false;
    }
    if (in != check->insBytes || d != check->datBytes || w != check->expandedSize) {
        *error = "stream leaves bytes unused or the output short";
        return false;
    }
    return true;
}
