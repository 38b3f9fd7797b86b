// The statistics dialog and its chart.
#include "app/dialogs/statistics.h"

#include <cstring>

#include "app/daily_table.h"
#include "app/player_record.h"
#include "app/text.h"
#include "platform/plat_dialog.h"
#include "platform/plat_heap.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/plat_time.h"
#include "platform/plat_window.h"
#include "resources/pavonix_ids.h"
#include "zel/core/qv_app.h"

// Draws the recent scores as a bar chart and shows it in a dialog beside figures from the player's
// record. AppShowStatistics owns the chart's buffer: it has AppDrawScoreChart fill it, registers
// it as a runtime icon, runs the dialog, then withdraws the icon and frees the buffer. As the
// dialog opens, its procedure writes one text column per difficulty and the streak line. The chart
// is registered before the dialog is created, and nothing here redraws it afterwards.
enum { TEXT_CHARS = 400, CHART_BYTES = 4 + APP_CHART_WIDTH * APP_CHART_HEIGHT * 4 };

// The look's colours: the field the chart lies on, its rules, and the bars.
struct Colour {
    uint8_t r, g, b;
};
static const Colour kField = {0x0C, 0x0A, 0x26};
static const Colour kRule = {0x5C, 0x50, 0x92};
static const Colour kGold = {0xE3, 0xB5, 0x4E};
static const Colour kBest = {0xFF, 0xE7, 0xA6};
static const Colour kDaily = {0xB0, 0x5C, 0xC0};

