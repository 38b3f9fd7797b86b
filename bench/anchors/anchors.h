// The side-by-side benchmarks: the engine's hot paths timed in the same run as the library a
// developer would otherwise use for the same work, on the same inputs.
//
// Each harness first checks that both sides produce the same output, then times them in
// alternating rounds whose order rotates, so that a change of machine load between rounds
// touches every side alike. Figures are medians with the range of the rounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A figure: the median of the rounds, and their least and greatest.
struct BenchFigure {
    double median;
    double min;
    double max;
};

// One line of the final table. ratio is ours over the anchor in the unit of the figures.
struct BenchRow {
    std::string work;
    std::string anchor;
    std::string anchorFigure;
    std::string ours;
    double ratio;
    std::string goal; // "<= 0.67", ">= 1.5", or "" for a figure shown for comparison
    bool checked;     // both sides produced the same output
};

// One side of a timed comparison: does the work once and returns the units it did (pixels
// drawn, bytes expanded, samples rendered).
typedef std::function<double()> BenchWork;

// Times every side over rounds rounds and returns seconds per unit for each. A side is
// repeated within a round until it has run for at least minSeconds, so that the clock's
// resolution does not count.
std::vector<BenchFigure> BenchTimeSides(const std::vector<BenchWork>& sides, int rounds,
                                        double minSeconds);

// The median, least and greatest of values (at least one).
BenchFigure BenchFigureOf(std::vector<double> values);

// "12.3 [11.9-13.0] unit" from a figure, scaled by scale (and inverted first when invert).
std::string BenchFormat(const BenchFigure& f, double scale, bool invert, const char* unit);

// The harnesses; each appends its lines to the table. The modules are the S3M files given
// on the command line besides the program's own.
void BenchBlobs(std::vector<BenchRow>* table);
void BenchPictures(std::vector<BenchRow>* table);
void BenchModules(const std::vector<std::string>& modules, std::vector<BenchRow>* table);
// Headless play of one of the recorded games (tests/replay), the program run as it stands.
void BenchHeadless(std::vector<BenchRow>* table);
// A frame of play in which only the bar moved, composed onto the device screen, against the
// same frame redrawn whole.
void BenchFrame(std::vector<BenchRow>* table);
// Whole Easy games played by the autoplayer and by a random legal mover.
void BenchAutoplay(std::vector<BenchRow>* table);
// Start-up to the first frame (headless, and in a window on a virtual display), idle CPU on
// the title screen and sound-effect latency, each against an absolute goal.
void BenchStartup(std::vector<BenchRow>* table);
