// The saved game from any bytes: put in place of the game a real run left in progress (its
// checksum made to match and its running mark cleared unless the first byte is odd), then the
// program started, the game resumed and played for a few seconds, and the program quit.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_record.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/test_support.h"
#include "zel/store/preferences.h"

// A Medium game started and one piece moved, then the program quit with the game on.
static const char kLeaveAGame[] = "seed 13\nwait 1000\ntap 30 215\nwait 800\nkey a\nwait 300\n"
                                  "key enter\nwait 800\ntap 120 140\nwait 800\ntap 120 140\n"
                                  "wait 800\ntap 90 215\nwait 180\ndrag 57 51 51 165 100\n"
                                  "wait 1000\nquit\n";
// Resumed from the pause, pieces dragged about, a menu opened, then quit.
static const char kResumeAndPlay[] =
    "wait 1000\ntap 207 68\nwait 500\ntap 120 140\nwait 500\ndrag 57 51 51 165 100\n"
    "wait 700\ndrag 150 90 30 200 120\nwait 900\ndown 100 100\nwait 60\nup 20 40\nwait 1500\n"
    "focus out\nwait 200\nfocus in\nwait 400\ntap 207 68\nwait 2000\nquit\n";

static std::string s_home;
static std::vector<uint8_t> s_settings;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    s_home = TestTempDir();
    FuzzRunProgram(s_home, kLeaveAGame);
    s_settings = FuzzReadFile(s_home + "/current-user.reg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2 * sizeof(Game)) return 0;
    std::vector<uint8_t> record(data, data + size);
    if (size == sizeof(Game) && !(data[0] & 1)) {
        Game* game = reinterpret_cast<Game*>(record.data());
        game->programRunning = 0;
        game->checksum = QVComputeChecksum(game, sizeof *game);
    }
    FuzzEmptyFolder(s_home);
    FuzzWriteFile(s_home + "/current-user.reg", s_settings.data(), s_settings.size());
    FuzzWriteFile(s_home + "/ga-DATA.ADF", record.data(), record.size());
    FuzzRunProgram(s_home, kResumeAndPlay);
    return 0;
}
