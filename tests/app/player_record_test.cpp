// The player's record: the statistics after scripted games are exactly what those games came
// to, the statistics screen shows them, an older settings file without the record reads fine,
// and a record this program cannot read is kept aside, not lost.
#include "app/player_record.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/plat_program.h"

#include "app/dialogs/statistics.h"
#include "platform/plat_dialog.h"
#include "resources/pavonix_ids.h"
#include "tests/app/replay_fixture.h"
#include "tests/support/ui_fixture.h"

namespace {

// Autoplayed games one after another, each to its end, at the difficulties given (the first
// is Easy, which the script chooses; the others are chosen on the title screen before the
// autoplayer taps their button), then one given up ('a' and Yes) on Hard when asked.
std::vector<TestReplay> PlayGames(const std::string& home, const std::vector<int>& difficulties,
                                  bool thenGiveUpOnHard = false) {
    std::string script = TestScriptAfterTutorial() + "wait 100\nautoplay 100000000\n";
    TestReplayKeeper keeper;
    keeper.home = home;
    GameRun run;
    run.frameLimit = 2000000;
    bool quitting = false;
    run.onFrame = [&](GameRun& r, int32_t) {
        keeper.OnFrame();
        size_t ended = keeper.kept.size();
        if (QVGetCurrentState() == APP_STATE_TITLE && ended < difficulties.size())
            g_appPrefs.difficulty = uint32_t(difficulties[ended]);
        if (ended < difficulties.size() || quitting) return;
        quitting = true;
        PlatSetAutoplay(false);
        r.scriptTime = HeadlessNow();
        // Past the game-over screen, the name entry (Enter takes it) and the table (a tap
        // below its rows: one on a row would watch its replay) to the title.
        TestGive(r, thenGiveUpOnHard ? "wait 1500\ntap 120 140\nwait 800\nkey enter\nwait 1000\n"
                                       "tap 120 250\nwait 600\ntap 148 215\nwait 4000\nkey a\n"
                                       "wait 300\nkey enter\nwait 500\nquit\n"
                                     : "quit\n");
    };
    EXPECT_EQ(TestRunGame(run, home, script), 0);
    return keeper.kept;
}

TEST(PlayerRecordTest, TheStatisticsAreExactlyWhatTheGamesCameTo) {
    std::string home = TestTempDir();
    const std::vector<int> plan = {0, 2, 0, 1, 2, 0};
    std::vector<TestReplay> games = PlayGames(home, plan, true);
    ASSERT_EQ(games.size(), plan.size() + 1);
    AppDifficultyRecord expected[APP_DIFFICULTIES] = {};
    for (size_t i = 0; i < games.size(); i++) {
        const AppReplayHeader& h = games[i].header;
        bool givenUp = i == plan.size();
        EXPECT_EQ(h.difficulty, givenUp ? 2 : plan[i]);
        EXPECT_EQ(h.ending, givenUp ? APP_REPLAY_ABANDONED : APP_REPLAY_GAME_OVER);
        AppDifficultyRecord& d = expected[h.difficulty];
        d.games++;
        d.seconds += h.playTime / 100;
        d.bestScore = std::max(d.bestScore, h.score);
        d.bestStage = std::max(d.bestStage, h.level);
        d.totalLow += h.score;
    }
    const AppPlayerRecord& p = g_appPlayerRecord;
    for (int d = 0; d < APP_DIFFICULTIES; d++) {
        SCOPED_TRACE(d);
        EXPECT_EQ(p.difficulty[d].games, expected[d].games);
        EXPECT_EQ(p.difficulty[d].seconds, expected[d].seconds);
        EXPECT_EQ(p.difficulty[d].bestScore, expected[d].bestScore);
        EXPECT_EQ(p.difficulty[d].bestStage, expected[d].bestStage);
        EXPECT_EQ(AppAverageScore(p.difficulty[d]),
                  expected[d].games
                      ? (expected[d].totalLow + expected[d].games / 2) / expected[d].games
                      : 0);
    }
    EXPECT_GT(p.difficulty[0].seconds, 60u) << "the autoplayed Easy games lasted minutes";
    EXPECT_EQ(games.back().header.score, 0u) << "a game given up scores nothing";
    AppLastScore last[APP_LAST_SCORES];
    ASSERT_EQ(AppLastScores(last, APP_LAST_SCORES), int(games.size()));
    for (size_t i = 0; i < games.size(); i++) {
        EXPECT_EQ(last[i].score, games[i].header.score) << "oldest first";
        EXPECT_EQ(last[i].stage, games[i].header.level);
        EXPECT_EQ(last[i].difficulty, games[i].header.difficulty);
    }

    // Stored: the next start reads the same record back.
    AppPlayerRecord stored = p;
    GameRun again;
    TestRunGame(again, home, "wait 500\nquit\n");
    EXPECT_EQ(
        std::memcmp(&g_appPlayerRecord.difficulty, &stored.difficulty, sizeof stored.difficulty),
        0);
    EXPECT_EQ(g_appPlayerRecord.lastCount, stored.lastCount);
}

// The statistics dialog's texts and its chart, for a record laid out here.
class StatisticsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestStartPlatform();
        g_qvAppGlobals.mainWindow = TestCreateMainWindow();
        AppSetEmptyPlayerRecord();
    }
    void TearDown() override { g_qvAppGlobals.mainWindow = 0; }
};

