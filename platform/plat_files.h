// Files named by device paths ("\Program Files\Pavonix\ga-DATA.ADF").
//
// The program's install folder maps to the user's data folder: a read takes the user's copy
// when there is one, else the copy shipped with the program; writes always go to the user's
// data folder. Other device paths, and relative ones, map below the data folder. A path with
// a ".." component or a drive letter is refused.
#pragma once

#include "platform/plat_types.h"

enum PlatFileMode {
    PLAT_FILE_READ,  // an existing file
    PLAT_FILE_WRITE, // a new file replacing any old one when it is closed
};

PlatFile PlatFileOpen(const char16_t* devicePath, PlatFileMode mode);
// Bytes read or written, -1 on failure.
int32_t PlatFileRead(PlatFile file, void* buffer, uint32_t bytes);
int32_t PlatFileWrite(PlatFile file, const void* buffer, uint32_t bytes);
int64_t PlatFileSize(PlatFile file);
// How a file written replaces the old one (flags may be combined).
enum PlatFileFlags : uint32_t {
    // Waits until the data is on the disk, so that the file survives a power cut. Without it
    // the file survives a crash of the program, not of the machine: for what is stored often.
    PLAT_FILE_DURABLE = 1u << 0,
    // The file replaced stays beside it as NAME.bak, the previous generation.
    PLAT_FILE_KEEP_PREVIOUS = 1u << 1,
};
// Replaces the file at devicePath with size bytes, as a whole or not at all (the folders on
// the way are made). False when that failed: the old file then stays as it was, and
// PlatGetWriteFailure says why.
bool PlatFileReplace(const char16_t* devicePath, const void* data, uint32_t size, uint32_t flags);
// Closes a file opened for writing: it replaces the old one only now, as flags say; false when
// that failed (the old file then stays as it was). A file opened for reading is just closed.
bool PlatFileCommit(PlatFile file, uint32_t flags);
// PlatFileCommit with PLAT_FILE_DURABLE.
bool PlatFileClose(PlatFile file);
// Discards a file opened for writing: the old file stays.
void PlatFileAbandon(PlatFile file);
// Renames a file (replacing any file of the new name); false when it could not be done.
bool PlatFileRename(const char16_t* from, const char16_t* to);
// Removes the file at a device path; true when it is gone (or was never there).
bool PlatRemoveFile(const char16_t* devicePath);
// Reads a file the player named by its host path (UTF-8), on the command line or by opening
// it, into a block of PlatAlloc's (PlatFree it): only a plain file of at most `most` bytes.
// 0, or -1 when it cannot be read, -2 when it is not a plain file or is larger.
int PlatReadNamedFile(const char* hostPath, uint32_t most, uint8_t** data, uint32_t* size);
// Gives the player a copy of a file the program made, named `name`: on the desktop in the
// pictures folder (PICTURES/Pavonix as xdg-user-dir finds it, else the data folder), in a browser
// as a download. `where` receives where it went (the host path, or the name downloaded).
bool PlatExportFile(const char* name, const void* data, uint32_t size, char16_t* where, int cap);
// Moves a damaged file aside as NAME.bad for the user (the ones set aside before it become
// NAME.bad.1 and NAME.bad.2; older ones go) and gives the host path it is kept at; false when
// it could not be moved.
bool PlatFileSetAside(const char16_t* devicePath, char16_t* keptAt, int cap);
// The host path a device path maps to for reading (the user's copy or the shipped one) or
// writing; false when the path is refused.
bool PlatMapDevicePath(const char16_t* devicePath, bool forWriting, char* hostPath, size_t cap);

// Why the last failed write of a file or of the settings failed: the host path that failed
// (the file, or the folder that could not be made) and the host's reason ("No space left on
// device"), both UTF-16. False (and both empty) when no write has failed.
bool PlatGetWriteFailure(char16_t* path, int pathCap, char16_t* reason, int reasonCap);
// Whether the folders the program stores its settings and saved games in can be written
// (made when missing, and a file begun in each and dropped again). False with the path and
// the reason, as PlatGetWriteFailure gives them, when one cannot.
bool PlatCheckStoreFolders(char16_t* path, int pathCap, char16_t* reason, int reasonCap);
