// Helpers for the audio tests.
#include "tests/support/audio_support.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/backends/headless/headless_audio.h"

namespace {

// Only the low 16 bits of x are stored, low byte first: 8000 is 0x1F40 and goes out as 40 1F.
// Put32 relies on that order when it writes the low half before the high one.
void Put16(std::vector<uint8_t>* v, uint32_t x) {
    v->push_back(uint8_t(x));
    v->push_back(uint8_t(x >> 8));
}

void Put32(std::vector<uint8_t>* v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// Exactly four characters of id are copied, without a terminator. The size written counts the
// chunk's bytes alone, not the eight of id and size.
void PutChunk(std::vector<uint8_t>* v, const char* id, const std::vector<uint8_t>& bytes) {
    v->insert(v->end(), id, id + 4);
    Put32(v, uint32_t(bytes.size()));
    v->insert(v->end(), bytes.begin(), bytes.end());
}

// A field that would reach past the end reads as 0, so ReadCaptureFile can look at the fields of a
// short chunk without checking each offset.
uint32_t Get16(const std::vector<uint8_t>& v, size_t at) {
    return at + 2 <= v.size() ? uint32_t(v[at] | (v[at + 1] << 8)) : 0;
}

uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
    return Get16(v, at) | (Get16(v, at + 2) << 16);
}

} // namespace

// The body is built before the header because the RIFF size counts everything after itself. With
// 100 samples and no other chunks the body is 4 + 24 + 108 = 136 bytes, and the image is 144.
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

// The table entries point into resources->images, so resources must stay alive and unchanged for
// as long as the table is installed. A second call with the same object replaces both lists.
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
    // Handed over only once the table is complete, since push_back may move its entries.
    PlatSetResourceTable(resources->table.data(), uint32_t(resources->table.size()));
}

// Every early return leaves ok false, though fields read before that point keep their values.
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
    // The length test comes first so that the comparisons stay inside the file. The stored size
    // plus 8 must equal the file's length, which refuses both a cut-off file and one with extra
    // bytes.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 || Get32(bytes, 4) + 8 != bytes.size()) {
        return capture;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = Get32(bytes, at + 4);
        const uint8_t* id = bytes.data() + at;
        size_t body = at + 8;
        // A chunk that claims more bytes than the file has left ends the reading with ok false,
        // even after a good "fmt ".
        if (body + size > bytes.size()) return capture;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            haveFormat = Get16(bytes, body) == 1 && Get16(bytes, body + 2) == 1 &&
                         Get16(bytes, body + 14) == 16;
            capture.rate = Get32(bytes, body + 4);
        } else if (std::memcmp(id, "open", 4) == 0) {
            capture.openings = Get32(bytes, body);
            // openings keeps the count as stored, but at most HEADLESS_CAPTURE_OPENINGS pairs are
            // read, so the two lists can be shorter than it. Each pair takes eight bytes after the
            // count: the second has its time at body + 12 and its sample at body + 16.
            for (uint32_t i = 0; i < capture.openings && i < HEADLESS_CAPTURE_OPENINGS; ++i) {
                capture.openMs.push_back(Get32(bytes, body + 4 + 8 * i));
                capture.openSample.push_back(Get32(bytes, body + 8 + 8 * i));
            }
        } else if (std::memcmp(id, "data", 4) == 0) {
            // An odd last byte is no whole sample and is left out.
            for (uint32_t i = 0; i + 1 < size; i += 2) {
                capture.samples.push_back(int16_t(Get16(bytes, body + i)));
            }
        }
        // Chunks start at even offsets: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    // A file without "data" still counts as ok, with no samples.
    capture.ok = haveFormat;
    return capture;
}

std::string AudioTestPath(const char* name) {
    static int serial = 0;
    char path[1024];
    // The process id keeps test programs running side by side apart, and the serial keeps calls
    // within one program apart.
    std::snprintf(path, sizeof path, "%s/audio-test-%d-%d-%s", PAVONIX_BINARY_DIR, int(getpid()),
                  ++serial, name);
    std::remove(path);
    return path;
}

namespace {

// The A-weighting curve's gain at f Hz (1 at 1 kHz).
double AWeighting(double f) {
    const double f2 = f * f;
    const double c1 = 20.598997 * 20.598997, c2 = 107.65265 * 107.65265;
    const double c3 = 737.86223 * 737.86223, c4 = 12194.217 * 12194.217;
    // At 0 Hz the gain is 0, so a constant offset in the samples adds nothing to the loudness.
    double r = c4 * f2 * f2 / ((f2 + c1) * std::sqrt((f2 + c2) * (f2 + c3)) * (f2 + c4));
    return r * 1.2589254; // +2.00 dB
}

// In-place radix-2 transform of n (a power of two) complex values.
void Fourier(std::vector<std::complex<double>>* x) {
    const size_t n = x->size();
    // Puts the values in bit-reversed order; j counts with its bits mirrored, so for n = 8 the
    // indices 1, 2, 3 pair with 4, 2, 6. Swapping only when i < j keeps a pair from being swapped
    // back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap((*x)[i], (*x)[j]);
    }
    // Joins transforms of half the length into ones of len, doubling until the whole block is
    // covered. Nothing is divided by n here; TestAWeightedRms does that.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                std::complex<double> a = (*x)[i + k], b = (*x)[i + k + len / 2] * wk;
                (*x)[i + k] = a + b;
                (*x)[i + k + len / 2] = a - b;
            }
        }
    }
}

} // namespace

double TestAWeightedRms(const std::vector<int16_t>& samples, uint32_t rate) {
    const size_t kBlock = 4096;
    if (samples.empty()) return 0;
    std::vector<double> gain(kBlock / 2 + 1);
    // The gain is squared because it multiplies energies, not amplitudes. At 22050 Hz neighbouring
    // bins lie about 5.4 Hz apart.
    for (size_t k = 0; k <= kBlock / 2; ++k) {
        double g = AWeighting(double(k) * rate / kBlock);
        gain[k] = g * g;
    }
    // Blocks of kBlock samples, the last one padded with silence; by Parseval's theorem the
    // weighted energy of the spectrum is the weighted energy of the block.
    double energy = 0;
    std::vector<std::complex<double>> x(kBlock);
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        for (size_t i = 0; i < kBlock; ++i)
            x[i] = at + i < samples.size() ? double(samples[at + i]) : 0.0;
        Fourier(&x);
        for (size_t k = 0; k < kBlock; ++k) {
            // The upper half of the spectrum holds the negative frequencies, which take the gain
            // of their mirror: k = 4095 uses bin 1.
            size_t bin = k <= kBlock / 2 ? k : kBlock - k;
            energy += std::norm(x[k]) * gain[bin];
        }
    }
    // The first division makes up for the unscaled transform. The second uses the real sample
    // count, so the padding of the last block does not lower the result.
    return std::sqrt(energy / double(kBlock) / double(samples.size()));
}

// The factor is 20 because a and b are amplitudes: twice the RMS is about 6.02 dB.
double TestDecibels(double a, double b) {
    return 20 * std::log10(a / b);
}

// -32768 counts too, as it lies beyond the lower limit.
int TestClippedSamples(const std::vector<int16_t>& samples) {
    int n = 0;
    for (int16_t s : samples)
        n += (s >= 32767 || s <= -32767) ? 1 : 0;
    return n;
}
