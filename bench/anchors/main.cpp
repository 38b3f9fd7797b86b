// make bench's comparison table: every harness, then one table of the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/anchors/anchors.h"

// Gives one figure per side, in the order of sides, in seconds per unit, where a unit is whatever
// the side's return value counts. rounds must be at least 1, as each figure needs a value.
std::vector<BenchFigure> BenchTimeSides(const std::vector<BenchWork>& sides, int rounds,
                                        double minSeconds) {
    typedef std::chrono::steady_clock Clock;
    size_t n = sides.size();
    std::vector<std::vector<double>> perUnit(n);
    std::vector<long> reps(n, 1);
    // One untimed pass each, to warm the caches, and the repetitions a round needs.
    for (size_t s = 0; s < n; ++s) {
        Clock::time_point t0 = Clock::now();
        sides[s]();
        double once = std::chrono::duration<double>(Clock::now() - t0).count();
        // A side that took 0.003 s against a minimum of 0.02 s gets 6 + 1 = 7 repetitions. The
        // floor of 1e-9 keeps a pass too short for the clock from dividing by zero.
        reps[s] = once >= minSeconds ? 1 : long(minSeconds / (once > 1e-9 ? once : 1e-9)) + 1;
    }
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < n; ++i) {
            // With three sides, round 1 runs them in the order 1, 2, 0, so no side always has the
            // same neighbour or place in a round.
            size_t s = (size_t(r) + i) % n; // each round starts with the next side
            double units = 0;
            Clock::time_point t0 = Clock::now();
            for (long k = 0; k < reps[s]; ++k)
                units += sides[s]();
            double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            // Dividing by the units makes sides with different repetition counts comparable.
            perUnit[s].push_back(seconds / units);
        }
    }
    std::vector<BenchFigure> figures;
    for (const std::vector<double>& v : perUnit)
        figures.push_back(BenchFigureOf(v));
    return figures;
}

// Takes a copy because it sorts. The values must not be empty; for an even count the median is the
// upper of the middle two.
BenchFigure BenchFigureOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return BenchFigure{values[values.size() / 2], values.front(), values.back()};
}

// With invert, a time per unit becomes units per time: 0.002 s per second of music at scale 1
// gives 500. The smallest time is then the largest rate, so min and max change places to keep the
// range ascending.
std::string BenchFormat(const BenchFigure& f, double scale, bool invert, const char* unit) {
    double m = invert ? scale / f.median : f.median * scale;
    double lo = invert ? scale / f.max : f.min * scale;
    double hi = invert ? scale / f.min : f.max * scale;
    char text[128];
    // The median alone sets the decimals, and its range follows: 123.4 prints as 123, 12.34 as
    // 12.3 and 1.234 as 1.23.
    int digits = m >= 100 ? 0 : m >= 10 ? 1 : 2;
    std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f] %s", digits, m, digits, lo, digits, hi,
                  unit);
    return text;
}

static bool Met(const BenchRow& row) {
    // A goal is a two-character comparison, a space and a number, so the number of "<= 0.30"
    // starts at index 3. An empty goal counts as met.
    if (row.goal.size() < 3) return true;
    double goal = std::atof(row.goal.c_str() + 3);
    return row.goal[0] == '<' ? row.ratio <= goal : row.ratio >= goal;
}

int main(int argc, char** argv) {
    // --only=blobs, pictures, modules, frame, headless, autoplay or startup runs that harness
    // alone.
    std::string only;
    // Every argument other than --only= is taken as the path of a further module; of several
    // --only= the last counts.
    std::vector<std::string> modules;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        else
            modules.push_back(argv[i]);
    }
    std::vector<BenchRow> table;
    // Rows appear in the table in the order the harnesses run. A name that matches none of them
    // leaves the table empty.
    if (only.empty() || only == "blobs") BenchBlobs(&table);
    if (only.empty() || only == "pictures") BenchPictures(&table);
    if (only.empty() || only == "modules") BenchModules(modules, &table);
    if (only.empty() || only == "frame") BenchFrame(&table);
    if (only.empty() || only == "headless") BenchHeadless(&table);
    if (only.empty() || only == "autoplay") BenchAutoplay(&table);
    if (only.empty() || only == "startup") BenchStartup(&table);

    // The starting widths are the lengths of the headings, so a column never becomes narrower than
    // its title.
    size_t widths[5] = {4, 6, 13, 4, 0};
    for (const BenchRow& row : table) {
        widths[0] = std::max(widths[0], row.work.size());
        widths[1] = std::max(widths[1], row.anchor.size());
        widths[2] = std::max(widths[2], row.anchorFigure.size());
        widths[3] = std::max(widths[3], row.ours.size());
    }
    std::printf("\n%-*s  %-*s  %-*s  %-*s  %6s  %-7s  %s\n", int(widths[0]), "work", int(widths[1]),
                "anchor", int(widths[2]), "anchor figure", int(widths[3]), "ours", "ratio", "goal",
                "met");
    int failed = 0;
    for (const BenchRow& row : table) {
        // Differing output outranks the goal: such a row shows no yes or NO, and counts as failed
        // even when its ratio is good or it has no goal.
        bool met = Met(row);
        const char* verdict = !row.checked       ? "OUTPUT DIFFERS"
                              : row.goal.empty() ? ""
                              : met              ? "yes"
                                                 : "NO";
        if (!row.checked || !met) failed += 1;
        // A figure shown without an anchor has no ratio.
        char ratio[16] = "";
        if (!row.anchorFigure.empty()) std::snprintf(ratio, sizeof ratio, "%.2f", row.ratio);
        std::printf("%-*s  %-*s  %-*s  %-*s  %6s  %-7s  %s\n", int(widths[0]), row.work.c_str(),
                    int(widths[1]), row.anchor.c_str(), int(widths[2]), row.anchorFigure.c_str(),
                    int(widths[3]), row.ours.c_str(), ratio, row.goal.c_str(), verdict);
    }
    std::printf("\n%d of %zu lines miss their goal or differ in output\n", failed, table.size());
    // Missed goals show only in the printed count, not in the exit status.
    return 0;
}
