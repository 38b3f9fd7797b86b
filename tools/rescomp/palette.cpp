// Choosing a palette: median cut over the weighted colours (always splitting the box with the
// largest squared error, along its widest channel, at its weighted median), then a few rounds
// of k-means. Distances are squared differences of the 8-bit expansions of the channels.
#include "tools/rescomp/palette.h"

#include <algorithm>
#include <array>

namespace {

// Turns counts of 5-6-5 colours into a palette and into a table from colour to palette index. A
// caller counts its pixels into one histogram, chooses the palette from it and maps with that same
// histogram, since colours without a count get no index of their own. Median cut works in place on
// one array of the counted colours: boxes are index ranges of it, and their weighted means seed
// the k-means rounds.
enum { KMEANS_ROUNDS = 8 };

struct WeightedColor {
    int rgb[3]; // 8-bit expansions
    uint32_t weight;
    uint16_t value;
};

// Repeats the top bits in the low ones so that the ends of the range stay exact: 0 gives 0 and 31
// gives 255, while 16 gives 128 | 4 = 132.
void Expand565(uint16_t c, int rgb[3]) {
    int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

uint16_t Nearest565(const double mean[3]) {
    auto clamp = [](double v) { return uint8_t(std::min(255.0, std::max(0.0, v + 0.5))); };
    return RgbTo565(clamp(mean[0]), clamp(mean[1]), clamp(mean[2]));
}

struct Box {
    size_t begin, end;
    double error; // weighted sum of squared deviations from the box's mean
    int channel;  // the channel with the largest spread
};

// Gets the error from running sums, as sum(w*x*x) - sum(w*x)^2 / w: values 0 and 10 with weights 1
// and 3 give 300 - 900 / 4 = 75. The range must not be empty, or w is zero in the division.
Box MeasureBox(const std::vector<WeightedColor>& colors, size_t begin, size_t end) {
    double w = 0, sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        const WeightedColor& c = colors[i];
        w += c.weight;
        for (int k = 0; k < 3; ++k) {
            sum[k] += double(c.weight) * c.rgb[k];
            sq[k] += double(c.weight) * c.rgb[k] * c.rgb[k];
        }
    }
    Box box{begin, end, 0, 0};
    double widest = -1;
    for (int k = 0; k < 3; ++k) {
        double spread = sq[k] - sum[k] * sum[k] / w;
        box.error += spread;
        if (spread > widest) widest = spread, box.channel = k;
    }
    // Also keeps rounding noise from marking a one-colour box as splittable, which would leave an
    // empty second half.
    if (end - begin < 2) box.error = -1; // nothing to split
    return box;
}

void MeanOf(const std::vector<WeightedColor>& colors, size_t begin, size_t end, double mean[3]) {
    double w = 0, sum[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        w += colors[i].weight;
        for (int k = 0; k < 3; ++k)
            sum[k] += double(colors[i].weight) * colors[i].rgb[k];
    }
    for (int k = 0; k < 3; ++k)
        mean[k] = sum[k] / w;
}

int Distance(const int a[3], const int b[3]) {
    int d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

int NearestEntry(const Palette& p, const int rgb[3]) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < p.used; ++i) {
        int e[3];
        Expand565(p.colors[i], e);
        int d = Distance(rgb, e);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

std::vector<size_t> MedianCut(std::vector<WeightedColor>* colors) {
    std::vector<Box> boxes{MeasureBox(*colors, 0, colors->size())};
    while (boxes.size() < 256) {
        size_t pick = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error > boxes[pick].error) pick = i;
        Box box = boxes[pick];
        if (box.error <= 0) break;
        int k = box.channel;
        // Sorts this box's range only, so the indices of the other boxes stay valid.
        std::sort(
            colors->begin() + long(box.begin), colors->begin() + long(box.end),
            [k](const WeightedColor& a, const WeightedColor& b) { return a.rgb[k] < b.rgb[k]; });
        double total = 0, half = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += (*colors)[i].weight;
        size_t cut = box.begin + 1;
        // Stops before the last colour so that both halves get at least one: weights 5, 1, 1 cut
        // after the first, while 1, 1, 6 cut after the second although half the weight is not
        // reached.
        for (size_t i = box.begin; i + 1 < box.end; ++i) {
            half += (*colors)[i].weight;
            cut = i + 1;
            if (half * 2 >= total) break;
        }
        boxes[pick] = MeasureBox(*colors, box.begin, cut);
        boxes.push_back(MeasureBox(*colors, cut, box.end));
    }
    std::vector<size_t> starts;
    for (const Box& b : boxes)
        starts.push_back(b.begin);
    // Splitting appended the second halves at the end, so the boxes are out of array order; once
    // sorted, each start is also the end of the box before it.
    std::sort(starts.begin(), starts.end());
    starts.push_back(colors->size());
    return starts;
}

} // namespace

