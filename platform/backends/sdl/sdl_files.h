// Host files the desktop backend writes itself (the window placement, recorded sessions).
#pragma once

#include <cstddef>

// Writes the file through a temporary file beside it that is flushed to the disk and renamed
// over the old one, so a crash leaves the old file or the new one, never half of one.
bool SdlWriteFileAtomic(const char* path, const char* data, size_t size);
// The same without waiting for the disk: the file survives a crash of the program, not of the
// machine. For snapshots written often.
bool SdlWriteFileQuick(const char* path, const char* data, size_t size);
// Reads a small text file into buf (terminated); false when it cannot be read or does not fit.
bool SdlReadSmallFile(const char* path, char* buf, size_t cap);
// Creates the folder and its parents when missing.
bool SdlMakeFolders(const char* path);
