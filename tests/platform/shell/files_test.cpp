// Files by device path: where they map, refused paths, atomic replacement.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/plat_files.h"
#include "platform/plat_program.h"
#include "platform/plat_test.h"
#include "tests/support/test_support.h"

namespace {

// Device paths are mapped to host paths, and files are written and read through them in the home
// folder that the platform's start returns. Map shows where a path leads without opening it, while
// WriteWhole takes a file through open, write and close. New contents appear under the file's name
// only at the close, so the tests look at the disk itself with TestReadFile.
class FilesTest : public ::testing::Test {
  protected:
    std::string home;
    void SetUp() override { home = TestStartPlatform(); }
};

// A refused path gives a marker text, so both outcomes compare as strings and the host buffer is
// read only after a successful mapping.
std::string Map(const char16_t* device, bool writing) {
    char host[4096];
    return PlatMapDevicePath(device, writing, host, sizeof host) ? std::string(host) : "<refused>";
}

// The handle is finished with on either way out: a short write abandons it and leaves the old
// file, otherwise the close decides whether the write succeeded.
bool WriteWhole(const char16_t* device, const std::string& data) {
    PlatFile f = PlatFileOpen(device, PLAT_FILE_WRITE);
    if (!f) return false;
    if (PlatFileWrite(f, data.data(), uint32_t(data.size())) != int32_t(data.size())) {
        PlatFileAbandon(f);
        return false;
    }
    return PlatFileClose(f);
}

TEST_F(FilesTest, DevicePathsMapBelowTheDataFolder) {
    EXPECT_EQ(Map(u"\\Program Files\\Pavonix\\ga-DATA.ADF", true), home + "/ga-DATA.ADF");
    EXPECT_EQ(Map(u".\\ga-DATA.ADF", true), home + "/ga-DATA.ADF");
    EXPECT_EQ(Map(u"\\My Documents\\x.txt", true), home + "/My Documents/x.txt");
    EXPECT_EQ(Map(u"\\Program Files\\Pavonix\\..\\..\\etc\\passwd", false), "<refused>");
    EXPECT_EQ(Map(u"C:\\autoexec.bat", false), "<refused>");
    EXPECT_EQ(Map(u"", false), "<refused>");
}

TEST_F(FilesTest, ReadsFallBackToTheShippedCopyUntilTheUserHasOne) {
    // The fonts are shipped with the program.
    EXPECT_EQ(Map(u"\\Program Files\\Pavonix\\fonts\\tahoma.ttf", false),
              std::string(PlatShareFolder()) + "/fonts/tahoma.ttf");
    ASSERT_TRUE(WriteWhole(u"\\Program Files\\Pavonix\\notes.txt", "mine"));
    EXPECT_EQ(Map(u"\\Program Files\\Pavonix\\notes.txt", false), home + "/notes.txt");
}

TEST_F(FilesTest, AWriteReplacesTheFileOnlyWhenClosed) {
    const char16_t* path = u"\\Program Files\\Pavonix\\ga-DATA.ADF";
    ASSERT_TRUE(WriteWhole(path, "old contents"));
    PlatFile f = PlatFileOpen(path, PLAT_FILE_WRITE);
    ASSERT_NE(f, nullptr);
    PlatFileWrite(f, "new", 3);
    EXPECT_EQ(TestReadFile(home + "/ga-DATA.ADF"), "old contents"); // not yet
    PlatFileAbandon(f);
    EXPECT_EQ(TestReadFile(home + "/ga-DATA.ADF"), "old contents");
    ASSERT_TRUE(WriteWhole(path, "new contents"));
    EXPECT_EQ(TestReadFile(home + "/ga-DATA.ADF"), "new contents");

    PlatFile r = PlatFileOpen(path, PLAT_FILE_READ);
    ASSERT_NE(r, nullptr);
    char buf[64];
    EXPECT_EQ(PlatFileSize(r), 12);
    EXPECT_EQ(PlatFileRead(r, buf, sizeof buf), 12); // a short read reports what it got
    PlatFileClose(r);
}

TEST_F(FilesTest, MissingFilesAndRefusedWrites) {
    EXPECT_EQ(PlatFileOpen(u"\\Program Files\\Pavonix\\none.bin", PLAT_FILE_READ), nullptr);
    PlatTestSetFailures(PLAT_FAIL_FILE_WRITE);
    // WriteWhole gives false whether the open, the write or the close fails, so the test does not
    // depend on which one it is.
    EXPECT_FALSE(WriteWhole(u"\\Program Files\\Pavonix\\x.bin", "x"));
}

} // namespace
