// The daily challenge's games and its dialog.
#include "app/daily.h"

#include "app/bar.h"
#include "app/daily_table.h"
#include "app/dialogs/button_keys.h"
#include "app/game_record.h"
#include "app/level.h"
#include "app/player_record.h"
#include "app/replay_points.h"
#include "app/states.h"
#include "app/text.h"
#include "platform/plat_dialog.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_random.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "resources/pavonix_ids.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"

// Starts the day's game from a seed and difficulty shared by all players, and runs the one dialog
// that serves both before and after it. From the menu, AppDailyCommand opens the dialog and starts
// a game only when it closes with APP_DAILY_PLAY; over a running game it asks first and skips the
// dialog. When a daily game is over, AppDailyOfferResult opens the same dialog to tell the result
// left in g_appDaily. Which of the two uses it is travels as the dialog's init parameter and stays
// in its window data.
enum { TEXT_CHARS = 600, TABLE_ROWS = 8 };

// Packs the UTC date as yyyymmdd, so 5 January 2027 gives 20270000 + 100 + 5 = 20270105 and later
// days compare greater. Returns 0 when the date can't be had, which callers take as "no day".
static uint32_t Today(void) {
    PlatDate d{};
    if (!PlatTodayUtc(&d)) return 0;
    return uint32_t(d.year * 10000 + d.month * 100 + d.day);
}

void AppStartDailyGame(void) {
    uint32_t today = Today();
    if (!today) return;
    AppPlayerRecord& p = g_appPlayerRecord;
    // Everyone plays the day at one difficulty; the player's own comes back after.
    if (!p.dailyDifficultyHeld) {
        // Stored only while none is held: a second daily game started before the first gave the
        // difficulty back would otherwise save the daily one as the player's own. An out-of-range
        // preference is stored as 0. AppDailyGameEnded puts it back.
        p.playerDifficulty = g_appPrefs.difficulty < APP_DIFFICULTIES ? g_appPrefs.difficulty : 0;
        p.dailyDifficultyHeld = 1;
    }
    g_appPrefs.difficulty = APP_DAILY_DIFFICULTY;
    AppSavePlayerRecord();
    // Has to come before AppNewGame, so that the new game draws its numbers from the day's state.
    PlatSetRandomState(AppDailySeed(today));
    // AppDailyDateOfNewGame takes this date and zeroes it. Clearing it again below keeps a later
    // ordinary game from being marked as daily if nothing took it.
    g_appDaily.startingDate = today;
    // The first run's tutorial waits for the next game of the player's own.
    uint8_t tutorialDue = g_appLevel.startTutorialNext;
    g_appLevel.startTutorialNext = 0;
    QVRequestState(APP_STATE_PLAYING);
    QVSuspendScreen(false);
    AppNewGame(false);
    g_appLevel.startTutorialNext = tutorialDue;
    g_appDaily.startingDate = 0;
}

// --- the dialog ----------------------------------------------------------------------------

// What the dialog says at its top: the day's result, or what the game just played came to.
static void ShowDay(PlatWindow dialog, bool afterGame) {
    uint32_t today = Today();
    const AppDailyState& d = g_appDaily;
    // After a game this is the day the game was started for, which is no longer today if midnight
    // UTC passed during play.
    uint32_t day = afterGame ? d.date : today;
    const AppDailyResult* counted = AppDailyResultOn(day);
    char16_t text[TEXT_CHARS], date[16], stage[16], score[16];
    // The first match wins, so the order matters: a game that was just counted also has a result
    // in the table and must be tested before practice. An unfinished game reads as practice too
    // when its day already has a result.
    int16_t id = !today && !afterGame     ? APP_STR_DAILY_NO_DATE
                 : afterGame && d.counted ? APP_STR_DAILY_COUNTED
                 : afterGame && counted   ? APP_STR_DAILY_PRACTICE
                 : afterGame              ? APP_STR_DAILY_UNFINISHED
                 : counted                ? APP_STR_DAILY_TODAY
                                          : APP_STR_DAILY_NOT_PLAYED;
    PlatLoadString(id, text, TEXT_CHARS);
    AppDateText(day, date, 16);
    // The counted attempt goes before the game just played: after a practice game of 5,000 points
    // on a day counted at 8,420, the score filled in is 8,420.
    AppGroupedNumber(counted ? counted->stage : d.stage, stage, 16);
    AppGroupedNumber(counted ? counted->score : d.score, score, 16);
    AppFillText(text, TEXT_CHARS, u"%DATE%", date);
    AppFillText(text, TEXT_CHARS, u"%STAGE%", stage);
    AppFillText(text, TEXT_CHARS, u"%SCORE%", score);
    PlatSetDlgItemText(dialog, APP_DAILY_TODAY, text);
    PlatEnableDlgItem(dialog, APP_DAILY_COPY, counted != nullptr);
    // After a game the dialog only tells; the next game starts from the menu.
    PlatEnableDlgItem(dialog, APP_DAILY_PLAY, today != 0 && !afterGame);
}

