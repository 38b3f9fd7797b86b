// The calendar in UTC: today's date from the host, unless the command line or a script fixed
// it, so that a daily challenge can be played on any day in a test.
#include "platform/host/host.h"
#include "platform/plat_program.h"
#include "platform/plat_time.h"
#include "platform/platform_internal.h"

static PlatDate s_fixed; // year 0: none

void PlatSetToday(PlatDate date) {
    s_fixed = date;
}

void PlatResetCalendar(void) {
    s_fixed = PlatDate{};
}

bool PlatTodayUtc(PlatDate* out) {
    if (s_fixed.year) {
        *out = s_fixed;
        return true;
    }
    const PlatOptions* options = PlatGetOptions();
    if (options && options->haveDate) {
        *out = PlatDate{options->dateYear, options->dateMonth, options->dateDay};
        return true;
    }
    PlatHostDateTime t{};
    if (!PlatHostUtcTime(&t)) return false;
    *out = PlatDate{t.year, t.month, t.day};
    return true;
}

uint32_t PlatClockUtc(void) {
    PlatHostDateTime t{};
    if (!PlatHostUtcTime(&t)) return 0;
    return uint32_t(t.hour * 10000 + t.minute * 100 + t.second);
}

static bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool PlatParseDate(const char* text, PlatDate* out) {
    int v[3] = {0, 0, 0};
    const int digits[3] = {4, 2, 2};
    const char* p = text;
    for (int part = 0; part < 3; part++) {
        for (int i = 0; i < digits[part]; i++, p++) {
            if (*p < '0' || *p > '9') return false;
            v[part] = v[part] * 10 + (*p - '0');
        }
        if (part < 2 && *p++ != '-') return false;
    }
    if (*p) return false;
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (v[0] < 1 || v[1] < 1 || v[1] > 12 || v[2] < 1) return false;
    int most = days[v[1] - 1] + (v[1] == 2 && LeapYear(v[0]) ? 1 : 0);
    if (v[2] > most) return false;
    *out = PlatDate{v[0], v[1], v[2]};
    return true;
}
