// Translations in the resource compiler: compiled catalogs read back (and damaged ones
// refused), the script's texts listed for translators, and a language's table holding the
// texts and pictures that differ in it, with the catalog of the program's messages.
#include <gtest/gtest.h>

#include "platform/plat_resources.h"
#include "platform/resource_formats.h"
#include "tests/tools/rescomp/fixtures.h"
#include "tools/rescomp/picture_formats.h"

namespace {

void PutWord(std::vector<uint8_t>* out, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        out->push_back(uint8_t(v >> (8 * k)));
}

// A compiled catalog (gettext's .mo layout) of the messages, in the order given (msgfmt sorts
// them; the reader does not rely on it).
std::vector<uint8_t> MoFile(const std::vector<std::pair<std::string, std::string>>& messages) {
    std::vector<uint8_t> out;
    uint32_t n = uint32_t(messages.size());
    uint32_t originals = 28, translations = originals + 8 * n, strings = translations + 8 * n;
    for (uint32_t v : {0x950412DEu, 0u, n, originals, translations, 0u, 0u})
        PutWord(&out, v);
    std::string blob;
    std::vector<uint32_t> at[2];
    for (int side = 0; side < 2; ++side)
        for (const auto& m : messages) {
            const std::string& s = side ? m.second : m.first;
            at[side].push_back(strings + uint32_t(blob.size()));
            blob += s;
            blob.push_back(0);
        }
    for (int side = 0; side < 2; ++side)
        for (size_t i = 0; i < messages.size(); ++i) {
            PutWord(&out, uint32_t((side ? messages[i].second : messages[i].first).size()));
            PutWord(&out, at[side][i]);
        }
    out.insert(out.end(), blob.begin(), blob.end());
    return out;
}

TEST(ReadCatalog, GivesEachTranslationByItsOriginalAndContext) {
    Catalog c;
    std::string error;
    ASSERT_TRUE(
        ReadCatalogBytes(MoFile({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                 {"Game", "Spiel"},
                                 {std::string("art\x04") + "STAGE", "STUFE"},
                                 {std::string("One\0Many", 8), std::string("Eins\0Viele", 10)}}),
                         &c, &error))
        << error;
    EXPECT_EQ(c.size(), 2u); // no header, no plural forms
    EXPECT_EQ(c["Game"], "Spiel");
    EXPECT_EQ(c[std::string("art\x04") + "STAGE"], "STUFE");
}

TEST(ReadCatalog, RefusesADamagedFile) {
    std::vector<uint8_t> good = MoFile({{"Game", "Spiel"}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20), "too short"},
        {"not a catalog", std::vector<uint8_t>(40, 0x11), "not a compiled catalog"},
        {"a string past the end", good, "outside the catalog"},
    };
    cases[2].bytes[28 + 8 + 4] = 0xF0; // the translation's offset
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Catalog c;
        std::string error;
        EXPECT_FALSE(ReadCatalogBytes(k.bytes, &c, &error));
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
    }
}

// The script of the tests below: texts of every kind, a name that is no text, a message, a
// dialog with an icon, a menu, and a picture the language has its own copy of.
const char kScript[] = "# The window.\n"
                       "string KEY 1 \"Software\\\\Pavonix\" untranslated\n"
                       "string TITLE 2 \"Pavonix\"\n"
                       "\n"
                       "# Boxes: kind|title|text|buttons.\n"
                       "string QUIT 3 \"CONFIRMATION|Quit|Quit @NAME@ now?|YesNo\"\n"
                       "string SAME 4 \"OK\"\n"
                       "dialog ABOUT 5 0 0 100 50 \"About\"\n"
                       "    icon -1 1 1 20 20 \"9\"\n"
                       "    ctext -1 30 1 60 10 \"@NAME@ version 2\"\n"
                       "end\n"
                       "menu MENU 6\n"
                       "    popup \"Game\"\n"
                       "        item NEW 100 \"New Game\"\n"
                       "end\n"
                       "plane FRAME 7 \"art/frame.png\" 2x2\n"
                       "plane TITLE_PICTURE 8 \"art/title.png\" 2x2\n"
                       "blobset WORDS 9 \"art/blobs\"\n"
                       "    30-31\n"
                       "end\n"
                       "blobset TILES 10 \"art/blobs\"\n"
                       "    1\n"
                       "end\n";

