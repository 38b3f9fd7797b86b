// Framework services: debug log, assertion report, build details, platform generation,
// random numbers.
#include "zel/core/services.h"

#include <cstdarg>

#include "platform/plat_debug.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_random.h"
#include "platform/plat_resources.h"
#include "platform/plat_system.h"
#include "platform/plat_text.h"
#include "platform/plat_thread.h"

void QVDebugLog(int, const char* format, ...) {
    if (!PlatDebugOutputEnabled()) return;
    enum { LINE_CHARS = 512 };
    char16_t line[LINE_CHARS + 1];
    va_list ap;
    va_start(ap, format);
    size_t n = PlatFormat16V(line, LINE_CHARS, format, ap);
    va_end(ap);
    line[n] = u'\n';
    line[n + 1] = 0;
    PlatDebugOutput(line);
}

void QVReportAssertion(const char* file, int line, const char* condition) {
    // Only the main thread may show a box; a check that fails on the audio thread (inside the
    // mixer's render or the music player's tick) is reported on standard error instead.
    if (!PlatIsMainThread()) {
        PlatReportProblem("%s:%d:Assertion failed: %s", file, line, condition);
        return;
    }
    char16_t text[1024];
    PlatFormat16(text, 1024, "%s:%d:Assertion failed: %s", file, line, condition);
    PlatMessageBox(0, text, PlatTranslate16(u"Assertion"),
                   PLAT_MB_OK | PLAT_MB_TOPMOST | PLAT_MB_FOREGROUND);
}

void QVShowBuildDetails(const char* appDate, const char* appTime) {
    static char16_t text[10000];
    PlatFormat16(text, 10000, PlatTranslate("ZEL Build:\n%s\n%s\n\nApplication Build:\n%s\n%s"),
                 __TIME__, __DATE__, appTime, appDate);
    PlatMessageBox(0, text, PlatTranslate16(u"Build Details"), PLAT_MB_OK);
}

uint16_t QVGetPlatformVersion(void) {
    PlatVersionInfo v;
    PlatGetVersion(&v);
    if (v.major > 4 || (v.major == 4 && v.minor >= 20)) return QV_PLATFORM_2003;
    if (v.build >= 11171) return QV_PLATFORM_2002;
    return QV_PLATFORM_OLDEST;
}

int32_t QVRandom(int32_t n) {
    if (n < 1) return 0;
    return PlatRandom() % n;
}
