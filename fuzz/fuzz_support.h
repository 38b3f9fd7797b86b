// What the fuzz targets share: the platform started once on a home folder of their own, the
// graphics engine as the game's start leaves it, and runs of the whole program in this
// process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PlatResource;

// The headless platform with the given resource table (the program's own when null) and a
// new home folder; returns the folder. The table is read through, so a target may change its
// entries between inputs.
std::string FuzzStartPlatform(const PlatResource* table = nullptr, uint32_t count = 0);
// The platform started on table, a main window, the graphics engine and a 240 x 268 back
// buffer, with the game's 88 blob slots.
void FuzzStartGraphics(const PlatResource* table, uint32_t count);

// Runs the program headless in this process on home with the script text; returns its exit
// code.
int FuzzRunProgram(const std::string& home, const std::string& script);

void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> FuzzReadFile(const std::string& path);
// Removes every file in folder (not the folder).
void FuzzEmptyFolder(const std::string& folder);

// Stops the target: a finding that no sanitizer would report.
[[noreturn]] void FuzzFail(const char* why);
