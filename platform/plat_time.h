// The platform's clock.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, unsigned 32-bit, monotonic between wrap-arounds.
// On the desktop this is the real monotonic clock; headless it is a virtual clock that moves
// only when the script waits.
uint32_t PlatGetTickCount(void);
void PlatSleep(uint32_t ms);

// The calendar in UTC, the same for every player wherever they are (the daily challenge).
struct PlatDate {
    int year, month, day; // month and day from 1
};
// Today; --date (or a script's date command) fixes it. False when the host cannot tell.
bool PlatTodayUtc(PlatDate* out);
// The time of day in UTC as hhmmss; 0 when the host cannot tell.
uint32_t PlatClockUtc(void);
// Fixes today's date (tests); a year of 0 lets the host's clock tell it again.
void PlatSetToday(PlatDate date);
// "2027-01-05" into a date; false unless it is a real date in that form.
bool PlatParseDate(const char* text, PlatDate* out);