static void Fill(uint8_t* pixels, int x, int y, int w, int h, Colour c) {
    for (int row = y; row < y + h; row++)
        for (int col = x; col < x + w; col++) {
            // Pixels outside the chart are dropped one by one, so a rectangle that runs over an
            // edge cannot write past the buffer.
            if (row < 0 || row >= APP_CHART_HEIGHT || col < 0 || col >= APP_CHART_WIDTH) continue;
            uint8_t* p = pixels + (size_t(row) * APP_CHART_WIDTH + size_t(col)) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
}

uint32_t AppDrawScoreChart(uint8_t* picture, uint32_t cap) {
    if (cap < CHART_BYTES) return 0;
    // Width, then height, low byte first: 226 by 90 is stored as E2 00 5A 00 ahead of the pixels.
    picture[0] = uint8_t(APP_CHART_WIDTH), picture[1] = uint8_t(APP_CHART_WIDTH >> 8);
    picture[2] = uint8_t(APP_CHART_HEIGHT), picture[3] = uint8_t(APP_CHART_HEIGHT >> 8);
    uint8_t* pixels = picture + 4;
    Fill(pixels, 0, 0, APP_CHART_WIDTH, APP_CHART_HEIGHT, kField);
    // A rule along the bottom and a faint one at half the best score.
    Fill(pixels, 0, APP_CHART_HEIGHT - 1, APP_CHART_WIDTH, 1, kRule);
    AppLastScore scores[APP_LAST_SCORES];
    int n = AppLastScores(scores, APP_LAST_SCORES);
    uint32_t best = 0;
    for (int i = 0; i < n; i++)
        if (scores[i].score > best) best = scores[i].score;
    // Four rows stay free at the top and the bottom rule keeps its own, so the tallest bar has 90
    // - 1 - 4 = 85 rows and covers rows 4 to 88.
    int top = 4, room = APP_CHART_HEIGHT - 1 - top;
    Fill(pixels, 0, top + room / 2, APP_CHART_WIDTH, 1, kRule);
    // Oldest on the left; each game a bar of the same width, the best ones lit.
    int slot = APP_CHART_WIDTH / APP_LAST_SCORES, bar = slot - 2;
    for (int i = 0; i < n; i++) {
        // Scaled to the best score: 500 against a best of 2000 gives 500 * 85 / 2000 = 21 rows.
        // The product is 64-bit because a score above about 50 million would overflow 32 bits, and
        // a best of 0 must not reach the division.
        int h = best ? int(uint64_t(scores[i].score) * uint64_t(room) / best) : 0;
        if (scores[i].score > 0 && h < 1) h = 1;
        // The best score takes precedence over the daily colour, and every game that ties it is
        // lit.
        Colour c = scores[i].score == best && best ? kBest : scores[i].daily ? kDaily : kGold;
        Fill(pixels, i * slot + 1, APP_CHART_HEIGHT - 1 - h, bar, h, c);
    }
    return CHART_BYTES;
}

// "3:05": hours and minutes of play.
static void TimeText(uint32_t seconds, char16_t* out, int cap) {
    PlatFormat16(out, size_t(cap), "%lu:%02lu", (unsigned long)(seconds / 3600),
                 (unsigned long)(seconds / 60 % 60));
}

static void ShowColumn(PlatWindow dialog, int id, const AppDifficultyRecord& d) {
    char16_t text[TEXT_CHARS] = u"", part[32];
    // One buffer serves all five figures, so each is appended to the text before the next is
    // formatted.
    AppGroupedNumber(d.games, part, 32);
    PlatStrCat16(text, TEXT_CHARS, part);
    TimeText(d.seconds, part, 32);
    PlatStrCat16(text, TEXT_CHARS, u"\n");
    PlatStrCat16(text, TEXT_CHARS, part);
    AppGroupedNumber(d.bestScore, part, 32);
    PlatStrCat16(text, TEXT_CHARS, u"\n");
    PlatStrCat16(text, TEXT_CHARS, part);
    AppGroupedNumber(d.bestStage, part, 32);
    PlatStrCat16(text, TEXT_CHARS, u"\n");
    PlatStrCat16(text, TEXT_CHARS, part);
    AppGroupedNumber(AppAverageScore(d), part, 32);
    PlatStrCat16(text, TEXT_CHARS, u"\n");
    PlatStrCat16(text, TEXT_CHARS, part);
    PlatSetDlgItemText(dialog, id, text);
}

static void ShowStreak(PlatWindow dialog) {
    PlatDate d{};
    // The UTC day as one number, 5 March 2024 being 20240305; 0 means no date could be read, and
    // the current streak then shows as 0.
    uint32_t today = PlatTodayUtc(&d) ? uint32_t(d.year * 10000 + d.month * 100 + d.day) : 0;
    char16_t text[TEXT_CHARS], days[16], best[16];
    PlatLoadString(APP_STR_STATS_STREAK, text, TEXT_CHARS);
    AppGroupedNumber(today ? AppDailyStreak(today) : 0, days, 16);
    AppGroupedNumber(g_appPlayerRecord.bestStreak, best, 16);
    AppFillText(text, TEXT_CHARS, u"%DAYS%", days);
    AppFillText(text, TEXT_CHARS, u"%BEST%", best);
    PlatSetDlgItemText(dialog, APP_STATS_STREAK, text);
}

bool AppStatisticsDialogProc(PlatWindow dialog, uint32_t message, uintptr_t wparam, intptr_t) {
    switch (message) {
    case PLAT_MSG_INITDIALOG: {
        PlatShellInitDialog(dialog, PLAT_SHIDI_DONEBUTTON | PLAT_SHIDI_FULLSCREEN);
        const int columns[APP_DIFFICULTIES] = {APP_STATS_EASY, APP_STATS_MEDIUM, APP_STATS_HARD};
        for (int i = 0; i < APP_DIFFICULTIES; i++)
            ShowColumn(dialog, columns[i], g_appPlayerRecord.difficulty[i]);
        ShowStreak(dialog);
        return true;
    }
    case PLAT_MSG_COMMAND:
        if ((wparam & 0xFFFF) != PLAT_ID_OK && (wparam & 0xFFFF) != PLAT_ID_CANCEL) return false;
        PlatEndDialog(dialog, PLAT_ID_OK);
        return true;
    default:
        return false;
    }
}

void AppShowStatistics(void) {
    // The chart is a picture of the dialog's, made anew each time it opens.
    uint8_t* chart = static_cast<uint8_t*>(PlatAlloc(CHART_BYTES));
    // If the allocation fails, the dialog still opens, with no chart registered.
    if (chart && AppDrawScoreChart(chart, CHART_BYTES))
        PlatSetRuntimeResource(PLAT_RT_ICON, APP_STATS_CHART_PICTURE, chart, CHART_BYTES);
    PlatDialogBox(APP_STATISTICS_DIALOG, QVGetMainWindow(), AppStatisticsDialogProc, 0);
    // Withdrawn before the buffer is freed, so the resource cannot be left naming released memory.
    PlatSetRuntimeResource(PLAT_RT_ICON, APP_STATS_CHART_PICTURE, nullptr, 0);
    PlatFree(chart);
    PlatSetActiveWindow(QVGetMainWindow());
    PlatSetFocus(QVGetMainWindow());
}
