// The registry: keys and values under a current-user and a local-machine root, kept in one
// human-readable file per root in the user's configuration folder. Changes made through a key
// are written (temporary file, flush, rename) when the key is closed, or at the next flush
// while writes are deferred, so a crash leaves the old or the new file, never part of one.
//
// The platform offers two values of its own, never stored: "InstallDir" below the program's
// machine key, and the device owner's name ("Owner", 16-bit text at the start of its bytes)
// below "ControlPanel\Owner" for the current user: the host account's full name, none in a
// headless run.
#pragma once

#include "platform/plat_types.h"

enum PlatRegRoot { PLAT_REG_CURRENT_USER, PLAT_REG_LOCAL_MACHINE };
enum PlatRegType : uint32_t { PLAT_REG_BINARY = 3, PLAT_REG_STRING = 1 };
enum PlatRegStatus : int {
    PLAT_REG_OK = 0,
    PLAT_REG_NOT_FOUND = 2,
    PLAT_REG_MORE_DATA = 234, // the buffer is too small; *size holds the length needed
    PLAT_REG_ERROR = 1,
};

// Opens the key at path (backslash-separated) below root, creating it when create is set.
int PlatRegOpenKey(PlatRegRoot root, const char16_t* path, bool create, PlatKey* key);
// Reads a value. *size is the buffer's length in bytes on entry and the value's on return.
// type may be null. String values are returned with their terminator.
int PlatRegQueryValue(PlatKey key, const char16_t* name, PlatRegType* type, void* data,
                      uint32_t* size);
int PlatRegSetValue(PlatKey key, const char16_t* name, PlatRegType type, const void* data,
                    uint32_t size);
int PlatRegDeleteValue(PlatKey key, const char16_t* name);
// Closes the key; writes the root's file when the key changed anything. Returns PLAT_REG_OK
// or PLAT_REG_ERROR when the file could not be written (the old file then stays). While
// writes are deferred, the file is left to the next PlatRegFlush and the close returns
// PLAT_REG_OK.
int PlatRegCloseKey(PlatKey key);
// Defers (or stops deferring) the writes of closed keys, so that many changes cost one write
// of each file. Stopping writes nothing: flush first.
void PlatRegDeferWrites(bool defer);
// Writes each root's file that holds changes not yet written, as a close would. Returns
// PLAT_REG_OK, or PLAT_REG_ERROR when a file could not be written (that root's changes stay
// in memory and the next flush tries again). durable: waits until the files are on the disk,
// so that they survive a power cut (a crash of the program they survive anyway).
int PlatRegFlush(bool durable);

// What was found wrong with a settings file when it was read (damaged, empty, too large), as
// one text for the player, and what was done about it; false when nothing was. Told once.
bool PlatRegTakeDamageReport(char16_t* text, int cap);
// Reads a value as the previous generation of root's file holds it (the file as it was
// before its last write); as PlatRegQueryValue, PLAT_REG_NOT_FOUND when it holds none.
int PlatRegQueryPreviousValue(PlatRegRoot root, const char16_t* path, const char16_t* name,
                              void* data, uint32_t* size);
// Keeps root's file as it is now aside (NAME.bad) for the user, when a value in it was found
// damaged; the file stays in place until its next write, which leaves the previous generation
// as it is. Gives the host path it was kept at; false when nothing was kept.
bool PlatRegSetFileAside(PlatRegRoot root, char16_t* keptAt, int cap);
