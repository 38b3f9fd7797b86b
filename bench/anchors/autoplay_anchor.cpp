// How well the autoplayer plays: whole Easy games over 50 seeds, run headless in this process
// until the energy runs out (or half an hour of play), against a player who makes a random
// legal move at the same pace. The figures are the medians of the stages cleared and of the
// final scores.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/board.h"
#include "app/config.h"
#include "app/game_record.h"
#include "app/hooks.h"
#include "app/records.h"
#include "app/states.h"
#include "bench/anchors/anchors.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_program.h"
#include "tests/support/test_support.h"
#include "zel/core/state.h"

namespace {

enum { SEEDS = 50 };

struct Outcome {
    int stages;
    long score;
    bool ended;   // the energy ran out before the half hour was over
    bool started; // the autoplayer has begun
};

Outcome s_outcome;
uint32_t s_random; // the random player's own numbers, apart from the game's

uint32_t NextRandom(void) {
    s_random = s_random * 1103515245u + 12345u;
    return s_random >> 8;
}

// Any piece to any place the game offers it, other than its own.
bool RandomMove(AppMove* move) {
    std::vector<AppMove> legal;
    bool seen[APP_POSLIST_SIZE] = {};
    for (int from = 0; from < APP_BOARD_CELLS; from++) {
        uint16_t id = g_game.board[from];
        if (!id || seen[id]) continue; // each piece once, by its first cell
        seen[id] = true;
        for (int to = 0; to < APP_BOARD_CELLS; to++) {
            AppMove m{int8_t(from / APP_BOARD_COLS), int8_t(from % APP_BOARD_COLS),
                      int8_t(to / APP_BOARD_COLS), int8_t(to % APP_BOARD_COLS)};
            if (AppMoveIsLegal(m)) legal.push_back(m);
        }
    }
    if (legal.empty()) return false;
    *move = legal[NextRandom() % legal.size()];
    return true;
}

// The game counts from the first frame the autoplayer plays; the tutorial left before it ends
// in a game-over screen of its own.
void Watch(int32_t newState) {
    if (!s_outcome.started) s_outcome.started = PlatAutoplayOn();
    if (!s_outcome.started) return;
    if (QVGetCurrentState() == APP_STATE_PLAYING || newState == APP_STATE_GAME_OVER) {
        s_outcome.stages = g_game.level - 1;
        s_outcome.score = long(g_game.score);
    }
    if (newState == APP_STATE_GAME_OVER) {
        s_outcome.ended = true;
        HeadlessLoadScript("quit\n");
    }
}

// One Easy game from the seed: the tutorial of the first run is left at once, then the player
// plays from the title screen's Easy button.
Outcome Play(uint32_t seed, AppMoveChooser chooser) {
    std::string home = TestTempDir();
    std::string script = "seed " + std::to_string(seed) +
                         "\nwait 1000\ntap 200 215\nwait 500\nkey a\nwait 100\nkey enter\n"
                         "wait 500\ntap 120 140\nwait 500\ntap 120 140\nwait 500\ntap 120 140\n"
                         "wait 500\ntap 30 215\nwait 100\nautoplay 1800000\nquit\n";
    TestWriteFile(home + "/script.txt", script);
    AppResetGame();
    g_appAutoplay.chooser = chooser;
    g_appFrameWatcher = Watch;
    s_outcome = Outcome{};
    s_random = seed;
    TestRunProgram(g_appHooks, {"--headless", "--home", home, "--script", home + "/script.txt"});
    g_appFrameWatcher = nullptr;
    return s_outcome;
}

template <typename T> T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

void BenchAutoplay(std::vector<BenchRow>* table) {
    std::vector<int> stages, randomStages;
    std::vector<long> scores, randomScores;
    int ended = 0;
    for (uint32_t seed = 1; seed <= SEEDS; seed++) {
        Outcome ours = Play(seed, nullptr);
        Outcome random = Play(seed, RandomMove);
        stages.push_back(ours.stages);
        scores.push_back(ours.score);
        ended += ours.ended;
        randomStages.push_back(random.stages);
        randomScores.push_back(random.score);
    }
    int s = Median(stages), rs = Median(randomStages);
    long sc = Median(scores), rsc = Median(randomScores);
    std::printf("autoplay: %d of %d Easy games ended within half an hour; stages cleared %d-%d, "
                "scores %ld-%ld (random mover: stages %d-%d, scores %ld-%ld)\n",
                ended, int(SEEDS), *std::min_element(stages.begin(), stages.end()),
                *std::max_element(stages.begin(), stages.end()),
                *std::min_element(scores.begin(), scores.end()),
                *std::max_element(scores.begin(), scores.end()),
                *std::min_element(randomStages.begin(), randomStages.end()),
                *std::max_element(randomStages.begin(), randomStages.end()),
                *std::min_element(randomScores.begin(), randomScores.end()),
                *std::max_element(randomScores.begin(), randomScores.end()));
    char ours[96], anchor[96];
    std::snprintf(ours, sizeof ours, "%d stages", s);
    table->push_back(BenchRow{"autoplay, Easy, 50 seeds: median stages cleared", "8 stages",
                              "8 stages", ours, s / 8.0, ">= 1.0", true});
    std::snprintf(ours, sizeof ours, "%ld points (%d stages)", sc, s);
    std::snprintf(anchor, sizeof anchor, "%ld points (%d stages)", rsc, rs);
    table->push_back(BenchRow{"autoplay, Easy, 50 seeds: median score", "random legal mover",
                              anchor, ours, rsc > 0 ? double(sc) / double(rsc) : 0.0, ">= 2.0",
                              true});
}
