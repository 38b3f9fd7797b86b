// The generated resource table the program links: its texts, dialogs, menus and pictures as
// the platform and the program's own expander read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "pavonix_identity.h"
#include "platform/plat_resources.h"
#include "platform/resource_formats.h"
#include "resources/resource_table.h"
#include "tools/rescomp/palette.h"
#include "tools/rescomp/png_image.h"
#include "zel/graphics/decompress.h"

namespace {

// The lookups take no table argument, so the fixture installs the generated table before a test
// body runs and takes it away afterwards. A test that calls PlatFindResource or PlatGetString on
// it has to be a TEST_F of this class.
class ResourceTable : public ::testing::Test {
  protected:
    void SetUp() override { PlatSetResourceTable(g_pavonixResources, g_pavonixResourceCount); }
    void TearDown() override { PlatSetResourceTable(nullptr, 0); }
};

// Builds the text from the returned length, so it does not depend on a terminator. A missing
// string and an empty one both come back empty; where the difference matters, the tests ask
// PlatFindResource instead.
std::u16string String(int32_t id) {
    int length = 0;
    const char16_t* s = PlatGetString(id, &length);
    return s ? std::u16string(s, size_t(length)) : std::u16string();
}

// Takes the next text from the reader and leaves the reader at the value after it, so calls must
// follow the layout of the resource. The result ends at the first zero unit in the buffer, which
// has room for 512 units.
std::u16string Text(PlatResReader* r) {
    char16_t buf[512];
    PlatResText(r, buf, 512);
    return buf;
}

// A missing resource is recorded as a failure with EXPECT, since ASSERT can only be used in
// functions that return void. The caller still gets a reader, over no bytes.
PlatResReader ReaderOf(uint32_t type, int32_t id) {
    const PlatResource* r = PlatFindResource(type, id);
    EXPECT_NE(r, nullptr) << "resource " << id;
    return r ? PlatResReaderOf(r->data, r->size) : PlatResReaderOf(nullptr, 0);
}

TEST_F(ResourceTable, HoldsTheTextsTheProgramShows) {
    const std::map<int32_t, std::u16string> texts = {
        {7420, u"Pavonix"},
        {7421, u"Pavonix"},
        {7422, u"Software\\Qorvell\\Pavonix"},
        {7423, u"SOFTWARE\\Apps\\Qorvell Pavonix"},
        {1003,
         u"CONFORMATION|Start New Game|Starting a new game will abandon current game|OKCancel"},
        {900, u"5\nArvo,5000,\nBela,4000,\nCato,3000,\nDorian,2000,\nElsie,1000,\n"},
        {901, u"5\nFen,7000,\nGwion,6000,\nHamish,4000,\nIvo,2000,\nJoss,1000,\n"},
        {902, u"5\nFen,10000,\nKasi,8000,\nLena,6000,\nMirko,4000,\nNils,2000,\n"},
        {1401, u"Tap to play"},
        {1403, u"Easy Game"},
        {1404, u"Medium Game"},
        {1405, u"Hard Game"},
        {1450, u"Game"},
        {1451, u"Tools"},
        {1452, u"The goal of the game is to fill in"},
        {1453, u"all the blank areas before "},
        {1455, u"NEXT"},
        {1456, u"Each time the bar hits a blank"},
        {1461, u"Congratulations,"},
        {1466, u"the blank area below the bar. "},
        {1467, u"Well Done! You are now ready "},
        {1468, u"for the challenge. "},
        {1470, u"Start Game "},
        {1092,
         u"For support on this product, please\nread the documentation that came\nwith it, or "
         u"go to:\n\n%SUPPORTURL%"},
    };
    for (const auto& [id, text] : texts)
        EXPECT_TRUE(String(id) == text) << "string " << id;
    // Covers the ids in this range that the map leaves out as well, such as 1454: their wording is
    // free, but they must exist and hold some text.
    for (int32_t id = 1452; id <= 1470; ++id)
        EXPECT_FALSE(String(id).empty()) << "string " << id;

    // Messages: four fields, the kind and buttons the message box knows.
    for (int32_t id : {1000, 1001, 1002, 1004, 1007, 1009, 7005, 7006, 7007}) {
        std::u16string s = String(id);
        // Three bars make four fields. 1003 is not in this list because the map above already
        // compares its whole text.
        EXPECT_EQ(std::count(s.begin(), s.end(), u'|'), 3) << "string " << id;
    }
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(String(7006).rfind(u"ERROR|Application Error|", 0), 0u);
    // The last five units are the bar and the word Exit, so the final field must be exactly that.
    // The text needs at least five units for the subtraction to hold.
    EXPECT_EQ(String(7007).substr(String(7007).size() - 5), u"|Exit");
    // No text: nothing is shown for the pause command outside a game or without a screen mode.
    EXPECT_EQ(PlatFindResource(PLAT_RT_STRING, 1008), nullptr);
    EXPECT_EQ(PlatFindResource(PLAT_RT_STRING, 7010), nullptr);

    // The about pages and the addresses put into them.
    EXPECT_NE(String(1898).find(u"%SITEURL%"), std::u16string::npos);
    EXPECT_NE(String(1898).find(u"the Pavonix developers"), std::u16string::npos);
    std::u16string credits = String(1091);
    // Pins the layout as well as the words: a heading ends its line, the name below it is indented
    // by four spaces, and a blank line comes before the second and third headings.
    for (const char16_t* heading :
         {u"Programming:\n    ", u"\n\nGame Design:\n    ", u"\n\nGraphics:\n    "})
        EXPECT_NE(credits.find(heading), std::u16string::npos);
    // The addresses are the build's own (cmake/identity.cmake; empty while they are
    // placeholders), written without a scheme.
    const struct {
        int32_t id;
        const char* value;
    } addresses[] = {
        {7357, PAVONIX_ABOUT_SITE}, {7354, PAVONIX_ABOUT_SUPPORT}, {7355, PAVONIX_SUPPORT_EMAIL}};
    for (const auto& a : addresses) {
        std::string value = a.value;
        // Widens the build's value byte by byte, which gives the right text for ASCII values only.
        EXPECT_EQ(String(a.id), std::u16string(value.begin(), value.end())) << "string " << a.id;
        EXPECT_EQ(String(a.id).find(u"://"), std::u16string::npos) << "string " << a.id;
    }
}

// One control as a dialog resource stores it, used both for what was read and for what is
// expected. The stored record also has a 32-bit value between h and text, which is read past and
// not kept.
struct Control {
    uint16_t kind, id;
    int16_t x, y, w, h;
    std::u16string text;
};

// Decodes a dialog by reading its values strictly in stored order: a 32-bit value, two 16-bit
// values, width, height, title, control count, then the controls. Values the tests do not compare
// must still be read, or those after them would come from the wrong offset.
std::vector<Control> ReadDialog(int32_t id, int16_t* w, int16_t* h, std::u16string* title) {
    PlatResReader r = ReaderOf(PLAT_RT_DIALOG, id);
    PlatResU32(&r);
    PlatResI16(&r);
    PlatResI16(&r);
    *w = PlatResI16(&r);
    *h = PlatResI16(&r);
    *title = Text(&r);
    // The count is stored just before the controls, so it sizes the vector that the loop then
    // fills in place.
    std::vector<Control> controls(PlatResU16(&r));
    for (Control& c : controls) {
        c.kind = PlatResU16(&r);
        c.id = PlatResU16(&r);
        c.x = PlatResI16(&r);
        c.y = PlatResI16(&r);
        c.w = PlatResI16(&r);
        c.h = PlatResI16(&r);
        PlatResU32(&r);
        c.text = Text(&r);
    }
    // The reader must end in a good state and exactly at the end of the data. This catches a
    // resource that is too short, one with bytes left over, and a layout that differs from the
    // reads above.
    EXPECT_TRUE(r.ok && r.pos == r.end) << "dialog " << id;
    return controls;
}

TEST_F(ResourceTable, HoldsTheFourDialogs) {
    // The 16-bit form of -1, the id that a script gives to a control nobody needs to address.
    const uint16_t none = 0xFFFF;
    struct Dialog {
        int32_t id;
        int16_t w, h;
        std::u16string title;
        std::vector<Control> controls;
    };
    // The controls are listed in stored order, since the comparison below goes by position. The
    // version is joined to the text before it as adjacent string literals, so PAVONIX_VERSION has
    // to be a string literal itself.
    const Dialog dialogs[] = {
        {110,
         138,
         154,
         u"",
         {{PLAT_CTL_ICON, none, 11, 8, 20, 20, u"10"},
          {PLAT_CTL_CSTATIC, none, 51, 9, 50, 17, u"Pavonix\nversion " PAVONIX_VERSION},
          {PLAT_CTL_TAB, 201, 1, 34, 135, 114, u""},
          {PLAT_CTL_STATIC, 202, 5, 49, 127, 95, u""}}},
        {300,
         138,
         154,
         u"",
         {{PLAT_CTL_STATIC, none, 10, 10, 30, 10, u"Shading"},
          {PLAT_CTL_COMBOLIST, 320, 45, 7, 85, 60, u""},
          {PLAT_CTL_STATIC, none, 10, 30, 30, 10, u"Stylus"},
          {PLAT_CTL_COMBOLIST, 321, 45, 27, 85, 60, u""},
          {PLAT_CTL_STATIC, none, 10, 50, 30, 10, u"Colours"},
          {PLAT_CTL_COMBOLIST, 322, 45, 47, 85, 60, u""},
          {PLAT_CTL_STATIC, none, 10, 70, 34, 10, u"Language"},
          {PLAT_CTL_COMBOLIST, 323, 45, 67, 85, 125, u""}}},
        {6120,
         125,
         69,
         u"New High Score",
         {{PLAT_CTL_STATIC, none, 7, 7, 111, 13, u"Well done! Enter your name..."},
          {PLAT_CTL_EDIT, 101, 7, 23, 111, 13, u""},
          {PLAT_CTL_DEFBUTTON, 1, 7, 48, 50, 14, u"OK"},
          {PLAT_CTL_BUTTON, 2, 61, 48, 50, 14, u"Cancel"}}},
        {6340,
         138,
         154,
         u"",
         {{PLAT_CTL_STATIC, 103, 14, 14, 18, 8, u"Music"},
          {PLAT_CTL_STATIC, 104, 91, 14, 24, 8, u"Effects"},
          {PLAT_CTL_SLIDER, 101, 13, 27, 26, 59, u""},
          {PLAT_CTL_SLIDER, 102, 91, 27, 26, 59, u""},
          {PLAT_CTL_RADIO, 109, 13, 93, 25, 10, u"On"},
          {PLAT_CTL_RADIO, 108, 13, 106, 27, 10, u"Off"},
          {PLAT_CTL_RADIO, 111, 91, 93, 25, 10, u"On"},
          {PLAT_CTL_RADIO, 110, 91, 106, 27, 10, u"Off"},
          {PLAT_CTL_BUTTON, 106, 88, 126, 41, 14, u"Default"}}},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(d.id));
        int16_t w, h;
        std::u16string title;
        std::vector<Control> got = ReadDialog(d.id, &w, &h, &title);
        EXPECT_EQ(w, d.w);
        EXPECT_EQ(h, d.h);
        EXPECT_TRUE(title == d.title);
        // Has to be an ASSERT: the loop below uses one index for both lists and would run past the
        // shorter one if the counts differed.
        ASSERT_EQ(got.size(), d.controls.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Control &a = got[i], &b = d.controls[i];
            EXPECT_EQ(a.kind, b.kind) << i;
            EXPECT_EQ(a.id, b.id) << i;
            EXPECT_EQ(a.x, b.x) << i;
            EXPECT_EQ(a.y, b.y) << i;
            EXPECT_EQ(a.w, b.w) << i;
            EXPECT_EQ(a.h, b.h) << i;
            EXPECT_TRUE(a.text == b.text) << i;
        }
    }
}

