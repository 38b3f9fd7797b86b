// Every record of the game's state in one table, so that putting the game back as the program
// starts it is one loop that cannot forget a record, and a test can check each one.
#pragma once

#include <cstddef>

struct AppRecord {
    void* record;
    size_t size;
    const void* defaults; // the record's image after a reset; null: all zero
    // For a record that owns memory: releases it and puts the record back (the image is then
    // not used). Null: the record owns nothing and is overwritten.
    void (*reset)(void);
    const char* name;
};
extern const AppRecord g_appRecords[];
extern const int g_appRecordCount;

// Puts every record of the game back as it is when the program starts (tests).
void AppResetGame(void);
