// contact_sheet: every picture of the program's resource table on one sheet, at twice its
// size: the two planes, every blob on a checkerboard under its id, the menu bar strip and the
// icon. The pictures are read the way the program reads them, through its expander, and the
// sheet is written by the platform's PNG writer.
//
//   contact_sheet OUT.png     writes the sheet and lists where each picture is on it
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host/host.h"
#include "platform/plat_resources.h"
#include "resources/resource_table.h"
#include "zel/graphics/decompress.h"

namespace {

enum {
    // Positions and sizes are kept in undoubled pixels throughout; SCALE is applied only to the
    // printed positions and the final copy.
    SHEET_WIDTH = 512, // before doubling
    PAD = 8,
    LABEL = 8, // a label line above each picture
    SQUARE = 4,
    SCALE = 2,
};

const uint16_t kBackground = 0xFFFF, kInk = 0x0000, kLight = 0xCE79, kDark = 0x9CD3;

// The pixels are stored row by row and always number SHEET_WIDTH x height. Put keeps this true by
// growing both together.
struct Sheet {
    int height;
    std::vector<uint16_t> pixels; // SHEET_WIDTH x height
};

// Drops points left, right or above the sheet, but extends it downwards as needed, so callers need
// not know the final height. As the width is fixed, growing leaves earlier pixels in place. A
// point at y = 20 on a sheet 12 high makes it 21 high, with the new rows in the background colour.
void Put(Sheet* s, int x, int y, uint16_t c) {
    if (x < 0 || x >= SHEET_WIDTH || y < 0) return;
    if (y >= s->height) {
        s->height = y + 1;
        s->pixels.resize(size_t(SHEET_WIDTH) * size_t(s->height), kBackground);
    }
    s->pixels[size_t(y) * SHEET_WIDTH + size_t(x)] = c;
}

uint16_t Checker(int x, int y) {
    // Squares alternate by the parity of their column plus row: (3, 0) is light, (4, 0) dark and
    // (4, 4) light again.
    return ((x / SQUARE + y / SQUARE) & 1) ? kDark : kLight;
}

// Digits of a 3 x 5 font, one row of three bits per entry.
void Label(Sheet* s, int x, int y, const std::string& text) {
    // In each row of three bits the value 4 is the left column and 1 the right.
    static const uint8_t digits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    for (char c : text) {
        if (c >= '0' && c <= '9')
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (digits[c - '0'][row] & (4 >> col)) Put(s, x + col, y + row, kInk);
        // Every character takes three columns and a gap. One that is not a digit, such as the
        // minus of a negative id, leaves its cell blank.
        x += 4;
    }
}

uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0] | p[1] << 8);
}
// U16 returns an unsigned 32-bit value, so the upper half can be shifted into the top bits without
// signed overflow.
uint32_t U32(const uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}

// A picture ready to place: 5-6-5 pixels, and which of them are opaque.
struct Picture {
    std::string kind;
    int id, width, height;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> opaque;
};

// Returns exactly the expected number of bytes. A stream that does not fit is only reported, and
// bytes it did not fill stay zero, so the sheet is still made.
std::vector<uint8_t> Expand(const uint8_t* stream, uint32_t size, uint32_t expanded) {
    std::vector<uint8_t> out(expanded);
    QVDecompressStats stats;
    QVDecompressChecked(stream, size, out.data(), expanded, &stats);
    if (!stats.exact) std::fprintf(stderr, "contact_sheet: a stream does not expand exactly\n");
    return out;
}

