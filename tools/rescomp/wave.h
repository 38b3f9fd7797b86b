// Sound effect samples: WAVE files checked and rewritten in the one layout the program's
// sample loader reads ("RIFF", size, "WAVE", a 16-byte "fmt " chunk at offset 12, then the
// "data" chunk).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program plays every effect as 8-bit unsigned mono at 8000 samples a second.
enum : uint32_t { EFFECT_RATE = 8000 };

// Reads a RIFF/WAVE file image, walking its chunks within the file's bounds, and writes it
// anew with only the format and data chunks. The sound must be PCM, one channel, 8 bits,
// 8000 samples a second; error names the path and what is wrong.
bool MakeEffectWave(const std::string& path, const std::vector<uint8_t>& file,
                    std::vector<uint8_t>* out, std::string* error);