// The pictures of the script, and the language's own copies of some of them.
void WritePictures(const ScratchFolder& dir, bool german) {
    ASSERT_TRUE(WritePng(dir.File("art/frame.png"), MakePicture(2, 2, 0x102030FF)));
    ASSERT_TRUE(WritePng(dir.File("art/title.png"), MakePicture(2, 2, 0x102030FF)));
    for (const char* blob : {"01-tile.png", "30-bonus.png", "31-saved.png"})
        ASSERT_TRUE(
            WritePng(dir.File(std::string("art/blobs/") + blob), MakePicture(3, 2, 0x405060FF)));
    if (!german) return;
    ASSERT_TRUE(WritePng(dir.File("art/de/title.png"), MakePicture(2, 2, 0xFF0000FF)));
    // The frame's words only: one pixel of four.
    Picture frame = MakePicture(2, 2, 0x102030FF);
    SetPixel(&frame, 1, 0, 0xFFFF00FF);
    ASSERT_TRUE(WritePng(dir.File("art/de/frame.png"), frame));
    ASSERT_TRUE(WritePng(dir.File("art/de/blobs/31-saved.png"), MakePicture(4, 2, 0xFF0000FF)));
}

struct Compiled {
    ScratchFolder dir;
    ResourceSet set;
    std::string error;
    bool ok;
};

std::u16string StringOf(const ResourceSet& set, int32_t id) {
    const Resource* r = FindIn(set, PLAT_RT_STRING, id);
    std::u16string s;
    for (size_t i = 0; r && i + 1 < r->data.size(); i += 2)
        s.push_back(char16_t(r->data[i] | (r->data[i + 1] << 8)));
    return s;
}

TEST(LanguageTable, HoldsWhatDiffersFromTheProgramsOwnResources) {
    ScratchFolder dir;
    WritePictures(dir, true);
    WriteText(dir.File("test.rc"), kScript);
    WriteBytes(dir.File("de.mo"), MoFile({{"Quit", "Beenden"},
                                          {"Quit @NAME@ now?", "@NAME@ jetzt beenden?"},
                                          {"@NAME@ version 2", "@NAME@ Version 2"},
                                          {"Game", "Spiel"},
                                          {"Software\\Pavonix", "Ignoriert"},
                                          {"OK", "OK"}}));
    WriteBytes(dir.File("messages.mo"), MoFile({{"Yes", "Ja"}, {"Cancel", "Abbrechen"}}));
    ResourceSet set;
    set.defines["NAME"] = "Pavonix";
    set.language = "de";
    std::string error;
    ASSERT_TRUE(CompileLanguage(dir.File("test.rc"), dir.File("de.mo"), dir.File("messages.mo"),
                                &set, &error))
        << error;
    // The message's title and text translated, its kind and buttons as they were, "@NAME@"
    // filled in after the translation.
    EXPECT_EQ(StringOf(set, 3), u"CONFIRMATION|Beenden|Pavonix jetzt beenden?|YesNo");
    // Texts marked untranslated, untranslated ones and ones that came out the same are not in
    // the language's table: the program's own serve.
    for (int32_t id : {1, 2, 4})
        EXPECT_EQ(FindIn(set, PLAT_RT_STRING, id), nullptr) << id;
    const Resource* dialog = FindIn(set, PLAT_RT_DIALOG, 5);
    ASSERT_NE(dialog, nullptr);
    std::string bytes(dialog->data.begin(), dialog->data.end());
    EXPECT_NE(bytes.find(std::string("9\0", 2)), std::string::npos); // the icon's id, as it was
    std::u16string version = u"Pavonix Version 2";
    EXPECT_NE(
        bytes.find(std::string(reinterpret_cast<const char*>(version.data()), 2 * version.size())),
        std::string::npos);
    EXPECT_NE(FindIn(set, PLAT_RT_MENU, 6), nullptr);
    // Only the pictures the language has a copy of, and the blob sets holding one of those; a
    // copy that differs in a small part is a patch of that part (x 1, y 0, 1 x 1) over the
    // program's own.
    EXPECT_EQ(FindIn(set, PLAT_RT_APLN, 7), nullptr);
    const Resource* patch = FindIn(set, PLAT_RT_APLP, 7);
    ASSERT_NE(patch, nullptr);
    ASSERT_GT(patch->data.size(), 4u + 20u);
    EXPECT_EQ(std::vector<uint8_t>(patch->data.begin(), patch->data.begin() + 4),
              (std::vector<uint8_t>{1, 0, 0, 0}));
    PlnInfo part;
    std::string why;
    ASSERT_TRUE(ParsePlnImage(std::vector<uint8_t>(patch->data.begin() + 4, patch->data.end()),
                              &part, &why))
        << why;
    EXPECT_EQ(part.width, 1);
    EXPECT_EQ(part.height, 1);
    EXPECT_NE(FindIn(set, PLAT_RT_APLN, 8), nullptr);
    EXPECT_EQ(FindIn(set, PLAT_RT_APLP, 8), nullptr);
    EXPECT_NE(FindIn(set, PLAT_RT_ABST, 9), nullptr);
    EXPECT_EQ(FindIn(set, PLAT_RT_ABST, 10), nullptr);
    // The program's messages, found by halving in the order of their English texts.
    const Resource* messages = FindIn(set, PLAT_RT_CATALOG, 1);
    ASSERT_NE(messages, nullptr);
    PlatResReader r = PlatResReaderOf(messages->data.data(), uint32_t(messages->data.size()));
    EXPECT_EQ(PlatResU32(&r), 2u);
    uint32_t first = PlatResU32(&r);
    EXPECT_STREQ(reinterpret_cast<const char*>(messages->data.data()) + first, "Cancel");
}

