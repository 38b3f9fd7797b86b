// Reading PNG files as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbaImage {
    int width;
    int height;
    std::vector<uint8_t> pixels; // width x height x (red, green, blue, alpha), rows top-down
};

// Reads any PNG as RGBA; on failure the error names the file and what is wrong with it.
bool LoadPng(const std::string& path, RgbaImage* image, std::string* error);

// "path: is W x H, expected EW x EH" when the size differs; true when it matches.
bool CheckImageSize(const std::string& path, const RgbaImage& image, int width, int height,
                    std::string* error);
