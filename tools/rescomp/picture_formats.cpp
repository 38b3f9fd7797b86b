// Writing and reading blob sets and PLN images.
#include "tools/rescomp/picture_formats.h"

#include <algorithm>

#include "tools/rescomp/compress.h"
#include "tools/rescomp/palette.h"
#include "tools/rescomp/rescomp.h"

namespace {

// Turns RGBA images into the blob set and PLN resources and reads their headers back. A blob
// passes through MakeBlobShape first, which splits it into a run table and its opaque 5-6-5
// pixels; BuildBlobSet then takes all shapes of a set together, since they share one palette and
// one compressed stream. BuildPlnImage does the same work in one call for a single opaque image,
// without runs. Both builders count every colour before they map any pixel, and touch the output
// only once the compressed stream has been expanded and compared. The two parsers check lengths
// and decode header, palette and records, but leave the image data compressed.
enum { MAX_ORDERED_BLOBS = 16 };

// Appends one run, splitting it at 127 with empty runs of the other kind.
void PutRun(std::vector<uint8_t>* runs, int length) {
    // A length of 300 becomes 127 0 127 0 46: each split adds two bytes, so the run after it is
    // still of the same kind. Exactly 127 fits in one byte and is not split, and a length of 0
    // still writes its byte, which keeps the alternation in step.
    while (length > int(RUN_LIMIT)) {
        runs->push_back(uint8_t(RUN_LIMIT));
        runs->push_back(0);
        length -= int(RUN_LIMIT);
    }
    runs->push_back(uint8_t(length));
}

std::string PixelAt(int x, int y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Compresses data and expands the result again with every step checked, so a fault of the
// compressor stops the build instead of reaching the program.
bool CompressVerified(const std::vector<uint8_t>& data, uint16_t tag, std::vector<uint8_t>* out,
                      std::string* error) {
    *out = CompressStream(data.data(), data.size(), tag);
    std::vector<uint8_t> back;
    StreamCheck check;
    std::string why;
    // The comparison with the input matters as well as the expander's own result: a stream can be
    // well formed and still yield other bytes.
    if (!ExpandStreamChecked(out->data(), out->size(), &back, &check, &why) || back != data) {
        *error = "the compressed stream does not expand to its input: " + why;
        return false;
    }
    return true;
}

// The blob data of a set: each blob's part (its run table, then its pixel indices) in order.
std::vector<uint8_t> JoinParts(const std::vector<std::vector<uint8_t>>& parts,
                               const std::vector<size_t>& order) {
    std::vector<uint8_t> data;
    for (size_t k : order)
        data.insert(data.end(), parts[k].begin(), parts[k].end());
    return data;
}

// Compresses the whole joined data, because what a blob costs depends on the bytes that come
// before it. The result is only measured here; the stream that gets written is compressed again
// and verified in BuildBlobSet.
size_t CompressedSize(const std::vector<std::vector<uint8_t>>& parts,
                      const std::vector<size_t>& order) {
    std::vector<uint8_t> data = JoinParts(parts, order);
    return CompressStream(data.data(), data.size(), STREAM_TAG_BLOBSET).size();
}

// Each record names the slot it fills, so the order of a set's blobs is free: it is chosen for
// the compressor. Starting from the script's order, each blob in turn moves to the place that
// makes the stream smallest (if any place does). The search costs a compression per blob and
// place, so a set of more blobs than the program's sets hold keeps the script's order.
std::vector<size_t> ChooseBlobOrder(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<size_t> order(parts.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    if (parts.size() > MAX_ORDERED_BLOBS) return order;
    size_t best = CompressedSize(parts, order);
    // The loop runs over blob indices, not places, so each blob gets exactly one turn however far
    // earlier turns have moved it. With 16 blobs this makes 15 trials a turn, 241 compressions in
    // all with the first one.
    for (size_t blob = 0; blob < parts.size(); ++blob) {
        std::vector<size_t> rest = order;
        rest.erase(std::find(rest.begin(), rest.end(), blob));
        std::vector<size_t> chosen = order;
        for (size_t at = 0; at <= rest.size(); ++at) {
            std::vector<size_t> tried = rest;
            tried.insert(tried.begin() + long(at), blob);
            // Putting the blob back where it was gives the current order, whose size is already in
            // best.
            if (tried == order) continue;
            size_t size = CompressedSize(parts, tried);
            // Only a strictly smaller stream wins, so on a tie the blob stays put and the result
            // is the same on every run.
            if (size < best) best = size, chosen = tried;
        }
        order = chosen;
    }
    return order;
}

void PutPalette(std::vector<uint8_t>* out, const Palette& p) {
    // Always writes 256 entries (512 bytes), whatever number is in use. The builders' palette
    // count byte of 0 and the parsers' data offsets depend on that.
    for (int i = 0; i < 256; ++i)
        PutU16(out, i < p.used ? p.colors[i] : 0);
}

// Reads two bytes, low byte first, without a bounds check: the caller must have made sure that at
// + 1 lies inside b.
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at] | (b[at + 1] << 8));
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | (Get16(b, at + 2) << 16);
}

} // namespace