std::map<int, std::u16string> s_texts;

bool Probe(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    bool handled = AppStatisticsDialogProc(dialog, message, wparam, lparam);
    if (message == PLAT_MSG_INITDIALOG)
        for (int id : {APP_STATS_EASY, APP_STATS_MEDIUM, APP_STATS_HARD, APP_STATS_STREAK}) {
            char16_t text[256];
            PlatGetDlgItemText(dialog, id, text, 256);
            s_texts[id] = text;
        }
    return handled;
}

TEST_F(StatisticsScreenTest, ShowsEachDifficultysNumbersAndTheLastScoresChart) {
    AppCountGame(0, 14620, 20, 23500, false);
    AppCountGame(0, 0, 1, 450, false);
    AppCountGame(1, 1234567, 14, 360000, true);
    TestDrain();
    HeadlessLoadScript("tap 225 -13\n");
    PlatDialogBox(APP_STATISTICS_DIALOG, QVGetMainWindow(), Probe, 0);
    // Games, time (h:mm), best score, best stage, average.
    EXPECT_TRUE(s_texts[APP_STATS_EASY] == u"2\n0:03\n14,620\n20\n7,310");
    EXPECT_TRUE(s_texts[APP_STATS_MEDIUM] == u"1\n1:00\n1,234,567\n14\n1,234,567");
    EXPECT_TRUE(s_texts[APP_STATS_HARD] == u"0\n0:00\n0\n0\n0");
    EXPECT_TRUE(s_texts[APP_STATS_STREAK].find(u"0 days") != std::u16string::npos);

    static uint8_t chart[4 + APP_CHART_WIDTH * APP_CHART_HEIGHT * 4];
    ASSERT_EQ(AppDrawScoreChart(chart, sizeof chart), sizeof chart);
    EXPECT_EQ(chart[0] | chart[1] << 8, APP_CHART_WIDTH);
    // A bar's height is its score's share of the best; a score of 0 has none.
    auto lit = [&](int column) {
        int n = 0;
        for (int y = 0; y < APP_CHART_HEIGHT - 1; y++) {
            const uint8_t* px = chart + 4 + (size_t(y) * APP_CHART_WIDTH + size_t(column)) * 4;
            n += px[0] > 0x90; // the bars' gold and the best one's light gold, not the field
        }
        return n;
    };
    int slot = APP_CHART_WIDTH / APP_LAST_SCORES;
    EXPECT_EQ(lit(2 * slot + slot / 2), APP_CHART_HEIGHT - 5) << "the best, full height";
    EXPECT_GT(lit(slot / 2), 0);
    EXPECT_LT(lit(slot / 2), 3);
    EXPECT_EQ(lit(slot + slot / 2), 0);
}

TEST(PlayerRecordTest, AnOlderSettingsFileWithoutTheRecordReadsFine) {
    std::string home = TestTempDir();
    PlayGames(home, {0});
    std::string settings = TestReadFile(home + "/current-user.reg");
    size_t at = settings.find("\"pl-saved#0\"");
    ASSERT_NE(at, std::string::npos);
    settings.erase(at, settings.find('\n', at) + 1 - at);
    TestWriteFile(home + "/current-user.reg", settings);
    // Started on it: nothing said, the record starts empty and counts the next game.
    PlayGames(home, {0});
    EXPECT_EQ(TestReadFile(home + "/pavonix.log").find("player's record"), std::string::npos);
    EXPECT_EQ(g_appPlayerRecord.difficulty[0].games, 1u);
    EXPECT_NE(TestReadFile(home + "/current-user.reg").find("\"pl-saved#0\""), std::string::npos);
}

TEST(PlayerRecordTest, ARecordThatCannotBeReadIsKeptAsideAndSaidOnce) {
    std::string home = TestTempDir();
    PlayGames(home, {0});
    std::string settings = TestReadFile(home + "/current-user.reg");
    size_t at = settings.find("\"pl-saved#0\"=hex:");
    ASSERT_NE(at, std::string::npos);
    std::string line = settings.substr(at, settings.find('\n', at) - at);
    // One count changed: the checksum no longer matches.
    size_t value = at + std::string("\"pl-saved#0\"=hex:").size() + 3 * 12;
    settings[value] = settings[value] == '0' ? '1' : '0';
    std::string damaged = settings.substr(at + 12, settings.find('\n', at) - at - 12);
    TestWriteFile(home + "/current-user.reg", settings);
    PlayGames(home, {0});
    std::string log = TestReadFile(home + "/pavonix.log");
    EXPECT_NE(log.find("player's record"), std::string::npos) << log;
    std::string after = TestReadFile(home + "/current-user.reg");
    EXPECT_NE(after.find("\"pl-unsaved#0\"" + damaged), std::string::npos) << "kept as it was";
    EXPECT_EQ(g_appPlayerRecord.difficulty[0].games, 1u) << "counted anew";
}

} // namespace
