// Sound effect samples and the statement that collects them.
//
//   waves NAME FIRST-LAST "folder"   WAVE resources FIRST..LAST from folder/ID*.wav (the id
//                                    followed by anything but a digit). A folder without any
//                                    of them leaves the sounds out with a note; one that
//                                    holds only some of them is an error. NAME is FIRST and
//                                    NAME_LAST is LAST.
#include "tools/rescomp/wave.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/plat_resources.h"
#include "tools/rescomp/rescomp.h"

namespace {

// Least significant byte first, as RIFF stores numbers: bytes 0x40 0x1F give 0x1F40, or 8000.
// There is no bounds check, so the caller must know that at + 1 is inside the vector.
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | (b[at + 1] << 8));
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | (Get16(b, at + 2) << 16);
}
// Compares exactly four bytes, case and spaces included, so a format chunk matches only as "fmt "
// with its trailing space. The caller makes sure the four bytes exist.
bool IsTag(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return std::memcmp(&b[at], tag, 4) == 0;
}
void PutTag(std::vector<uint8_t>* out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out->push_back(uint8_t(tag[i]));
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The one file "ID....wav" of the folder for this id, or "" when there is none.
bool FindWave(const std::vector<std::string>& names, long id, std::string* name,
              std::string* error) {
    std::string prefix = std::to_string(id);
    name->clear();
    for (const std::string& n : names) {
        // The 4 leaves room for ".wav" and also keeps the index on the next line in range.
        if (n.compare(0, prefix.size(), prefix) != 0 || n.size() < prefix.size() + 4) continue;
        char next = n[prefix.size()];
        // For id 12, "12.wav" and "12 bell.wav" match, but "123.wav" is skipped because it belongs
        // to id 123.
        if (next >= '0' && next <= '9') continue;
        if (!name->empty()) {
            *error = "two sounds for WAVE " + prefix + ": " + *name + " and " + n;
            return false;
        }
        *name = n;
    }
    return true;
}

} // namespace

bool MakeEffectWave(const std::string& path, const std::vector<uint8_t>& file,
                    std::vector<uint8_t>* out, std::string* error) {
    // The length test comes first because IsTag reads without checking.
    if (file.size() < 12 || !IsTag(file, 0, "RIFF") || !IsTag(file, 8, "WAVE")) {
        *error = path + ": is not a RIFF WAVE file";
        return false;
    }
    // The RIFF size may be wrong in files from some tools; the file's own length bounds the
    // chunk walk.
    size_t end = std::min<size_t>(file.size(), size_t(Get32(file, 4)) + 8);
    // Offset 0 means "not found yet"; no chunk's contents can start before byte 20.
    size_t fmt = 0, data = 0;
    uint32_t fmtSize = 0, dataSize = 0;
    for (size_t at = 12; at + 8 <= end;) {
        uint32_t size = Get32(file, at + 4);
        // The loop condition guarantees at + 8 <= end, so the subtraction cannot wrap, whereas
        // adding a huge size to at could where size_t is 32 bits.
        if (size > end - at - 8) {
            *error = path + ": its chunk at byte " + std::to_string(at) +
                     " runs past the end of the file";
            return false;
        }
        // If a chunk type is repeated, the first one counts.
        if (IsTag(file, at, "fmt ") && !fmt)
            fmt = at + 8, fmtSize = size;
        else if (IsTag(file, at, "data") && !data)
            data = at + 8, dataSize = size;
        // Chunks start at even offsets: a size of 5 moves on by 8 + 5 + 1 = 14 bytes. If the last
        // pad byte is absent, at merely passes end and the walk stops.
        at += 8 + size + (size & 1);
    }
    // The fields read below reach byte 15 of the format chunk, hence the minimum of 16. An empty
    // data chunk is accepted.
    if (!fmt || fmtSize < 16 || !data) {
        *error = path + ": needs a format chunk and a data chunk";
        return false;
    }
    uint32_t tag = Get16(file, fmt), channels = Get16(file, fmt + 2), rate = Get32(file, fmt + 4),
             bits = Get16(file, fmt + 14);
    if (tag != 1 || channels != 1 || rate != EFFECT_RATE || bits != 8) {
        *error = path + ": is format " + std::to_string(tag) + ", " + std::to_string(channels) +
                 " channel(s), " + std::to_string(bits) + " bits at " + std::to_string(rate) +
                 " Hz; sound effects are PCM (format 1), 1 channel, 8 bits at 8000 Hz";
        return false;
    }
    // Nothing is written before this point, so a rejected file leaves out as it was.
    out->clear();
    uint32_t pad = dataSize & 1;
    PutTag(out, "RIFF");
    // Counts everything after the first 8 bytes. With 5 samples that is 36 + 5 + 1 = 42, for a
    // file of 50 bytes.
    PutU32(out, 4 + 8 + 16 + 8 + dataSize + pad);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);           // PCM
    PutU16(out, 1);           // one channel
    PutU32(out, EFFECT_RATE); // samples a second
    PutU32(out, EFFECT_RATE); // bytes a second
    PutU16(out, 1);           // block align
    PutU16(out, 8);           // bits per sample
    PutTag(out, "data");
    // The true sample count, without the pad byte that the RIFF size includes.
    PutU32(out, dataSize);
    out->insert(out->end(), file.begin() + long(data), file.begin() + long(data + dataSize));
    if (pad) out->push_back(0); // RIFF pads chunks to an even length
    return true;
}

bool WavesStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                    std::string* error) {
    long first, last;
    // The statement's name is not among the tokens: they are the keyword, the range and the
    // folder.
    if (tokens.size() != 3 || !ParseRange(tokens[1], &first, &last) || !tokens[2].quoted) {
        *error = "waves needs a range of ids FIRST-LAST and the quoted folder of the sounds";
        return false;
    }
    std::string folder = ScriptFile(reader, tokens[2].text);
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a folder that cannot be opened yields no entries instead of throwing, and so ends
    // in the note below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string n = entry.path().filename().string();
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wav") == 0) names.push_back(n);
    }
    // Directory order is unspecified; sorting keeps the "two sounds" message the same from run to
    // run.
    std::sort(names.begin(), names.end());
    std::vector<std::string> found;
    std::vector<long> missing;
    for (long id = first; id <= last; ++id) {
        std::string name;
        if (!FindWave(names, id, &name, error)) return false;
        if (name.empty()) missing.push_back(id);
        // Missing ids get an empty entry too, so that found[id - first] always belongs to id.
        found.push_back(name);
    }
    if (missing.size() == found.size()) {
        set->notes.push_back("no sounds in " + folder + ": WAVE " + std::to_string(first) + "-" +
                             std::to_string(last) + " left out");
        return true;
    }
    if (!missing.empty()) {
        *error = folder + ": no sound for WAVE " + std::to_string(missing[0]) + " (" +
                 std::to_string(missing[0]) + "*.wav)";
        return false;
    }
    for (long id = first; id <= last; ++id) {
        std::string path = folder + "/" + found[size_t(id - first)];
        std::vector<uint8_t> file, wave;
        if (!ReadFile(path, &file, error) || !MakeEffectWave(path, file, &wave, error) ||
            !AddResource(set, PLAT_RT_WAVE, int32_t(id), std::move(wave), error))
            return false;
    }
    return true;
}