// For a mask 4 wide with the rows 0 0 1 1 and 1 1 0 0 the table is 2 2, then 0 2 2, then the
// closing 0. The first row ends with a draw run, so the second row's opaque start needs an empty
// skip run first.
std::vector<uint8_t> MakeRunTable(const uint8_t* opaque, int width, int height) {
    std::vector<uint8_t> runs;
    // The phase carries on from one row to the next, as the drawing loops read it: a row
    // begins with an empty run only when its first pixel is of the other kind.
    bool drawing = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = opaque + size_t(y) * size_t(width);
        for (int x = 0; x < width;) {
            int start = x;
            // May advance by nothing when the row starts with the other kind; the empty run is
            // then written and the phase flips, so the next pass is sure to move on.
            while (x < width && (row[x] != 0) == drawing)
                ++x;
            PutRun(&runs, x - start);
            drawing = !drawing;
        }
    }
    runs.push_back(0);
    return runs;
}

bool MakeBlobShape(const std::string& path, const RgbaImage& image, int id, BlobShape* blob,
                   std::string* error) {
    // The record stores the pixel count in 16 bits, so 255 x 257 (65535) still passes and 256 x
    // 256 (65536) does not.
    if (size_t(image.width) * size_t(image.height) > 65535) {
        *error = path + ": is " + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + ", more pixels than a blob can hold (65535)";
        return false;
    }
    *blob = BlobShape{id, image.width, image.height, false, {}, {}};
    std::vector<uint8_t> opaque(size_t(image.width) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            size_t i = size_t(y) * size_t(image.width) + size_t(x);
            uint8_t a = image.pixels[4 * i + 3];
            if (a != 0 && a != 255) {
                *error = path + ": " + PixelAt(x, y) + " has alpha " + std::to_string(a) +
                         "; blob images take alpha 0 or 255 only";
                return false;
            }
            opaque[i] = a == 255;
            // One transparent pixel is enough to require a run table; a fully opaque blob goes
            // without and stores all its pixels.
            if (!opaque[i]) blob->hasRuns = true;
        }
    }
    if (blob->hasRuns) {
        blob->runs = MakeRunTable(opaque.data(), image.width, image.height);
        // The pixel limit does not bound the table: in an image one pixel wide, each opaque row
        // after another opaque row costs two bytes, an empty skip and a draw of 1. The record's
        // table length is also 16 bits.
        if (blob->runs.size() > 65535) {
            *error = path + ": its run table is longer than a blob can hold";
            return false;
        }
    }
    for (size_t i = 0; i < opaque.size(); ++i) {
        // Transparent pixels are left out of the stored pixels and so out of the palette too; the
        // run table alone tells where the gaps are.
        if (!opaque[i]) continue;
        const uint8_t* p = &image.pixels[4 * i];
        blob->pixels.push_back(RgbTo565(p[0], p[1], p[2]));
    }
    return true;
}