// The English table does not change for the languages: the same bytes with the translations
// in the tree as without them.
TEST(LanguageTable, LeavesTheProgramsOwnTableAsItIs) {
    ScratchFolder dir;
    WritePictures(dir, false);
    WriteText(dir.File("test.rc"), kScript);
    ResourceSet before;
    std::string error;
    ASSERT_TRUE(CompileScript(dir.File("test.rc"), &before, &error)) << error;
    WritePictures(dir, true);
    ResourceSet after;
    ASSERT_TRUE(CompileScript(dir.File("test.rc"), &after, &error)) << error;
    ASSERT_EQ(before.resources.size(), after.resources.size());
    for (size_t i = 0; i < before.resources.size(); ++i)
        EXPECT_EQ(before.resources[i].data, after.resources[i].data) << before.resources[i].id;
}

TEST(Template, ListsEveryTextWithItsPlaceAndComments) {
    ScratchFolder dir;
    WriteText(dir.File("test.rc"), kScript);
    ResourceSet set;
    set.defines["NAME"] = "Pavonix";
    set.skipPictures = true;
    std::vector<TemplateEntry> texts;
    set.templateEntries = &texts;
    std::string error;
    ASSERT_TRUE(CompileScript(dir.File("test.rc"), &set, &error)) << error;
    std::vector<std::string> found;
    for (const TemplateEntry& e : texts)
        found.push_back(e.text);
    // Not the key, nor the message's kind and buttons, nor the icon's id; "@NAME@" as written.
    EXPECT_EQ(found, (std::vector<std::string>{"Pavonix", "Quit", "Quit @NAME@ now?", "OK", "About",
                                               "@NAME@ version 2", "Game", "New Game"}));
    EXPECT_EQ(texts[0].references, std::vector<std::string>{dir.File("test.rc") + ":3"});
    EXPECT_EQ(texts[0].comments, std::vector<std::string>{"TITLE"});
    EXPECT_EQ(texts[1].comments, (std::vector<std::string>{"Boxes: kind|title|text|buttons.",
                                                           "QUIT: the title of a message box"}));
    EXPECT_EQ(texts[2].comments.back(), "QUIT: the text of a message box");
    std::string pot = TemplateText(texts);
    EXPECT_NE(pot.find("msgid \"Quit @NAME@ now?\"\nmsgstr \"\"\n"), std::string::npos) << pot;
}

} // namespace
