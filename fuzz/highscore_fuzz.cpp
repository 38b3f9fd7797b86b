// High score tables from any bytes: the first table's stored image (its checksum made to
// match unless the first byte is odd), started as the game does, a score entered, stored, and
// started again: the stored tables read back as they were written.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/plat_registry.h"
#include "platform/plat_resources.h"
#include "platform/platform_internal.h"
#include "zel/core/qv_app.h"
#include "zel/store/highscore.h"
#include "zel/store/kgl_highscore.h"
#include "zel/store/preferences.h"

enum { TABLES = 3, ENTRIES = 5, BASE_ID = 900 };

static std::string s_home;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    s_home = FuzzStartPlatform();
    std::memset(&g_qvAppGlobals, 0, sizeof g_qvAppGlobals);
    std::memset(&g_qvAppConfig, 0, sizeof g_qvAppConfig);
    PlatLoadString(7422, g_qvAppGlobals.userKeyPath, 256);
    PlatLoadString(7423, g_qvAppGlobals.machineKeyPath, 256);
    return 0;
}

static std::vector<std::vector<uint8_t>> Images(void) {
    std::vector<std::vector<uint8_t>> images;
    for (int i = 0; i < TABLES; ++i) {
        HighscoreTable* t = KGLGetHighscoreTable(int16_t(i));
        const uint8_t* p = reinterpret_cast<const uint8_t*>(t);
        images.emplace_back(p, p + (t ? QVHighscoreImageSize(t) : 0));
    }
    return images;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > QV_PREFS_MAX_SIZE + 1) return 0;
    FuzzEmptyFolder(s_home);
    PlatResetRegistry();
    std::vector<uint8_t> image(data + 1, data + size);
    if (!(data[0] & 1) && image.size() >= sizeof(HighscoreTable)) {
        // A table as the program would have stored it, so that the fuzzer gets past the
        // checksum to what the entries hold.
        std::vector<uint8_t> plain(image.size() + sizeof(HighscoreEntry));
        std::memcpy(plain.data(), image.data(), image.size());
        HighscoreTable* t = reinterpret_cast<HighscoreTable*>(plain.data());
        // (QVHighscoreImageSize is the 16-bit stored size, which a large count wraps.)
        if ((size_t(t->entryCount) + 2) * sizeof(HighscoreEntry) <= image.size()) {
            t->tableChecksum = QVComputeHighscoreChecksum(t);
            QVScrambleHighscoreEntries(t);
            std::memcpy(image.data(), plain.data(), image.size());
        }
    }
    QVWritePreferences(BASE_ID, 1, image.data(), uint16_t(image.size()));
    PlatResetRegistry();
    KGLStartHighscore(TABLES, ENTRIES, BASE_ID);
    if (HighscoreTable* t = KGLGetHighscoreTable(0)) {
        uint32_t score = size >= 5 ? uint32_t(data[1] | data[2] << 8 | data[3] << 16) : 1000;
        QVInsertHighscore(t, score, u"Fuzz", data[0] >> 1);
    }
    std::vector<std::vector<uint8_t>> stored = Images();
    KGLStopHighscore();
    PlatResetRegistry();
    KGLStartHighscore(TABLES, ENTRIES, BASE_ID);
    if (Images() != stored) FuzzFail("a stored high score table reads back otherwise");
    KGLResetHighscore();
    return 0;
}