bool BuildBlobSet(const std::vector<BlobShape>& blobs, std::vector<uint8_t>* out,
                  PictureStats* stats, std::string* error) {
    ColorHistogram histogram = MakeHistogram();
    for (const BlobShape& b : blobs)
        for (uint16_t c : b.pixels)
            CountColor(&histogram, c);
    Palette palette = ChoosePalette(histogram);
    // The map is meaningful only for counted colours. Every pixel of every blob was counted above,
    // so each lookup below finds a real palette index.
    std::vector<uint8_t> map = MapToPalette(palette, histogram);

    std::vector<std::vector<uint8_t>> parts;
    for (const BlobShape& b : blobs) {
        // The run table stays as raw bytes and only the pixels become indices. For an opaque blob
        // the table is empty and the part starts directly with its indices.
        parts.push_back(b.runs);
        for (uint16_t c : b.pixels)
            parts.back().push_back(map[c]);
    }
    std::vector<size_t> order = ChooseBlobOrder(parts);
    std::vector<uint8_t> data = JoinParts(parts, order);
    std::vector<uint8_t> stream;
    if (!CompressVerified(data, STREAM_TAG_BLOBSET, &stream, error)) return false;

    out->clear();
    PutU16(out, BLOBSET_HEADER_SIZE);
    PutU32(out, uint32_t(data.size()));
    PutU32(out, uint32_t(stream.size()));
    PutU16(out, uint32_t(blobs.size()));
    PutU8(out, 16);
    PutU8(out, 1); // compressed
    PutU8(out, 0); // 256 palette entries
    PutU8(out, 0);
    PutPalette(out, palette);
    // The records must follow the same order as JoinParts used. A record holds no offset, so a
    // blob's data is found by adding up the run table bytes and stored pixels of the records
    // before it.
    for (size_t k : order) {
        const BlobShape& b = blobs[k];
        PutU16(out, uint32_t(b.id));
        PutU16(out, uint32_t(b.width));
        PutU16(out, uint32_t(b.height));
        PutU8(out, b.hasRuns ? 1 : 0);
        PutU8(out, 0);
        PutU16(out, uint32_t(b.runs.size()));
        PutU16(out, uint32_t(b.pixels.size()));
    }
    out->insert(out->end(), stream.begin(), stream.end());
    *stats = PictureStats{uint32_t(data.size()), uint32_t(stream.size()), palette.used};
    return true;
}

bool BuildPlnImage(const std::string& path, const RgbaImage& image, std::vector<uint8_t>* out,
                   PictureStats* stats, std::string* error) {
    size_t count = size_t(image.width) * size_t(image.height);
    std::vector<uint16_t> colors(count);
    ColorHistogram histogram = MakeHistogram();
    // Converting and counting come in a first pass of their own, as the palette can be chosen only
    // when all colours are known; the second pass then replaces each colour by its index.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &image.pixels[4 * i];
        if (p[3] != 255) {
            *error = path + ": " +
                     PixelAt(int(i % size_t(image.width)), int(i / size_t(image.width))) +
                     " has alpha " + std::to_string(p[3]) + "; plane images must be opaque";
            return false;
        }
        colors[i] = RgbTo565(p[0], p[1], p[2]);
        CountColor(&histogram, colors[i]);
    }
    Palette palette = ChoosePalette(histogram);
    std::vector<uint8_t> map = MapToPalette(palette, histogram);
    std::vector<uint8_t> data(count);
    for (size_t i = 0; i < count; ++i)
        data[i] = map[colors[i]];
    std::vector<uint8_t> stream;
    // CompressVerified knows nothing of the image, so its path is put in front of the message
    // here.
    if (!CompressVerified(data, STREAM_TAG_PLN, &stream, error)) {
        *error = path + ": " + *error;
        return false;
    }
    out->clear();
    PutU16(out, PLN_HEADER_SIZE);
    PutU32(out, uint32_t(count));
    PutU32(out, uint32_t(stream.size()));
    PutU16(out, uint32_t(image.width));
    PutU16(out, uint32_t(image.height));
    PutU8(out, PLN_FLAG_COMPRESSED);
    PutU8(out, 0); // no transparent colour
    PutU8(out, 0); // 256 palette entries
    PutU8(out, 16);
    PutU16(out, 0);
    PutPalette(out, palette);
    out->insert(out->end(), stream.begin(), stream.end());
    *stats = PictureStats{uint32_t(count), uint32_t(stream.size()), palette.used};
    return true;
}

