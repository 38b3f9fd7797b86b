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
enum PlatSeek { PLAT_SEEK_SET, PLAT_SEEK_CUR, PLAT_SEEK_END };
bool PlatFileSeek(PlatFile file, int64_t offset, PlatSeek whence);
int64_t PlatFileTell(PlatFile file);
int64_t PlatFileSize(PlatFile file);
// Closes the file. A file opened for writing replaces the old one only now, after its data
// reached the disk; false when that failed (the old file then stays as it was).
bool PlatFileClose(PlatFile file);
// Discards a file opened for writing: the old file stays.
void PlatFileAbandon(PlatFile file);
// Renames a file (replacing any file of the new name); false when it could not be done.
bool PlatFileRename(const char16_t* from, const char16_t* to);
// Replaces the file at a device path with size bytes as a whole (its folders made as needed).
// Durable: on the disk before it returns, so that a power cut keeps it; otherwise only safe
// from a crash of the program (for files written often during play).
bool PlatWriteFile(const char16_t* devicePath, const void* data, uint32_t size, bool durable);
// Removes the file at a device path; true when it is gone (or was never there).
bool PlatRemoveFile(const char16_t* devicePath);
// Reads a file the player named by its host path (UTF-8), on the command line or by opening
// it, into a block of PlatAlloc's (PlatFree it): only a plain file of at most `most` bytes.
// 0, or -1 when it cannot be read, -2 when it is not a plain file or is larger.
int PlatReadNamedFile(const char* hostPath, uint32_t most, uint8_t** data, uint32_t* size);
// Gives the player a copy of a file the program made, named `name`: on the desktop in the
// pictures folder ($XDG_PICTURES_DIR/Pavonix, else the data folder), in a browser as a
// download. `where` receives where it went (the host path, or the name downloaded).
bool PlatExportFile(const char* name, const void* data, uint32_t size, char16_t* where, int cap);

// The host path a device path maps to for reading (the user's copy or the shipped one) or
// writing; false when the path is refused.
bool PlatMapDevicePath(const char16_t* devicePath, bool forWriting, char* hostPath, size_t cap);

// Why the last failed write of a file or of the settings failed: the host folder it was to go
// to and the host's reason ("No space left on device"), both UTF-16. False (and both empty)
// when no write has failed.
bool PlatGetWriteFailure(char16_t* folder, int folderCap, char16_t* reason, int reasonCap);
// Whether the folders the program stores its settings and saved games in can be written
// (made when missing, and a file begun in each and dropped again). False with the folder and
// the reason, as PlatGetWriteFailure gives them, when one cannot.
bool PlatCheckStoreFolders(char16_t* folder, int folderCap, char16_t* reason, int reasonCap);