static void ShowStreak(PlatWindow dialog) {
    const AppPlayerRecord& p = g_appPlayerRecord;
    char16_t text[TEXT_CHARS], days[16], best[16];
    PlatLoadString(APP_STR_DAILY_STREAK, text, TEXT_CHARS);
    // The stored streak isn't lowered as days pass, so the row is checked against today: a streak
    // of 4 last extended yesterday shows 4, two days ago 0.
    AppGroupedNumber(AppDailyStreak(Today()), days, 16);
    AppGroupedNumber(p.bestStreak, best, 16);
    AppFillText(text, TEXT_CHARS, u"%DAYS%", days);
    AppFillText(text, TEXT_CHARS, u"%BEST%", best);
    PlatSetDlgItemText(dialog, APP_DAILY_STREAK, text);
}

// The newest days, one a line in three columns.
static void ShowTable(PlatWindow dialog) {
    const AppPlayerRecord& p = g_appPlayerRecord;
    char16_t dates[TEXT_CHARS] = u"", stages[TEXT_CHARS] = u"", scores[TEXT_CHARS] = u"";
    // The record is kept newest first, so the first eight entries are the latest days.
    for (int i = 0; i < p.dailyCount && i < TABLE_ROWS; i++) {
        char16_t date[16], stage[16], score[16];
        AppDateText(p.daily[i].date, date, 16);
        AppGroupedNumber(p.daily[i].stage, stage, 16);
        AppGroupedNumber(p.daily[i].score, score, 16);
        // The break goes before each row but the first, in all three columns alike, so the rows
        // line up and no blank line ends them.
        const char16_t* line = i ? u"\n" : u"";
        PlatStrCat16(dates, TEXT_CHARS, line);
        PlatStrCat16(dates, TEXT_CHARS, date);
        PlatStrCat16(stages, TEXT_CHARS, line);
        PlatStrCat16(stages, TEXT_CHARS, stage);
        PlatStrCat16(scores, TEXT_CHARS, line);
        PlatStrCat16(scores, TEXT_CHARS, score);
    }
    PlatSetDlgItemText(dialog, APP_DAILY_DATES, dates);
    PlatSetDlgItemText(dialog, APP_DAILY_STAGES, stages);
    PlatSetDlgItemText(dialog, APP_DAILY_SCORES, scores);
}

static void Copy(PlatWindow dialog, bool afterGame) {
    uint32_t day = afterGame ? g_appDaily.date : Today();
    const AppDailyResult* counted = AppDailyResultOn(day);
    // The day is looked up afresh, so a dialog left open past midnight UTC may find no result and
    // then copies nothing.
    if (!counted) return;
    char16_t line[TEXT_CHARS], text[TEXT_CHARS];
    AppDailyShareLine(counted->date, counted->stage, counted->score, line, TEXT_CHARS);
    PlatSetClipboardText(line);
    PlatLoadString(APP_STR_DAILY_COPIED, text, TEXT_CHARS);
    AppFillText(text, TEXT_CHARS, u"%LINE%", line);
    PlatSetDlgItemText(dialog, APP_DAILY_TODAY, text);
}

bool AppDailyDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    // Still null while PLAT_MSG_INITDIALOG is handled, which is why that case passes lparam to
    // ShowDay instead.
    bool afterGame = PlatGetWindowData(dialog) != nullptr;
    if (AppButtonKeys(dialog, message, wparam)) return true;
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        PlatSetWindowData(dialog, reinterpret_cast<void*>(lparam));
        PlatShellInitDialog(dialog, PLAT_SHIDI_DONEBUTTON | PLAT_SHIDI_FULLSCREEN);
        ShowDay(dialog, lparam != 0);
        ShowStreak(dialog);
        ShowTable(dialog);
        return true;
    case PLAT_MSG_COMMAND:
        switch (wparam & 0xFFFF) {
        case APP_DAILY_PLAY:
            PlatEndDialog(dialog, APP_DAILY_PLAY);
            return true;
        case APP_DAILY_COPY:
            Copy(dialog, afterGame);
            return true;
        case PLAT_ID_OK:
        case PLAT_ID_CANCEL:
            // OK and cancel both end with the same result, so only the play button can start a
            // game.
            PlatEndDialog(dialog, PLAT_ID_OK);
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

static int RunDialog(bool afterGame) {
    int result =
        PlatDialogBox(APP_DAILY_DIALOG, QVGetMainWindow(), AppDailyDialogProc, afterGame ? 1 : 0);
    PlatSetActiveWindow(QVGetMainWindow());
    PlatSetFocus(QVGetMainWindow());
    return result;
}

void AppDailyCommand(bool inGame, AppGameHold* hold) {
    if (inGame) {
        if (AppReplayAsk(APP_MSG_START_DAILY) != 0) return;
        AppReleaseGame(hold); // the new game's clocks start now
        // Played again, the new game over the replayed one only ends the replay.
        if (AppReplayPlaying())
            AppNewGame(false);
        else
            AppStartDailyGame();
        return;
    }
    // The replay test comes first, so a replayed command opens no dialog.
    if (!AppReplayPlaying() && RunDialog(false) == APP_DAILY_PLAY) AppStartDailyGame();
}

bool AppDailyOfferResult(void) {
    AppDailyState& d = g_appDaily;
    if (!d.ended) return false;
    // Cleared first so the result is told once; the date, score and stage stay for ShowDay to
    // read.
    d.ended = 0;
    RunDialog(true);
    // The frame goes on at the time the dialog closed.
    QVLatchTime();
    return true;
}