TEST_F(ResourceTable, HoldsTheMenusMenuBarAndAccelerators) {
    PlatResReader r = ReaderOf(PLAT_RT_MENU, 7800);
    ASSERT_EQ(PlatResU16(&r), 2);
    // The expected popups in stored order. Command 0 with an empty label stands for a separator.
    const std::vector<std::pair<std::u16string, std::vector<std::pair<int, std::u16string>>>> want =
        {
            {u"Game",
             {{1800, u"New Game"},
              {1812, u"Daily Challenge..."},
              {1802, u"Abandon Game..."},
              {1804, u"Reset High Scores..."},
              {1811, u"Show High Scores"},
              {0, u""},
              {1816, u"Exit"}}},
            {u"Tools",
             {{1805, u"Options..."},
              {1818, u"Sound Settings..."},
              {1813, u"Statistics..."},
              {0, u""},
              {1808, u"Instructions..."},
              {1809, u"About"}}},
        };
    for (const auto& [title, items] : want) {
        EXPECT_TRUE(Text(&r) == title);
        ASSERT_EQ(PlatResU16(&r), items.size());
        for (const auto& [command, label] : items) {
            uint16_t flags = PlatResU16(&r);
            // A separator has the separator flag and command 0, while a real command must have no
            // flags at all, so a grayed item would fail here too.
            EXPECT_EQ(flags, command ? 0 : PLAT_MENU_SEPARATOR);
            EXPECT_EQ(PlatResU16(&r), command);
            EXPECT_TRUE(Text(&r) == label);
        }
    }
    EXPECT_TRUE(r.ok && r.pos == r.end);

    PlatResReader bar = ReaderOf(PLAT_RT_MENUBAR, 7800);
    // The menu bar starts with the id of its menu, followed by the button count and four 16-bit
    // values for a button.
    EXPECT_EQ(PlatResU16(&bar), 7800);
    ASSERT_EQ(PlatResU16(&bar), 2);
    for (uint16_t i = 0; i < 2; ++i) {
        // The values run in step with i. Button 0 has command 1850, text 1450 (Game) and index 0;
        // button 1 has 1851, 1451 (Tools) and 1, matching the order of the two popups above.
        EXPECT_EQ(PlatResU16(&bar), 1850 + i);
        EXPECT_EQ(PlatResU16(&bar), 1450 + i);
        EXPECT_EQ(PlatResU16(&bar), i);
        EXPECT_EQ(PlatResU16(&bar), PLAT_MENUBAR_DROPDOWN | PLAT_MENUBAR_ENABLED);
    }

    const PlatResource* accel = PlatFindResource(PLAT_RT_ACCEL, 11);
    ASSERT_NE(accel, nullptr);
    // Three entries of six bytes. The size is asserted first because the loop reads the raw bytes
    // without a reader to check the bounds.
    ASSERT_EQ(accel->size, 18u);
    const uint8_t keys[] = {'A', 'Q', 'B'};
    const uint16_t commands[] = {1809, 1816, 1819};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(accel->data[6 * i], 2); // the Control key
        EXPECT_EQ(accel->data[6 * i + 2], keys[i]);
        // The command is stored low byte first: 1809 is 0x0711, so the bytes are 0x11 and 0x07.
        // The shift binds tighter than the bitwise or.
        EXPECT_EQ(accel->data[6 * i + 4] | accel->data[6 * i + 5] << 8, commands[i]);
    }

    const PlatResource* agfx = PlatFindResource(PlatFourCC("AGFX"), 1024);
    ASSERT_NE(agfx, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(agfx->data, agfx->data + agfx->size),
              (std::vector<uint8_t>{0x00, 0x01, 0x00, 0xF0}));
}

