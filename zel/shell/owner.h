// The device's owner information and family.
#pragma once

#include <cstddef>
#include <cstdint>

// The owner information as the registry holds it: the owner's name is the text at the start
// of the data.
struct QVOwnerRecord {
    uint32_t size; // at least 644 on the way in; 644 on the way out
    uint8_t data[640];
};
static_assert(sizeof(QVOwnerRecord) == 644, "the owner record is 644 bytes");
static_assert(offsetof(QVOwnerRecord, data) == 4, "layout");

// Reads the owner information below "ControlPanel\Owner" into record: true when the key was
// opened and the value for this device family was read. The record is zero-filled first, so
// the name is empty whenever nothing could be read; a record with a size below 644 is left
// untouched and false returned.
bool QVGetOwnerName(QVOwnerRecord* record);
// Copies the owner's name from a record filled by QVGetOwnerName into name (cap characters,
// terminated), never reading past the record's data.
void QVOwnerNameText(const QVOwnerRecord* record, char16_t* name, size_t cap);

enum : uint16_t {
    QV_DEVICE_UNKNOWN = 0,
    QV_DEVICE_PALM_PC2 = 0x300,
    QV_DEVICE_POCKET_PC_2002 = 0x302,
    QV_DEVICE_POCKET_PC_2003 = 0x303,
    QV_DEVICE_SMARTPHONE_2002 = 0x402,
    QV_DEVICE_SMARTPHONE_2003 = 0x403,
};
// The device family from the system's version and platform type; the high byte is 3 for the
// Pocket PC family and 4 for the Smartphone family.
uint16_t QVGetDeviceFamily(void);