// The blobs of one blob set: run tables walked as the drawing loops walk them.
void ReadBlobSet(const PlatResource* r, std::vector<Picture>* blobs) {
    // The palette size is a single byte, which cannot hold 256, so 0 stands for it. The palette of
    // two-byte colours is followed by 12-byte records, one for each blob, and then by the blob
    // data.
    uint32_t count = U16(r->data + 10), entries = r->data[14] ? r->data[14] : 256;
    const uint8_t* palette = r->data + U16(r->data);
    const uint8_t* records = palette + 2 * entries;
    const uint8_t* stored = records + 12 * count;
    std::vector<uint8_t> data = r->data[13]
                                    ? Expand(stored, U32(r->data + 6), U32(r->data + 2))
                                    : std::vector<uint8_t>(stored, stored + U32(r->data + 2));
    // Records hold no offsets: the blobs' data lie one after another, and this position moves on
    // by the run and pixel sizes of each record.
    size_t at = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* rec = records + 12 * k;
        Picture b{"blob", int16_t(U16(rec)), int16_t(U16(rec + 2)), int16_t(U16(rec + 4)), {}, {}};
        size_t area = size_t(b.width) * size_t(b.height);
        b.pixels.assign(area, 0);
        // A blob without a run table is opaque all over. One with a table starts clear, and only
        // its drawn runs become opaque.
        b.opaque.assign(area, rec[6] ? 0 : 1);
        size_t runs = at, pixels = at + (rec[6] ? U16(rec + 8) : 0);
        // The next blob's start is fixed here, before the loops below advance pixels.
        at = pixels + U16(rec + 10);
        // A record whose data would end past the buffer ends the set, since the places of all
        // later blobs depend on it.
        if (at > data.size()) break;
        auto colour = [&](size_t i) { return uint16_t(U16(palette + 2 * data[i])); };
        if (!rec[6]) {
            for (size_t i = 0; i < area; ++i)
                b.pixels[i] = colour(pixels + i);
        } else {
            // Runs alternate between skipping and drawing, starting with a skip. The state is not
            // reset at a new row: after a row made of one skip run, the next row begins with a
            // drawn one.
            bool draw = false;
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width && runs < pixels; draw = !draw) {
                    int n = data[runs++];
                    // A run stops at the right edge and its remainder is not carried into the next
                    // row.
                    for (int j = 0; j < n && x < b.width; ++j, ++x) {
                        // Skipped pixels have no bytes in the pixel data, so only x advances.
                        if (!draw) continue;
                        size_t i = size_t(y) * size_t(b.width) + size_t(x);
                        b.opaque[i] = 1;
                        b.pixels[i] = colour(pixels++);
                    }
                }
        }
        blobs->push_back(b);
    }
}

Picture ReadPlane(const PlatResource* r) {
    uint32_t h = U16(r->data), entries = r->data[16] ? r->data[16] : 256;
    Picture p{"plane", r->id, int16_t(U16(r->data + 10)), int16_t(U16(r->data + 12)), {}, {}};
    const uint8_t* palette = r->data + h;
    const uint8_t* stored = palette + 2 * entries;
    uint32_t area = uint32_t(p.width * p.height);
    // Any bit of the mask means that the indices are packed. The expanded size is not stored but
    // follows from width x height, one byte a pixel.
    std::vector<uint8_t> indices = (r->data[14] & 0x0E)
                                       ? Expand(stored, U32(r->data + 6), area)
                                       : std::vector<uint8_t>(stored, stored + area);
    for (uint8_t i : indices)
        p.pixels.push_back(uint16_t(U16(palette + 2 * i)));
    p.opaque.assign(area, 1);
    return p;
}

// A bitmap or icon resource: width, height, then RGBA; alpha below half counts as clear.
Picture ReadImage(const PlatResource* r, const char* kind) {
    Picture p{kind, r->id, int(U16(r->data)), int(U16(r->data + 2)), {}, {}};
    for (int i = 0; i < p.width * p.height; ++i) {
        const uint8_t* c = r->data + 4 + 4 * i;
        p.pixels.push_back(PlatColorTo565(PlatRGB(c[0], c[1], c[2])));
        p.opaque.push_back(c[3] >= 128);
    }
    return p;
}