// Joins two bytes, low byte first, so it works at odd offsets and whatever the byte order of the
// machine. The unsigned 32-bit result lets U32 shift it by 16 without touching a sign bit.
uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0] | p[1] << 8);
}
// The low half comes first. The bytes 40 FB 00 00 give 0xFB40, which is 64320, the expanded size
// of a plane.
uint32_t U32(const uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}

// Expands a compressed stream with the program's expander and checks that it is used exactly.
std::vector<uint8_t> ExpandExactly(const uint8_t* stream, uint32_t size, uint32_t expanded) {
    std::vector<uint8_t> out(expanded);
    QVDecompressStats stats;
    // The expander must report the full size, and the counts below must agree on both sides: what
    // was used of the three parts equals what they hold, and the stream's own total equals the
    // size stored in the resource.
    EXPECT_EQ(QVDecompressChecked(stream, size, out.data(), expanded, &stats), expanded);
    EXPECT_TRUE(stats.exact);
    EXPECT_EQ(stats.actUsed, stats.actBytes);
    EXPECT_EQ(stats.insUsed, stats.insBytes);
    EXPECT_EQ(stats.datUsed, stats.datBytes);
    EXPECT_EQ(stats.written, expanded);
    EXPECT_EQ(stats.totalSize, size);
    // The first six bytes are the same for the blob sets and the planes. The 16-bit value after
    // them differs between the two, so the callers check that one.
    EXPECT_EQ(stream[0], 1);
    EXPECT_EQ(stream[1], 28);
    EXPECT_EQ(U16(stream + 2), 1u);
    EXPECT_EQ(U16(stream + 4), 31u);
    return out;
}

