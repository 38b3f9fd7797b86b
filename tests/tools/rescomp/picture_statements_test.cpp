// Blob sets, planes, bitmaps and icons compiled from PNG files.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/plat_resources.h"
#include "tests/tools/rescomp/fixtures.h"
#include "tools/rescomp/picture_formats.h"

namespace {

// A folder of blobs 1..n named NN-blob.png, each w x h with a transparent corner.
void WriteBlobs(const ScratchFolder& dir, int first, int last, int w, int h) {
    for (int id = first; id <= last; ++id) {
        // The id is mixed into the red byte, so the blobs of ids below 32 differ in colour.
        Picture p = MakePicture(w, h, 0x20406000u | uint32_t(id) << 24 | 0xFF);
        // The clear corner forces a run table; without it the blobs would be stored as plain
        // rectangles.
        SetPixel(&p, 0, 0, 0);
        char name[32];
        std::snprintf(name, sizeof name, "art/blobs/%02d-blob.png", id);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(WritePng(dir.File(name), p));
    }
}

TEST(BlobSetStatement, GathersBlobsByIdFromTheFolder) {
    ScratchFolder dir;
    WriteBlobs(dir, 1, 9, 15, 15);
    ASSERT_TRUE(WritePng(dir.File("art/blobs/34-sparkle.png"), MakePicture(9, 9, 0xFFFFFFFF)));
    // Holds ".png" in its name but does not end in it and has no leading number; the folder scan
    // has to pass over it.
    ASSERT_TRUE(WritePng(dir.File("art/blobs/notes.txt.png.bak"), MakePicture(1, 1, 0)));
    ResourceSet set;
    std::string error;
    // Blob 34 stands before 9 to show that a set keeps the script's order, and it gives no size,
    // so its 9 x 9 is accepted as it is. Blob 8 is in the folder but in neither set, which is no
    // error.
    ASSERT_TRUE(CompileText(dir,
                            "blobset BLOBSET_3073 3073 \"art/blobs\"\n"
                            "    1-7 15x15\n"
                            "end\n"
                            "blobset BLOBSET_3078 3078 \"art/blobs\"\n"
                            "    34\n"
                            "    9 15x15\n"
                            "end\n",
                            &set, &error))
        << error;
    const Resource* first = FindIn(set, PLAT_RT_ABST, 3073);
    const Resource* second = FindIn(set, PLAT_RT_ABST, 3078);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    BlobSetInfo info;
    ASSERT_TRUE(ParseBlobSet(first->data, &info, &error)) << error;
    ASSERT_EQ(info.records.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(info.records[size_t(i)].id, i + 1);
        EXPECT_EQ(info.records[size_t(i)].width, 15);
        EXPECT_TRUE(info.records[size_t(i)].hasRuns);
        // 15 * 15 pixels less the clear corner.
        EXPECT_EQ(info.records[size_t(i)].storedPixels, 224u);
    }
    ASSERT_TRUE(ParseBlobSet(second->data, &info, &error)) << error;
    ASSERT_EQ(info.records.size(), 2u);
    EXPECT_EQ(info.records[0].id, 34);
    // Blob 34 is opaque throughout, so it has no runs and stores all 9 * 9 = 81 pixels.
    EXPECT_FALSE(info.records[0].hasRuns);
    EXPECT_EQ(info.records[0].storedPixels, 81u);
    EXPECT_EQ(info.records[1].id, 9);
    // Counts compressed resources, here the two sets, not the blobs in them.
    EXPECT_EQ(set.pictures, 2);
    // A 15 x 15 blob takes 224 index bytes and 31 run bytes: two runs for each of 15 rows (1 and
    // 14 in the first, 0 and 15 in the others) and the closing 0. The total is 7 * 255 + 81 + 255
    // = 2121.
    EXPECT_EQ(set.expandedBytes, 7 * (224 + 31) + 81 + (224 + 31) + 0u);
    // Maps a blob id to the id of the set that holds it, which is what lets a second use of the
    // blob be refused.
    EXPECT_EQ(set.blobOwner.at(34), 3078);

    // The listing names every blob.
    std::FILE* out = std::tmpfile();
    DumpResources(set, out);
    std::rewind(out);
    std::string listing;
    // An int is needed here, since a char could not tell EOF from a byte of the listing.
    for (int c; (c = std::fgetc(out)) != EOF;)
        listing.push_back(char(c));
    std::fclose(out);
    EXPECT_NE(listing.find("ABST       3078"), std::string::npos) << listing;
    EXPECT_NE(listing.find("blob   34    9 x 9    no runs     81 pixels"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("blob    1   15 x 15   runs       224 pixels"), std::string::npos)
        << listing;
}

TEST(BlobSetStatement, ReportsMissingDoubledAndMisfitBlobs) {
    struct Case {
        const char* script;
        // The line at fault, which is not always the first of the statement: an empty set is
        // reported at its 'end', a missing 'end' at the last line read, an unreadable folder at
        // the blobset line.
        int line;
        std::string message; // after "FILE:LINE: "; FOLDER stands for the blob folder
    };
    const Case cases[] = {
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    12\nend\n", 2,
         "FOLDER: no image for blob 12 (12-*.png)"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    5\nend\n", 2,
         "FOLDER: two images for blob 5: 05-a.png and 05-blob.png"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    1-2 16x15\nend\n", 2,
         "FOLDER/01-blob.png: is 15 x 15, expected 16 x 15"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    1\nend\nblobset BLOBSET_2 2 \"art/blobs\"\n    "
         "2\n    1\nend\n",
         6, "blob 1 is already in blob set 1"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    1\n    1\nend\n", 3,
         "blob 1 is already in blob set 1"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    6\nend\n", 2,
         "FOLDER/06-half.png: pixel (1, 0) has alpha 100; blob images take alpha 0 or 255 only"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    7\nend\n", 2,
         "FOLDER/07-bad.png: cannot be read as a PNG"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\nend\n", 2, "blob set 1 holds no blobs"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    4096\nend\n", 2, "blob ids go from 0 to 4095"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    2 15\nend\n", 2,
         "blob set lines are: ID or FIRST-LAST, then optionally the size WxH"},
        {"blobset BLOBSET_1 1 \"art/blobs\"\n    2\n", 2, "blobset without 'end'"},
        {"blobset BLOBSET_1 1 \"nowhere\"\n    2\nend\n", 1, "NOWHERE: cannot be read"},
    };
    ScratchFolder dir;
    WriteBlobs(dir, 1, 5, 15, 15);
    // Blob 5 now has two images, 05-a.png and 05-blob.png. Only the case that asks for blob 5
    // fails because of it.
    ASSERT_TRUE(WritePng(dir.File("art/blobs/05-a.png"), MakePicture(3, 3, 0xFFFFFFFF)));
    Picture half = MakePicture(3, 3, 0xFFFFFFFF);
    // 0x64 is alpha 100, neither clear nor opaque.
    SetPixel(&half, 1, 0, 0xFFFFFF64);
    ASSERT_TRUE(WritePng(dir.File("art/blobs/06-half.png"), half));
    WriteText(dir.File("art/blobs/07-bad.png"), "not a picture");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A new set for each case, so that blobs taken by an earlier script do not count as
        // already used.
        ResourceSet set;
        std::string error;
        EXPECT_FALSE(CompileText(dir, c.script, &set, &error));
        std::string message = c.message;
        // The scratch folder's path is known only at run time, so the words in the expected
        // message are replaced by the real paths here. Messages without either word stay as they
        // are.
        for (auto [word, path] :
             {std::pair<std::string, std::string>{"FOLDER", dir.File("art/blobs")},
              {"NOWHERE", dir.File("nowhere")}}) {
            size_t at = message.find(word);
            if (at != std::string::npos) message.replace(at, word.size(), path);
        }
        std::string where = dir.File("test.rc") + ":" + std::to_string(c.line) + ": ";
        // Only the beginning is compared, which leaves room for further detail after the message.
        EXPECT_EQ(error.rfind(where + message, 0), 0u) << error;
    }
}

