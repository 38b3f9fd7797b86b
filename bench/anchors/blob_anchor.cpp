// The piece blobs drawn whole onto the 240 x 268 plane, against SDL2's run-length colour-key
// blit of the same pixels onto a surface of the same size.
#include <SDL.h>

#include <cstring>
#include <random>

#include "bench/anchors/anchors.h"
#include "tests/zel/graphics/graphics_fixture.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/engine.h"

namespace {

// A surface of the blob's size holding its opaque pixels, and key where it is transparent.
SDL_Surface* SurfaceOfBlob(const Blob* b, uint16_t key) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, b->width, b->height, 16, SDL_PIXELFORMAT_RGB565);
    // Runs alternate between transparent and opaque, starting transparent, and draw carries over
    // from one row to the next. With a width of 45, runs of 5, 30 and 10 fill columns 0-4 with
    // key, 5-34 from pixels and 35-44 with key, and the next row then starts opaque. A run must
    // end exactly at each row's end; a run of 0 only switches the kind.
    const uint8_t* run = b->runs;
    const uint16_t* px = b->pixels;
    bool draw = false;
    for (int row = 0; row < b->height; ++row) {
        // Rows are found through pitch, in bytes, since SDL may pad a row beyond width * 2.
        uint16_t* d =
            reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + row * s->pitch);
        for (int col = 0; col < b->width; draw = !draw) {
            int n = *run++;
            for (int i = 0; i < n; ++i)
                d[col + i] = draw ? *px++ : key;
            col += n;
        }
    }
    // SDL encodes the runs at a blit, so the pixels must be complete by then.
    SDL_SetColorKey(s, SDL_TRUE, key);
    SDL_SetSurfaceRLE(s, 1);
    return s;
}

// A 5-6-5 value that none of the blobs' opaque pixels has.
uint16_t UnusedColour(const std::vector<uint16_t>& ids) {
    std::vector<bool> used(65536);
    for (uint16_t id : ids) {
        const Blob* b = QVGetBlob(id);
        for (int32_t i = 0; i < b->pixelBytes / 2; ++i)
            used[b->pixels[i]] = true;
    }
    // The search starts at full red and blue, wraps from 0xFFFF to 0, and ends only because some
    // value is free.
    for (uint32_t c = 0xF81F;; c = (c + 1) & 0xFFFF)
        if (!used[c]) return uint16_t(c);
}

} // namespace

void BenchBlobs(std::vector<BenchRow>* table) {
    StartGraphicsPlatform(nullptr, 0, true);
    QVStartGraphics();
    QVCreateBufferPlane(240, 268);
    for (int16_t set = 10; set <= 13; ++set)
        QVLoadBlobSet(set, 0);
    QVLoadPlane(3);

    // The pieces with transparent pixels: those drawn through their run tables.
    std::vector<uint16_t> ids;
    for (uint16_t id = 47; id <= 82; ++id)
        if (QVGetBlob(id)->active && QVGetBlob(id)->hasRuns) ids.push_back(id);
    uint16_t key = UnusedColour(ids);
    // Indexed directly by blob id, up to 82; ids that were left out stay null.
    std::vector<SDL_Surface*> sprites(88);
    for (uint16_t id : ids)
        sprites[id] = SurfaceOfBlob(QVGetBlob(id), key);

    // The fixed seed gives the same positions on every run.
    std::mt19937 rng(17);
    std::vector<QVBlobDrawEntry> list;
    // A 45 x 45 piece stays wholly inside the plane: x is at most 195 and 195 + 45 = 240, y at
    // most 223 and 223 + 45 = 268. Neither side has to clip.
    for (int pass = 0; pass < 8; ++pass)
        for (uint16_t id : ids)
            list.push_back(QVBlobDrawEntry{id, int16_t(rng() % 196), int16_t(rng() % 224)});

    Plane* plane = g_qvGraphics.drawingPlane;
    uint16_t* words = QVPlaneWords(plane, 0);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 240, 268, 16, SDL_PIXELFORMAT_RGB565);
    // Puts the same background under both sides. The plane's pitch counts 16-bit words, the
    // surface's counts bytes; 480 is 240 pixels of two bytes.
    auto sameStart = [&]() {
        QVDrawPlane(3);
        for (int y = 0; y < 268; ++y)
            std::memcpy(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch,
                        words + size_t(y) * plane->pitch, 480);
    };
    auto ours = [&]() {
        QVDrawBlobs(int16_t(list.size()), list.data());
        return double(list.size());
    };
    auto anchor = [&]() {
        for (const QVBlobDrawEntry& e : list) {
            // SDL ignores the width and height given here and writes the clipped rectangle back,
            // so each blit gets a fresh one.
            SDL_Rect at = {e.x, e.y, 0, 0};
            SDL_BlitSurface(sprites[e.id], nullptr, screen, &at);
        }
        return double(list.size());
    };

    // Both sides draw the list once over the same background before the rows are compared. This
    // must come before the timing, which draws the list over itself many times.
    sameStart();
    ours();
    anchor();
    bool same = true;
    for (int y = 0; y < 268; ++y)
        same = same && std::memcmp(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch,
                                   words + size_t(y) * plane->pitch, 480) == 0;

    std::vector<BenchFigure> f = BenchTimeSides({ours, anchor}, 9, 0.02);
    char work[96];
    std::snprintf(work, sizeof work, "draw a 45 x 45 piece blob with runs (%zu pieces)",
                  ids.size());
    // f follows the order of the sides, so f[0] is the engine and f[1] is SDL; a ratio below 1
    // means the engine takes less time per piece.
    table->push_back(BenchRow{work, "SDL2 RLE colour-key blit", BenchFormat(f[1], 1e9, false, "ns"),
                              BenchFormat(f[0], 1e9, false, "ns"), f[0].median / f[1].median,
                              "<= 0.30", same});

    for (SDL_Surface* s : sprites)
        if (s) SDL_FreeSurface(s);
    SDL_FreeSurface(screen);
    ResetGraphicsEngine();
}