TEST_F(ResourceTable, EveryCompressedPictureExpandsExactly) {
    // Walks the table itself instead of a list of ids, so a newly added blob set or plane is
    // covered without changing the test. Resources of other types are passed over.
    for (uint32_t i = 0; i < g_pavonixResourceCount; ++i) {
        const PlatResource& r = g_pavonixResources[i];
        SCOPED_TRACE(std::to_string(r.id));
        if (r.type == PLAT_RT_ABST) {
            // 16 bytes of header and 512 bytes of palette, which is 256 colours of two bytes.
            // Nothing may be read at these offsets before the size is known to cover them.
            ASSERT_GE(r.size, 528u);
            // The 12-byte records follow the palette and the compressed stream follows the
            // records. With 2 records the stream starts at 528 + 24 = 552.
            uint32_t count = U16(r.data + 10), data = 528 + 12 * count;
            ASSERT_EQ(r.size, data + U32(r.data + 6));
            EXPECT_EQ(U16(r.data + 6 + data), 0x51EBu);
            std::vector<uint8_t> blobData =
                ExpandExactly(r.data + data, U32(r.data + 6), U32(r.data + 2));
            uint32_t sum = 0;
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* rec = r.data + 528 + 12 * k;
                // A blob takes the bytes of its run table, if byte 6 says it has one, plus its
                // pixel bytes. The sum must equal the expanded size, so there are no gaps and no
                // spare bytes between blobs.
                sum += (rec[6] ? U16(rec + 8) : 0) + U16(rec + 10);
            }
            EXPECT_EQ(sum, blobData.size());
        } else if (r.type == PLAT_RT_APLN) {
            // A plane has 20 bytes of header, then the 512-byte palette, and no records, so its
            // stream always starts at 532.
            ASSERT_GE(r.size, 532u);
            ASSERT_EQ(r.size, 532 + U32(r.data + 6));
            EXPECT_EQ(U16(r.data + 6 + 532), 0x1057u);
            std::vector<uint8_t> indices =
                ExpandExactly(r.data + 532, U32(r.data + 6), U32(r.data + 2));
            // One palette index for a pixel, with no run table: a 240 by 268 plane expands to
            // 64320 bytes.
            EXPECT_EQ(indices.size(), U16(r.data + 10) * U16(r.data + 12));
        }
    }
}

