// Games played headless with their replays kept, and the replay files taken apart and put
// together again, for the tests of recording, verifying and watching.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/replay.h"
#include "app/replay_file.h"
#include "tests/app/game_runner.h"
#include "tests/support/test_support.h"

// A game's replay as its file held it when the game ended.
struct TestReplay {
    std::string bytes;
    AppReplayHeader header;
};

inline std::string TestReplayPath(const std::string& home, uint32_t number) {
    return home + "/replays/" + std::to_string(number) + ".pvr";
}

// Keeps the replay of every game that ends during a run, as its file was at the end.
struct TestReplayKeeper {
    std::string home;
    std::vector<TestReplay> kept;
    uint32_t lastEnded = 0;
    void OnFrame(void) {
        uint32_t n = g_appRecorder.endedNumber;
        if (!n || n == lastEnded) return;
        lastEnded = n;
        TestReplay r;
        r.bytes = TestReadFile(TestReplayPath(home, n));
        if (r.bytes.size() < sizeof r.header) {
            ADD_FAILURE() << "the ended game's replay file is missing";
            return;
        }
        std::memcpy(&r.header, r.bytes.data(), sizeof r.header);
        kept.push_back(r);
    }
};

// The events of a replay file, in order.
inline std::vector<AppReplayEvent> TestReplayEvents(const std::string& bytes,
                                                    AppReplayHeader* header) {
    std::vector<AppReplayEvent> events;
    AppReplayReader r;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (AppReplayOpen(data, uint32_t(bytes.size()), header, &r) != APP_REPLAY_OK) return events;
    AppReplayEvent e;
    while (AppReplayNextEvent(&r, &e) > 0)
        events.push_back(e);
    return events;
}

// A replay file written anew from a header and events (games of resumes not carried).
inline std::string TestWriteReplay(AppReplayHeader header,
                                   const std::vector<AppReplayEvent>& events) {
    AppReplayWriter w;
    EXPECT_TRUE(AppReplayBeginWriting(&w, header.startTime));
    for (const AppReplayEvent& e : events)
        AppReplayWriteEvent(&w, e);
    uint32_t size = 0;
    const uint8_t* bytes = AppReplaySeal(&w, &header, &size);
    std::string out(reinterpret_cast<const char*>(bytes), size);
    AppReplayFreeWriter(&w);
    return out;
}

// Runs --verify-replay on the bytes in this process; the exit code.
inline int TestVerify(const std::string& bytes, const std::string& folder) {
    static int n;
    std::string path = folder + "/verify-" + std::to_string(++n) + ".pvr";
    TestWriteFile(path, bytes);
    return TestRunProgram(g_appHooks, {"--verify-replay", path});
}
