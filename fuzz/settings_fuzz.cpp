// The settings file from any bytes: loaded by the framework's start, written back, and read
// again: what was written reads back as the same file.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/plat_registry.h"
#include "platform/plat_resources.h"
#include "platform/platform_internal.h"
#include "zel/core/qv_app.h"
#include "zel/store/preferences.h"
#include "zel/store/settings.h"

static std::string s_home;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    s_home = FuzzStartPlatform();
    std::memset(&g_qvAppGlobals, 0, sizeof g_qvAppGlobals);
    PlatLoadString(7422, g_qvAppGlobals.userKeyPath, 256);
    PlatLoadString(7423, g_qvAppGlobals.machineKeyPath, 256);
    return 0;
}

// The framework's start and end: its blocks read, then written.
static void LoadAndSave(void) {
    PlatResetRegistry();
    QVLoadFrameworkSettings();
    uint8_t prefs[32];
    QVReadPreferences(QVPrefsId('p', 'r'), 1, prefs, sizeof prefs);
    QVSaveFrameworkSettings();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzEmptyFolder(s_home);
    std::string file = s_home + "/current-user.reg";
    FuzzWriteFile(file, data, size);
    LoadAndSave();
    std::vector<uint8_t> written = FuzzReadFile(file);
    LoadAndSave();
    if (FuzzReadFile(file) != written) FuzzFail("a written settings file reads back otherwise");
    return 0;
}
