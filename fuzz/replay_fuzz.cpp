// A replay from any bytes: read as it stands, then made a whole file of this program's (its
// header's sizes, version and resources set and its checksum made to match, so that every
// event is read) and verified: played through the whole game, headless, as --verify-replay
// plays it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/replay_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/plat_resources.h"
#include "tests/support/test_support.h"

static std::string s_folder;
static uint32_t s_resources;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzStartPlatform();
    s_resources = PlatResourcesHash();
    s_folder = TestTempDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    AppReplayCheckEvents(data, uint32_t(size));
    std::vector<uint8_t> file(data, data + size);
    if (file.size() < APP_REPLAY_HEADER_BYTES) file.resize(APP_REPLAY_HEADER_BYTES);
    AppReplayHeader h;
    std::memcpy(&h, file.data(), sizeof h);
    h.magic = APP_REPLAY_MAGIC;
    h.format = APP_REPLAY_FORMAT;
    h.headerBytes = APP_REPLAY_HEADER_BYTES;
    h.eventBytes = uint32_t(file.size() - APP_REPLAY_HEADER_BYTES);
    h.ending = uint8_t(h.ending % APP_REPLAY_ENDINGS);
    AppReplaySetVersion(&h, PAVONIX_VERSION);
    h.resources = s_resources;
    h.crc = 0;
    std::memcpy(file.data(), &h, sizeof h);
    h.crc = AppReplayCrc(file.data(), uint32_t(file.size()));
    std::memcpy(file.data() + offsetof(AppReplayHeader, crc), &h.crc, 4);
    if (AppReplayCheckEvents(file.data(), uint32_t(file.size())) != APP_REPLAY_OK) return 0;
    std::string path = s_folder + "/replay.pvr";
    FuzzWriteFile(path, file.data(), file.size());
    int code = TestRunProgram(g_appHooks, {"--verify-replay", path});
    if (code != 0 && code != 1) FuzzFail("a whole replay was refused as no replay");
    return 0;
}
