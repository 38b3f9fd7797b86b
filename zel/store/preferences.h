// The preferences store (registry values in chunks of 2048 bytes), the data file, the
// saved-game checksum and the framework's stored blocks.
#pragma once

#include <cstdint>

int16_t QVWritePreferences(uint16_t id, int index, const void* record, uint16_t size);
int16_t QVReadPreferences(uint16_t id, int index, void* record, uint16_t size);
int16_t QVWriteDataFile(uint16_t id, const void* data, uint32_t size);
int16_t QVReadDataFile(uint16_t id, void* data, uint32_t size);
uint32_t QVComputeChecksum(const void* record, uint32_t size);
void QVLoadFrameworkSettings(void);
void QVSaveFrameworkSettings(void);
