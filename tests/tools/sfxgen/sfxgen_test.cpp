// The sound effect synthesiser: the committed samples are exactly what it makes (so their
// levels in the mix are the ones its table gives), and its check finds a damaged file.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"
#include "tests/tools/python_tool.h"

namespace {

const std::string kTool = PAVONIX_SOURCE_DIR "/tools/sfxgen/sfxgen.py";
// Kept by hand: a sample missing from this list is not compared with its committed copy.
const char* kSounds[] = {"4000-test.wav",     "4001-ping-high.wav",   "4002-ping-low.wav",
                         "4003-put-back.wav", "4004-energy-lost.wav", "4005-lift.wav",
                         "4006-set-down.wav", "4007-level-done.wav",  "4008-energy-out.wav",
                         "4009-fanfare.wav"};

class SfxGenTest : public PythonToolTest {};

TEST_F(SfxGenTest, TheCommittedSamplesAreWhatItMakes) {
    int status = -1;
    std::string out = Python(kTool + " --out " + dir, &status);
    ASSERT_EQ(status, 0) << out;
    for (const char* name : kSounds) {
        std::string made = TestReadFile(dir + "/" + name);
        ASSERT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, TestReadFile(PAVONIX_SOURCE_DIR "/resources/sounds/" + std::string(name)))
            << name << " is not what tools/sfxgen makes";
    }
}

TEST_F(SfxGenTest, ItsCheckFindsASampleLouderThanItsLevel) {
    int status = -1;
    Python(kTool + " --out " + dir, &status);
    ASSERT_EQ(status, 0);
    Python(kTool + " --check --out " + dir, &status);
    EXPECT_EQ(status, 0);
    // The lift's loudest byte pushed to full scale.
    std::string path = dir + "/4005-lift.wav";
    std::string bytes = TestReadFile(path);
    ASSERT_GT(bytes.size(), 1000u);
    bytes[700] = char(255);
    TestWriteFile(path, bytes);
    std::string out = Python(kTool + " --check --out " + dir, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("4005-lift.wav: peaks at 127"), std::string::npos) << out;
}

} // namespace