// The source picture of blob id, as the artwork names it.
RgbaImage BlobSource(int id) {
    char prefix[8];
    // Pads to at least two digits, so 7 gives "07-" and 122 gives "122-". The dash keeps 12 from
    // matching the file of 122.
    std::snprintf(prefix, sizeof prefix, "%02d-", id);
    // If no file name matches, the picture stays 0 by 0, and the size check in the calling test
    // then fails.
    RgbaImage image{0, 0, {}};
    std::string folder = std::string(PAVONIX_SOURCE_DIR) + "/resources/art/blobs", error;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            EXPECT_TRUE(LoadPng(entry.path().string(), &image, &error)) << error;
        }
    }
    return image;
}

// A blob as the loader makes it: 5-6-5 colours, CLEAR where the run table skips.
const uint32_t CLEAR = 0x10000;
// Draws one blob and moves *data past its bytes. Blobs lie one after another in record order, so
// the calls must follow that order, starting at the beginning of the expanded data.
std::vector<uint32_t> DrawBlob(const uint8_t* rec, const uint8_t* palette, const uint8_t** data) {
    int width = int16_t(U16(rec + 2)), height = int16_t(U16(rec + 4));
    const uint8_t* runs = rec[6] ? *data : nullptr;
    const uint8_t* pixels = *data + (rec[6] ? U16(rec + 8) : 0);
    *data = pixels + U16(rec + 10);
    // Starts out fully clear, so only drawn pixels are written. CLEAR is 0x10000, one more than
    // the largest 16-bit colour, and so cannot be mistaken for one.
    std::vector<uint32_t> out(size_t(width * height), CLEAR);
    auto colour = [&](uint8_t index) { return U16(palette + 2 * index); };
    // Without a run table the blob is a full rectangle with one index for a pixel, and nothing in
    // it is clear.
    if (!runs) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = colour(pixels[i]);
        return out;
    }
    // Runs alternate between skipping and drawing, beginning with a skip. The state is not reset
    // at a new row: a row made of a single skip run is followed by a row that begins with a draw
    // run, which may have length 0.
    bool draw = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; draw = !draw) {
            int n = *runs++;
            // A longer stretch has to be split by an empty run of the other kind. A drawn row of
            // 201 pixels can be 127 drawn, 0 skipped, 74 drawn.
            EXPECT_LE(n, 127);
            EXPECT_LE(x + n, width);
            // Skipped pixels advance x only, since the data holds no index for them. The width
            // test keeps the writes inside the row even after the EXPECT above has failed, as that
            // does not stop the function.
            for (int k = 0; k < n && x < width; ++k, ++x)
                if (draw) out[size_t(y * width + x)] = colour(*pixels++);
        }
    EXPECT_EQ(pixels, *data);
    return out;
}

