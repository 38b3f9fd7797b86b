// Helpers for the audio tests.
#include "tests/support/audio_support.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/backends/headless/headless_audio.h"

namespace {

void Put16(std::vector<uint8_t>* v, uint32_t x) {
    v->push_back(uint8_t(x));
    v->push_back(uint8_t(x >> 8));
}

void Put32(std::vector<uint8_t>* v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

void PutChunk(std::vector<uint8_t>* v, const char* id, const std::vector<uint8_t>& bytes) {
    v->insert(v->end(), id, id + 4);
    Put32(v, uint32_t(bytes.size()));
    v->insert(v->end(), bytes.begin(), bytes.end());
}

uint32_t Get16(const std::vector<uint8_t>& v, size_t at) {
    return at + 2 <= v.size() ? uint32_t(v[at] | (v[at + 1] << 8)) : 0;
}

uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
    return Get16(v, at) | (Get16(v, at + 2) << 16);
}

} // namespace

std::vector<uint8_t> MakeWaveImage(const std::vector<uint8_t>& samples,
                                   const std::vector<TestChunk>& before, bool withData) {
    std::vector<uint8_t> fmt;
    Put16(&fmt, 1);    // PCM
    Put16(&fmt, 1);    // mono
    Put32(&fmt, 8000); // samples per second
    Put32(&fmt, 8000); // bytes per second
    Put16(&fmt, 1);    // block align
    Put16(&fmt, 8);    // bits per sample
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    PutChunk(&body, "fmt ", fmt);
    for (const TestChunk& c : before)
        PutChunk(&body, c.id, c.bytes);
    if (withData) PutChunk(&body, "data", samples);
    std::vector<uint8_t> image = {'R', 'I', 'F', 'F'};
    Put32(&image, uint32_t(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

void InstallWaveResources(TestWaveResources* resources,
                          const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& images) {
    resources->images.clear();
    resources->table.clear();
    for (const auto& entry : images) {
        resources->images.emplace_back(entry.second.begin(), entry.second.end());
    }
    for (size_t i = 0; i < images.size(); ++i) {
        const std::vector<uint8_t>& image = resources->images[i];
        resources->table.push_back(
            PlatResource{PLAT_RT_WAVE, images[i].first, image.data(), uint32_t(image.size())});
    }
    PlatSetResourceTable(resources->table.data(), uint32_t(resources->table.size()));
}

CaptureFile ReadCaptureFile(const std::string& path) {
    CaptureFile capture = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return capture;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 || Get32(bytes, 4) + 8 != bytes.size()) {
        return capture;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = Get32(bytes, at + 4);
        const uint8_t* id = bytes.data() + at;
        size_t body = at + 8;
        if (body + size > bytes.size()) return capture;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            haveFormat = Get16(bytes, body) == 1 && Get16(bytes, body + 2) == 1 &&
                         Get16(bytes, body + 14) == 16;
            capture.rate = Get32(bytes, body + 4);
        } else if (std::memcmp(id, "open", 4) == 0) {
            capture.openings = Get32(bytes, body);
            for (uint32_t i = 0; i < capture.openings && i < HEADLESS_CAPTURE_OPENINGS; ++i) {
                capture.openMs.push_back(Get32(bytes, body + 4 + 8 * i));
                capture.openSample.push_back(Get32(bytes, body + 8 + 8 * i));
            }
        } else if (std::memcmp(id, "data", 4) == 0) {
            for (uint32_t i = 0; i + 1 < size; i += 2) {
                capture.samples.push_back(int16_t(Get16(bytes, body + i)));
            }
        }
        at = body + size + (size & 1);
    }
    capture.ok = haveFormat;
    return capture;
}

std::string AudioTestPath(const char* name) {
    static int serial = 0;
    char path[1024];
    std::snprintf(path, sizeof path, "%s/audio-test-%d-%d-%s", PAVONIX_BINARY_DIR, int(getpid()),
                  ++serial, name);
    std::remove(path);
    return path;
}
