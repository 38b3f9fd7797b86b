// Fixtures for the resource compiler's tests: a scratch folder, PNG and text files written
// into it, and a script compiled from it.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tools/rescomp/rescomp.h"

// A fresh folder below the system's temporary folder, removed when the test program ends.
struct ScratchFolder {
    std::string path = TestTempDir();
    std::string File(const std::string& name) const { return path + "/" + name; }
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An RGBA image in memory; pixel (x, y) starts at 4 * (y * width + x).
struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;
};

inline Picture MakePicture(int width, int height, uint32_t rgba) {
    Picture p{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k)
            p.rgba.push_back(uint8_t(rgba >> (24 - 8 * k)));
    return p;
}

inline void SetPixel(Picture* p, int x, int y, uint32_t rgba) {
    for (int k = 0; k < 4; ++k)
        p->rgba[4 * size_t(y * p->width + x) + size_t(k)] = uint8_t(rgba >> (24 - 8 * k));
}

inline bool WritePng(const std::string& path, const Picture& p) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.width);
    image.height = png_uint_32(p.height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, p.rgba.data(), 0, nullptr) != 0;
}

// Compiles script text written to folder/name.rc.
inline bool CompileText(const ScratchFolder& folder, const std::string& text, ResourceSet* set,
                        std::string* error, const std::string& name = "test.rc") {
    WriteText(folder.File(name), text);
    return CompileScript(folder.File(name), set, error);
}

// A script the compiler must refuse: the message its error gives after "FILE:LINE: " (null:
// any message), and the line it names.
struct ScriptMistake {
    const char* script;
    const char* message;
    int line;
};

// Compiles each script in a folder of its own and checks the one line of its error.
template <size_t N> void ExpectMistakes(const ScriptMistake (&cases)[N]) {
    for (const ScriptMistake& c : cases) {
        SCOPED_TRACE(c.script);
        ScratchFolder dir;
        ResourceSet set;
        std::string error;
        EXPECT_FALSE(CompileText(dir, c.script, &set, &error));
        std::string where = dir.File("test.rc") + ":" + std::to_string(c.line) + ": ";
        if (c.message)
            EXPECT_EQ(error, where + c.message);
        else
            EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    }
}

inline const Resource* FindIn(const ResourceSet& set, uint32_t type, int32_t id) {
    for (const Resource& r : set.resources)
        if (r.type == type && r.id == id) return &r;
    return nullptr;
}