bool ParseBlobSet(const std::vector<uint8_t>& b, BlobSetInfo* info, std::string* error) {
    *info = BlobSetInfo{};
    // The size is tested first, so that the length field is read only from data that has a full
    // header. A header longer than 16 bytes is accepted, and everything after it is located from
    // the stated length.
    if (b.size() < BLOBSET_HEADER_SIZE || Get16(b, 0) < BLOBSET_HEADER_SIZE) {
        *error = "blob set header is cut short";
        return false;
    }
    size_t h = Get16(b, 0);
    info->expandedSize = Get32(b, 2);
    info->storedSize = Get32(b, 6);
    int count = int16_t(Get16(b, 10));
    info->compressed = b[13] != 0;
    uint32_t entries = b[14] ? b[14] : 256;
    size_t records = h + 2 * entries;
    // With a 16-byte header, 256 colours and 3 records the data starts at 16 + 512 + 36 = 564. A
    // negative count is taken as 0 here, as it would turn into a huge size_t, and is refused just
    // below.
    info->dataOffset = uint32_t(records + BLOB_RECORD_SIZE * size_t(count < 0 ? 0 : count));
    // This check covers the palette, the records and the stored data at once, so it has to come
    // before the loops that read them unchecked.
    if (count < 0 || b.size() < info->dataOffset + size_t(info->storedSize)) {
        *error = "blob set is shorter than its header says";
        return false;
    }
    for (uint32_t i = 0; i < entries; ++i)
        info->palette[i] = uint16_t(Get16(b, h + 2 * i));
    for (int i = 0; i < count; ++i) {
        size_t r = records + BLOB_RECORD_SIZE * size_t(i);
        info->records.push_back(BlobRecord{int16_t(Get16(b, r)), int16_t(Get16(b, r + 2)),
                                           int16_t(Get16(b, r + 4)), b[r + 6] != 0, Get16(b, r + 8),
                                           Get16(b, r + 10)});
    }
    return true;
}

// Works like ParseBlobSet, but with no records between palette and data: a 20-byte header and 256
// colours put the data at 532.
bool ParsePlnImage(const std::vector<uint8_t>& b, PlnInfo* info, std::string* error) {
    *info = PlnInfo{};
    if (b.size() < PLN_HEADER_SIZE || Get16(b, 0) < PLN_HEADER_SIZE) {
        *error = "PLN header is cut short";
        return false;
    }
    size_t h = Get16(b, 0);
    info->pixels = Get32(b, 2);
    info->dataLength = Get32(b, 6);
    info->width = int16_t(Get16(b, 10));
    info->height = int16_t(Get16(b, 12));
    info->flags = b[14];
    info->transparent = b[15];
    // The count is a single byte, so it gives 1 to 256 entries and never overruns info->palette;
    // entries beyond a shorter palette stay 0 from the reset above.
    uint32_t entries = b[16] ? b[16] : 256;
    info->dataOffset = uint32_t(h + 2 * entries);
    if (b.size() < info->dataOffset + size_t(info->dataLength)) {
        *error = "PLN image is shorter than its header says";
        return false;
    }
    for (uint32_t i = 0; i < entries; ++i)
        info->palette[i] = uint16_t(Get16(b, h + 2 * i));
    return true;
}
