// Framework services every module may call: debug log, assertion report, build details,
// platform generation, random numbers.
#pragma once

#include <cstdint>

// The debug log: the framework and the game trace through it. Each call is one line on the
// platform's debug output channel, which --debug-output turns on; otherwise nothing is
// formatted. The level (1 trace, 4 to 9, -1) is kept in the calls, not shown.
void QVDebugLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Shows "%s:%d:Assertion failed: %s" in a topmost box titled "Assertion"; the caller then
// goes on with its fallback.
void QVReportAssertion(const char* file, int line, const char* condition);
// Checks cond; when it fails reports it and evaluates to false.
#define QV_ASSERT(cond) ((cond) ? true : (QVReportAssertion(__FILE__, __LINE__, #cond), false))

void QVShowBuildDetails(const char* appDate, const char* appTime);

enum : uint16_t { QV_PLATFORM_OLDEST = 0x300, QV_PLATFORM_2002 = 0x302, QV_PLATFORM_2003 = 0x303 };
uint16_t QVGetPlatformVersion(void);

// 0 .. n - 1 from the runtime's generator; 0 when n < 1.
int32_t QVRandom(int32_t n);
