// The art generator: the committed pictures are exactly what it draws, and its check passes
// them and names each kind of picture that would break the game's layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"
#include "tests/tools/python_tool.h"

namespace {

const std::string kTools = PAVONIX_SOURCE_DIR "/tools/artgen/";
const std::string kArt = PAVONIX_SOURCE_DIR "/resources/art";

// The generator draws with Debian's Python imaging and array libraries.
class ArtGenTest : public PythonToolTest {
  protected:
    ArtGenTest() : PythonToolTest("PIL, numpy") {}
};

TEST_F(ArtGenTest, TheCommittedPicturesAreWhatItDraws) {
    int status = -1;
    std::string out = Python(kTools + "artgen.py " + TestShellQuote(dir), &status);
    ASSERT_EQ(status, 0) << out;
    out = Run("diff -rq " + TestShellQuote(kArt) + " " + TestShellQuote(dir), &status);
    EXPECT_EQ(status, 0) << "resources/art is not what tools/artgen draws:\n" << out;
}

TEST_F(ArtGenTest, ItsCheckPassesTheArtAndNamesAPictureThatBreaksTheLayout) {
    int status = -1;
    std::string out = Python(kTools + "check.py " + TestShellQuote(kArt), &status);
    EXPECT_EQ(status, 0) << out;
    // Each case damages one picture of a copy of the art, in Python over the array of its
    // pixels `a`, and names the fault the check reports.
    struct Case {
        const char* picture;
        const char* change;
        const char* fault;
    };
    const Case cases[] = {
        // A countdown digit out of the box the game marks for it.
        {"blobs/124-countdown-2.png", "a = a[1:]", "124-countdown-2.png: 20x36, expected 20x37"},
        // The first tap's caption wider than the board it lies on.
        {"blobs/126-caption-tap.png", "a = numpy.hstack([a, a[:, :40]])",
         "more than the board's 180"},
        // SAVED from x 141 over the panel's rim.
        {"blobs/31-saved.png", "a = numpy.hstack([a, a[:, :8]])", "SAVED: 75x18 from (141, 129)"},
        {"blobs/30-bonus.png", "a = numpy.hstack([a, a[:, :12]])", "BONUS: 83x18 from (87, 96)"},
        {"blobs/86-panel.png", "a = a[1:]", "86-panel.png: 162x102, expected 162x103"},
        // A language's own word, there too: French SAVED widened past the rim.
        {"fr/blobs/31-saved.png", "a = numpy.hstack([a, a[:, :8]])", "fr: SAVED:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string copy = dir + "/art";
        Run("rm -rf " + TestShellQuote(copy) + " && cp -r " + TestShellQuote(kArt) + " " +
                TestShellQuote(copy),
            &status);
        ASSERT_EQ(status, 0);
        std::string script = "import glob, numpy; from PIL import Image\n"
                             "for p in glob.glob('" +
                             copy + "/" + c.picture +
                             "'):\n"
                             "    a = numpy.array(Image.open(p).convert('RGBA'))\n"
                             "    " +
                             c.change +
                             "\n"
                             "    Image.fromarray(a, 'RGBA').save(p)\n";
        out = Python("-c " + TestShellQuote(script), &status);
        ASSERT_EQ(status, 0) << out;
        out = Python(kTools + "check.py " + TestShellQuote(copy), &status);
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(out.find(c.fault), std::string::npos) << out;
    }
}

// A translation of the art's words is drawn with the same lettering, or refused with the room
// its place has: too wide, a letter the lettering lacks, a mark it has no room for.
TEST_F(ArtGenTest, ItRefusesAWordThatDoesNotFitItsPlace) {
    struct Case {
        const char* context;
        const char* english;
        const char* translation;
        const char* fault;
    } cases[] = {
        {"art: a word of the end-of-stage and game-over panels", "SAVED", "GERETTET",
         "the panel's word 'GERETTET' is"},
        {"art: a label of the game screen's top line", "SCORE", "PUNKTE",
         "the top line's label 'PUNKTE' is 30 pixels wide; 27 fit"},
        {"art: a label of the game screen's top line", "STAGE", "ΣTAGE", "no small capital for Σ"},
        {"art: a button of the title screen", "Easy", "Einfach", "the title button's word"},
        {"art: a button of the title screen", "Help", "字", "has no 字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translation);
        std::string po = dir + "/po-" + c.english;
        std::filesystem::create_directories(po);
        TestWriteFile(po + "/LINGUAS", "de\n");
        TestWriteFile(po + "/de.po",
                      std::string("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; "
                                  "charset=UTF-8\\n\"\n\nmsgctxt \"") +
                          c.context + "\"\nmsgid \"" + c.english + "\"\nmsgstr \"" + c.translation +
                          "\"\n");
        int status = -1;
        std::string out = Python(kTools + "artgen.py " + TestShellQuote(dir + "/out") + " --po " +
                                     TestShellQuote(po),
                                 &status);
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(out.find("artgen: de: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.fault), std::string::npos) << out;
    }
}

} // namespace