TEST_F(ResourceTable, HoldsTheBlobSetsOfTheArtwork) {
    // Sizes the screens depend on.
    std::map<int, std::pair<int, int>> sizes = {
        {8, {201, 8}}, {9, {201, 8}}, {84, {181, 23}}, {85, {181, 23}}, {86, {162, 103}}};
    for (int id = 1; id <= 7; ++id)
        sizes[id] = {15, 15};
    for (int id = 47; id <= 82; ++id)
        sizes[id] = {45, 45};
    for (int id = 87; id <= 122; ++id) // the colour-blind pieces
        sizes[id] = {45, 45};
    // Collects the ids over all the sets, so that a blob given in two sets is noticed and the
    // complete list can be compared at the end.
    std::set<int> seen;
    for (int32_t set = 3073; set <= 3091; ++set) {
        SCOPED_TRACE("blob set " + std::to_string(set));
        const PlatResource* r = PlatFindResource(PlatFourCC("aBST"), set);
        ASSERT_NE(r, nullptr);
        // The same number as the offset of the palette, which DrawBlob is given as data + 16. For
        // the planes both are 20.
        EXPECT_EQ(U16(r->data), 16u);
        EXPECT_EQ(r->data[12], 16);
        EXPECT_EQ(r->data[13], 1);
        EXPECT_EQ(r->data[14], 0);
        uint32_t count = U16(r->data + 10), start = 528 + 12 * count;
        std::vector<uint8_t> data =
            ExpandExactly(r->data + start, U32(r->data + 6), U32(r->data + 2));
        // DrawBlob moves this pointer on from blob to blob, and after the last one it must stand
        // at the end of the data.
        const uint8_t* at = data.data();
        std::set<int> ids;
        std::vector<std::vector<uint32_t>> drawn;
        std::vector<RgbaImage> sources;
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t* rec = r->data + 528 + 12 * k;
            int id = int16_t(U16(rec)), width = int16_t(U16(rec + 2)),
                height = int16_t(U16(rec + 4));
            SCOPED_TRACE("blob " + std::to_string(id));
            EXPECT_TRUE(seen.insert(id).second) << "given twice";
            ids.insert(id);
            // Only some ids have a required size. Asking with count first matters, because
            // indexing the map with another id would add a 0 by 0 entry.
            if (sizes.count(id)) {
                EXPECT_EQ(std::make_pair(width, height), sizes[id]);
            }
            EXPECT_EQ(rec[7], 0);
            if (!rec[6]) {
                EXPECT_EQ(U16(rec + 10), uint32_t(width * height));
            }
            drawn.push_back(DrawBlob(rec, r->data + 16, &at));
            sources.push_back(BlobSource(id));
            // The pixel loop below reads the source with an index taken from the drawn blob, so
            // the sizes must agree before it runs.
            ASSERT_EQ(sources.back().width, width);
            ASSERT_EQ(sources.back().height, height);
        }
        // What the program draws is the artwork: the same shape, and the same 5-6-5 colours
        // when the set has no more than 256 of them (as this artwork has).
        std::set<uint16_t> colours;
        // Counts distinct colours over the whole set, because its blobs share one palette of 256
        // entries. Only fully opaque source pixels count, and they are reduced to 5-6-5 first, so
        // shades that become equal there count once.
        for (const RgbaImage& source : sources)
            for (size_t i = 0; i < source.pixels.size(); i += 4)
                if (source.pixels[i + 3] == 255)
                    colours.insert(
                        RgbTo565(source.pixels[i], source.pixels[i + 1], source.pixels[i + 2]));
        for (size_t b = 0; b < sources.size(); ++b) {
            const RgbaImage& source = sources[b];
            for (size_t i = 0; i < drawn[b].size(); ++i) {
                const uint8_t* p = &source.pixels[4 * i];
                uint32_t got = drawn[b][i];
                // An alpha below 255 means clear, so a half-transparent source pixel must not be
                // drawn at all. With more than 256 colours the exact colour cannot be demanded,
                // only that the pixel is drawn.
                if (p[3] != 255)
                    ASSERT_EQ(got, CLEAR) << "blob #" << b << " pixel " << i;
                else if (colours.size() <= 256)
                    ASSERT_EQ(got, RgbTo565(p[0], p[1], p[2])) << "blob #" << b << " pixel " << i;
                else
                    ASSERT_NE(got, CLEAR) << "blob #" << b << " pixel " << i;
            }
        }
        EXPECT_EQ(at, data.data() + data.size());
        if (set == 3078) {
            EXPECT_EQ(ids, (std::set<int>{34, 83}));
        }
    }
    std::set<int> all;
    for (int id = 1; id <= 122; ++id)
        all.insert(id);
    // Comparing whole sets finds both a missing id and one outside 1 to 122.
    EXPECT_EQ(seen, all);
}

