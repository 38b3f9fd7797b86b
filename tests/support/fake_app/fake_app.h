// A stand-in for the game that records what the framework asks of it and does what a test
// tells it to.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct FakeApp {
    // What the hooks do.
    int16_t startStatus = 0;                   // AppStartApplication's result
    int16_t firstRunStatus = 0;                // AppOnFirstRun's result
    int16_t frameInterval = 2;                 // set by AppStartApplication when > 0
    std::function<int16_t(int frame)> onTimer; // AppOnTimer; null: returns 0
    std::function<void(uint16_t)> onChar;
    // What happened.
    int firstRunCalls = 0;
    int startCalls = 0;
    int stopCalls = 0;
    std::vector<uint32_t> frameTimes; // QVGetTime at each AppOnTimer call
    std::vector<bool> activations;    // AppOnActivate arguments in order
    std::vector<uint16_t> commands;
    std::vector<uint16_t> chars;
    std::vector<int> stylus; // action, x, y per call
    int paints = 0;
};

extern FakeApp g_fakeApp;
