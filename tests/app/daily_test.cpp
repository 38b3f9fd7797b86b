// The daily challenge: one board and piece sequence for everyone on a date, its first finished
// attempt of the day counted in its own table, the streak of days, the line to share.
#include "app/daily.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/daily_table.h"
#include "app/player_record.h"
#include "app/replay_player.h"
#include "platform/plat_random.h"
#include "platform/plat_window.h"
#include "tests/app/replay_fixture.h"

namespace {

// The title screen after the tutorial was left: where a day's attempt starts from the menu.
std::string ToTheTitle(void) {
    return "seed 9\nwait 1000\ntap 200 215\nwait 500\nkey a\nwait 100\nkey enter\nwait 500\n"
           "tap 120 140\nwait 500\ntap 120 140\nwait 500\n";
}

// The menu's daily dialog, and its Play button.
const char kPlayToday[] = "menu Game \"Daily Challenge...\"\nwait 300\ntap 60 255\nwait 300\n";
// A day's game left to the bar: the first tap starts it, nobody plays, the energy runs out;
// then the screens after it, the daily dialog's Done among them.
const char kLoseToTheBar[] = "wait 3000\ntap 140 150\nwait 60000\ntap 120 140\nwait 1000\n"
                             "tap 225 -13\nwait 1000\ntap 120 140\nwait 500\n";

struct Level {
    uint16_t board[APP_BOARD_CELLS];
    int16_t shapes[APP_POSLIST_SIZE];
    uint32_t random; // the random numbers' state after the board was set up
    bool operator==(const Level& o) const {
        return !std::memcmp(board, o.board, sizeof board) &&
               !std::memcmp(shapes, o.shapes, sizeof shapes) && random == o.random;
    }
};

// The board of the first level of the day's game, as set up; with a different player (one
// who lifts a piece at once, one who waits) each time.
Level DayBoard(const char* date, const char* player) {
    std::string home = TestTempDir();
    Level seen{};
    bool taken = false;
    GameRun run;
    run.onFrame = [&](GameRun&, int32_t state) {
        bool daily = g_appRecorder.recording && (g_appRecorder.header.flags & APP_REPLAY_DAILY);
        if (taken || state != APP_STATE_PLAYING || !daily) return;
        taken = true;
        std::memcpy(seen.board, g_game.board, sizeof seen.board);
        for (int i = 0; i < APP_POSLIST_SIZE; i++)
            seen.shapes[i] = g_game.poslist[i].mask ? g_game.poslist[i].shape : -1;
        seen.random = PlatRandomState();
        EXPECT_EQ(g_appPrefs.difficulty, uint32_t(APP_DAILY_DIFFICULTY));
        EXPECT_EQ(g_game.level, 11) << "the day is played at Medium";
    };
    std::string script = ToTheTitle() + player + kPlayToday + "wait 2000\nquit\n";
    EXPECT_EQ(TestRunGame(run, home, script, {"--date", date}), 0);
    EXPECT_TRUE(taken);
    return seen;
}

TEST(DailyTest, TheSameDateGivesTheSameBoardsAndPiecesAndAnotherDateOthers) {
    Level a = DayBoard("2027-01-05", "");
    Level b = DayBoard("2027-01-05", "tap 30 215\nwait 4000\nkey a\nwait 300\nkey enter\n"
                                     "wait 1000\ntap 120 140\nwait 600\ntap 120 140\nwait 600\n");
    EXPECT_TRUE(a == b) << "another player, another game before it: the same day's board";
    // The next levels come from the random numbers' state after this one, the same too.
    Level c = DayBoard("2027-01-06", "");
    EXPECT_FALSE(a == c);
    EXPECT_NE(AppDailySeed(20270105), AppDailySeed(20270106));
}

TEST(DailyTest, TheKeyboardStartsTheDaysGame) {
    std::string home = TestTempDir();
    bool daily = false;
    GameRun run;
    run.onFrame = [&](GameRun&, int32_t) {
        daily =
            daily || (g_appRecorder.recording && (g_appRecorder.header.flags & APP_REPLAY_DAILY));
    };
    // Enter presses the button with the focus, the dialog's first: Play.
    TestRunGame(run, home,
                ToTheTitle() +
                    "menu Game \"Daily Challenge...\"\nwait 300\nkey enter\nwait 2000\nquit\n",
                {"--date", "2027-01-05"});
    EXPECT_TRUE(daily);
}

TEST(DailyTest, AWeekOfDaysBuildsTheTableAndTheStreak) {
    std::string home = TestTempDir();
    std::string script = ToTheTitle();
    // Monday to Thursday, then Saturday and Sunday; Thursday twice, the second game practice.
    for (const char* day : {"2027-01-04", "2027-01-05", "2027-01-06", "2027-01-07", "2027-01-07",
                            "2027-01-09", "2027-01-10"})
        script += std::string("date ") + day + "\n" + kPlayToday + kLoseToTheBar;
    script += "quit\n";
    TestReplayKeeper keeper;
    keeper.home = home;
    GameRun run;
    run.frameLimit = 1000000;
    run.onFrame = [&](GameRun&, int32_t) { keeper.OnFrame(); };
    ASSERT_EQ(TestRunGame(run, home, script), 0);
    ASSERT_EQ(keeper.kept.size(), 7u);
    const AppPlayerRecord& p = g_appPlayerRecord;
    ASSERT_EQ(p.dailyCount, 6) << "Thursday's second game was practice";
    const uint32_t days[6] = {20270110, 20270109, 20270107, 20270106, 20270105, 20270104};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(days[i]);
        EXPECT_EQ(p.daily[i].date, days[i]);
        EXPECT_NE(p.daily[i].replay, 0u);
    }
    // Each counted result is the day's first game's, and its replay is kept.
    for (const TestReplay& g : keeper.kept) {
        EXPECT_TRUE(g.header.flags & APP_REPLAY_DAILY);
        EXPECT_EQ(g.header.ending, APP_REPLAY_GAME_OVER);
        EXPECT_EQ(g.header.difficulty, APP_DAILY_DIFFICULTY);
    }
    EXPECT_EQ(p.daily[2].score, keeper.kept[3].header.score);
    EXPECT_EQ(keeper.kept[3].header.seed, keeper.kept[4].header.seed) << "the same day's board";
    // Saturday broke the row: two days in a row now, four the best.
    EXPECT_EQ(p.streak, 2u);
    EXPECT_EQ(p.bestStreak, 4u);
    EXPECT_EQ(AppDailyStreak(20270110), 2u);
    EXPECT_EQ(AppDailyStreak(20270111), 2u) << "still alive the next day";
    EXPECT_EQ(AppDailyStreak(20270112), 0u) << "broken after a day without";
    EXPECT_EQ(g_appPrefs.difficulty, 0u) << "the player's own difficulty came back";
    EXPECT_EQ(p.difficulty[APP_DAILY_DIFFICULTY].games, 7u);
}

