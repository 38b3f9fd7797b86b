// Helpers shared by the persistence tests: a started headless platform with the program's
// key paths, and direct access to the stored values and files.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_program.h"
#include "platform/plat_registry.h"
#include "platform/plat_resources.h"
#include "platform/plat_test.h"
#include "platform/platform_internal.h"
#include "tests/support/test_support.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/store/preferences.h"
#include "zel/store/settings.h"

// Starts the platform on home (a new folder when empty), optionally running a headless
// script (its input answers message boxes), and gives the framework its key paths the way
// the program's start does. Returns the home folder.
inline std::string StoreStart(const std::string& home = "", const std::string& script = "") {
    std::string folder = TestStartPlatform(home);
    if (!script.empty()) {
        std::string path = TestTempDir() + "/script.txt";
        TestWriteFile(path, script);
        PlatOptions options = *PlatGetOptions();
        std::snprintf(options.script, sizeof options.script, "%s", path.c_str());
        g_platHeadlessBackend.start(&options);
        PlatTestUseBackend(&g_platHeadlessBackend, PlatGetProgramInfo(), &options);
    }
    std::memset(&g_qvAppGlobals, 0, sizeof g_qvAppGlobals);
    std::memset(&g_qvAppConfig, 0, sizeof g_qvAppConfig);
    PlatLoadString(7422, g_qvAppGlobals.userKeyPath, 256);
    PlatLoadString(7423, g_qvAppGlobals.machineKeyPath, 256);
    std::memset(&g_qvTimerBlock, 0, sizeof g_qvTimerBlock);
    QVResetSettings();
    return folder;
}

// Forgets what the registry holds in memory, so the next access reads the files again.
inline void StoreReloadRegistry(void) {
    PlatResetRegistry();
}

inline std::u16string StorePrefsName(uint16_t id, int index, int chunk) {
    char16_t name[QV_PREFS_NAME_CAP];
    QVFormatPrefsName(id, index, chunk, name);
    return name;
}

// The stored bytes of a value under the user key; false when there is none.
inline bool StoreGetValue(const std::u16string& name, std::vector<uint8_t>* bytes) {
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_CURRENT_USER, g_qvAppGlobals.userKeyPath, false, &key) != 0)
        return false;
    uint32_t size = 0;
    bool found = PlatRegQueryValue(key, name.c_str(), nullptr, nullptr, &size) == PLAT_REG_OK;
    if (found) {
        bytes->assign(size, 0);
        PlatRegQueryValue(key, name.c_str(), nullptr, bytes->data(), &size);
    }
    PlatRegCloseKey(key);
    return found;
}

inline void StoreSetValue(const std::u16string& name, const std::vector<uint8_t>& bytes) {
    PlatKey key;
    PlatRegOpenKey(PLAT_REG_CURRENT_USER, g_qvAppGlobals.userKeyPath, true, &key);
    PlatRegSetValue(key, name.c_str(), PLAT_REG_BINARY, bytes.data(), uint32_t(bytes.size()));
    PlatRegCloseKey(key);
}

inline std::string StoreDataFile(const std::string& home) {
    return home + "/ga-DATA.ADF";
}
