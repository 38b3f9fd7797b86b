// The contact sheet: every compiled picture, read back through the program's expander, drawn
// at twice its size where the sheet's listing says.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/plat_types.h"
#include "tests/support/test_support.h"
#include "tools/rescomp/palette.h"
#include "tools/rescomp/png_image.h"

namespace {

// In sheet pixels, so w and h are twice the source picture's.
struct Placed {
    int x, y, w, h;
};

std::string RunCommand(const std::string& command, int* status) {
    return TestRunCommand(command, status);
}

// The sheet's pixel at (x, y) as the 5-6-5 colour it was drawn from.
uint16_t SheetAt(const std::vector<uint8_t>& rgb, int width, int x, int y) {
    // Three bytes a pixel, with no padding between rows.
    const uint8_t* p = &rgb[3 * (size_t(y) * size_t(width) + size_t(x))];
    return PlatColorTo565(PlatRGB(p[0], p[1], p[2]));
}

std::string ArtFile(const std::string& name) {
    return std::string(PAVONIX_SOURCE_DIR) + "/resources/art/" + name;
}

// The number is padded to two digits, so id 7 looks for a name starting with "07-". Directory
// order is unspecified, so the prefix has to be unique. Without a match the path is empty.
std::string BlobFile(int id) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", id);
    for (const auto& e : std::filesystem::directory_iterator(ArtFile("blobs")))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return e.path().string();
    return "";
}

enum Source { COMPILED, RGBA_IMAGE };

// The source picture, doubled, is what the sheet shows at p; clear pixels show the
// checkerboard's two greys. Compiled pictures carry the compiler's rounded 5-6-5 colours;
// the RGBA images (strip, icon) are converted by the sheet itself.
void ExpectPicture(const std::vector<uint8_t>& rgb, int sheetWidth, const Placed& p,
                   const std::string& source, Source kind) {
    RgbaImage image;
    std::string error;
    // A failed ASSERT leaves only this function; the calling test goes on to its next picture.
    ASSERT_TRUE(LoadPng(source, &image, &error)) << error;
    ASSERT_EQ(p.w, 2 * image.width);
    ASSERT_EQ(p.h, 2 * image.height);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // Halving with integer division maps each 2 x 2 block of the sheet to one source
            // pixel: (5, 2) reads source pixel (2, 1).
            const uint8_t* c =
                &image.pixels[4 * (size_t(y / 2) * size_t(image.width) + size_t(x / 2))];
            uint16_t got = SheetAt(rgb, sheetWidth, p.x + x, p.y + y);
            uint16_t want = kind == COMPILED ? RgbTo565(c[0], c[1], c[2])
                                             : PlatColorTo565(PlatRGB(c[0], c[1], c[2]));
            // An alpha of 200 counts as clear in a compiled picture but as opaque in an RGBA
            // image.
            bool opaque = kind == COMPILED ? c[3] == 255 : c[3] >= 128;
            if (opaque)
                ASSERT_EQ(got, want) << source << " at " << x << "," << y;
            else
                ASSERT_TRUE(got == 0xCE79 || got == 0x9CD3) << source << " at " << x << "," << y;
        }
}

TEST(ContactSheet, ShowsEveryPictureAtTwiceItsSize) {
    std::string out = TestTempDir() + "/sheet.png";
    int status = -1;
    std::string listing = RunCommand(std::string(CONTACT_SHEET_EXECUTABLE) + " " + out, &status);
    ASSERT_EQ(status, 0) << listing;
    std::map<std::string, Placed> placed;
    std::istringstream lines(listing);
    // An entry such as "blob 7 at 10,20 64x48" is stored under "blob 7"; the word before the
    // position is read and ignored.
    for (std::string kind, at; lines >> kind;) {
        int id;
        Placed p;
        char comma, cross;
        // The rest of such a line is swallowed, or its words would be taken for entries.
        if (kind == "contact_sheet:") {
            std::getline(lines, at);
            continue;
        }
        lines >> id >> at >> p.x >> comma >> p.y >> p.w >> cross >> p.h;
        placed[kind + " " + std::to_string(id)] = p;
    }
    int blobs = 0;
    // The map holds a key once, so this counts distinct blob ids. Together with the loop over 1 to
    // 86 below, it rules out blobs with other ids.
    for (const auto& entry : placed)
        blobs += entry.first.rfind("blob ", 0) == 0;
    EXPECT_EQ(blobs, 86);

    int width, height;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(TestReadPng(out, &width, &height, &rgb));
    EXPECT_EQ(width, 1024);
    // Checked first because operator[] would quietly insert a zero-sized entry for a missing key.
    ASSERT_TRUE(placed.count("plane 3074") && placed.count("plane 3075") &&
                placed.count("bitmap 199") && placed.count("icon 10"));
    ExpectPicture(rgb, width, placed["plane 3074"], ArtFile("title.png"), COMPILED);
    ExpectPicture(rgb, width, placed["plane 3075"], ArtFile("frame.png"), COMPILED);
    ExpectPicture(rgb, width, placed["bitmap 199"], ArtFile("menubar.png"), RGBA_IMAGE);
    ExpectPicture(rgb, width, placed["icon 10"], ArtFile("icon.png"), RGBA_IMAGE);
    for (int id = 1; id <= 86; ++id) {
        SCOPED_TRACE("blob " + std::to_string(id));
        ASSERT_TRUE(placed.count("blob " + std::to_string(id)));
        ExpectPicture(rgb, width, placed["blob " + std::to_string(id)], BlobFile(id), COMPILED);
    }
}

} // namespace
