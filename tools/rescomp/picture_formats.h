// The engine's two indexed picture formats, written from images and read back for listings
// and checks.
//
// Blob set (ABST), little-endian:
//   0 u16 header length 16     10 i16 blob count N
//   2 u32 expanded data size   12 u8  16
//   6 u32 stored data size     13 u8  compressed (1)
//                              14 u8  palette entries (0 = 256)   15 u8 0
//   16: 256 palette colours (5-6-5), then N records of 12 bytes:
//       i16 blob id, i16 width, i16 height, u8 has runs, u8 0, u16 run table bytes,
//       u16 stored pixels
//   then the blob data (compressed): per record its run table, then its pixel indices.
//
// PLN image (APLN), little-endian:
//   0 u16 header length 20     10 i16 width    14 u8 flags (0x02: compressed)
//   2 u32 width x height       12 i16 height   15 u8 transparent index
//   6 u32 image data length                    16 u8 palette entries (0 = 256)
//                                              17 u8 16     18 u16 0
//   20: 256 palette colours, then the image data: width x height indices (compressed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rescomp/png_image.h"

enum : uint32_t {
    BLOBSET_HEADER_SIZE = 16,
    BLOB_RECORD_SIZE = 12,
    PLN_HEADER_SIZE = 20,
    PALETTE_BYTES = 512,
    PLN_FLAG_COMPRESSED = 0x02,
    RUN_LIMIT = 127, // the program's sets split runs at 127
};

// One blob as the format keeps it: a run table when any pixel is transparent, and the
// opaque pixels (all of them when there are no runs) as 5-6-5 colours.
struct BlobShape {
    int id;
    int width;
    int height;
    bool hasRuns;
    std::vector<uint8_t> runs;
    std::vector<uint16_t> pixels;
};

// The run table of a width x height mask (non-zero = opaque): alternating skip and draw runs
// starting with a skip run, each row's runs adding up to the width, the alternation carried
// on from one row into the next (a row whose first pixel is not of the phase the last row
// left begins with an empty run), runs longer than 127 split by an empty run of the other
// kind, and one final 0 byte. No pair of empty runs is written: it would draw nothing and
// only give the compressor more to store.
std::vector<uint8_t> MakeRunTable(const uint8_t* opaque, int width, int height);

// Cuts a blob from an image whose alpha is 0 or 255 only; error names the path and the first
// pixel with another alpha.
bool MakeBlobShape(const std::string& path, const RgbaImage& image, int id, BlobShape* blob,
                   std::string* error);

// What a written picture holds, for the totals rescomp prints.
struct PictureStats {
    uint32_t expanded;   // bytes before compression
    uint32_t compressed; // the compressed stream's total length
    int colors;          // palette entries in use
};

// The ABST resource for the blobs, with one palette for them all. The records (and the data)
// follow in the order whose data compresses smallest of those the search tries, starting from
// the given order; the records name the slots, so every blob loads the same in any order.
bool BuildBlobSet(const std::vector<BlobShape>& blobs, std::vector<uint8_t>* out,
                  PictureStats* stats, std::string* error);

// The APLN resource for an opaque image; error names the path and the first pixel that is
// not opaque.
bool BuildPlnImage(const std::string& path, const RgbaImage& image, std::vector<uint8_t>* out,
                   PictureStats* stats, std::string* error);

// Reading back.
struct BlobRecord {
    int id, width, height;
    bool hasRuns;
    uint32_t runBytes;
    uint32_t storedPixels;
};
struct BlobSetInfo {
    uint32_t expandedSize;
    uint32_t storedSize;
    bool compressed;
    uint16_t palette[256];
    std::vector<BlobRecord> records;
    uint32_t dataOffset; // where the blob data starts in the resource
};
bool ParseBlobSet(const std::vector<uint8_t>& bytes, BlobSetInfo* info, std::string* error);

struct PlnInfo {
    int width, height;
    uint32_t pixels;
    uint32_t dataLength;
    uint8_t flags;
    uint8_t transparent;
    uint16_t palette[256];
    uint32_t dataOffset;
};
bool ParsePlnImage(const std::vector<uint8_t>& bytes, PlnInfo* info, std::string* error);
