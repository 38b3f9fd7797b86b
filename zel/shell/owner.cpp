// The device owner's name from the registry, and the device family.
#include "zel/shell/owner.h"

#include <cstring>

#include "platform/plat_registry.h"
#include "platform/plat_system.h"
#include "platform/plat_text.h"

// Reads the owner's name from the registry into a fixed-size record and turns its raw bytes into
// text. The device family, worked out from the system version and the platform type, decides which
// value is read and how many bytes are accepted. QVGetOwnerName must fill the record before
// QVOwnerNameText extracts the name from it.
enum { OWNER_RECORD_SIZE = 644, OWNER_BYTES = 640, SMARTPHONE_NAME_BYTES = 66 };
enum : uint32_t { ACCESS_DENIED = 5 };

bool QVGetOwnerName(QVOwnerRecord* record) {
    if (!record || record->size < OWNER_RECORD_SIZE) return false;
    std::memset(record, 0, sizeof *record);
    // The clear above also wiped the size, so it is set again.
    record->size = OWNER_RECORD_SIZE;
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_CURRENT_USER, u"ControlPanel\\Owner", false, &key) != PLAT_REG_OK)
        return false;
    bool ok = true;
    uint16_t family = QVGetDeviceFamily();
    if ((family >> 8) == 3) {
        uint32_t size = OWNER_BYTES;
        ok = PlatRegQueryValue(key, u"Owner", nullptr, record->data, &size) == PLAT_REG_OK;
    } else if ((family >> 8) == 4) {
        // 66 bytes are 33 characters; the rest of data stays zero from the clear and so ends the
        // name.
        uint32_t size = SMARTPHONE_NAME_BYTES;
        ok = PlatRegQueryValue(key, u"Name", nullptr, record->data, &size) == PLAT_REG_OK;
    }
    PlatRegCloseKey(key);
    return ok;
}

void QVOwnerNameText(const QVOwnerRecord* record, char16_t* name, size_t cap) {
    if (!name || cap == 0) return;
    size_t n = 0;
    // A name that fills the data without a terminator ends with the data.
    for (size_t i = 0; record && i + 1 < sizeof record->data && n + 1 < cap; i += 2) {
        // Characters are stored low byte first: 0x41, 0x00 gives "A".
        char16_t c = char16_t(record->data[i] | (record->data[i + 1] << 8));
        if (!c) break;
        name[n++] = c;
    }
    name[n] = 0;
}

static bool SameText(const char16_t* a, const char16_t* b) {
    return PlatStrCmp16(a, b) == 0;
}

uint16_t QVGetDeviceFamily(void) {
    PlatVersionInfo version;
    PlatGetVersion(&version);
    if (version.major != 3 && version.major != 4) return QV_DEVICE_UNKNOWN;
    char16_t type[100]; // 200 bytes
    bool ok = PlatGetPlatformType(type, 100);
    if (version.major == 3) {
        if (!ok)
            return PlatGetLastError() == ACCESS_DENIED ? QV_DEVICE_SMARTPHONE_2002
                                                       : QV_DEVICE_UNKNOWN;
        if (SameText(type, u"Palm PC2")) return QV_DEVICE_PALM_PC2;
        if (SameText(type, u"PocketPC")) return QV_DEVICE_POCKET_PC_2002;
        if (SameText(type, u"SmartPhone")) return QV_DEVICE_SMARTPHONE_2002;
        return QV_DEVICE_UNKNOWN;
    }
    if (!ok)
        return PlatGetLastError() == ACCESS_DENIED ? QV_DEVICE_SMARTPHONE_2003 : QV_DEVICE_UNKNOWN;
    if (SameText(type, u"PocketPC")) return QV_DEVICE_POCKET_PC_2003;
    if (SameText(type, u"SmartPhone")) return QV_DEVICE_SMARTPHONE_2003;
    return QV_DEVICE_UNKNOWN;
}
