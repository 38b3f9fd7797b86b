// Every record of the framework's state in one table, so that putting the framework back as
// the program starts it is one loop that cannot forget a record, and a test can check each one.
#pragma once

#include <cstddef>

struct QVRecord {
    void* record;
    size_t size;
    // The record's image after a reset; null: all zero.
    const void* image;
    // For a record that owns memory or handles: releases them and puts the record back (the
    // image is then not used). Null: the record owns nothing and is overwritten.
    void (*reset)(void);
    const char* name;
};
extern const QVRecord g_qvRecords[];
extern const int g_qvRecordCount;

// Releases what the framework's records own and puts every record back as it is when the
// program starts (tests, and the fuzzers between inputs).
void QVResetFramework(void);