void Place(Sheet* s, const Picture& p, int x, int y) {
    Label(s, x, y, std::to_string(p.id));
    y += LABEL;
    for (int j = 0; j < p.height; ++j)
        for (int i = 0; i < p.width; ++i) {
            size_t k = size_t(j) * size_t(p.width) + size_t(i);
            // The checkerboard counts from the picture's own corner, so it lines up the same way
            // wherever the picture is placed.
            Put(s, x + i, y + j, p.opaque[k] ? p.pixels[k] : Checker(i, j));
        }
    // y has already passed the label, so the printed position is that of the picture itself in the
    // doubled image. Placed at 8,8, it is listed at 16,32.
    std::printf("%s %d at %d,%d %dx%d\n", p.kind.c_str(), p.id, SCALE * x, SCALE * y,
                SCALE * p.width, SCALE * p.height);
}

// Places pictures left to right, wrapping at the sheet's width; returns the y below them.
int Flow(Sheet* s, const std::vector<Picture>& pictures, int y) {
    int x = PAD, rowHeight = 0;
    for (const Picture& p : pictures) {
        // A picture 100 wide still fits at x = 404 but wraps at 405. The first one in a row is
        // placed whatever its width, as wrapping would only leave a gap; Put cuts off what passes
        // the edge.
        if (x > PAD && x + p.width > SHEET_WIDTH - PAD) {
            x = PAD;
            y += rowHeight + PAD;
            rowHeight = 0;
        }
        Place(s, p, x, y);
        // A narrow picture still leaves room for its label: 5 pixels wide with a four-digit id, it
        // takes 16 columns plus the padding.
        x += std::max(p.width, 4 * int(std::to_string(p.id).size())) + PAD;
        rowHeight = std::max(rowHeight, LABEL + p.height);
    }
    return y + rowHeight + 2 * PAD;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png\n");
        return 2;
    }
    // The lookups below search this table, so it has to be set before them.
    PlatSetResourceTable(g_pavonixResources, g_pavonixResourceCount);
    std::vector<Picture> planes, blobs, images;
    for (int32_t id : {3074, 3075})
        if (const PlatResource* r = PlatFindResource(PlatFourCC("aPLN"), id))
            planes.push_back(ReadPlane(r));
    for (int32_t id = 3073; id <= 3087; ++id)
        if (const PlatResource* r = PlatFindResource(PlatFourCC("aBST"), id))
            ReadBlobSet(r, &blobs);
    // Blobs from all sets are merged and ordered by id, so that one can be found by its label.
    std::sort(blobs.begin(), blobs.end(),
              [](const Picture& a, const Picture& b) { return a.id < b.id; });
    if (const PlatResource* r = PlatFindResource(PLAT_RT_BITMAP, 199))
        images.push_back(ReadImage(r, "bitmap"));
    if (const PlatResource* r = PlatFindResource(PLAT_RT_ICON, 10))
        images.push_back(ReadImage(r, "icon"));

    Sheet sheet{0, {}};
    int y = Flow(&sheet, planes, PAD);
    y = Flow(&sheet, blobs, y);
    y = Flow(&sheet, images, y);
    // Extends the sheet through the bottom margin, which no picture touches. It also gives the
    // sheet a height when no resource was found.
    Put(&sheet, 0, y, kBackground);

    std::vector<uint16_t> doubled(size_t(SCALE * SHEET_WIDTH) * size_t(SCALE * sheet.height));
    // Each sheet pixel fills a 2 x 2 block: the output pixel (5, 3) comes from (2, 1).
    for (int j = 0; j < SCALE * sheet.height; ++j)
        for (int i = 0; i < SCALE * SHEET_WIDTH; ++i)
            doubled[size_t(j) * SCALE * SHEET_WIDTH + size_t(i)] =
                sheet.pixels[size_t(j / SCALE) * SHEET_WIDTH + size_t(i / SCALE)];
    if (!PlatHostWritePng565(argv[1], doubled.data(), SCALE * SHEET_WIDTH, SCALE * sheet.height,
                             SCALE * SHEET_WIDTH)) {
        std::fprintf(stderr, "contact_sheet: %s cannot be written\n", argv[1]);
        return 1;
    }
    std::printf("contact_sheet: %zu planes, %zu blobs, %zu images in %s\n", planes.size(),
                blobs.size(), images.size(), argv[1]);
    return 0;
}