ColorHistogram MakeHistogram() {
    return ColorHistogram{std::vector<uint32_t>(65536, 0)};
}

void CountColor(ColorHistogram* h, uint16_t color) {
    ++h->count[color];
}

// For a red of 132 this gives (4092 + 127) / 255 = 16, the level that Expand565 turns into 132.
uint16_t RgbTo565(uint8_t r, uint8_t g, uint8_t b) {
    uint32_t r5 = (uint32_t(r) * 31 + 127) / 255, g6 = (uint32_t(g) * 63 + 127) / 255,
             b5 = (uint32_t(b) * 31 + 127) / 255;
    return uint16_t((r5 << 11) | (g6 << 5) | b5);
}

Palette ChoosePalette(const ColorHistogram& h) {
    Palette p{};
    std::vector<WeightedColor> colors;
    for (uint32_t c = 0; c < 65536; ++c) {
        if (!h.count[c]) continue;
        WeightedColor w{};
        Expand565(uint16_t(c), w.rgb);
        w.weight = h.count[c];
        w.value = uint16_t(c);
        colors.push_back(w);
    }
    if (colors.size() <= 256) {
        for (const WeightedColor& c : colors)
            p.colors[p.used++] = c.value;
        return p;
    }
    std::vector<size_t> starts = MedianCut(&colors);
    std::vector<std::array<double, 3>> centre(starts.size() - 1);
    for (size_t b = 0; b + 1 < starts.size(); ++b)
        MeanOf(colors, starts[b], starts[b + 1], centre[b].data());
    for (int round = 0; round < KMEANS_ROUNDS; ++round) {
        p.used = int(centre.size());
        for (size_t b = 0; b < centre.size(); ++b)
            p.colors[b] = Nearest565(centre[b].data());
        std::vector<std::array<double, 4>> sum(centre.size(), {0, 0, 0, 0});
        for (size_t i = 0; i < colors.size(); ++i) {
            size_t o = size_t(NearestEntry(p, colors[i].rgb));
            for (int k = 0; k < 3; ++k)
                sum[o][size_t(k)] += double(colors[i].weight) * colors[i].rgb[k];
            sum[o][3] += colors[i].weight;
        }
        // A centre that no colour chose keeps its place, which avoids dividing by zero; this
        // happens, for example, when two centres round to the same entry, as ties go to the lower
        // index.
        for (size_t b = 0; b < centre.size(); ++b)
            if (sum[b][3] > 0)
                for (int k = 0; k < 3; ++k)
                    centre[b][size_t(k)] = sum[b][size_t(k)] / sum[b][3];
    }
    // The last round moved the centres after its entries were written, so they are rounded once
    // more.
    p.used = int(centre.size());
    for (size_t b = 0; b < centre.size(); ++b)
        p.colors[b] = Nearest565(centre[b].data());
    return p;
}

std::vector<uint8_t> MapToPalette(const Palette& palette, const ColorHistogram& h) {
    std::vector<uint8_t> map(65536, 0);
    for (uint32_t c = 0; c < 65536; ++c) {
        if (!h.count[c]) continue;
        int rgb[3];
        Expand565(uint16_t(c), rgb);
        // The index fits a byte because a palette has at most 256 entries.
        map[c] = uint8_t(NearestEntry(palette, rgb));
    }
    return map;
}