TEST(PictureStatements, PlanesBitmapsAndIcons) {
    ScratchFolder dir;
    Picture title = MakePicture(240, 268, 0x102030FF);
    // A diagonal; x stays below 240 and so also inside the 268 rows.
    for (int x = 0; x < 240; ++x)
        SetPixel(&title, x, x, 0xFFFFFFFF);
    ASSERT_TRUE(WritePng(dir.File("art/title.png"), title));
    Picture strip = MakePicture(128, 16, 0x00000000);
    // Four different bytes in the very last pixel show both the channel order and that the data
    // reaches its end. The alpha of 0x44 also shows that bitmaps, unlike planes and blobs, take
    // partial alpha.
    SetPixel(&strip, 127, 15, 0x11223344);
    ASSERT_TRUE(WritePng(dir.File("art/menubar.png"), strip));
    ASSERT_TRUE(WritePng(dir.File("art/icon.png"), MakePicture(32, 32, 0xAABBCCFF)));
    ResourceSet set;
    std::string error;
    ASSERT_TRUE(CompileText(dir,
                            "plane PLANE_3074 3074 \"art/title.png\" 240x268\n"
                            "bitmap BITMAP_199 199 \"art/menubar.png\" 128x16\n"
                            "icon ICON_10 10 \"art/icon.png\" 32x32\n",
                            &set, &error))
        << error;
    const Resource* plane = FindIn(set, PLAT_RT_APLN, 3074);
    ASSERT_NE(plane, nullptr);
    PlnInfo pln;
    ASSERT_TRUE(ParsePlnImage(plane->data, &pln, &error)) << error;
    EXPECT_EQ(pln.width, 240);
    EXPECT_EQ(pln.height, 268);
    EXPECT_EQ(pln.flags, 0x02);
    // Only the plane counts as a compressed picture; the bitmap and the icon add nothing to either
    // total.
    EXPECT_EQ(set.pictures, 1);
    EXPECT_EQ(set.expandedBytes, 64320u);

    const Resource* bitmap = FindIn(set, PLAT_RT_BITMAP, 199);
    ASSERT_NE(bitmap, nullptr);
    // Width and height as 16-bit numbers, then four bytes per pixel: 4 + 8192 = 8196.
    ASSERT_EQ(bitmap->data.size(), 4 + 128 * 16 * 4u);
    EXPECT_EQ(bitmap->data[0] | bitmap->data[1] << 8, 128);
    EXPECT_EQ(bitmap->data[2] | bitmap->data[3] << 8, 16);
    std::vector<uint8_t> last(bitmap->data.end() - 4, bitmap->data.end());
    EXPECT_EQ(last, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    const Resource* icon = FindIn(set, PLAT_RT_ICON, 10);
    ASSERT_NE(icon, nullptr);
    // The same layout as a bitmap: 4 + 4096 bytes.
    EXPECT_EQ(icon->data.size(), 4 + 32 * 32 * 4u);

    // The last script leaves out the size, which is optional for blobs but required for these
    // statements.
    const std::pair<const char*, std::string> bad[] = {
        {"plane PLANE_3075 3075 \"art/title.png\" 240x320\n",
         "art/title.png: is 240 x 268, expected 240 x 320"},
        {"icon ICON_10 10 \"art/missing.png\" 32x32\n", "art/missing.png: cannot be read as a PNG"},
        {"bitmap BITMAP_199 199 \"art/menubar.png\"\n",
         "'bitmap' needs an id, a quoted PNG file and its size WxH"},
    };
    for (const auto& [script, message] : bad) {
        SCOPED_TRACE(script);
        ResourceSet s;
        EXPECT_FALSE(CompileText(dir, script, &s, &error));
        // Searched for anywhere in the error, since the scratch folder's path stands before the
        // file names; the next check covers the beginning.
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(error.rfind(dir.File("test.rc") + ":1: ", 0), 0u) << error;
    }
}

} // namespace