TEST_F(ResourceTable, HoldsThePlanesTheStripAndTheIcon) {
    for (int32_t id : {3074, 3075, 3104}) {
        SCOPED_TRACE("plane " + std::to_string(id));
        const PlatResource* r = PlatFindResource(PlatFourCC("aPLN"), id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(U16(r->data), 20u);
        // 240 times 268, the width and height checked just below.
        EXPECT_EQ(U32(r->data + 2), 64320u);
        EXPECT_EQ(U16(r->data + 10), 240u);
        EXPECT_EQ(U16(r->data + 12), 268u);
        EXPECT_EQ(r->data[14], 0x02);
        EXPECT_EQ(r->data[16], 0);
        EXPECT_EQ(r->size, 20 + 512 + U32(r->data + 6));
        RgbaImage source;
        std::string error;
        ASSERT_TRUE(LoadPng(std::string(PAVONIX_SOURCE_DIR) +
                                (id == 3074   ? "/resources/art/title.png"
                                 : id == 3075 ? "/resources/art/frame.png"
                                              : "/resources/art/frame-marked.png"),
                            &source, &error))
            << error;
        std::vector<uint8_t> indices = ExpandExactly(r->data + 532, U32(r->data + 6), 64320);
        for (size_t i = 0; i < indices.size(); ++i) {
            const uint8_t* p = &source.pixels[4 * i];
            // Looks the index up in the palette at offset 20, two bytes for a colour, and compares
            // it with the source pixel at 5-6-5. Alpha is not looked at: a plane has no clear
            // pixels.
            ASSERT_EQ(U16(r->data + 20 + 2 * indices[i]), RgbTo565(p[0], p[1], p[2])) << i;
        }
    }
    for (auto [type, id, w, h] :
         {std::tuple<uint32_t, int32_t, uint32_t, uint32_t>{PLAT_RT_BITMAP, 199, 128, 16},
          {PLAT_RT_ICON, 10, 32, 32}}) {
        const PlatResource* r = PlatFindResource(type, id);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_EQ(U16(r->data), w);
        EXPECT_EQ(U16(r->data + 2), h);
        // Two 16-bit sizes and then four bytes for a pixel, uncompressed: 4 + 4 * 128 * 16 = 8196
        // bytes for the bitmap and 4100 for the icon.
        EXPECT_EQ(r->size, 4 + 4 * w * h);
    }
}

} // namespace
