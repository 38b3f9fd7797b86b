// A stand-in for the game that records what the framework asks of it and does what a test
// tells it to: its hooks table, g_fakeAppHooks, is what a test hands the framework.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "zel/core/app_hooks.h"

struct FakeApp {
    // What the hooks do.
    int16_t startStatus = 0;                   // startApplication's result
    int16_t firstRunStatus = 0;                // onFirstRun's result
    int16_t frameInterval = 2;                 // set by startApplication when > 0
    std::function<int16_t(int frame)> onTimer; // onTimer; null: returns 0
    std::function<void(uint16_t)> onChar;
    // What happened.
    int firstRunCalls = 0;
    int startCalls = 0;
    int stopCalls = 0;
    std::vector<uint32_t> frameTimes; // QVGetTime at each onTimer call
    std::vector<bool> activations;    // onActivate arguments in order
    std::vector<uint16_t> commands;
    std::vector<uint16_t> chars;
    std::vector<int> stylus; // action, x, y per call
    int paints = 0;
};

extern FakeApp g_fakeApp;
extern const QVAppHooks g_fakeAppHooks;