TEST(DailyTest, TheLineToShareIsExactAndIsCopied) {
    TestStartPlatform();
    char16_t line[128];
    AppDailyShareLine(20270105, 14, 8420, line, 128);
    EXPECT_TRUE(std::u16string(line) == u"Pavonix daily 2027-01-05: stage 14, 8,420 points");
    AppDailyShareLine(20271231, 3, 1234567, line, 128);
    EXPECT_TRUE(std::u16string(line) == u"Pavonix daily 2027-12-31: stage 3, 1,234,567 points");

    // After the day's game, the dialog's Copy result puts the line on the clipboard.
    std::string home = TestTempDir();
    std::string script = ToTheTitle() + "date 2027-01-05\n" + kPlayToday + kLoseToTheBar +
                         "menu Game \"Daily Challenge...\"\nwait 300\ntap 175 255\nwait 300\n"
                         "tap 225 -13\nwait 300\nquit\n";
    std::u16string copied;
    GameRun run;
    run.frameLimit = 1000000;
    run.onFrame = [&](GameRun&, int32_t) {
        char16_t text[256];
        PlatGetClipboardText(text, 256);
        if (text[0]) copied = text;
    };
    ASSERT_EQ(TestRunGame(run, home, script), 0);
    ASSERT_EQ(g_appPlayerRecord.dailyCount, 1);
    const AppDailyResult& r = g_appPlayerRecord.daily[0];
    AppDailyShareLine(r.date, r.stage, r.score, line, 128);
    EXPECT_TRUE(copied == line);
    EXPECT_EQ(copied.rfind(u"Pavonix daily 2027-01-05: stage 11, ", 0), 0u);
}

TEST(DailyTest, DaysCountAcrossMonthsYearsAndLeapDays) {
    struct Case {
        uint32_t date;
        int32_t day;
    } cases[] = {{19700101, 0},     {19700102, 1},     {20000229, 11016},
                 {20000301, 11017}, {20270105, 20823}, {20271231, 21183},
                 {20280101, 21184}, {21000301, 47541}, {19691231, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(AppDayNumber(c.date), c.day) << c.date;
        EXPECT_EQ(AppDateOfDay(c.day), c.date) << c.date;
    }
}

} // namespace
